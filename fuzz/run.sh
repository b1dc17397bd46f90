#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for SECONDS each:
#   fuzz/run.sh SECONDS [TARGET...]        e.g. fuzz/run.sh 3600 asm_source
# Builds the "fuzz" preset first (clang, AddressSanitizer, UndefinedBehaviorSanitizer). Each
# target first replays its committed regression inputs (fuzz/regressions/TARGET), then fuzzes
# from its corpus (build-fuzz/fuzz/corpus/TARGET, kept between runs) and its seeds (fuzz/seeds/
# TARGET and inputs the repository already holds). A failing input is written to
# fuzz/regressions/TARGET, to be committed with its fix. Prints one line per target; the exit
# status is 1 when any target failed.
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift

# Quiet unless the build fails: then its output says why.
if ! build_log=$(cmake --preset fuzz 2>&1 && cmake --build --preset fuzz -j"$(nproc)" 2>&1); then
  echo "$build_log" >&2
  echo "fuzz: the fuzz build failed" >&2
  exit 1
fi

BIN=build-fuzz/fuzz
if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=()
  for exe in "$BIN"/fuzz_*; do TARGETS+=("$(basename "$exe" | sed 's/^fuzz_//')"); done
fi

# Inputs the repository holds already, beside the committed seeds.
repository_seeds() {
  case "$1" in
    asm_source) ls firmware/*.asm tests/*/roms/*.asm 2>/dev/null ;;
    rom_header) ls build/bin/roms/*.rom 2>/dev/null ;;
    keymap)
      local joined="$WORK/keymap-default"
      { cat emulator/keyboard/Keymap.txt; printf '\0'; cat emulator/keyboard/Keymap1.txt; } >"$joined"
      echo "$joined" ;;
  esac
}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
failed=0
for t in "${TARGETS[@]}"; do
  exe="$BIN/fuzz_$t"
  [ -x "$exe" ] || { echo "$t: no such target"; failed=1; continue; }
  regressions="fuzz/regressions/$t"
  corpus="build-fuzz/fuzz/corpus/$t"
  seeds="$WORK/seeds-$t"
  mkdir -p "$regressions" "$corpus" "$seeds"
  cp fuzz/seeds/"$t"/* "$seeds"/ 2>/dev/null || true
  for f in $(repository_seeds "$t"); do cp "$f" "$seeds/"; done

  old=$(find "$regressions" -type f | sort)
  if [ -n "$old" ] && ! "$exe" $old >"$WORK/$t-replay.log" 2>&1; then
    echo "$t: a committed regression input fails again (log: $WORK/$t-replay.log)"
    tail -20 "$WORK/$t-replay.log"
    failed=1
    continue
  fi

  log="$WORK/$t.log"
  status=0
  "$exe" "$corpus" "$seeds" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$regressions/" -print_final_stats=1 >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  inputs=$(find "$corpus" -type f | wc -l)
  if [ "$status" -eq 0 ]; then
    echo "$t: ${SECONDS_EACH}s, ${runs:-0} runs, coverage ${cov:-?}, corpus $inputs inputs, nothing found"
  else
    echo "$t: FAILED after ${runs:-?} runs; the input is in $regressions:"
    grep -E 'ERROR|SUMMARY|runtime error|==[0-9]+==' "$log" | head -5
    failed=1
  fi
done
exit $failed
