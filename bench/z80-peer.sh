#!/usr/bin/env bash
# Runs ZEXDOC on our Z80 core and on Debian's libz80ex in one run and prints
# both speeds and ratio=OURS/PEER.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default --target z80bench >/dev/null
cc -O2 -o build/bench/z80ex-cpm bench/z80ex-cpm.c -lz80ex

program=tests/data/z80/zex/zexdoc.com
ours=$(build/bench/z80bench --cpm "$program" | tail -n 1)
peer=$(build/bench/z80ex-cpm --cpm "$program" | tail -n 1)
mhz() { sed -n 's/.*mhz=\([0-9.]*\).*/\1/p' <<<"$1"; }
echo "ours: $ours"
echo "peer: $peer"
awk -v o="$(mhz "$ours")" -v p="$(mhz "$peer")" 'BEGIN { printf "ours_mhz=%.1f peer_mhz=%.1f ratio=%.2f\n", o, p, o / p }'
