#!/usr/bin/env bash
# `make run` as the README gives it: scripts/run on the build's data set, without a display (so
# under Xvfb), with the user's settings and cache folders left alone. The program must present its
# first frame, then end with 0 on SIGTERM to the program, or, with `interrupt`, on SIGINT to the
# run's whole process group (a terminal's Ctrl-C), its X server ending after it. With `make` and a
# signal (INT, TERM or HUP), the run is `make run` itself (its build step left out) and the signal
# goes to make's whole process group, as a terminal's Ctrl-C or its closing sends it: the program
# ends through its clean-up (its window placement saved), make reports no failure of its recipe;
# `display` runs it on an X server of the test's own. Run without a session bus, nothing of the run
# (no process given its environment) is left once it has ended, in every form.
# make_run_smoke_test.sh <build folder> [interrupt | make INT|TERM|HUP [display]]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath --relative-to="$root" "$1")
mode=${2:-term} signal=${3:-} shown=${4:-}
scratch=$(mktemp -d)
run= own_server=
# Given to the run alone (not exported), so that a process holding them is one of the run's.
first_frame=$scratch/first-frame settings=$scratch/settings.ini
run_environment=(BRISKO_FIRST_FRAME_PROBE="$first_frame" BRISKO_SETTINGS_FILE="$settings"
  XDG_CONFIG_HOME="$scratch/config" XDG_CACHE_HOME="$scratch/cache")
# The processes of the run still there ("pid:name"), at any depth, also those that left its tree.
left_of_run() {
  local file pid
  for file in $(grep -lsF "BRISKO_SETTINGS_FILE=$settings" /proc/[0-9]*/environ); do
    pid=${file#/proc/} pid=${pid%/environ}
    echo "$pid:$(cat "/proc/$pid/comm" 2>/dev/null)"
  done
}
# Nothing of the run is left once it has ended.
nothing_left() {
  local leftover
  leftover=$(left_of_run)
  [ -z "$leftover" ] || fail "left running after the run ended: $(echo $leftover)"
}
# A run the test gave up on is not left behind, nor are processes of it that left its group: asked
# to end (an X server then removes its lock and socket), killed after a bounded wait.
end_what_is_left() {
  local pid
  for pid in $(left_of_run); do kill -TERM "${pid%%:*}" 2>/dev/null; done
  for _ in $(seq 100); do [ -n "$(left_of_run)" ] || break; sleep 0.1; done
  for pid in $(left_of_run); do kill -KILL "${pid%%:*}" 2>/dev/null; done
}
trap '[ -z "$run" ] || kill -TERM -- "-$run" 2>/dev/null; end_what_is_left
  [ -z "$own_server" ] || { kill -TERM "$own_server"; wait "$own_server"; }; rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; echo "--- its output"; cat "$scratch/out"; exit 1; }

# The test's own X server for `display`: a free display number, only the cookie's holder admitted.
if [ "$shown" = display ]; then
  auth=$scratch/Xauthority cookie=$(mcookie) number=
  : > "$auth"
  xauth -q -f "$auth" add :0 . "$cookie"
  mkfifo "$scratch/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp -auth "$auth" \
    3>"$scratch/display" </dev/null >"$scratch/xvfb.log" 2>&1 &
  own_server=$!
  read -r -t 120 number <"$scratch/display" || { cat "$scratch/xvfb.log"; echo "FAILED: Xvfb did not start"; exit 1; }
  xauth -q -f "$auth" add ":$number" . "$cookie"
  # Without a session bus the program's libraries would start one of their own for this display
  # (autolaunch), which outlives the run: on a display of the user's a bus is at hand, here the
  # test gives them an address where none answers.
  display=(-u WAYLAND_DISPLAY DISPLAY=":$number" XAUTHORITY="$auth"
    DBUS_SESSION_BUS_ADDRESS=unix:path=/dev/null/no-session-bus)
else
  # No session bus: none named, none in the runtime folder. The script sees to its own display's.
  mkdir -m 700 "$scratch/runtime"
  display=(-u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR="$scratch/runtime")
fi

# Under Xvfb the script itself sends sound to no device: on a machine without one the sound
# engine's warning box would wait for a click nobody can give. With a display the test does so.
unset ALSOFT_DRIVERS
[ "$shown" != display ] || export ALSOFT_DRIVERS=null
if [ "$mode" = make ]; then
  # A make of the caller's (make test) does not lend this one its jobs.
  command=(env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DEPTH -u WEBCAM make --no-print-directory -o build run "BUILD=$build")
else
  command=(scripts/run "$build")
fi
# Started as a terminal starts a command: in a process group of its own (a job, set -m), the
# signals taken as by default (a background command, or a caller ignoring them, would pass them on
# ignored).
set -m
(cd "$root" && exec env --default-signal=INT,TERM,HUP "${display[@]}" "${run_environment[@]}" "${command[@]}") > "$scratch/out" 2>&1 &
run=$!
set +m

# The first frame comes later on a loaded machine: a generous bound, ended early by the probe.
deadline=$((SECONDS + 150))
while [ ! -s "$first_frame" ] && kill -0 "$run" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  sleep 0.2
done
if [ ! -s "$first_frame" ]; then
  kill -TERM -- "-$run" 2>/dev/null
  wait "$run"
  fail "no first frame (the run ended or 150 s passed)"
fi
# The run's processes named $1, at any depth below it.
of_the_run() {
  ps -e -o pid=,ppid=,comm= | awk -v top="$run" -v name="$1" '
    { parent[$1] = $2; command[$1] = $3 }
    END {
      for (p in parent) {
        if (command[p] != name) continue
        for (q = p; q in parent; q = parent[q]) if (parent[q] == top) { print p; break }
      }
    }'
}
program=$(of_the_run brisko)
[ -n "$program" ] || fail "the program is not running after its first frame"
if [ "$mode" = make ]; then
  xserver=
  if [ "$shown" != display ]; then
    xserver=$(of_the_run Xvfb)
    [ -n "$xserver" ] || fail "no X server among the run's processes"
  fi
  kill -s "$signal" -- "-$run"
  # A closing terminal hangs up its foreground job twice: the shell passes it on, then the system
  # sends its own once the shell has gone.
  [ "$signal" != HUP ] || kill -s HUP -- "-$run" 2>/dev/null
  # Bounded, so that a run that does not end is named within the test's time.
  deadline=$((SECONDS + 60))
  while kill -0 "$run" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  ! kill -0 "$run" 2>/dev/null || fail "make run still runs 60 s after SIG$signal to its process group"
  wait "$run"
  rc=$?
  # Make ends by the signal it was sent (as GNU make does), once its recipe has ended.
  [ $rc -eq $((128 + $(kill -l "$signal"))) ] || fail "make run ended with $rc after SIG$signal to its process group"
  ! grep -q '^make: \*\*\*' "$scratch/out" || fail "make reported a failure after SIG$signal"
  ! kill -0 $program 2>/dev/null || fail "the program outlived make run"
  [ -z "$xserver" ] || ! kill -0 "$xserver" 2>/dev/null || fail "the X server outlived make run"
  grep -q '"Width"=dword:' "$settings" 2>/dev/null || fail "no window placement saved after SIG$signal"
  ! grep -q "X connection to .* broken" "$scratch/out" || fail "the program lost its X connection"
  nothing_left
  echo "make run: first frame, ended through its clean-up on SIG$signal to its process group${shown:+ (with a display)}"
  exit 0
fi
if [ "$mode" != interrupt ]; then
  kill -TERM "$program"
  wait "$run"
  rc=$?
  [ $rc -eq 0 ] || fail "make run ended with $rc after SIGTERM"
  nothing_left
  echo "make run: first frame, ended with 0"
  exit 0
fi

server=$(of_the_run Xvfb)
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
nothing_left
echo "make run: first frame, ended with 0 on SIGINT, its X server after it"
