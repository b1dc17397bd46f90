#!/usr/bin/env bash
# Builds everything and opens the emulator's window on the open firmware (or on
# your own ROM images in build/bin/roms). Arguments go to the emulator, e.g.
# --start to start emulation at once.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc)"
exec build/bin/emulator "$@"
