#!/usr/bin/env bash
# Sets up a fresh Debian machine (missing packages are installed with apt-get), checks the
# formatting (scripts/format-check.sh), builds everything and runs every test:
#   1. the default build and its whole suite (core, window offscreen, end-to-end under Xvfb);
#   2. the same suite built with AddressSanitizer and UBSan, and the memory soak;
#   3. the libFuzzer targets: seed replays, a bounded fuzzing run, the large-file tests;
#   4. the benchmarks, each run once briefly as a smoke check (no timing is asserted);
#   5. Vantrel.exe cross-built for Windows and the Windows tests under Wine (scripts/windows.sh).
#
# The set-up runs once, for every stage. The static Qt for MinGW-w64 that stage 5 needs
# (scripts/windows-qt.sh, about 27 minutes of two cores when it is not cached) is built in
# the background from the start, at the lowest priority, beside stages 1 to 4; its log is
# build/logs/windows-qt.log and its failure fails the run. Each stage's wall-clock and CPU time (user + system, of the
# stage and everything it started) is printed as it ends and in a table at the end.
#
#   CI=true                  a test that would skip for a missing tool or package fails instead
#   VANTREL_STAGES="a b..."  only these stages, in their usual order (default: format default
#                            asan fuzz bench windows); the static Qt is built only for windows
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
export VANTREL_SETUP_DONE=1
logs="$PWD/build/logs"
mkdir -p "$logs"
times="$logs/stage-times"
: >"$times"

stages=" ${VANTREL_STAGES:-format default asan fuzz bench windows} "
for name in $stages; do
  case "$name" in
    format | default | asan | fuzz | bench | windows) ;;
    *) echo "test.sh: no stage '$name' (VANTREL_STAGES)" >&2; exit 2 ;;
  esac
done

# The Qt build runs in a session of its own, so that a run that fails early ends it with its
# compilers, and at the lowest priority, so that the stages run as fast as they would alone
# and the Qt build takes the CPU they leave idle. Where the kernel groups each session for
# scheduling (autogroup), a task's nice value counts only inside its own session; the
# session's own nice value, set from inside it, weighs it against the stages.
qt_pid=""
if [[ "$stages" == *" windows "* ]]; then
  setsid -w bash -c '{ echo 19 >/proc/self/autogroup; } 2>/dev/null; exec "$@"' qt \
    nice -n 19 /usr/bin/time -f '%e %U %S' -o "$logs/time-qt" scripts/windows-qt.sh \
    >"$logs/windows-qt.log" 2>&1 </dev/null &
  qt_pid=$!
fi
stop_qt() { if [ -n "$qt_pid" ]; then kill -- -"$qt_pid" 2>/dev/null || true; fi; }
trap stop_qt EXIT

# The wall-clock and CPU seconds of a finished stage, from its time file.
record() {
  local wall user system
  read -r wall user system < <(tail -n 1 "$logs/time-$1") || true
  printf '%-10s %8.0f %8.0f\n' "$1" "${wall:-0}" "$(awk -v u="${user:-0}" -v s="${system:-0}" 'BEGIN { print u + s }')" |
    tee -a "$times"
}

# stage NAME COMMAND...: runs the command as one stage and records its times, when the
# stage is asked for.
stage() {
  local name="$1"
  shift
  [[ "$stages" == *" $name "* ]] || return 0
  echo "== stage $name"
  local status=0
  /usr/bin/time -f '%e %U %S' -o "$logs/time-$name" "$@" || status=$?
  record "$name"
  if [ "$status" -ne 0 ]; then
    echo "!! stage $name failed (exit $status)"
    exit "$status"
  fi
}

stage format scripts/format-check.sh
stage default scripts/default.sh
stage asan scripts/asan.sh
stage fuzz scripts/fuzz-ci.sh
stage bench scripts/bench-smoke.sh

if [ -n "$qt_pid" ]; then
  echo "== waiting for the static Qt for MinGW-w64 (log: $logs/windows-qt.log)"
  qt_status=0
  wait "$qt_pid" || qt_status=$?
  qt_pid=""
  if [ "$qt_status" -ne 0 ]; then
    tail -n 60 "$logs/windows-qt.log"
    echo "!! the static Qt build failed (exit $qt_status)"
    exit 1
  fi
  record qt
fi

stage windows scripts/windows.sh test

echo "== stage times (seconds; CPU is user + system of all the stage's processes; qt ran beside the others)"
printf '%-10s %8s %8s\n' stage wall cpu
cat "$times"
echo "== all stages passed"
