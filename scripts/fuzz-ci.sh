#!/usr/bin/env bash
# Builds the fuzz targets of the fuzz preset (clang-14, libFuzzer, ASan and UBSan over the
# core) and the large-file tests, replays the committed seeds, then fuzzes each target for a
# bounded time into a scratch copy of its seeds, one target per core at a time, and last
# runs the large-file tests. The rest of the test suite is left out here: it runs with ASan
# and UBSan in the sanitizer stage (scripts/asan.sh, g++) and plain in the default stage.
#
#   FUZZ_TOTAL_SECONDS=500   seconds of fuzzing shared evenly by the targets
#   FUZZ_SECONDS=N           seconds per target instead
#   FUZZ_LARGE=1             also run the tests labelled "large" (set to 0 to leave them out)
#
# A crash or oracle mismatch fails the script; its input is kept in build/fuzz/findings/.
# The committed seeds are never changed: add a finding to fuzz/corpus/<target>/ by hand
# once the fault is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"
seconds="${FUZZ_SECONDS:-}"
# The same leak suppressions as the sanitizer build (system libraries only).
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

echo "== fuzz build and tests"
cmake --preset fuzz
cmake --build --preset fuzz -j "$jobs" --target vantrel_fuzz_stage
ctest --preset fuzz -j "$jobs" -L fuzz --output-junit "$PWD/build/fuzz/ctest-junit.xml"
python3 scripts/skipped-tests.py build/fuzz/ctest-junit.xml

declare -A max_len=([decode]=8192 [bricscad]=1024 [parse_integer]=64 [constants]=4096 [search]=4096 [lisp]=65536 [typelib]=65536 [pe]=65536 [lsp]=65536)
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
findings="build/fuzz/findings"
mkdir -p "$findings"
failed=()

targets=(decode bricscad parse_integer constants search lisp typelib pe lsp)
if [ -z "${FUZZ_SECONDS:-}" ]; then
  seconds=$(( ${FUZZ_TOTAL_SECONDS:-500} / ${#targets[@]} ))
fi
# Each target fuzzes on one core; as many run at once as there are cores, so that the same
# fuzzing per target takes less of the run on a larger machine.
fuzz_one() {
  local target="$1" corpus="$scratch/$1" status=0
  mkdir -p "$corpus"
  cp fuzz/corpus/"$target"/* "$corpus"/
  build/fuzz/fuzz/fuzz_"$target" "$corpus" \
    -max_total_time="$seconds" -max_len="${max_len[$target]}" -dict=fuzz/"$target".dict \
    -artifact_prefix="$findings/${target}-" -print_final_stats=1 \
    >"$scratch/$target.log" 2>&1 || status=$?
  echo "$status" >"$scratch/$target.status"
}
echo "== fuzzing ${#targets[@]} targets for ${seconds}s each, $jobs at a time"
for target in "${targets[@]}"; do
  while (($(jobs -rp | wc -l) >= jobs)); do wait -n || true; done
  fuzz_one "$target" &
done
wait
for target in "${targets[@]}"; do
  echo "== $target"
  grep -E '^(#[0-9]+ +DONE|Done [0-9]+ runs|stat::number_of_executed_units|stat::peak_rss_mb)' "$scratch/$target.log" || true
  status="$(cat "$scratch/$target.status" 2>/dev/null || echo 1)"
  if [ "$status" -ne 0 ]; then
    echo "!! $target failed (exit $status):"
    grep -E -A12 'ORACLE MISMATCH|ERROR: |runtime error' "$scratch/$target.log" | head -40 || tail -40 "$scratch/$target.log"
    failed+=("$target")
  fi
done

if [ "${FUZZ_LARGE:-1}" = "1" ]; then
  echo "== large files (fuzz build)"
  status=0
  VANTREL_LARGE_TESTS=1 ctest --preset fuzz -L large --verbose >"$scratch/large.log" 2>&1 || status=$?
  grep -E '\[ measure|Passed|Failed|tests passed' "$scratch/large.log" || true
  if [ "$status" -ne 0 ]; then
    tail -60 "$scratch/large.log"
    failed+=("large-files")
  fi
fi

if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $findings)"
  exit 1
fi
echo "fuzzing found nothing"
