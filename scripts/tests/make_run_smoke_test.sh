#!/usr/bin/env bash
# `make run` as the README gives it: scripts/run on the build's data set, without a display (so
# under Xvfb), with the user's settings and cache folders left alone. The program must present its
# first frame, then end with 0 on SIGTERM.
# make_run_smoke_test.sh <build folder>
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath --relative-to="$root" "$1")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAILED: $*"; echo "--- its output"; cat "$scratch/out"; exit 1; }

export BRISKO_FIRST_FRAME_PROBE=$scratch/first-frame
export XDG_CONFIG_HOME=$scratch/config XDG_CACHE_HOME=$scratch/cache
# Under Xvfb the script itself sends sound to no device: on a machine without one the sound
# engine's warning box would wait for a click nobody can give.
unset ALSOFT_DRIVERS
# A session of its own, so that the program is found among the script's children alone.
(cd "$root" && exec setsid env -u DISPLAY -u WAYLAND_DISPLAY scripts/run "$build") > "$scratch/out" 2>&1 &
session=$!

# The first frame comes later on a loaded machine: a generous bound, ended early by the probe.
deadline=$((SECONDS + 150))
while [ ! -s "$BRISKO_FIRST_FRAME_PROBE" ] && kill -0 "$session" 2>/dev/null && [ $SECONDS -lt $deadline ]; do
  sleep 0.2
done
if [ ! -s "$BRISKO_FIRST_FRAME_PROBE" ]; then
  kill -TERM -- "-$session" 2>/dev/null
  wait "$session"
  fail "no first frame (the run ended or 150 s passed)"
fi
program=$(pgrep -s "$session" -x brisko)
[ -n "$program" ] || fail "the program is not running after its first frame"
kill -TERM "$program"
wait "$session"
rc=$?
[ $rc -eq 0 ] || fail "make run ended with $rc after SIGTERM"
echo "make run: first frame, ended with 0"
