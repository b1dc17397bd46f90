#!/usr/bin/env bash
# ZEXDOC on our Z80 core and on two peers in one run: simh's altairz80
# (SET CPU Z80) and Debian's libz80ex. Each figure is ZEXDOC's T-states (as our
# core counts them) over the CPU seconds of that program, in GHz-equivalent,
# printed beside its peer with the ratio OURS/PEER. Our core runs twice: with
# its RAM read and written in place, and with --handlers (every data access
# through a function, as the emulator's reads still go).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
command -v altairz80 >/dev/null || { echo "z80-peer: altairz80 missing (Debian package simh)" >&2; exit 2; }
cmake --preset default >/dev/null
cmake --build --preset default --target z80bench >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cc -O2 -o "$work/z80ex-cpm" bench/z80ex-cpm.c -lz80ex
cp tests/data/z80/zex/zexdoc.com bench/zexdoc-altairz80.sim "$work/"

# CPU seconds (user + system) of the command in "$@"; its output goes to $work/out.
cpu_seconds() {
  local TIMEFORMAT='%U %S'
  { time "$@" >"$work/out" 2>&1 </dev/null; } 2>"$work/time"
  awk '{ printf "%.3f", $1 + $2 }' "$work/time"
}
check() { grep -q "Tests complete" "$work/out" && ! grep -q ERROR "$work/out" || { echo "z80-peer: $1 failed ZEXDOC" >&2; exit 1; }; }

raze_s=$(cpu_seconds build/bench/z80bench --cpm "$work/zexdoc.com"); check raze
cycles=$(sed -n 's/.*cycles=\([0-9]*\).*/\1/p' "$work/out")
handlers_s=$(cpu_seconds build/bench/z80bench --handlers --cpm "$work/zexdoc.com"); check "raze --handlers"
simh_s=$(cd "$work" && cpu_seconds altairz80 zexdoc-altairz80.sim); check altairz80
z80ex_s=$(cpu_seconds "$work/z80ex-cpm" --cpm "$work/zexdoc.com"); check libz80ex

ghz() { awk -v c="$cycles" -v s="$1" 'BEGIN { printf "%.2f", c / s / 1e9 }'; }
line() {  # NAME SECONDS PEER PEER_SECONDS
  awk -v n="$1" -v o="$(ghz "$2")" -v p="$3" -v q="$(ghz "$4")" \
    'BEGIN { printf "%s %.2f GHz-equiv, %s %.2f GHz-equiv, ratio %.2f\n", n, o, p, q, o / q }'
}
echo "ZEXDOC, $cycles T-states; CPU seconds: raze $raze_s, raze --handlers $handlers_s, altairz80 $simh_s, libz80ex $z80ex_s"
line raze "$raze_s" altairz80 "$simh_s"
line "raze --handlers" "$handlers_s" altairz80 "$simh_s"
line raze "$raze_s" libz80ex "$z80ex_s"
