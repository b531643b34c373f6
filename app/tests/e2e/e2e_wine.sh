#!/usr/bin/env bash
# End-to-end check of Vantrel.exe under Wine in a virtual X server.
#
# usage: e2e_wine.sh <path to Vantrel.exe> [folder for the screenshots] [vantrel-layout.exe]
#
# The program is copied into a fresh folder with small reference files written here and
# started from another working directory through scripts/wine-run.sh, on the X server in
# DISPLAY (scripts/windows.sh starts one; without DISPLAY the script runs itself under
# xvfb-run). It
# must open its client area, at the size of the layout table, with the first type's constants listed (read back by
# copying the constant display); on the LISP Function tab "name vla" typed in the search and
# a double click on the first nanoCAD row must put vla-get-name on the X11 clipboard, and
# vla-GET-NAME as stored once "A->a" is ticked. A second start over a constants file whose
# first type holds a bad value must show the error box, and the program must still run
# once its button is clicked. With no window manager Wine's top-level X window is the client
# area; keys do not reach a message box, so the check clicks. The controls' places come from
# the program's layout table (vantrel-layout.exe, built beside it, prints it), and the clicks
# of the LISP Function tab are the ones the Xvfb check makes (drive.sh).
#
# Exit status: 0 passed, 1 failed, 77 skipped (a tool this check needs is missing).
set -euo pipefail

exe_src="${1:?usage: e2e_wine.sh <path to Vantrel.exe> [screenshot folder] [vantrel-layout.exe]}"
shot_dir="${2:-$PWD}"
layout_tool="${3:-$(dirname "$exe_src")/vantrel-layout.exe}"
here="$(cd "$(dirname "$0")" && pwd)"
wine_run="$here/../../../scripts/wine-run.sh"

log() { printf 'e2e-wine: %s\n' "$*"; }
type_delay=40 shot_prefix=e2e_wine settle_seconds=1
# shellcheck source=drive.sh
source "$here/drive.sh"

# Under CI=true a missing tool fails the check: the CI set-up installs every one.
for tool in wine xvfb-run xdotool xclip; do
  command -v "$tool" >/dev/null 2>&1 && continue
  [ "${CI:-}" = true ] && { log "FAIL: $tool is not installed (scripts/windows.sh installs it)"; exit 1; }
  log "SKIP: $tool is not installed (scripts/windows.sh installs it)"; exit 77
done
[ -f "$exe_src" ] || { log "FAIL: no program at $exe_src"; exit 1; }
[ -f "$layout_tool" ] || { log "FAIL: no layout table program at $layout_tool"; exit 1; }
[ -n "${DISPLAY:-}" ] || exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$0" "$@"

work="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e-wine.XXXXXX")"
app_pid=""
stop() {  # stop <pid>: ends a process this script started
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then kill "$1" 2>/dev/null || true; wait "$1" 2>/dev/null || true; fi
}
cleanup() {
  stop "$app_pid"; stop "$marker_pid"
  rm -rf "$work"
}
trap cleanup EXIT

for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
log "X server $DISPLAY"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
export VANTREL_WINE_TIMEOUT=150

mkdir -p "$work/app" "$work/elsewhere"
cp "$exe_src" "$work/app/Vantrel.exe"
printf '%s\r\n' CAR VLA-PUT-NAME VLAX-CURVE-GETAREA VLA-GET-NAME CDR VLA-GET-LAYER >"$work/app/NcadFuncList.txt"
printf '%s\r\n' '("VLE-ENTGET" "VLA-PUT-NAME" "CAR" "VLA-GET-LAYER")' >"$work/app/BcadAtomsFamily.txt"
write_constants() {  # write_constants <value of acAlphaTen>
  # shellcheck disable=SC2016  # $00000001 is a Pascal hexadecimal value, written as it is
  printf '%s\r\n' 'type' '  AcBeta = TOleEnum;' '  const' '    acBetaOne = $00000001;' '' \
    'type' '  AcAlpha = TOleEnum;' '  const' '    acAlphaAll = $FFFFFFFF;' "    acAlphaTen = \$$1;" \
    '    acAlphaSeven = 7;' '' >"$work/app/Vantrel.txt"
}

win_x="" win_y=""
screenshot() {  # screenshot <name>; never fails
  if command -v import >/dev/null 2>&1 && mkdir -p "$shot_dir" 2>/dev/null; then
    import -window root "$shot_dir/$1.png" 2>/dev/null && log "screenshot: $shot_dir/$1.png"
  fi
  return 0
}
fail() {
  log "FAIL: $*"
  screenshot e2e_wine_failure
  cat "$work/app.log" >&2 2>/dev/null || true
  exit 1
}

load_layout "$wine_run" "$layout_tool"

start() {  # starts the program from another working directory
  (cd "$work/elsewhere" && exec "$wine_run" "$work/app/Vantrel.exe") >"$work/app.log" 2>&1 &
  app_pid=$!
}
# find_window <width> <height>: the visible window named Vantrel of that size, within 60 s
find_window() {
  local id geometry
  for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --name '^Vantrel$' 2>/dev/null); do
      geometry="$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
      eval "$geometry"
      # shellcheck disable=SC2153  # WIDTH and HEIGHT come from the eval of xdotool's --shell output
      if [ -z "$1" ] || { [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; }; then echo "$id"; return 0; fi
    done
    kill -0 "$app_pid" 2>/dev/null || fail "the program ended before it showed its window"
    sleep 0.1
  done
  return 1
}

# --- a good start ---------------------------------------------------------------------------
write_constants 0000000A
start
wid="$(find_window "$client_width" "$client_height")" ||
  fail "no $client_width x $client_height window named Vantrel within 60 s"
eval "$(xdotool getwindowgeometry --shell "$wid")"
win_x=$X win_y=$Y
log "window $wid at $win_x,$win_y, $client_width x $client_height"
tab_bar=${VANTREL_E2E_TAB_BAR:-25}
sleep 2
screenshot e2e_wine_const_tab

copy_constants_display $'acAlphaAll = -1\nacAlphaTen = 10\nacAlphaSeven = 7' "constants of the first type (AcAlpha)"
# shellcheck disable=SC2119  # no hook under Wine
function_tab_check
kill -0 "$app_pid" 2>/dev/null || fail "the program is no longer running"
stop "$app_pid"
app_pid=""

# --- a bad first constant: the error box, then the window ----------------------------------------
write_constants 'NOT-A-NUMBER'
start
box="" 
for _ in $(seq 600); do
  for id in $(xdotool search --onlyvisible --name '^Vantrel$' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id" 2>/dev/null)" || continue
    if [ "$WIDTH" != "$client_width" ] || [ "$HEIGHT" != "$client_height" ]; then box=$id; break 2; fi
  done
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended instead of showing the error box"
  sleep 0.1
done
[ -n "$box" ] || fail "no error box within 60 s"
eval "$(xdotool getwindowgeometry --shell "$box")"
log "error box $box at $X,$Y, $WIDTH x $HEIGHT"
sleep 1
screenshot e2e_wine_error_box
# Its one button sits at the right end of the bottom row.
click_at $((X + WIDTH - 50)) $((Y + HEIGHT - 24))
find_window "$client_width" "$client_height" >/dev/null || fail "no window after the error box"
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Vantrel$' 2>/dev/null | grep -qx "$box" || break; sleep 0.1; done
sleep 1
kill -0 "$app_pid" 2>/dev/null || fail "the program ended after the error box"
log "ok: the error box showed, and the program runs on"
log "passed"
