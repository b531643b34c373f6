# shellcheck shell=bash
# The driving both end-to-end scripts share: sourced by e2e_test.sh (Xvfb) and e2e_wine.sh
# (Wine), not a program of its own. The controls' places come from the program's own layout
# table (vantrel-layout prints it), so a control that moves in the window moves here too.
#
# The sourcing script provides log, fail and screenshot, and sets win_x, win_y (the client
# area's top left on screen) and tab_bar (the height of the tab bar above the pages) once the
# window is found. Here:
#   load_layout <command...>        reads the table the command prints
#   client_width, client_height     the window's client area, from the table
#   page_x/page_y <x|y>             a point of the current page on screen
#   control_x/control_y <name> [d]  a point d pixels inside a control from its left or top
#                                   edge (its middle without d)
#   click_at, double_click_at <x> <y>
#   mark_clipboard, wait_clipboard <expected> <what>
#   copy_constants_display <expected> <what>   Memo1's whole text through the clipboard
#   function_tab_check [hook]       the LISP Function tab's search and copies (below)
# Tuning, set before the checks: type_delay (ms between typed keys), shot_prefix (the names
# of the screenshots), settle_seconds (a pause before a screenshot, for slow paints).

declare -A place_left=() place_top=() place_width=() place_height=()
marker_pid=""
client_width="" client_height=""
# The sourcing script's, set once the window is found.
: "${win_x=}" "${win_y=}" "${tab_bar=}"
type_delay=${type_delay:-30}
shot_prefix=${shot_prefix:-e2e}
settle_seconds=${settle_seconds:-0}

# A list's first row: inside the frame a row of its 13 px font is about 13 px high, so the
# row's middle lies about 8 px below the list's top edge, and 57 px in holds a name.
readonly first_row_dx=57 first_row_dy=8

load_layout() {
  local name left top width height
  while read -r name left top width height; do
    place_left[$name]=$left place_top[$name]=$top place_width[$name]=$width place_height[$name]=$height
  done < <("$@" | tr -d '\r')
  if [ -z "${place_width[Form73]:-}" ] || [ -z "${place_left[Edit2]:-}" ]; then fail "no layout table from $*"; fi
  # shellcheck disable=SC2034  # the sourcing scripts use the client area's size
  client_width=${place_width[Form73]} client_height=${place_height[Form73]}
}

page_x() { echo $((win_x + 1 + $1)); }
page_y() { echo $((win_y + tab_bar + $1)); }
control_x() { page_x $((place_left[$1] + ${2:-$((place_width[$1] / 2))})); }
control_y() { page_y $((place_top[$1] + ${2:-$((place_height[$1] / 2))})); }

click_at() { xdotool mousemove --sync "$1" "$2" click 1; }
double_click_at() { xdotool mousemove --sync "$1" "$2" click --repeat 2 --delay 80 1; }

# Puts a marker on the clipboard so that a stale value is never taken for the program's.
mark_clipboard() {
  if [ -n "$marker_pid" ] && kill -0 "$marker_pid" 2>/dev/null; then
    kill "$marker_pid" 2>/dev/null || true
    wait "$marker_pid" 2>/dev/null || true
  fi
  printf 'e2e-marker' | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
  marker_pid=$!
  for _ in $(seq 50); do
    if [ "$(xclip -selection clipboard -o 2>/dev/null || true)" = e2e-marker ]; then return 0; fi
    sleep 0.1
  done
  fail "could not set the clipboard"
}

# wait_clipboard <expected> <what>: polls the clipboard for up to 10 s; Windows line ends
# read as the line breaks they are.
wait_clipboard() {
  local got=""
  for _ in $(seq 100); do
    got="$(xclip -selection clipboard -o 2>/dev/null | tr -d '\r' || true)"
    if [ "$got" = "$1" ]; then
      log "ok: $2 -> $(printf '%q' "$got")"
      return 0
    fi
    sleep 0.1
  done
  fail "$2: clipboard holds $(printf '%q' "$got"), expected $(printf '%q' "$1")"
}

# The tab captions: the second starts right after "CONST", so window x 90 lies on it for any
# font of the sizes the window uses, and x 20 on the first; y 8 lies inside the tab bar.
click_const_tab() { click_at $((win_x + 20)) $((win_y + 8)); }
click_function_tab() { click_at $((win_x + 90)) $((win_y + 8)); }

copy_constants_display() {
  mark_clipboard
  click_at "$(control_x Memo1)" "$(control_y Memo1)"
  xdotool key --clearmodifiers ctrl+a ctrl+c
  wait_clipboard "$1" "$2"
}

# copy_first_row <ListBox2|ListBox3> <expected> <what>: the first row's double click copy.
copy_first_row() {
  mark_clipboard
  double_click_at "$(control_x "$1" "$first_row_dx")" "$(control_y "$1" "$first_row_dy")"
  wait_clipboard "$2" "$3"
}

# On the LISP Function tab, "name vla" typed lower case filters both lists: the first nanoCAD
# row copies as vla-get-name, in lower case; hook (a function's name, if given) runs next;
# then, with "A->a" ticked, the same row copies as stored.
function_tab_check() {
  click_function_tab
  click_at "$(control_x Edit2)" "$(control_y Edit2)"
  xdotool type --delay "$type_delay" 'name vla'
  sleep "$settle_seconds"
  screenshot "${shot_prefix}_lisp_tab"
  copy_first_row ListBox2 vla-get-name "nanoCAD list, first row of \"name vla\""
  if [ -n "${1:-}" ]; then "$1"; fi
  # The box of "A->a", a few pixels in from its left edge.
  click_at "$(control_x CheckBox1 9)" "$(control_y CheckBox1)"
  copy_first_row ListBox2 VLA-GET-NAME "nanoCAD list with \"A->a\" ticked"
  screenshot "${shot_prefix}_lisp_tab_as_stored"
}
