#!/usr/bin/env bash
# Builds the benchmarks and runs each of them once, briefly and on small sizes, to check that
# they still build and run. It asserts no timing: the figures it prints mean nothing. So the
# benchmarks are built in the default tree (build/default, with VANTREL_BUILD_BENCH=ON), where
# after the default stage only they are new; real measurements use the optimised "bench"
# preset (build/bench) instead.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"
build=build/default

echo "== bench build (default tree)"
cmake --preset default -DVANTREL_BUILD_BENCH=ON
cmake --build --preset default -j "$jobs"

brief=(--vantrel_small --benchmark_min_time=0.01)

echo "== core benchmarks"
"$build/bench/vantrel_core_bench" "${brief[@]}"

echo "== LISP check benchmark"
"$build/bench/vantrel_lisp_bench" "${brief[@]}"

if [ -x "$build/bench/vantrel_keystroke_bench" ]; then
  echo "== keystroke benchmark"
  QT_QPA_PLATFORM=offscreen "$build/bench/vantrel_keystroke_bench" "${brief[@]}"
fi

echo "== generator and filter driver"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/bench/vantrel-gen" "$work/a" --names 2000 --blocks 20
"$build/bench/vantrel-gen" "$work/b" --names 2000 --blocks 20
cmp "$work/a/NcadFuncList.txt" "$work/b/NcadFuncList.txt"   # deterministic
cmp "$work/a/BcadAtomsFamily.txt" "$work/b/BcadAtomsFamily.txt"
cmp "$work/a/Vantrel.txt" "$work/b/Vantrel.txt"
tr -d '\r' <"$work/a/NcadFuncList.txt" >"$work/names.txt"
# The driver finds what grep -F finds, in the same order.
diff <("$build/bench/vantrel-filter" "$work/names.txt" GET) <(grep -F GET "$work/names.txt")

echo "== comparison and start-up scripts"
bench/compare.sh "$build" --names 2000 --runs 2 --lisp-bytes 200000
if [ -x "$build/app/Vantrel-firstpaint" ]; then
  bench/firstpaint.sh startup "$build" --runs 2 --no-large
  bench/firstpaint.sh memory "$build" --names 2000
fi
echo "bench smoke check passed"
