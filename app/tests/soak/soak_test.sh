#!/usr/bin/env bash
# Soak test: the real program (meant for the AddressSanitizer build) under Xvfb, driven for a
# bounded time by seeded random input: typed text, keys (the lists' moves, Enter, Escape,
# Ctrl+C, Ctrl+D, Ctrl+F, Ctrl+L, Tab), clicks, double clicks, pastes (line breaks, tabs,
# 10,000-character texts), tab switches and the two check boxes. It passes when the program
# is still running at the end, closes with status 0, no sanitizer wrote a report, and its
# peak resident memory in the last minute is within 10 % of the first minute's.
#
# usage: soak_test.sh <path to Vantrel> [seconds, default 120] [seed, default 1]
#
# Prints one line per memory sample ("soak: rss <seconds> <KiB>") and a summary.
# Exit status: 0 passed, 1 failed, 77 skipped (Xvfb, xdotool or xclip missing).
set -euo pipefail

exe_src="${1:?usage: soak_test.sh <path to Vantrel> [seconds] [seed]}"
duration="${2:-120}"
seed="${3:-1}"

log() { printf 'soak: %s\n' "$*"; }
for tool in Xvfb xdotool xclip; do
  command -v "$tool" >/dev/null 2>&1 || { log "SKIP: $tool is not installed"; exit 77; }
done
[ -x "$exe_src" ] || { log "FAIL: no executable at $exe_src"; exit 1; }

work="$(mktemp -d "${TMPDIR:-/tmp}/vantrel-soak.XXXXXX")"
xvfb_pid=""
app_pid=""
clip_pids=()
cleanup() {
  local pid
  for pid in "$app_pid" "${clip_pids[@]}" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  log "FAIL: $*"
  cat "$work"/report.* >&2 2>/dev/null || true
  tail -n 50 "$work/app.log" >&2 || true
  exit 1
}

# --- the program and its files: two overlapping lists with accents, Japanese and blanks -----
mkdir -p "$work/app" "$work/runtime"
chmod 700 "$work/runtime"
cp "$exe_src" "$work/app/Vantrel"
{
  printf '\xEF\xBB\xBF'
  for i in $(seq 1 600); do printf 'VLA-GET-NAME-%d\r\nVL-STRING-%d\r\n' "$i" "$i"; done
  printf '%s\r\n' ÅNGSTRÖM ÉCOLE-Ê ÄÖÜ-TEST 関数名 '' entmod
} >"$work/app/NcadFuncList.txt"
{
  printf '\xEF\xBB\xBF('
  for i in $(seq 300 900); do printf '"VLA-GET-NAME-%d" "VLE-STRING-%d" ' "$i" "$i"; done
  printf '"ÅNGSTRÖM" "検索")\r\n'
} >"$work/app/BcadAtomsFamily.txt"
printf 'type\r\n  AcColor = TOleEnum;\r\nconst\r\n  acRed = 1;\r\n  acAll = $FFFFFFFF;\r\n\r\n' >"$work/app/Vantrel.txt"

# --- the X server and the environment ---------------------------------------------------------
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
for _ in $(seq 100); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.1; done
export QT_QPA_PLATFORM=xcb XDG_RUNTIME_DIR="$work/runtime" LC_ALL=C.UTF-8 LANG=C.UTF-8
# The libraries' own findings under X11 (a bounded strndup in libxkbcommon-x11, what libdbus
# keeps for the process's life) are let through; every report goes to a file.
printf '%s\n' 'leak:libdbus-1.so' >"$work/lsan.supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}strict_string_checks=0:log_path=$work/report"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:log_path=$work/report"

(cd "$work" && exec "$work/app/Vantrel") >"$work/app.log" 2>&1 &
app_pid=$!
wid=""
for _ in $(seq 600); do
  wid="$(xdotool search --onlyvisible --pid "$app_pid" --name '^Vantrel$' 2>/dev/null | head -n 1 || true)"
  [ -n "$wid" ] && break
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended before it showed its window"
  sleep 0.1
done
[ -n "$wid" ] || fail "no window within 60 s"
eval "$(xdotool getwindowgeometry --shell "$wid")"
wx=$X
wy=$Y
sleep 2

# --- random input -----------------------------------------------------------------------------
RANDOM=$seed
pick() { local -n from=$1; printf '%s' "${from[RANDOM % ${#from[@]}]}"; }
keys=(Down Down Up Left Right Return Escape Next Home End Tab ctrl+c ctrl+d ctrl+f ctrl+l BackSpace space)
words=(get name vla string str e ö 関数 - _ 1 'get name' zz)
long_text="$(head -c 30000 /dev/zero | tr '\0' 'a' | sed 's/a\{7\}/VLA-GE /g' | head -c 10000)"
pastes=($'get\nname' $'get\tname' $'  vla  \r\n string ' "$long_text" 'ÅNGSTRÖM 関数名')
paste() {
  local pid
  printf '%s' "$1" | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
  pid=$!
  clip_pids+=("$pid")
  sleep 0.2
  xdotool key --clearmodifiers ctrl+l ctrl+v
  kill "$pid" 2>/dev/null || true
}
# Points in the window: the tab captions, both lists, the two check boxes, the search box.
click() { xdotool mousemove --sync $((wx + $1)) $((wy + $2)) click "${3:-1}"; }
sample_memory() {
  local rss
  rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null || true)"
  [ -n "$rss" ] && printf '%s %s\n' "$SECONDS" "$rss" >>"$work/rss" && log "rss $SECONDS $rss"
  return 0
}

SECONDS=0
actions=0
next_sample=0
while ((SECONDS < duration)); do
  kill -0 "$app_pid" 2>/dev/null || fail "the program ended after $actions actions"
  if ((SECONDS >= next_sample)); then sample_memory; next_sample=$((SECONDS + 5)); fi
  case $((RANDOM % 10)) in
    0 | 1) xdotool type --delay 5 "$(pick words)" ;;
    2 | 3 | 4) xdotool key --clearmodifiers "$(pick keys)" ;;
    5) click $((5 + RANDOM % 255)) $((60 + RANDOM % 220)) ;;
    6) xdotool mousemove --sync $((wx + 5 + RANDOM % 520)) $((wy + 60 + RANDOM % 220)) click --repeat 2 --delay 60 1 ;;
    7) paste "$(pick pastes)" ;;
    8) click $((RANDOM % 2 == 0 ? 25 : 90)) 8 ;;
    9) click $((RANDOM % 2 == 0 ? 480 : 355)) 45 ;;
  esac
  actions=$((actions + 1))
done
sample_memory
log "$actions actions in $SECONDS s (seed $seed)"

# --- the end: still running, closes cleanly, no report, memory steady --------------------------
kill -0 "$app_pid" 2>/dev/null || fail "the program ended"
python3 - "$wid" <<'PY' || fail "could not send the close request"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
class Msg(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("l", ctypes.c_long * 5)]
class Ev(ctypes.Union):
    _fields_ = [("xclient", Msg), ("pad", ctypes.c_long * 24)]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(Ev)]
d = x.XOpenDisplay(None)
e = Ev()
e.xclient.type, e.xclient.window, e.xclient.format = 33, int(sys.argv[1]), 32
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.l[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, int(sys.argv[1]), 0, 0, ctypes.byref(e))
x.XFlush(ctypes.c_void_p(d))
PY
for _ in $(seq 600); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app_pid" 2>/dev/null && fail "the program still runs 60 s after the close request"
status=0
wait "$app_pid" || status=$?
app_pid=""
[ "$status" -eq 0 ] || fail "the program ended with status $status"
if compgen -G "$work/report.*" >/dev/null; then fail "a sanitizer reported"; fi

read -r first last < <(awk -v end="$SECONDS" '
  $1 < 60 && $2 > first { first = $2 }
  $1 >= end - 60 && $2 > last { last = $2 }
  END { print first + 0, last + 0 }' "$work/rss")
log "peak rss: first minute $first KiB, last minute $last KiB"
((first > 0 && last * 10 <= first * 11)) || fail "memory grew: last minute's peak $last KiB against $first KiB"
log "passed"
