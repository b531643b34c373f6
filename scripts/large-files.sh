#!/usr/bin/env bash
# Builds the default preset and runs the large-file tests (a 200 MB constants file, 50 MB
# single lines), printing each load's time and the process's peak memory.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
VANTREL_LARGE_TESTS=1 ctest --preset default -L large --verbose | grep -E '\[ measure|Passed|Failed|tests passed|Test +#'
