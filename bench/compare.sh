#!/usr/bin/env bash
# Compares the core's function-name search with grep -F and fzf over the same generated
# NcadFuncList.txt in one hyperfine run. Each command reads the file, finds the lines holding
# the query and writes them out; the core's driver is bench/vantrel-filter.
#
#   bench/compare.sh [BUILD_DIR] [--names N] [--query Q] [--runs N]
#
# BUILD_DIR defaults to build/bench. The query is upper case so that all three search case-
# sensitively (fzf's smart case turns exact for a query holding upper case).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
names=1000000
query=GET
runs=10
while (($#)); do
  case "$1" in
    --names) names="$2"; shift 2 ;;
    --query) query="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done

filter="$build/bench/vantrel-filter"
gen="$build/bench/vantrel-gen"
for f in "$filter" "$gen"; do
  [ -x "$f" ] || { echo "missing $f: build with VANTREL_BUILD_BENCH=ON first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$gen" "$work" --names "$names" --blocks 0
file="$work/NcadFuncList.txt"
# LF line ends for the comparison, so that grep and fzf print exactly what the driver prints.
tr -d '\r' <"$file" >"$work/names.txt"
file="$work/names.txt"

# The three must agree on what they find before their times mean anything.
ours="$("$filter" "$file" "$query" | wc -l)"
theirs="$(grep -F -- "$query" "$file" | wc -l)"
fuzzy="$(fzf --filter "$query" --exact --no-sort <"$file" | wc -l)"
echo "lines found: vantrel-filter $ours, grep -F $theirs, fzf $fuzzy (of $names)"
if [ "$ours" != "$theirs" ] || [ "$ours" != "$fuzzy" ]; then
  echo "the three disagree on query $query" >&2
  exit 1
fi

# Output goes to a pipe: GNU grep stops at its first match when it writes to /dev/null.
hyperfine --warmup 2 --runs "$runs" --output=pipe \
  -n vantrel-filter "$filter $file $query" \
  -n "grep -F" "grep -F -- $query $file" \
  -n "fzf --filter" "fzf --filter $query --exact --no-sort < $file"
