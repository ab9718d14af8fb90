#!/usr/bin/env bash
# scripts/run's WEBCAM switch on a scratch build folder with a stand-in program: the camera file
# is written and removed only by the switch, a developer's own file (or what a link points to)
# is never overwritten or removed, and an unknown value is refused before the program starts.
set -uo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/run
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/scripts" "$root/b/bin" "$root/b/gamedata"
cp "$script" "$root/scripts/run"
printf '#!/bin/sh\necho started > "$PWD/started"\n' > "$root/b/bin/brisko"
chmod +x "$root/b/bin/brisko"
data=$root/b/gamedata
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
run() {   # run <WEBCAM value>: the script's exit status; the stand-in leaves "started" when launched
  rm -f "$data/started"
  (cd "$root" && DISPLAY=:0 WEBCAM=$1 scripts/run b >/dev/null 2>&1)
}

run camera || fail "camera: status $?"
[ -f "$data/started" ] || fail "camera: the program did not start"
grep -q 'value="Camera"' "$data/ConfigDev.xml" 2>/dev/null || fail "camera: no file selecting the camera"
run camera || fail "camera again: status $?"
run file || fail "file: status $?"
[ -e "$data/ConfigDev.xml" ] && fail "file: the switch's own file was not removed"
[ -f "$data/started" ] || fail "file: the program did not start"

echo '<configuration><!-- mine --></configuration>' > "$data/ConfigDev.xml"
run camera && fail "camera over a developer's file: started"
[ -f "$data/started" ] && fail "camera over a developer's file: the program was launched"
grep -q mine "$data/ConfigDev.xml" || fail "camera overwrote a developer's file"
run file || fail "file with a developer's file: status $?"
grep -q mine "$data/ConfigDev.xml" 2>/dev/null || fail "file removed a developer's file"

rm -f "$data/ConfigDev.xml"
echo '<configuration><!-- elsewhere --></configuration>' > "$root/elsewhere.xml"
ln -s "$root/elsewhere.xml" "$data/ConfigDev.xml"
run camera && fail "camera over a link to a developer's file: started"
grep -q elsewhere "$root/elsewhere.xml" || fail "camera wrote through a link"

rm -f "$data/ConfigDev.xml"
run webcam && fail "an unknown value: started"
[ -f "$data/started" ] && fail "an unknown value: the program was launched"

[ "$failures" -eq 0 ] && echo "all WEBCAM switch cases passed"
exit $((failures > 0))
