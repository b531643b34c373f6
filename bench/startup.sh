#!/usr/bin/env bash
# Times whole-process start-up of Vantrel, from exec to the first painted window, side by
# side with hyperfine: the same binary copied into three directories, one without reference
# files, one with 10,000 generated names per list and one with 1,000,000 per list.
#
#   bench/startup.sh [BUILD_DIR] [--runs N] [--xvfb] [--no-large]
#
# BUILD_DIR defaults to build/bench (the "bench" preset). It runs Vantrel-firstpaint, the
# program built to quit right after its first paint (built with VANTREL_BUILD_BENCH=ON), on
# Qt's offscreen platform, or under Xvfb with --xvfb. Prints hyperfine's table,
# then the ratio of the 10,000-name start to the empty one.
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

commands=("$work/empty/Vantrel" "$work/n10k/Vantrel")
names=(-n "no reference files" -n "10,000 names per list")
if ((large)); then
  commands+=("$work/n1m/Vantrel")
  names+=(-n "1,000,000 names per list")
fi

hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/startup.json" "${names[@]}" "${commands[@]}"

python3 - "$work/startup.json" <<'EOF'
import json, sys
r = json.load(open(sys.argv[1]))["results"]
med = [x["median"] for x in r]
print(f"median start-up: " + ", ".join(f"{x['command']}: {x['median']*1000:.1f} ms" for x in r))
print(f"10,000 names / none: {med[1] / med[0]:.3f} x (goal <= 1.15)")
if len(med) > 2:
    print(f"1,000,000 names: {med[2]:.3f} s (goal <= 2 s)")
EOF
