#!/usr/bin/env bash
# Compares the core's function-name search with grep -F and fzf over the same generated
# NcadFuncList.txt in one hyperfine run. Each command reads the file, finds the lines holding
# the query and writes them out; the core's driver is bench/vantrel-filter.
#
# Then compares vantrel-check --target nanocad over a generated LISP program (10 MB, against
# lists of 5,000 names) with the shell pipeline a user would write instead: grep the heads
# of lists, upper-case them, sort them and let comm print those the nanoCAD list lacks. The
# pipeline takes the head of every list for a call, quoted data, strings and comments
# included, and knows nothing of parameters or the program's own functions.
#
#   bench/compare.sh [BUILD_DIR] [--names N] [--query Q] [--runs N] [--lisp-bytes B] [--only filter|check]
#
# BUILD_DIR defaults to build/bench. The query is upper case so that all three search case-
# sensitively (fzf's smart case turns exact for a query holding upper case).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
names=1000000
query=GET
runs=10
lisp_bytes=$((10 * 1024 * 1024))
only=""
while (($#)); do
  case "$1" in
    --names) names="$2"; shift 2 ;;
    --query) query="$2"; shift 2 ;;
    --runs) runs="$2"; shift 2 ;;
    --lisp-bytes) lisp_bytes="$2"; shift 2 ;;
    --only) only="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done

filter="$build/bench/vantrel-filter"
gen="$build/bench/vantrel-gen"
check="$build/tools/check/vantrel-check"
for f in "$filter" "$gen" "$check"; do
  [ -x "$f" ] || { echo "missing $f: build with VANTREL_BUILD_BENCH=ON first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "$only" != "check" ]; then
"$gen" "$work" --names "$names" --blocks 0
file="$work/NcadFuncList.txt"
# LF line ends for the comparison, so that grep and fzf print exactly what the driver prints.
tr -d '\r' <"$file" >"$work/names.txt"
file="$work/names.txt"

# The three must agree on what they find before their times mean anything.
ours="$("$filter" "$file" "$query" | wc -l)"
theirs="$(grep -F -c -- "$query" "$file")"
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
fi

if [ "$only" != "filter" ]; then
  lisp="$work/lisp"
  "$gen" "$lisp" --lisp "$lisp_bytes" --names 5000
  program="$lisp/program.lsp"
  # The pipeline's side: the nanoCAD list sorted once, as a user would keep it.
  tr -d '\r' <"$lisp/NcadFuncList.txt" | LC_ALL=C sort -u >"$lisp/ncad.sorted"
  # What a user would type, kept in a script so that its quotes reach the shell unchanged.
  cat >"$lisp/pipeline.sh" <<EOF
grep -o '([^ ()";]*' "$program" | cut -c2- | tr a-z A-Z | LC_ALL=C sort -u | LC_ALL=C comm -23 - "$lisp/ncad.sorted"
EOF
  ours="$("$check" --target nanocad --reference "$lisp" --list "$program" | grep -c -P '\t(BricsCAD only|neither)\t' || true)"
  theirs="$(bash "$lisp/pipeline.sh" | wc -l)"
  echo "names nanoCAD lacks: vantrel-check $ours (BricsCAD only or unknown), pipeline $theirs (it also counts data, strings and parameters)"
  echo "program: $(wc -c <"$program") bytes"
  # vantrel-check exits with 1: the program calls names nanoCAD lacks.
  hyperfine --warmup 2 --runs "$runs" --output=pipe -i \
    -n vantrel-check "$check --target nanocad --reference $lisp $program" \
    -n "grep | sort | comm" "bash $lisp/pipeline.sh"
fi
