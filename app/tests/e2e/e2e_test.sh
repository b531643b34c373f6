#!/usr/bin/env bash
# End-to-end check of the real Vantrel executable in a virtual X server.
#
# usage: e2e_test.sh <path to the built Vantrel> [folder for the screenshots] [vantrel-layout]
#
# The program is copied into a fresh folder together with small reference files written
# here, started from another working directory under Xvfb, and driven with xdotool the way a
# user would: it must open its window at the client area's size on the CONST tab with the first type in
# sorted order selected and its constants shown in decimal (read back by copying the
# constant display), and list the next type's constants once Down selects it; on the LISP
# Function tab a lower-case two-word search must filter both lists, a double click on the
# first row of each list must put that name, in lower case, on the clipboard, and after
# ticking "A->a" the copied name must be as stored. Back on the CONST tab, typing "magenta"
# must find AcColor by its constant acMagenta, highlight that line and copy its name on a
# double click. Asked to close
# its window, the program must end with status 0. The window is located on screen through
# its geometry, the controls in it from the layout table that vantrel-layout prints (the
# program's own, built beside it; drive.sh holds the clicks this check shares with the Wine
# one); the height of the tab bar is measured from a screenshot when ImageMagick is there. Screenshots are left in the screenshot folder for people to look at; taking them
# never fails the check.
#
# With VANTREL_E2E_IN_PLACE=1 the program runs instead in its own folder, over the files
# there, for in_place.sh's screenshots and checks (scripts/screenshots.sh, the package check).
#
# Exit status: 0 passed, 1 failed, 77 skipped (a tool this check needs is missing).
set -euo pipefail

readonly skip_status=77
exe_src="${1:?usage: e2e_test.sh <path to Vantrel> [screenshot folder] [vantrel-layout]}"
shot_dir="${2:-$PWD}"
layout_tool="${3:-$(dirname "$exe_src")/vantrel-layout}"

log() { printf 'e2e: %s\n' "$*"; }
# shellcheck source=drive.sh
source "$(dirname "${BASH_SOURCE[0]}")/drive.sh"

# Under CI=true a missing tool fails the check: the CI set-up installs every one.
for tool in Xvfb xdotool xclip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ "${CI:-}" = true ]; then log "FAIL: $tool is not installed (scripts/setup.sh installs it)"; exit 1; fi
    log "SKIP: $tool is not installed (scripts/setup.sh installs it)"
    exit "$skip_status"
  fi
done
have_magick=0
if command -v import >/dev/null 2>&1 && command -v convert >/dev/null 2>&1; then
  have_magick=1
fi

if [ ! -x "$exe_src" ]; then
  log "FAIL: no executable at $exe_src"
  exit 1
fi
if [ ! -x "$layout_tool" ]; then
  log "FAIL: no layout table program at $layout_tool"
  exit 1
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e.XXXXXX")"
xvfb_pid=""
app_pid=""
cleanup() {
  local pid
  for pid in "$app_pid" "$marker_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT

# --- the program and its reference files, in a folder of their own ---------------------------
mkdir -p "$work/app" "$work/elsewhere" "$work/runtime"
chmod 700 "$work/runtime"
# A copy, not a link: the program finds its files beside its own resolved path.
cp "$exe_src" "$work/app/Vantrel"

# nanoCAD names, one a line, unsorted; "name vla" matches VLA-GET-NAME and VLA-PUT-NAME.
printf '%s\r\n' CAR VLA-PUT-NAME VLAX-CURVE-GETAREA VLA-GET-NAME CDR VLA-GET-LAYER \
  > "$work/app/NcadFuncList.txt"
# BricsCAD names on the first line in LISP print form; it lacks VLA-GET-NAME, so its first
# match for "name vla" is VLA-PUT-NAME. The second line must be ignored: its name would match
# and sort first.
printf '%s\r\n' '("VLE-ENTGET" "VLA-PUT-NAME" "CAR" "VLAX-CURVE-GETAREA" "VLA-GET-LAYER")' \
  '("VLA-AAA-NAME")' > "$work/app/BcadAtomsFamily.txt"
# Two types in file order AcBeta, AcAlpha: the window must select AcAlpha, the first in
# sorted order, and list its constants in decimal.
cat > "$work/app/Vantrel.txt" <<'EOF'
// enumerations for the end-to-end check
type
  AcBeta = TOleEnum;
  const
    acBetaOne = $00000001;

type
  AcAlpha = TOleEnum;
  const
    acAlphaAll = $FFFFFFFF;
    acAlphaTen = $0000000A;
    acAlphaTop = $80000000;
    acAlphaSeven = 7;

type
  AcColor = TOleEnum;
  const
    acByBlock = $00000000;
    acRed = $00000001;
    acMagenta = $00000006;
EOF
expected_const=$'acAlphaAll = -1\nacAlphaTen = 10\nacAlphaTop = -2147483648\nacAlphaSeven = 7'

# --- the X server ------------------------------------------------------------------------------
# -displayfd makes Xvfb pick a free display number and write it once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  if [ -s "$work/display" ]; then break; fi
  if ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  log "FAIL: Xvfb did not start"
  cat "$work/xvfb.log" >&2 || true
  exit 1
fi
display_number="$(tr -d '[:space:]' <"$work/display")"
export DISPLAY=":$display_number"
# A client must get through before the program starts: a program that cannot connect
# aborts, and once (under a loaded sanitizer run) one did right after the number came.
for _ in $(seq 100); do
  if xdotool getdisplaygeometry >/dev/null 2>&1; then break; fi
  sleep 0.1
done
xdotool getdisplaygeometry >/dev/null 2>&1 || { log "FAIL: Xvfb on $DISPLAY takes no clients"; exit 1; }
log "Xvfb on $DISPLAY"

export QT_QPA_PLATFORM=xcb
# For a sanitizer build: the X11 platform brings in system libraries the offscreen widget
# tests never load. AddressSanitizer's strict string checks flag a length-bounded strndup
# in libxkbcommon-x11, and LeakSanitizer reports what libdbus keeps for the process's life;
# both are the libraries' own, so they are let through here. Later options win, and the
# suppressions given by the caller are kept.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0"
lsan_supp="$work/lsan.supp"
lsan_given="$(printf '%s\n' "${LSAN_OPTIONS:-}" | tr ':' '\n' | sed -n 's/^suppressions=//p' | tail -n 1)"
if [ -n "$lsan_given" ] && [ -r "$lsan_given" ]; then cat "$lsan_given" >"$lsan_supp"; fi
printf '%s\n' 'leak:libdbus-1.so' >>"$lsan_supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$lsan_supp"
export XDG_RUNTIME_DIR="$work/runtime"
export LC_ALL=C.UTF-8 LANG=C.UTF-8
unset WAYLAND_DISPLAY QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
  QT_ENABLE_HIGHDPI_SCALING QT_QPA_PLATFORMTHEME QT_STYLE_OVERRIDE 2>/dev/null || true

win_x=""
win_y=""
tab_bar=23   # used when it cannot be measured (measured with the Fusion-based dark style)
screenshot() {  # screenshot <name>: the window (the whole screen before it is found); never fails
  if [ "$have_magick" -eq 1 ] && mkdir -p "$shot_dir" 2>/dev/null; then
    local crop=()
    if [ -n "$win_x" ]; then crop=(-crop "${client_width}x${client_height}+${win_x}+${win_y}"); fi
    if import -window root "${crop[@]}" "$shot_dir/$1.png" 2>/dev/null; then
      log "screenshot: $shot_dir/$1.png"
    fi
  fi
  return 0
}

fail() {
  log "FAIL: $*"
  screenshot e2e_failure
  log "--- program output"
  cat "$work/app.log" >&2 || true
  exit 1
}

load_layout "$layout_tool"

# --- start from another working directory -----------------------------------------------------
# start_program <folder>: runs <folder>/Vantrel from elsewhere and waits for its window; sets
# app_pid, wid, win_x, win_y and WIDTH, HEIGHT. Without a window manager the X window is the
# client area itself.
start_program() {
  (cd "$work/elsewhere" && exec "$1/Vantrel") >"$work/app.log" 2>&1 &
  app_pid=$!
  wid=""
  for _ in $(seq 600); do
    wid="$(xdotool search --onlyvisible --pid "$app_pid" --name '^Vantrel$' 2>/dev/null | head -n 1 || true)"
    if [ -n "$wid" ]; then break; fi
    if ! kill -0 "$app_pid" 2>/dev/null; then fail "the program ended before it showed its window"; fi
    sleep 0.1
  done
  [ -n "$wid" ] || fail "no window named Vantrel within 60 s"
  local geometry
  for _ in $(seq 30); do
    geometry="$(xdotool getwindowgeometry --shell "$wid" 2>/dev/null)" ||
      fail "the window $wid went away"
    eval "$geometry"  # sets X, Y, WIDTH, HEIGHT
    # shellcheck disable=SC2153  # HEIGHT comes from the eval above
    if [ "$WIDTH" = "$client_width" ] && [ "$HEIGHT" = "$client_height" ]; then break; fi
    sleep 0.1
  done
  win_x=$X
  win_y=$Y
}

if [ "${VANTREL_E2E_IN_PLACE:-}" = 1 ]; then
  [ "$(basename "$exe_src")" = Vantrel ] || fail "the in-place run takes a program named Vantrel"
  start_program "$(cd "$(dirname "$exe_src")" && pwd)"
else
  start_program "$work/app"
fi
log "window $wid at $win_x,$win_y size ${WIDTH}x$HEIGHT"
if [ "$WIDTH" != "$client_width" ] || [ "$HEIGHT" != "$client_height" ]; then
  fail "window size ${WIDTH}x$HEIGHT, expected ${client_width}x$client_height"
fi

# --- where the pages sit -----------------------------------------------------------------------
# The pages lie below the tab bar, whose height comes from the style and the font. It is
# measured on the CONST tab: going up a pixel column inside the constant display (Memo1; 3 px
# in from its left edge lies in its margin, left of every line and of the hexadecimal forms
# drawn at the right) from its lower part, the first pixel that differs from the display's
# background is its top edge. Until the window has painted, no such edge is found, so the
# measurement also waits for the paint.
measure_tab_bar() {
  [ "$have_magick" -eq 1 ] || return 1
  local top=$((win_y)) height=250 column=$((win_x + 1 + place_left[Memo1] + 3))
  import -window root "$work/probe.png" 2>/dev/null || return 1
  # One pixel column from the window's top down to window y 250, as "y hex" lines.
  local pixels
  pixels="$(convert "$work/probe.png" -crop "1x${height}+${column}+${top}" +repage txt:- 2>/dev/null |
    awk -F'[ ,:]+' 'NR > 1 { for (i = 1; i <= NF; i++) if ($i ~ /^#/) { print $2, $i; break } }')" ||
    return 1
  [ -n "$pixels" ] || return 1
  local edge
  edge="$(printf '%s\n' "$pixels" | sort -n -r | awk '
    NR == 1 { base = $2; next }
    $2 != base { print $1; exit }')"
  [ -n "$edge" ] || return 1
  local measured=$((edge - place_top[Memo1]))
  if [ "$measured" -lt 10 ] || [ "$measured" -gt 60 ]; then return 1; fi
  tab_bar=$measured
}

# --- CONST tab: the first type in sorted order is selected and listed in decimal --------------
measured=0
if [ "$have_magick" -eq 1 ]; then
  for _ in $(seq 50); do
    if measure_tab_bar; then measured=1; break; fi
    sleep 0.1
  done
else
  sleep 2  # nothing to watch the paint with
fi
if [ "$measured" -eq 1 ]; then
  log "tab bar measured: the pages start $tab_bar px below the window top"
else
  log "tab bar not measured, taking $tab_bar px"
fi
if [ "${VANTREL_E2E_IN_PLACE:-}" = 1 ]; then
  # shellcheck source=in_place.sh
  source "$(dirname "${BASH_SOURCE[0]}")/in_place.sh"
  in_place_run
  exit 0
fi
screenshot e2e_const_tab
copy_constants_display "$expected_const" "constants of the first type (AcAlpha)"

# Selecting the next type with the keyboard lists its constants: click the first row of the
# type list, press Down, and copy the display again.
click_at "$(control_x ListBox1 "$first_row_dx")" "$(control_y ListBox1 "$first_row_dy")"
xdotool key --clearmodifiers Down
copy_constants_display 'acBetaOne = 1' "constants of the type selected with Down (AcBeta)"

# --- LISP Function tab --------------------------------------------------------------------------
# Between the two nanoCAD copies, the BricsCAD list's first row, in lower case too.
bricscad_first_row() {
  copy_first_row ListBox3 vla-put-name "BricsCAD list, first row of \"name vla\""
}
function_tab_check bricscad_first_row

kill -0 "$app_pid" 2>/dev/null || fail "the program is no longer running"

# --- CONST tab: the type filter finds a type by a constant's name -------------------------------
# Typing "magenta" into Edit1 must leave AcColor alone in the type list, its listing in Memo1
# with the acMagenta line (the third) highlighted, and a double click on that line must copy
# the constant's name.
const_search_check() {
  click_const_tab
  click_at "$(control_x Edit1)" "$(control_y Edit1)"
  xdotool type --delay "$type_delay" 'magenta'
  screenshot e2e_const_magenta

  mark_clipboard
  double_click_at "$(control_x ListBox1 "$first_row_dx")" "$(control_y ListBox1 "$first_row_dy")"
  wait_clipboard AcColor "type list for \"magenta\", its only row"

  # The memo's text is the listing alone: the hexadecimal forms are drawn, not written.
  copy_constants_display $'acByBlock = 0\nacRed = 1\nacMagenta = 6' "listing for \"magenta\" (AcColor)"
  # Put the cursor back on the first line, so that only the highlight tints a line.
  xdotool key --clearmodifiers ctrl+Home

  # The highlighted line: the rows of a pixel column down Memo1's middle (right of the lines'
  # text and left of their hexadecimal forms) that are tinted blue. Without ImageMagick the
  # line is taken to be 16 px high.
  local line_y memo_top
  memo_top="$(control_y Memo1 0)"
  line_y=$((memo_top + 5 + 2 * 16 + 8))
  if [ "$have_magick" -eq 1 ]; then
    import -window root "$work/magenta.png" 2>/dev/null || fail "no screenshot of the highlight"
    local band
    band="$(convert "$work/magenta.png" -crop "1x250+$(control_x Memo1)+$memo_top" +repage txt:- 2>/dev/null |
      awk -F'[(),: ]+' 'NR > 1 && $5 > $3 + 40 { if (first == "") first = $2; last = $2 }
        END { if (first != "") print first, last }')"
    [ -n "$band" ] || fail "no highlighted line in the listing for \"magenta\""
    local band_top band_bottom
    read -r band_top band_bottom <<<"$band"
    # The third of three lines: at least two lines of text above it.
    if [ "$band_top" -lt 20 ] || [ $((band_bottom - band_top)) -gt 30 ]; then
      fail "the highlight covers memo rows $band_top-$band_bottom, not the third line alone"
    fi
    log "ok: the highlight covers memo rows $band_top-$band_bottom"
    line_y=$((memo_top + (band_top + band_bottom) / 2))
  fi

  mark_clipboard
  double_click_at "$(control_x Memo1 32)" "$line_y"
  wait_clipboard acMagenta "double click on the highlighted line"
}
const_search_check

# --- close ----------------------------------------------------------------------------------------
# There is no window manager, so the close request a window manager would send for the
# title bar's close button (WM_DELETE_WINDOW) is sent straight to the window; the program
# must then end by itself with status 0. Without python3 the process is ended instead.
send_close_request() {
  python3 - "$1" <<'PY'
import ctypes
import sys

xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("l", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]


xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                            ctypes.POINTER(XEvent)]
xlib.XFlush.argtypes = [ctypes.c_void_p]
xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
display = xlib.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1])
event = XEvent()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = xlib.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.l[0] = xlib.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
event.xclient.l[1] = 0  # CurrentTime
xlib.XSendEvent(display, window, 0, 0, ctypes.byref(event))
xlib.XFlush(display)
xlib.XCloseDisplay(display)
PY
}

# close_program: asks the window to close; the program must end by itself with status 0.
close_program() {
  send_close_request "$wid" || fail "could not send the close request"
  for _ in $(seq 600); do
    kill -0 "$app_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$app_pid" 2>/dev/null && fail "the program still runs 60 s after its window was asked to close"
  local status=0
  wait "$app_pid" || status=$?
  app_pid=""
  [ "$status" -eq 0 ] || fail "the program ended with status $status after its window was closed"
  log "ok: the window closed and the program ended with status 0"
}

if command -v python3 >/dev/null 2>&1; then
  close_program
else
  log "python3 missing: ending the program instead of closing its window"
  kill "$app_pid"
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
fi

if grep -q -i -E 'error|warning|critical' "$work/app.log"; then
  log "program output (for information):"
  cat "$work/app.log" >&2
fi
log "passed"

# --- keyboard only: from the LISP Function tab's search box to the clipboard --------------------
# A second start, over files of its own: after one click on the LISP Function tab, the search,
# the move into the lists, the copies and the "Missing only" switch all come from the keyboard.
# nanoCAD and BricsCAD share VLA-GET-NAME; for "get name" only BricsCAD holds VLE-GET-NAME-EX.
keyboard_only_run() {
  local dir="$work/keys"
  mkdir -p "$dir"
  cp "$exe_src" "$dir/Vantrel"
  printf '%s\r\n' CAR VLA-GET-NAMESPACE VLA-GET-NAME GETVAR > "$dir/NcadFuncList.txt"
  printf '%s\r\n' '("CAR" "VLE-GET-NAME-EX" "VLA-GET-NAME" "GETVAR")' > "$dir/BcadAtomsFamily.txt"
  start_program "$dir"
  sleep 1  # the first paint

  click_function_tab  # the caret goes to Edit2
  xdotool type --delay "$type_delay" 'get name'
  mark_clipboard
  xdotool key --clearmodifiers Down Return
  wait_clipboard vla-get-name "keyboard: Down and Enter copy the first nanoCAD match"
  mark_clipboard
  xdotool key --clearmodifiers ctrl+d Right ctrl+c
  wait_clipboard vle-get-name-ex "keyboard: Ctrl+D, Right and Ctrl+C copy the BricsCAD-only match"
  screenshot e2e_keyboard_only
  close_program
  log "keyboard-only run passed"
}
if command -v python3 >/dev/null 2>&1; then keyboard_only_run; fi

# --- soak: a count of seeded random actions (VANTREL_SOAK_ACTIONS set) ------------------------
# The driver is soak.sh, run with this script's set-up, helpers and the X server.
if [ -n "${VANTREL_SOAK_ACTIONS:-}" ] && command -v python3 >/dev/null 2>&1; then
  # shellcheck source=soak.sh
  source "$(dirname "${BASH_SOURCE[0]}")/soak.sh"
  soak_run "$VANTREL_SOAK_ACTIONS"
fi
