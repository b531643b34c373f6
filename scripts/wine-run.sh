#!/bin/sh
# Runs a Windows program under Wine for CTest (the cross build's emulator) and the scripts:
# the project's Wine prefix (scripts/windows.sh makes it), no Wine debug output, and a time
# limit, since a Wine start now and then hangs instead of failing.
#
#   VANTREL_WINEPREFIX   the prefix (default ~/.cache/vantrel/wine)
#   VANTREL_WINE_TIMEOUT seconds before the run is killed (default 90)
set -u
export WINEPREFIX="${VANTREL_WINEPREFIX:-$HOME/.cache/vantrel/wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# The first program of a Wine session starts the server and Wine's own services, which
# stay and would hold this run's output open (a caller reading it to its end would wait
# for them). So a server that outlives the runs, and those services, are started first
# with no output of ours.
server="/tmp/.wine-$(id -u)/server-$(stat -c '%d %i' "$WINEPREFIX" | awk '{printf "%x-%x", $1, $2}')/socket"
if [ ! -S "$server" ]; then
  wineserver -p 300 </dev/null >/dev/null 2>&1
  timeout -k 5 60 wine cmd.exe /c exit </dev/null >/dev/null 2>&1
fi
# timeout runs the program in a process group of its own, which a signal sent to this script
# alone does not reach: this script passes TERM, INT and HUP on, so that stopping it stops the
# program. Otherwise a stopped run's program lives on to the time limit, and so long Wine's
# server may hold a pipe of the caller's open (CTest waits for a test's output to end).
# Standard input goes on to the program through fd 3, since a command run with & reads
# /dev/null.
limit="${VANTREL_WINE_TIMEOUT:-90}"
exec 3<&0
timeout -k 5 "$limit" wine "$@" <&3 3<&- &
program=$!
exec 3<&-
stopped=""
trap 'stopped=yes; kill -TERM "$program" 2>/dev/null' TERM INT HUP
# wait returns early when a trapped signal arrives; the program is waited for to its end.
while :; do
  wait "$program"
  status=$?
  kill -0 "$program" 2>/dev/null || break
done
# A run stopped by the time limit says so on standard error, so that a hung start of Wine is
# told apart from a test that failed.
if [ -z "$stopped" ] && { [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; }; then
  echo "wine-run.sh: $1 stopped after $limit s (status $status)" >&2
fi
exit "$status"
