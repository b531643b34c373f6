#!/usr/bin/env bash
# Builds the default preset, runs clang-tidy over the change (scripts/tidy.sh: what the last
# commit brought in, or the files since $VANTREL_TIDY_BASE) and the whole test suite (core,
# window offscreen, end-to-end under Xvfb), then lists every test that was skipped, with its
# reason.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"

echo "== default build and tests"
cmake --preset default
cmake --build --preset default -j "$jobs"
scripts/tidy.sh build/default
ctest --preset default -j "$jobs" --output-junit "$PWD/build/default/ctest-junit.xml"
python3 scripts/skipped-tests.py build/default/ctest-junit.xml
