#!/usr/bin/env bash
# Measures Vantrel-firstpaint, the program built to quit right after its first painted window
# (built with VANTREL_BUILD_BENCH=ON), each start from a copy of the binary in a directory of
# its own: one without reference files, others with generated names.
#
#   bench/firstpaint.sh startup [BUILD_DIR] [--runs N] [--xvfb] [--no-large]
#   bench/firstpaint.sh memory [BUILD_DIR] [--names N]
#
# BUILD_DIR defaults to build/bench (the "bench" preset). The program runs on Qt's offscreen
# platform, or under Xvfb with --xvfb.
#
# startup: whole-process start-up, from exec to the first paint, with no reference files,
# 10,000 generated names per list and 1,000,000 per list (not with --no-large). The starts
# are interleaved: each of N rounds (default 20) starts every directory once, after three
# rounds of warm-up. On a shared virtual machine the speed drifts over seconds, so timing all
# the starts of one directory and then all of the next put the drift into their ratio (runs
# of the same build gave 0.89 to 1.25); the ratio printed is the median of the rounds' own
# ratios, with each directory's median start-up time.
#
# memory: peak resident memory (from /usr/bin/time -v) with N generated names per list
# (default 1,000,000) and no constants file, against no reference files: both peaks, their
# difference, the UTF-16 size of the names loaded and the ratio of the two (goal: at most 3).
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bench/firstpaint.sh startup|memory [BUILD_DIR] [options]" >&2
  exit 2
}
(($#)) || usage
measure="$1"
shift
case "$measure" in
  startup | memory) ;;
  *) usage ;;
esac

build=build/bench
runs=20
xvfb=0
large=1
names=1000000
while (($#)); do
  case "$measure:$1" in
    startup:--runs) runs="$2"; shift 2 ;;
    startup:--xvfb) xvfb=1; shift ;;
    startup:--no-large) large=0; shift ;;
    memory:--names) names="$2"; shift 2 ;;
    *:-*) echo "unknown option $1" >&2; exit 2 ;;
    *) build="$1"; shift ;;
  esac
done

binary="$build/app/Vantrel-firstpaint"
gen="$build/bench/vantrel-gen"
for f in "$binary" "$gen"; do
  [ -x "$f" ] || { echo "missing $f: build with VANTREL_BUILD_BENCH=ON first" >&2; exit 1; }
done

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# program_in NAME [vantrel-gen options]: the binary copied into $work/NAME, with the reference
# files that vantrel-gen writes for the options there (none without options).
program_in() {
  mkdir -p "$work/$1"
  cp "$binary" "$work/$1/Vantrel"
  if (($# > 1)); then "$gen" "$work/$1" "${@:2}"; fi
}

if ((xvfb)); then
  display=":$((90 + RANDOM % 100))"
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 1
  export DISPLAY="$display"
  unset QT_QPA_PLATFORM
else
  export QT_QPA_PLATFORM=offscreen
fi

if [ "$measure" = memory ]; then
  program_in empty
  # No constants file: the measure is about the function names.
  program_in large --names "$names" --blocks 0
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
  exit 0
fi

program_in empty
program_in n10k --names 10000 --blocks 500
dirs=(empty n10k)
if ((large)); then
  program_in n1m --names 1000000 --blocks 500
  dirs+=(n1m)
fi

# Each start must end by itself after its first paint: a hang here is a broken hook.
for d in empty n10k; do
  timeout 60 "$work/$d/Vantrel" || { echo "$d: Vantrel did not quit after its first paint" >&2; exit 1; }
done

python3 - "$runs" "${dirs[@]/#/$work/}" <<'EOF'
import statistics, subprocess, sys, time
runs = int(sys.argv[1])
dirs = sys.argv[2:]
labels = ["no reference files", "10,000 names per list", "1,000,000 names per list"][: len(dirs)]

def start(d):
    begin = time.perf_counter()
    subprocess.run([d + "/Vantrel"], check=True)  # a wait with a timeout polls, adding up to 50 ms
    return time.perf_counter() - begin

for _ in range(3):
    for d in dirs:
        start(d)
rounds = [[start(d) for d in dirs] for _ in range(runs)]
medians = [statistics.median(r[i] for r in rounds) for i in range(len(dirs))]
print("median start-up: " + ", ".join(f"{label}: {m * 1000:.1f} ms" for label, m in zip(labels, medians)))
ratios = sorted(r[1] / r[0] for r in rounds)
print(f"10,000 names / none: {statistics.median(ratios):.3f} x (goal <= 1.15; middle half of the rounds "
      f"{ratios[len(ratios) // 4]:.3f}-{ratios[(3 * len(ratios)) // 4]:.3f})")
if len(dirs) > 2:
    print(f"1,000,000 names: {medians[2]:.3f} s (goal <= 2 s)")
EOF
