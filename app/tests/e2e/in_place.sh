# shellcheck shell=bash
# type_delay, settle_seconds, first_row_dx and first_row_dy are drive.sh's, which e2e_test.sh
# sources before this file:
# shellcheck disable=SC2154
#
# The in-place run of e2e_test.sh (VANTREL_E2E_IN_PLACE=1), sourced by it, not a program of
# its own: the program runs in its own folder with the reference files it finds there, the
# sample lists of data/ in a build or a package. Its window is shot on each tab for the docs,
# and two copies show that the samples were read: on the CONST tab "color" lists AcColor
# first, on the LISP Function tab "string split" lists STRING-SPLIT first in BricsCAD's list
# (nanoCAD's sample holds no such name). The sourcing script has started the program and
# found its window and tab bar; in_place_run ends the program.
in_place_run() {
  click_at "$(control_x Edit1)" "$(control_y Edit1)"
  xdotool type --delay "$type_delay" 'color'
  mark_clipboard
  double_click_at "$(control_x ListBox1 "$first_row_dx")" "$(control_y ListBox1 "$first_row_dy")"
  wait_clipboard AcColor "sample constants: the first type for \"color\""
  click_at "$(control_x ListBox1 "$first_row_dx")" "$(control_y ListBox1 "$first_row_dy")"
  sleep "$settle_seconds"
  screenshot const_tab

  click_function_tab
  click_at "$(control_x Edit2)" "$(control_y Edit2)"
  xdotool type --delay "$type_delay" 'string'
  click_at "$(control_x ListBox2 "$first_row_dx")" "$(control_y ListBox2 "$first_row_dy")"
  sleep "$settle_seconds"
  screenshot lisp_function_tab
  click_at "$(control_x Edit2)" "$(control_y Edit2)"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay "$type_delay" 'string split'
  copy_first_row ListBox3 string-split "sample BricsCAD list: the first name for \"string split\""
  log "in-place run passed"
}
