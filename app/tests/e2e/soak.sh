# shellcheck shell=bash
# work, exe_src, app_pid, win_x and win_y are e2e_test.sh's, which sources this file:
# shellcheck disable=SC2154
#
# The soak driver of the end-to-end check: sourced by e2e_test.sh once its checks have
# passed, so it runs with their X server, work folder and helpers (log, fail, the xdotool
# and clipboard wrappers, close_program). Not a program of its own.
#
# soak_run ACTIONS: seeded random input, ACTIONS actions in cycles of 200 (at least 800).
# Meant for the AddressSanitizer build. Typed text, keys (the lists' moves, Enter, Escape,
# Ctrl+C, Ctrl+D, Ctrl+F, Ctrl+L, Tab), clicks, double clicks, pastes (line breaks, tabs,
# 10,000-character texts), tab switches and both check boxes, chosen by RANDOM seeded with
# VANTREL_SOAK_SEED (default 1) afresh at the start of each cycle, so that every cycle sends
# the same input. It passes when the program still runs at the end, closes with status 0, no
# sanitizer wrote a report, and its heap reached a plateau. The heap is read every 50
# actions from the third cycle on (the first two fill caches and state). The readings fall in
# four windows, each with its floor (the least reading: one taken while a long paste is still
# held is higher, and the floor leaves it out). The least rise of the floor from one window to
# the next may be at most 256 bytes an action. A program keeping 1 KB an action raises every
# window's floor by 1 KB an action; a cache that fills once, at whatever point of the run the
# random input first needs it (runs here grew by 300 to 400 KB once, after 350 actions in one
# and after 800 in another), raises one window's floor and leaves the others flat.
#
# The check counts actions and bytes, not seconds or pages, so that a loaded machine, which
# manages fewer actions a minute, sees the same figures. The heap in use is AddressSanitizer's
# own count of the blocks allocated and not yet freed, asked of the program through a library
# preloaded into it (heap_probe.cpp, VANTREL_HEAP_PROBE_LIBRARY; ctest sets it): resident
# memory would follow the sanitizer's quarantine, its allocator's pages and Qt's caches, which
# move by megabytes between two cycles of the same input. After each cycle the check waits
# for the program to go idle before it asks.
#
#   VANTREL_SOAK_HOG=N   runs N busy processes (stress-ng) beside the program for the whole
#                        soak, as a loaded machine would, and stops them at its end
soak_run() {
  local total="$1" dir="$work/soak" per_cycle=200 probe="${VANTREL_HEAP_PROBE_LIBRARY:-}"
  ((total >= 4 * per_cycle)) || fail "soak: $total actions are too few for a plateau (at least $((4 * per_cycle)))"
  [ -f "$probe" ] || fail "soak: VANTREL_HEAP_PROBE_LIBRARY names no library ('$probe')"
  mkdir -p "$dir"
  # The program, started through a script that preloads the probe into it alone (not into
  # the tools the check runs); the process keeps the script's id.
  cp "$exe_src" "$dir/Vantrel.bin"
  mkfifo "$work/heap.request" "$work/heap.reply"
  cat >"$dir/Vantrel" <<WRAPPER
#!/bin/sh
ASAN_OPTIONS="\$ASAN_OPTIONS:verify_asan_link_order=0" LD_PRELOAD="$probe" VANTREL_HEAP_PROBE="$work/heap" \\
  exec "$dir/Vantrel.bin" "\$@"
WRAPPER
  chmod +x "$dir/Vantrel"
  {
    printf '\xEF\xBB\xBF'
    for i in $(seq 1 600); do printf 'VLA-GET-NAME-%d\r\nVL-STRING-%d\r\n' "$i" "$i"; done
    printf '%s\r\n' ÅNGSTRÖM ÉCOLE-Ê ÄÖÜ-TEST 関数名 '' entmod
  } >"$dir/NcadFuncList.txt"
  {
    printf '\xEF\xBB\xBF('
    for i in $(seq 300 900); do printf '"VLA-GET-NAME-%d" "VLE-STRING-%d" ' "$i" "$i"; done
    printf '"ÅNGSTRÖM" "検索")\r\n'
  } >"$dir/BcadAtomsFamily.txt"
  cp "$work/app/Vantrel.txt" "$dir/"
  # Every sanitizer report goes to a file of its own.
  ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=8:allocator_release_to_os_interval_ms=-1:log_path=$work/report" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:log_path=$work/report" \
    start_program "$dir"
  sleep 2

  soak_hog_pid=""
  stop_hog() {
    if [ -n "$soak_hog_pid" ]; then
      kill "$soak_hog_pid" 2>/dev/null || true
      wait "$soak_hog_pid" 2>/dev/null || true
      soak_hog_pid=""
    fi
  }
  if [ -n "${VANTREL_SOAK_HOG:-}" ]; then
    command -v stress-ng >/dev/null 2>&1 || fail "soak: stress-ng is not installed (scripts/setup.sh installs it)"
    # The busy processes end with the check, however it ends.
    trap 'stop_hog; cleanup' EXIT
    stress-ng --cpu "$VANTREL_SOAK_HOG" --quiet >/dev/null 2>&1 &
    soak_hog_pid=$!
    log "soak: $VANTREL_SOAK_HOG busy processes beside the program"
  fi

  local seed="${VANTREL_SOAK_SEED:-1}"
  # keys, words and pastes are read through pick's name reference.
  # shellcheck disable=SC2034
  local keys=(Down Down Up Left Right Return Escape Next Home End Tab ctrl+c ctrl+d ctrl+f ctrl+l BackSpace space)
  # shellcheck disable=SC2034
  local words=(get name vla string str e ö 関数 - _ 1 'get name' zz)
  local long_text
  long_text="$(printf 'VLA-GE %.0s' $(seq 1430))"
  long_text="${long_text:0:10000}"
  # shellcheck disable=SC2034
  local pastes=($'get\nname' $'get\tname' $'  vla  \r\n string ' "$long_text" 'ÅNGSTRÖM 関数名')
  pick() { local -n from=$1; printf '%s' "${from[RANDOM % ${#from[@]}]}"; }
  at() { xdotool mousemove $((win_x + $1)) $((win_y + $2)) click "${@:3}" 1; }
  heap() {
    # shellcheck disable=SC2016  # $1 is the inner bash's
    timeout -k 5 60 bash -c 'printf x >"$1.request" && read -r bytes <"$1.reply" && printf "%s" "$bytes"' heap "$work/heap"
  }
  cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$app_pid/stat"; }
  # Waits until the program has handled the input sent so far: at most one clock tick of
  # its CPU time in 0.3 s (a caret's blink costs less), for at most 30 s. Memory only grows
  # in this build, so reading it late moves a figure into the next cycle, nothing more.
  settle() {
    local before after
    before="$(cpu_ticks)"
    for _ in $(seq 100); do
      sleep 0.3
      after="$(cpu_ticks)"
      ((after - before <= 1)) && return 0
      before="$after"
    done
    log "soak: the program did not go idle within 30 s"
  }
  local actions=0 cycles=$((total / per_cycle)) held=() box warm_cycles=2
  SECONDS=0
  for ((cycle = 1; cycle <= cycles; cycle++)); do
    RANDOM="$seed"
    for ((i = 1; i <= per_cycle; i++)); do
      kill -0 "$app_pid" 2>/dev/null || fail "soak: the program ended after $actions actions"
      # An input the X server refuses is no fault of the program's: the run goes on.
      case $((RANDOM % 10)) in
        0 | 1) xdotool type --delay 5 "$(pick words)" ;;
        2 | 3 | 4) xdotool key --clearmodifiers "$(pick keys)" ;;
        5) at $((5 + RANDOM % 520)) $((60 + RANDOM % 220)) ;;
        6) at $((5 + RANDOM % 520)) $((60 + RANDOM % 220)) --repeat 2 --delay 60 ;;
        7)  # a paste into the search box of the tab showing
          if [ -n "$marker_pid" ]; then kill "$marker_pid" 2>/dev/null || true; fi
          pick pastes | xclip -selection clipboard -i -quiet >/dev/null 2>&1 &
          marker_pid=$!
          sleep 0.2
          xdotool key --clearmodifiers ctrl+l ctrl+v ;;
        8) if ((RANDOM % 2 == 0)); then click_const_tab; else click_function_tab; fi ;;
        9) # "A->a" or "Missing only", where the layout table puts them
          box=$((RANDOM % 2 == 0 ? 1 : 2))
          xdotool mousemove "$(control_x CheckBox$box 8)" "$(control_y CheckBox$box)" click 1 ;;
      esac || true
      actions=$((actions + 1))
      # The first cycles fill the caches and the lists' state: they are not read.
      ((cycle > warm_cycles && i % 50 == 0)) || continue
      settle
      local bytes
      bytes="$(heap)" || true
      [[ "$bytes" =~ ^[0-9]+$ ]] || fail "soak: the heap probe did not answer"
      held+=("$bytes")
      log "soak heap after $actions actions: $bytes bytes (${SECONDS} s)"
    done
  done
  stop_hog
  log "soak: $actions actions in $SECONDS s (seed $seed)"
  kill -0 "$app_pid" 2>/dev/null || fail "soak: the program ended"
  close_program
  # LeakSanitizer writes its list of suppressions used into the file even when it found
  # nothing; a finding has an ERROR or a runtime error line.
  if compgen -G "$work/report*" >/dev/null && grep -q -E 'ERROR: |runtime error' "$work"/report*; then
    cat "$work"/report* >&2
    fail "soak: a sanitizer reported"
  fi
  # Four windows of readings, each with its floor. A leak raises every window's floor over
  # the one before; a cache that fills once raises one of them, and another shows its floor
  # flat. So the least rise between neighbouring windows is the growth that counts.
  local windows=4 size=$((${#held[@]} / 4)) w k floor floors=() least=""
  ((size >= 2)) || fail "soak: ${#held[@]} heap readings are too few for $windows windows"
  for ((w = 0; w < windows; w++)); do
    floor=""
    for ((k = w * size; k < (w + 1) * size; k++)); do
      [ -n "$floor" ] && ((floor <= held[k])) || floor="${held[k]}"
    done
    floors+=("$floor")
    if ((w > 0)); then
      local rise=$((floor - floors[w - 1]))
      [ -n "$least" ] && ((least <= rise)) || least="$rise"
    fi
  done
  local measured=$((size * 50)) per_action=$((least / (size * 50)))
  log "soak: the heap's floors over windows of $measured actions: ${floors[*]} bytes; the least rise $least bytes, $per_action an action"
  ((per_action <= 256)) || fail "soak: the heap's floor rose by at least $per_action bytes an action in every window of $measured actions (limit 256)"
  log "soak passed"
}
