#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the default preset and starts Vantrel.
# The sample reference files are copied beside the executable by the build.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake --preset default
cmake --build --preset default -j"$(nproc)"

exe=build/default/app/Vantrel
if [ ! -x "$exe" ]; then
  echo "run.sh: $exe was not built" >&2
  exit 1
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "Vantrel is built; to run it without a desktop, start it in a virtual X server:" >&2
  echo "  xvfb-run -a -s '-screen 0 1280x1024x24' $PWD/$exe" >&2
  exit 1
fi

exec "$exe"
