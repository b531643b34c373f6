#!/usr/bin/env bash
# Runs clang-tidy-14 (.clang-tidy: the names the code uses and a few bug-prone checks) over
# the C++ files a change touches, as a build compiles them (its compile_commands.json), and
# exits 1 on any finding.
#
#   scripts/tidy.sh BUILD_DIR [BASE]
#
# The change is what the tree holds beyond BASE: the files changed since the merge base of
# BASE and HEAD, uncommitted changes included (`git diff --merge-base BASE`). BASE defaults to $VANTREL_TIDY_BASE, else to HEAD's
# first parent: on a fresh clone, where no record of an earlier run is kept, that is what the
# last commit brought in, and for a merge into main the whole of the branch merged. Give
# BASE=all (or the root commit) to check every file: over the tree's 135 files that took
# 18 minutes on three loaded cores, against well under one for a usual change.
# A changed source is checked in full; a changed header through every source in the build
# that includes it, directly or through other headers; the headers of the tree that a
# checked source includes are checked with it (.clang-tidy's HeaderFilterRegex). VANTREL_TIDY_JOBS: how many at once (all cores).
set -euo pipefail
cd "$(dirname "$0")/.."

build="${1:?usage: scripts/tidy.sh BUILD_DIR [BASE]}"
base="${2:-${VANTREL_TIDY_BASE:-HEAD^1}}"
tidy=clang-tidy-14
runner=run-clang-tidy-14
for tool in "$tidy" "$runner"; do
  command -v "$tool" >/dev/null || { echo "tidy: $tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json: configure $build first" >&2; exit 2; }

# Every source in git that the build compiles (not the generated ones), relative to the tree.
mapfile -t compiled < <(python3 - "$build/compile_commands.json" "$PWD" <<'PY'
import json, os, subprocess, sys
root = sys.argv[2]
tracked = set(subprocess.run(["git", "ls-files", "-z", "--", "*.cpp"], check=True, capture_output=True,
                             text=True).stdout.split("\0"))
for entry in json.load(open(sys.argv[1])):
    path = os.path.relpath(os.path.join(entry["directory"], entry["file"]), root)
    if path in tracked:
        print(path)
PY
)

if [ "$base" = all ]; then
  changed=("${compiled[@]}")
elif ! git rev-parse --verify --quiet "$base^{commit}" >/dev/null; then
  # A shallow clone, or the first commit: checking nothing would pass with nothing checked.
  echo "tidy: $base is no commit of this clone: give BASE (or VANTREL_TIDY_BASE), or all" >&2
  exit 2
else
  mapfile -t changed < <(git diff --name-only --diff-filter=d --merge-base "$base" -- '*.cpp' '*.h')
fi

# The sources to check: each changed source, and each source that includes a changed header,
# directly or through other headers (by the header's file name, in whatever folder form).
declare -A checked=() seen=()
headers=()
for file in "${changed[@]}"; do
  case "$file" in
    *.cpp) checked["$file"]=1 ;;
    *.h) headers+=("$file") ;;
  esac
done
while ((${#headers[@]})); do
  header="${headers[0]}"
  headers=("${headers[@]:1}")
  [ -z "${seen[$header]:-}" ] || continue
  seen["$header"]=1
  while IFS= read -r includer; do
    case "$includer" in
      *.cpp) checked["$includer"]=1 ;;
      *.h) headers+=("$includer") ;;
    esac
  done < <(git grep -l -E "#[[:space:]]*include[[:space:]]*[\"<]([^\">]*/)?$(basename "$header")[\">]" -- '*.cpp' '*.h' || true)
done
sources=()
for file in "${compiled[@]}"; do
  if [ -n "${checked[$file]:-}" ]; then sources+=("$file"); fi
done
if ((${#sources[@]} == 0)); then
  echo "tidy: no compiled source changed since $base"
  exit 0
fi

if [ "$base" = all ]; then
  echo "tidy: all ${#sources[@]} sources"
else
  echo "tidy: ${#sources[@]} sources changed since $base, or including a header that did"
fi
# GCC's warning flags in the build's commands that clang does not know are no finding.
sources_regex="$(printf '%s\n' "${sources[@]}" | sed 's/[].[^$*+?(){}|\\]/\\&/g' | paste -sd '|')"
"$runner" -clang-tidy-binary "$(command -v "$tidy")" -p "$build" -j "${VANTREL_TIDY_JOBS:-$(nproc)}" -quiet \
  -extra-arg=-Wno-unknown-warning-option "$PWD/($sources_regex)\$"
