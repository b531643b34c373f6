#!/usr/bin/env bash
# Makes the screenshots of the README again, one of each tab (docs/images/const_tab.png and
# lisp_function_tab.png): the default build's window over its sample lists under Xvfb,
# driven by the end-to-end check's in-place run (app/tests/e2e/in_place.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset default >/dev/null
cmake --build --preset default --target Vantrel vantrel-layout vantrel_data
# A second's pause before each shot, so that the lists have painted their last keystroke.
VANTREL_E2E_IN_PLACE=1 settle_seconds=1 \
  bash app/tests/e2e/e2e_test.sh build/default/app/Vantrel docs/images build/default/app/vantrel-layout
