#!/usr/bin/env bash
# Runs every windowed program of the suite for a few seconds, offscreen and
# under Xvfb, ends it with SIGTERM (the emulator closes its window on it, as a
# user would) and fails when Qt wrote a warning on stderr. The offscreen
# platform's own notes about what it cannot do (raise a window, pass size
# hints) are the platform's, not the program's.
# Usage: quiet.sh BINDIR OUTDIR
set -euo pipefail
bin=$(realpath "$1")
out=$2
rm -rf "$out"
mkdir -p "$out/home"
cp -r "$bin/roms" "$bin"/CharSet*.chr "$bin"/Keymap*.txt "$bin/QInst.html" "$out/home/"
export XDG_RUNTIME_DIR="$out/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"

cat > "$out/run.sh" <<'INNER'
set -uo pipefail
bin=$1; out=$2; platform=$3
status=0
for program in emulator tools/tapescribe tools/edgescribe tools/runscribe tools/padwright tools/chipaudit; do
  name=$(basename "$program")
  log="$out/$name-$platform.log"
  args=()
  [ "$name" = emulator ] && args=(--home "$out/home" --start)
  (cd "$(dirname "$bin/$program")" && exec "./$name" "${args[@]}") 2> "$log" &
  pid=$!
  sleep 3
  kill -TERM $pid 2>/dev/null
  wait $pid 2>/dev/null
  if [ "$platform" = offscreen ]; then
    unexpected=$(grep -v '^This plugin does not support ' "$log" || true)
  else
    unexpected=$(cat "$log")
  fi
  if [ -n "$unexpected" ]; then
    echo "$name ($platform) wrote on stderr:"; echo "$unexpected"; status=1
  else
    echo "$name ($platform): nothing on stderr"
  fi
done
exit $status
INNER
result=0
QT_QPA_PLATFORM=offscreen bash "$out/run.sh" "$bin" "$out" offscreen || result=1
unset QT_QPA_PLATFORM
xvfb-run -a -s "-screen 0 1280x1024x24" bash "$out/run.sh" "$bin" "$out" xvfb || result=1
exit $result
