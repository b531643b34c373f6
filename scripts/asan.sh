#!/usr/bin/env bash
# Builds the asan preset (core, window and every test with AddressSanitizer, LeakSanitizer
# and UBSan under g++) and runs the whole test suite on it, the memory soak of the real
# program included; then lists every test that was skipped, with its reason. Each test
# program runs as one CTest test, all its tests in one process (VANTREL_TEST_WHOLE_PROGRAMS
# in the preset): under the sanitizers a process's start and leak check cost more than most
# tests. The default stage runs every test in a process of its own.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
jobs="$(nproc)"

# Leaks inside the system's font and graphics libraries are theirs, not ours; the list
# names only those libraries.
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:strict_string_checks=1:detect_stack_use_after_return=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

echo "== asan build and tests"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
# The whole output of each program is kept, for the skipped tests' reasons.
ctest --preset asan -j "$jobs" --test-output-size-passed 16000000 --output-junit "$PWD/build/asan/ctest-junit.xml"
python3 scripts/skipped-tests.py build/asan/ctest-junit.xml
