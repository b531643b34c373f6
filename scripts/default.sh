#!/usr/bin/env bash
# Builds the default preset and runs its whole test suite (core, window offscreen,
# end-to-end under Xvfb), then lists every test that was skipped, with its reason.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"

echo "== default build and tests"
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs" --output-junit "$PWD/build/default/ctest-junit.xml"
python3 scripts/skipped-tests.py build/default/ctest-junit.xml
