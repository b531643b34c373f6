#!/usr/bin/env bash
# The format stage. Checks that every C++ source and header in git is formatted as
# .clang-format says, with Debian's clang-format-14, and that shellcheck finds nothing in any
# shell script in git (.shellcheckrc: sourced files are checked with the script that sources
# them); lists each file that is not formatted and each finding, and exits 1. Fix a file with
#   clang-format-14 -i FILE
# and a finding where it is, or, where the script means it, with a `# shellcheck disable=SC…`
# line above it that says why.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
for tool in "$formatter" shellcheck; do
  if ! command -v "$tool" >/dev/null; then
    echo "format-check: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 2
  fi
done

failed=0

# Fifty files a call: one clang-format per file spends most of its time starting (10.1 to
# 11.7 s over the tree, against 2.6 to 2.7 s batched). Each file that is not formatted is
# named in clang-format's own findings, once for every place that differs.
status=0
findings="$(git ls-files -z -- '*.cpp' '*.h' |
  xargs -0 -n 50 "$formatter" --style=file --dry-run --Werror 2>&1 >/dev/null)" || status=$?
mapfile -t unformatted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$findings" | sort -u)
if ((${#unformatted[@]})); then
  printf '%s: not formatted as .clang-format says\n' "${unformatted[@]}" >&2
  failed=1
elif ((status)); then
  # A failure that names no file (an unreadable file, a bad .clang-format): shown as it is.
  printf '%s\n' "$findings" >&2
  echo "format-check: $formatter failed (exit $status)" >&2
  exit 2
fi

# Every script: the *.sh files, and those without the suffix that start with a shell's #! line.
mapfile -t scripts < <(
  git ls-files -- '*.sh'
  git ls-files -z -- ':!*.sh' | xargs -0 awk 'FNR == 1 && /^#!.*[\/ ](ba|da)?sh( |$)/ { print FILENAME } { nextfile }'
)
if ! shellcheck "${scripts[@]}" >&2; then
  echo "format-check: shellcheck's findings above (${#scripts[@]} scripts checked)" >&2
  failed=1
fi

if ((failed)); then
  exit 1
fi
echo "format-check: every file is formatted, shellcheck finds nothing in ${#scripts[@]} scripts"
