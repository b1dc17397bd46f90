#!/usr/bin/env bash
# Builds everything and runs every test. NB_PRESET=ci builds with warnings as
# errors (the CI build; same build folder as the default preset).
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${NB_PRESET:-default}
bash scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j"$(nproc)"
ctest --preset default -j"$(nproc)" "$@"
