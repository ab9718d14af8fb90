#!/usr/bin/env bash
# `make run` as the README gives it: scripts/run on the build's data set, without a display (so
# under Xvfb), with the user's settings and cache folders left alone. The program must present its
# first frame, then end with 0 on SIGTERM to the program, or, with `interrupt`, on SIGINT to the
# run's whole process group (a terminal's Ctrl-C), its X server ending after it.
# make_run_smoke_test.sh <build folder> [interrupt]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath --relative-to="$root" "$1")
mode=${2:-term}
scratch=$(mktemp -d)
run=
# A run the test gave up on is not left behind.
trap '[ -z "$run" ] || kill -TERM -- "-$run" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; echo "--- its output"; cat "$scratch/out"; exit 1; }

export BRISKO_FIRST_FRAME_PROBE=$scratch/first-frame
export XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
# Under Xvfb the script itself sends sound to no device: on a machine without one the sound
# engine's warning box would wait for a click nobody can give.
unset ALSOFT_DRIVERS
# Started as a terminal starts a command: in a process group of its own (a job, set -m), SIGINT
# taken as by default (a background command, or a caller ignoring it, would pass it on ignored).
set -m
(cd "$root" && exec env --default-signal=INT -u DISPLAY -u WAYLAND_DISPLAY scripts/run "$build") > "$scratch/out" 2>&1 &
run=$!
set +m

# The first frame comes later on a loaded machine: a generous bound, ended early by the probe.
deadline=$((SECONDS + 150))
while [ ! -s "$BRISKO_FIRST_FRAME_PROBE" ] && kill -0 "$run" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  sleep 0.2
done
if [ ! -s "$BRISKO_FIRST_FRAME_PROBE" ]; then
  kill -TERM -- "-$run" 2>/dev/null
  wait "$run"
  fail "no first frame (the run ended or 150 s passed)"
fi
program=$(pgrep -P "$run" -x brisko)
[ -n "$program" ] || fail "the program is not running after its first frame"
if [ "$mode" != interrupt ]; then
  kill -TERM "$program"
  wait "$run"
  rc=$?
  [ $rc -eq 0 ] || fail "make run ended with $rc after SIGTERM"
  echo "make run: first frame, ended with 0"
  exit 0
fi

server=$(pgrep -P "$run" -x Xvfb)
[ -n "$server" ] || fail "no X server among the run's processes"
# The display and cookie the program was given, to ask its server whether it still runs.
variable() { tr '\0' '\n' < "/proc/$program/environ" | sed -n "s/^$1=//p"; }
display=$(variable DISPLAY) xauthority=$(variable XAUTHORITY)
# The program held still, so that it cannot end before the server has dealt with the Ctrl-C: every
# thread stopped before the interrupt comes, so that none takes it early.
stopped() {
  local task
  for task in /proc/"$program"/task/*/stat; do
    [ "$(sed 's/^.*) \(.\).*$/\1/' "$task" 2>/dev/null)" = T ] || return 1
  done
}
kill -STOP "$program"
deadline=$((SECONDS + 60))
until stopped || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
stopped || { kill -KILL "$program"; wait "$run"; fail "the program did not stop"; }
kill -INT -- "-$run"
# The interrupt waits in the program (sent to it, or passed on by the script).
interrupt_pending() {
  local line
  for line in $(sed -n 's/^\(SigPnd\|ShdPnd\):[[:space:]]*//p' "/proc/$program/status"); do
    (( 16#$line & 2 )) && return 0
  done
  return 1
}
deadline=$((SECONDS + 60))
until interrupt_pending || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
interrupt_pending || { kill -KILL "$program"; wait "$run"; fail "the interrupt never reached the program"; }
# The server answers after the Ctrl-C, while the program has not ended.
if ! DISPLAY=$display XAUTHORITY=$xauthority xdpyinfo > /dev/null 2>&1; then
  kill -CONT "$program"
  wait "$run"
  fail "the X server did not outlive the program: it was gone after the Ctrl-C"
fi
kill -CONT "$program"
wait "$run"
rc=$?
[ $rc -eq 0 ] || fail "make run ended with $rc after SIGINT to its process group"
! grep -q "X connection to .* broken" "$scratch/out" || fail "the program lost its X connection"
! kill -0 "$server" 2>/dev/null || fail "the X server outlived the run"
echo "make run: first frame, ended with 0 on SIGINT, its X server after it"
