#!/usr/bin/env bash
# Cross-builds the Windows program, build/windows/app/Vantrel.exe, and its release zip; with
# the argument "test" also runs every Windows test through CTest under Wine, on a virtual X
# server (the window's tests and the end-to-end check use Qt's windows platform there).
#
#   scripts/windows.sh          set up, build Vantrel.exe and the zip
#   scripts/windows.sh test     the same, then the tests
#
# Set-up, each step done only when missing: the Debian packages (scripts/setup.sh: MinGW-w64,
# Wine, fonts, Xvfb tools), the static Qt for MinGW-w64 (scripts/windows-qt.sh, about 35
# minutes the first time, cached outside the tree), and the Wine prefix (VANTREL_WINEPREFIX,
# default ~/.cache/vantrel/wine) reporting Windows 10, with Wine's font replacements: without
# them Qt's default dialog font resolves to a symbol font and line edits draw their text
# outside the box. The window's test program gets windows no window manager would manage
# ("Managed"="N" for app_window_test.exe): Wine hides a managed window only once a window
# manager has marked it mapped (WM_STATE), and the virtual X server has none, so each window
# a test closed cost Wine's wait of two seconds. The end-to-end check's Vantrel.exe keeps
# managed windows, whose X window is the client area.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

scripts/setup.sh
jobs="$(nproc)"

VANTREL_QT_PREFIX="$(scripts/windows-qt.sh | tail -n 1)"
export VANTREL_QT_PREFIX

export VANTREL_WINEPREFIX="${VANTREL_WINEPREFIX:-$HOME/.cache/vantrel/wine}"
wine_run() { WINEPREFIX="$VANTREL_WINEPREFIX" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" timeout -k 5 120 "$@"; }
prefix_stamp="$VANTREL_WINEPREFIX/vantrel-prefix-stamp"
prefix_version="win10, fonts 1, unmanaged test windows 1"
if [ "$(cat "$prefix_stamp" 2>/dev/null)" != "$prefix_version" ]; then
  echo "== Wine prefix $VANTREL_WINEPREFIX"
  mkdir -p "$VANTREL_WINEPREFIX"
  wine_run wineboot --init >/dev/null 2>&1
  wine_run winecfg -v win10 >/dev/null 2>&1
  cjk="Noto Sans CJK JP"
  cat >"$VANTREL_WINEPREFIX/vantrel-prefix.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]
"MS Shell Dlg"="Tahoma"
"MS Shell Dlg 2"="Tahoma"
"Segoe UI"="Tahoma"
"MS UI Gothic"="$cjk"
"Meiryo"="$cjk"
"Yu Gothic UI"="$cjk"

[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\app_window_test.exe\\X11 Driver]
"Managed"="N"
REG
  # shellcheck disable=SC1003  # tr's '\\' is one backslash
  wine_run wine regedit /S 'Z:'"$(printf '%s' "$VANTREL_WINEPREFIX/vantrel-prefix.reg" | tr / '\\')" >/dev/null 2>&1
  # Ends this prefix's server, which writes the registry out as it goes.
  WINEPREFIX="$VANTREL_WINEPREFIX" wineserver -k 2>/dev/null || true
  printf '%s' "$prefix_version" >"$prefix_stamp"
fi

echo "== windows build"
cmake --preset windows
cmake --build --preset windows -j "$jobs"
cmake --build --preset windows --target vantrel_zip
ls -l build/windows/app/Vantrel.exe build/windows/Vantrel-*-windows-x64.zip

[ "${1:-}" = test ] || exit 0

echo "== windows tests under Wine"
# One X server for the whole run: Wine's desktop process, started by the first program of
# the session, keeps the display it was started with. The core's tests run side by side;
# the window's tests and the end-to-end check one at a time, since under Wine they share
# the X server's clipboard and pointer.
stop_wine() { WINEPREFIX="$VANTREL_WINEPREFIX" wineserver -k 2>/dev/null || true; }
stop_wine
trap stop_wine EXIT
# shellcheck disable=SC2016  # $1 and $2 are the inner bash's
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  bash -c 'ctest --preset windows -j "$1" -L core --test-output-size-passed 8388608 \
      --output-junit "$2/ctest-junit-core.xml" &&
    ctest --preset windows -LE core --test-output-size-passed 8388608 \
      --output-junit "$2/ctest-junit-window.xml"' ctest "$jobs" "$root/build/windows"
# Each test program runs as one CTest test under Wine: its skips are read from its output.
python3 scripts/skipped-tests.py build/windows/ctest-junit-core.xml
python3 scripts/skipped-tests.py build/windows/ctest-junit-window.xml
