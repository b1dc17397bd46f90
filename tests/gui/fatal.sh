#!/usr/bin/env bash
# The application's error handler: starting emulation without ROM images ends
# the program with the error's message, "\r\n" and "Emulator will be
# terminated". The message box waits for a click, so the test reads the same
# text on stderr and then ends the program itself.
# Usage: fatal.sh EMULATOR OUTDIR
set -euo pipefail
emulator=$1
out=$2
rm -rf "$out"
mkdir -p "$out/home"
QT_QPA_PLATFORM=offscreen "$emulator" --home "$out/home" --start 2> "$out/stderr.txt" &
pid=$!
trap 'kill $pid 2>/dev/null || true; wait $pid 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  grep -q "Emulator will be terminated" "$out/stderr.txt" && break
  sleep 0.1
done
cat "$out/stderr.txt"
grep -q "Error Loading \[" "$out/stderr.txt"
grep -q $'\r$' "$out/stderr.txt"  # the message's "\r\n" before the last line
grep -qx "Emulator will be terminated" "$out/stderr.txt"
