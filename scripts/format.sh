#!/usr/bin/env bash
# Formats the suite's C and C++ sources with clang-format and the .clang-format
# files of the tree. With --check it changes nothing: it lists the files that
# formatting would change and exits 1 when there are any.
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
  --check) check=1 ;;
  "") ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

CLANG_FORMAT=${CLANG_FORMAT:-clang-format}
command -v "$CLANG_FORMAT" >/dev/null || { echo "format: $CLANG_FORMAT not found (bash scripts/setup.sh installs it)" >&2; exit 2; }

# Our own sources as git knows them: nothing in build trees, nothing untracked.
# Fuzz seeds and test data are inputs, not sources, and carry no C++ suffix.
mapfile -t files < <(git ls-files -- '*.cpp' '*.h' '*.c')

if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P 8 "$CLANG_FORMAT" -i --style=file
  exit 0
fi

unformatted=()
for f in "${files[@]}"; do
  "$CLANG_FORMAT" --style=file --dry-run -Werror "$f" 2>/dev/null || unformatted+=("$f")
done
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "format: these files need scripts/format.sh:" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi
