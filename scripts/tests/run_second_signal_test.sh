#!/usr/bin/env bash
# scripts/run without a display when a second signal comes while the trap of the first runs (a
# closing terminal hangs up twice; make passes its TERM on beside the terminal's): that signal cuts
# the script's next wait for the program short before its own trap has run, and the wait must be
# taken up again while the program runs, the X server ended only after the program. The script's
# trap hook sends the second signal at the start of the first one's trap, so that it comes there
# in every run. The program is a stand-in whose clean-up lasts until the test ends it, and the X
# server is held stopped meanwhile: a TERM the script sends it stays pending, for the test to see.
# run_second_signal_test.sh INT|TERM|HUP
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
signal=$1
scratch=$(mktemp -d)
run= program= xserver=
# Nothing of the run is left behind: the server goes on to its own end (its lock and socket
# removed), the stand-in and the script are killed.
trap '[ -z "$xserver" ] || kill -CONT "$xserver" 2>/dev/null; [ -z "$program" ] || kill -KILL "$program" 2>/dev/null
  if [ -n "$run" ] && kill -0 "$run" 2>/dev/null; then
    for _ in $(seq 100); do kill -0 "$run" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$run" 2>/dev/null; [ -z "$xserver" ] || kill -KILL "$xserver" 2>/dev/null
  fi
  [ -z "$run" ] || wait "$run" 2>/dev/null; rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; echo "--- the script's output"; cat "$scratch/out"; exit 1; }

# The stand-in build: the program, and the data folder the script starts it in.
mkdir -p "$scratch/build/bin" "$scratch/build/gamedata"
mkfifo "$scratch/release"
cat > "$scratch/build/bin/brisko" <<EOF
#!/usr/bin/env bash
# A signal begins the clean-up; it lasts until the test writes to the fifo, then ends with 0 and
# notes whether the display still answers.
for s in INT TERM HUP; do trap "echo \$s >> '$scratch/signals'" \$s; done
xdpyinfo > /dev/null 2>&1 || exit 3
echo \$\$ > '$scratch/ready.new' && mv '$scratch/ready.new' '$scratch/ready'
exec 3<> '$scratch/release'
# A trapped signal cuts a read short.
until read -r -u 3 _; do :; done
if xdpyinfo > /dev/null 2>&1; then echo answered; else echo gone; fi > '$scratch/display'
EOF
# The hook: its first call sends the script the same signal again.
cat > "$scratch/hook" <<EOF
#!/bin/sh
echo "\$1" >> '$scratch/hook-calls'
[ "\$(wc -l < '$scratch/hook-calls')" -gt 1 ] || kill -s "\$1" "\$2"
EOF
chmod +x "$scratch/build/bin/brisko" "$scratch/hook"

build=$(realpath --relative-to="$root" "$scratch/build")
# Started as a terminal starts a command: a process group of its own, the signals as by default.
set -m
(cd "$root" && exec env --default-signal=INT,TERM,HUP -u DISPLAY -u WAYLAND_DISPLAY -u DEPTH -u WEBCAM \
  BRISKO_RUN_TRAP_HOOK="$scratch/hook" scripts/run "$build") > "$scratch/out" 2>&1 &
run=$!
set +m

deadline=$((SECONDS + 60))
while [ ! -s "$scratch/ready" ] && kill -0 "$run" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
[ -s "$scratch/ready" ] || fail "the stand-in program did not start on the script's X server"
program=$(cat "$scratch/ready")
xserver=$(ps -o pid=,comm= --ppid "$run" | awk '$2 == "Xvfb" { print $1 }')
[ -n "$xserver" ] || fail "no X server among the script's processes"

state() { sed -n 's/^State:[[:space:]]*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null; }
kill -STOP "$xserver"
deadline=$((SECONDS + 60))
until [ "$(state "$xserver")" = T ] || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
[ "$(state "$xserver")" = T ] || fail "the X server did not stop"

kill -s "$signal" -- "-$run"
# The script asleep with no process of its own but the program and the server, not woken while
# they were listed, after the hook's first call: a wait for one of them, the signals dealt with.
asleep() { [ "$(state "$run")" = S ] && sed -n 's/^voluntary_ctxt_switches:[[:space:]]*//p' "/proc/$run/status"; }
settled() {
  local before after children
  [ -s "$scratch/hook-calls" ] || return 1
  before=$(asleep) && [ -n "$before" ] || return 1
  children=$(ps -o pid= --ppid "$run" | tr -d ' ' | sort | tr '\n' ' ')
  after=$(asleep) || return 1
  [ "$before" = "$after" ] && [ "$children" = "$(printf '%s\n' "$program" "$xserver" | sort | tr '\n' ' ')" ]
}
deadline=$((SECONDS + 60))
until settled || [ $SECONDS -ge $deadline ]; do sleep 0.05; done
settled || fail "the script did not settle after SIG$signal ($(state "$run"))"
calls=$(wc -l < "$scratch/hook-calls")
# A TERM pending on the server: the script went on to end it while the program ran.
term_pending() {
  local mask
  for mask in $(sed -n 's/^\(SigPnd\|ShdPnd\):[[:space:]]*//p' "/proc/$xserver/status"); do
    (( 16#$mask & 1 << 14 )) && return 0
  done
  return 1
}
! term_pending ||
  fail "the script ended its X server while the program ran, after SIG$signal and another during its trap ($calls hook calls)"
grep -qx "$signal" "$scratch/signals" 2>/dev/null || fail "the program was not sent SIG$signal"

kill -CONT "$xserver"
echo end > "$scratch/release"
deadline=$((SECONDS + 60))
while kill -0 "$run" 2>/dev/null && [ $SECONDS -lt $deadline ]; do sleep 0.05; done
! kill -0 "$run" 2>/dev/null || fail "the script still runs 60 s after its program was released"
wait "$run"
rc=$?
run=
[ "$(cat "$scratch/display" 2>/dev/null)" = answered ] || fail "the program's display did not answer at its end"
[ $rc -eq 0 ] || fail "the script ended with $rc, not with the program's 0"
! kill -0 "$program" 2>/dev/null || fail "the program outlived the script"
! kill -0 "$xserver" 2>/dev/null || fail "the X server outlived the script"
program= xserver=
echo "scripts/run: SIG$signal and another during its trap ($calls hook calls): the program ended first, with 0, then its X server"
