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
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
cp build/windows/app/Vantrel-firstpaint.exe build/windows/app/qt-hello-firstpaint.exe data/*.txt "$work/"
if [ -z "${DISPLAY:-}" ]; then
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
fi
hyperfine --warmup 2 --runs "$runs" -N \
  "scripts/wine-run.sh $work/qt-hello-firstpaint.exe" \
  "scripts/wine-run.sh $work/Vantrel-firstpaint.exe"
