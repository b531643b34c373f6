#!/usr/bin/env bash
# Peak resident memory of Vantrel (Vantrel-firstpaint, the program built to quit after its first
# paint) with 1,000,000 generated names per list against the same
# binary with no reference files, each run to its first painted window (offscreen).
#
#   bench/memory.sh [BUILD_DIR] [--names N]
#
# Prints both peaks (from /usr/bin/time -v), their difference, the UTF-16 size of the names
# loaded and the ratio of the two (goal: at most 3).
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
names=1000000
while (($#)); do
  case "$1" in
    --names) names="$2"; shift 2 ;;
    -*) echo "unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done

binary="$build/app/Vantrel-firstpaint"
gen="$build/bench/vantrel-gen"
for f in "$binary" "$gen"; do
  [ -x "$f" ] || { echo "missing $f: build with VANTREL_BUILD_BENCH=ON first" >&2; exit 1; }
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty" "$work/large"
cp "$binary" "$work/empty/Vantrel"
cp "$binary" "$work/large/Vantrel"
# No constants file: the measure is about the function names.
"$gen" "$work/large" --names "$names" --blocks 0

export QT_QPA_PLATFORM=offscreen
peak_kb() {
  /usr/bin/time -v "$1" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ {gsub(/ /, "", $2); print $2}'
}
empty_kb="$(peak_kb "$work/empty/Vantrel")"
large_kb="$(peak_kb "$work/large/Vantrel")"

# The names hold no blank, quote or parenthesis: what is left of the files without those and
# the line ends is the names' code units, two bytes each in UTF-16.
ncad_units="$(tr -d '\r\n' <"$work/large/NcadFuncList.txt" | wc -c)"
bcad_units="$(head -n 1 "$work/large/BcadAtomsFamily.txt" | tr -d '()" \r\n' | wc -c)"
utf16_kb=$(((ncad_units + bcad_units) * 2 / 1024))

echo "peak RSS, no reference files:        ${empty_kb} kB"
echo "peak RSS, ${names} names per list: ${large_kb} kB"
echo "difference:                           $((large_kb - empty_kb)) kB"
echo "UTF-16 size of the names loaded:      ${utf16_kb} kB"
python3 -c "print(f'difference / UTF-16 size: {($large_kb - $empty_kb) / $utf16_kb:.2f} (goal <= 3)')"
