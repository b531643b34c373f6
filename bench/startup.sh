#!/usr/bin/env bash
# Times whole-process start-up of Vantrel, from exec to the first painted window: the same
# binary copied into three directories, one without reference files, one with 10,000
# generated names per list and one with 1,000,000 per list.
#
#   bench/startup.sh [BUILD_DIR] [--runs N] [--xvfb] [--no-large]
#
# BUILD_DIR defaults to build/bench (the "bench" preset). It runs Vantrel-firstpaint, the
# program built to quit right after its first paint (built with VANTREL_BUILD_BENCH=ON), on
# Qt's offscreen platform, or under Xvfb with --xvfb.
#
# The starts are interleaved: each of N rounds starts every directory once, after three
# rounds of warm-up. On a shared virtual machine the speed drifts over seconds, so timing all
# the starts of one directory and then all of the next put the drift into their ratio (runs
# of the same build gave 0.89 to 1.25); the ratio printed is the median of the rounds' own
# ratios, with each directory's median start-up time.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/bench
runs=20
xvfb=0
large=1
while (($#)); do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --xvfb) xvfb=1; shift ;;
    --no-large) large=0; shift ;;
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
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/empty" "$work/n10k" "$work/n1m"
for d in empty n10k n1m; do cp "$binary" "$work/$d/Vantrel"; done
"$gen" "$work/n10k" --names 10000 --blocks 500
if ((large)); then "$gen" "$work/n1m" --names 1000000 --blocks 500; fi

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

# Each start must end by itself after its first paint: a hang here is a broken hook.
for d in empty n10k; do
  timeout 60 "$work/$d/Vantrel" || { echo "$d: Vantrel did not quit after its first paint" >&2; exit 1; }
done

dirs=(empty n10k)
if ((large)); then dirs+=(n1m); fi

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
