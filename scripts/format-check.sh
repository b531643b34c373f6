#!/usr/bin/env bash
# Checks that every C++ source and header in git is formatted as .clang-format says, with
# Debian's clang-format-14; lists each file that is not and exits 1. Fix a file with
#   clang-format-14 -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  echo "format-check: $formatter is missing (scripts/setup.sh installs it)" >&2
  exit 2
fi

unformatted=()
while IFS= read -r -d '' file; do
  if ! "$formatter" --style=file --dry-run --Werror "$file" 2>/dev/null; then
    unformatted+=("$file")
  fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if ((${#unformatted[@]})); then
  printf '%s: not formatted as .clang-format says\n' "${unformatted[@]}" >&2
  exit 1
fi
echo "format-check: every file is formatted"
