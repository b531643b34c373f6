# The soak driver of the end-to-end check: sourced by e2e_test.sh once its checks have
# passed, so it runs with their X server, work folder and helpers (log, fail, the xdotool
# and clipboard wrappers, close_program). Not a program of its own.
#
# soak_run SECONDS: seeded random input for a bounded time.
# Meant for the AddressSanitizer build. Typed text, keys (the lists' moves, Enter, Escape,
# Ctrl+C, Ctrl+D, Ctrl+F, Ctrl+L, Tab), clicks, double clicks, pastes (line breaks, tabs,
# 10,000-character texts), tab switches and both check boxes, chosen by RANDOM seeded with
# VANTREL_SOAK_SEED (default 1). It passes when the program still runs at the end, closes
# with status 0, no sanitizer wrote a report, and its peak resident memory in the last minute
# is within 10 % of its peak in the first minute (runs of at least two minutes). The peaks are
# the kernel's high-water mark (VmHWM), read and started afresh (clear_refs 5) as the first
# minute ends and as the last one begins, so a spike between two samples counts too. The
# resident memory is also logged every 5 s as "soak rss <s> <KiB>".
soak_run() {
  local duration="$1" dir="$work/soak"
  mkdir -p "$dir"
  cp "$exe_src" "$dir/Vantrel"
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
  # Every sanitizer report goes to a file of its own. AddressSanitizer keeps freed blocks
  # resident in its quarantine (256 MB by default) until it is full, and gives the pages of
  # freed blocks back to the system at most every 5 s, so its resident memory swings by tens
  # of megabytes with the bursts of the random input (the long pastes), while the program's
  # own heap stays flat: a release build stays within 3 % over this run. An 8 MB quarantine is
  # full within seconds and still catches a block used soon after it was freed, and unused
  # pages going back twice a second leave the memory check the program's heap, the
  # quarantine and the sanitizer's fixed costs to see.
  ASAN_OPTIONS="$ASAN_OPTIONS:quarantine_size_mb=8:allocator_release_to_os_interval_ms=500:log_path=$work/report" \
    UBSAN_OPTIONS="${UBSAN_OPTIONS:+$UBSAN_OPTIONS:}print_stacktrace=1:log_path=$work/report" \
    start_program "$dir"
  sleep 2

  RANDOM="${VANTREL_SOAK_SEED:-1}"
  local keys=(Down Down Up Left Right Return Escape Next Home End Tab ctrl+c ctrl+d ctrl+f ctrl+l BackSpace space)
  local words=(get name vla string str e ö 関数 - _ 1 'get name' zz)
  local long_text
  long_text="$(printf 'VLA-GE %.0s' $(seq 1430))"
  long_text="${long_text:0:10000}"
  local pastes=($'get\nname' $'get\tname' $'  vla  \r\n string ' "$long_text" 'ÅNGSTRÖM 関数名')
  pick() { local -n from=$1; printf '%s' "${from[RANDOM % ${#from[@]}]}"; }
  at() { xdotool mousemove $((win_x + $1)) $((win_y + $2)) click "${@:3}" 1; }
  sample() {
    local rss
    rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$app_pid/status" 2>/dev/null || true)"
    if [ -n "$rss" ]; then printf '%s %s\n' "$SECONDS" "$rss" >>"$work/rss"; log "soak rss $SECONDS $rss"; fi
  }
  peak() { awk '/^VmHWM:/ { print $2 }' "/proc/$app_pid/status"; }
  restart_peak() { printf '5' >"/proc/$app_pid/clear_refs"; }
  local actions=0 next_sample=0 first=0 last_from=$((duration > 120 ? duration - 60 : 60)) last_started=0
  SECONDS=0
  restart_peak
  while ((SECONDS < duration)); do
    kill -0 "$app_pid" 2>/dev/null || fail "soak: the program ended after $actions actions"
    if ((SECONDS >= next_sample)); then sample; next_sample=$((SECONDS + 5)); fi
    if ((first == 0 && SECONDS >= 60)); then first="$(peak)"; fi
    if ((first > 0 && !last_started && SECONDS >= last_from)); then restart_peak; last_started=1; fi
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
      8) at $((RANDOM % 2 == 0 ? 25 : 90)) 8 ;;      # a tab caption
      9) at $((RANDOM % 2 == 0 ? 480 : 355)) 45 ;;   # "A->a" or "Missing only"
    esac || true
    actions=$((actions + 1))
  done
  sample
  log "soak: $actions actions in $SECONDS s (seed ${VANTREL_SOAK_SEED:-1})"
  kill -0 "$app_pid" 2>/dev/null || fail "soak: the program ended"
  local last
  last="$(peak)"
  close_program
  # LeakSanitizer writes its list of suppressions used into the file even when it found
  # nothing; a finding has an ERROR or a runtime error line.
  if compgen -G "$work/report*" >/dev/null && grep -q -E 'ERROR: |runtime error' "$work"/report*; then
    cat "$work"/report* >&2
    fail "soak: a sanitizer reported"
  fi
  if ((duration < 120)); then
    log "soak: peak rss first minute $first KiB, last $last KiB; not compared in a run shorter than 2 minutes"
  else
    log "soak: peak rss first minute $first KiB, last minute $last KiB"
    ((last * 10 <= first * 11)) || fail "soak: peak memory grew from $first KiB to $last KiB"
  fi
  log "soak passed"
}
