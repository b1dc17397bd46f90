#!/usr/bin/env bash
# Lists the same 57 KB binaries with nbdis and with z80dasm, RUNS times each,
# and prints both programs' milliseconds per listing and ratio=PEER/OURS
# (above 1: nbdis is faster). The binaries are the firmware's ROM images back
# to back and seeded pseudo-random bytes; everything is written to a
# temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100}
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target nbdis >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
size=58368
for i in 1 2 3 4 5 6 7 8; do cat build/bin/roms/*; done >"$work/roms.bin"
truncate -s $size "$work/roms.bin"
python3 -c "import random,sys; r=random.Random(28); sys.stdout.buffer.write(bytes(r.randrange(256) for _ in range($size)))" >"$work/random.bin"

# Milliseconds per run of the command line in "$@" (its output discarded).
per_run() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < runs; ++i)); do "$@" >/dev/null 2>&1; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v n="$runs" 'BEGIN { printf "%.2f", ns / n / 1e6 }'
}
for bin in roms random; do
  ours=$(per_run build/bin/nbdis "$work/$bin.bin")
  peer=$(per_run z80dasm "$work/$bin.bin")
  awk -v b="$bin" -v o="$ours" -v p="$peer" \
    'BEGIN { printf "%s (%d bytes): nbdis %.2f ms, z80dasm %.2f ms, ratio=%.2f\n", b, '$size', o, p, p / o }'
done
