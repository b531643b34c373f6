#!/usr/bin/env bash
# Sets up a fresh Debian machine (missing packages are installed with apt-get), checks the
# formatting (scripts/format-check.sh), builds everything and runs every test:
#   1. the default build and its whole suite (core, window offscreen, end-to-end under Xvfb);
#   2. the same suite built with AddressSanitizer and UBSan;
#   3. the libFuzzer targets: seed replays, a bounded fuzzing run, the large-file tests;
#   4. the benchmarks, each run once briefly as a smoke check (no timing is asserted);
#   5. Vantrel.exe cross-built for Windows and the Windows tests under Wine (scripts/windows.sh;
#      the first run on a machine also builds the static Qt for MinGW-w64, about 35 minutes).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"

echo "== format check"
scripts/format-check.sh

echo "== default build and tests"
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

scripts/asan.sh
scripts/fuzz-ci.sh
scripts/bench-smoke.sh
scripts/windows.sh test
echo "== all stages passed"
