#!/usr/bin/env bash
# The moment the player leaves is written when the game quits, and the next start, four hours later,
# offers the coins the offline-earnings upgrade makes in the three hours it pays for at most. (Past
# the cap the offer does not depend on the seconds the two starts take, however loaded the machine:
# at 3 coins a minute two hours away would pay 361 once the second start took 10 s.)
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$flume" --headless --frames 400 --data-dir "$dir" --log-level error >/dev/null
stored=$(sqlite3 "$dir/prefs.db" "select value from prefs where key = 'previous_time'")
[ -n "$stored" ] || { echo "no previous_time after quitting"; exit 1; }
# Three levels of the upgrade: 3 coins a minute.
sqlite3 "$dir/prefs.db" "insert or replace into prefs values ('Offline Earnings grade', 1, 3)"
FLUME_CLOCK_OFFSET=14400 "$flume" --headless --frames 400 --data-dir "$dir" --log-level info > "$dir/out.txt" 2>&1
grep -q 'offline earnings: 540 coins for the time away, offered' "$dir/out.txt" ||
  { echo "no offer of 540 coins:"; grep -i offline "$dir/out.txt" || true; exit 1; }
# The absence is paid once: a start straight after offers nothing.
"$flume" --headless --frames 400 --data-dir "$dir" --log-level info > "$dir/again.txt" 2>&1
if grep -q 'offline earnings: .* offered' "$dir/again.txt"; then echo "offered twice"; exit 1; fi
echo "ok: previous_time $stored, then 540 coins offered"
