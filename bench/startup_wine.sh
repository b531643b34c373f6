#!/usr/bin/env bash
# Times the start-up of Vantrel.exe under Wine, from exec to the first painted window, beside
# a Qt hello-world .exe of the same window size built against the same static Qt, with
# hyperfine on a virtual X server. Both quit after their first paint. Vantrel starts over
# the sample reference files of data/.
#
#   bench/startup_wine.sh [--runs N]     (after scripts/windows.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=10
[ "${1:-}" = --runs ] && runs="$2"

cmake --build --preset windows --target Vantrel-firstpaint qt-hello-firstpaint
# hyperfine on a virtual X server of its own when none is given, with a Wine server started
# anew on it (one left from before keeps the display it started with).
if [ -z "${DISPLAY:-}" ]; then
  WINEPREFIX="${VANTREL_WINEPREFIX:-$HOME/.cache/vantrel/wine}" wineserver -k 2>/dev/null || true
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp build/windows/app/Vantrel-firstpaint.exe build/windows/app/qt-hello-firstpaint.exe data/*.txt "$work/"
hyperfine --warmup 2 --runs "$runs" -N \
  "scripts/wine-run.sh $work/qt-hello-firstpaint.exe" \
  "scripts/wine-run.sh $work/Vantrel-firstpaint.exe"
