#!/usr/bin/env bash
# Builds everything and runs the main program. Until the emulator's window
# lands this runs the Z80 core's self-check (the ZEXDOC instruction exerciser).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
exec build/bin/z80bench --cpm tests/data/z80/zex/zexdoc.com
