#!/usr/bin/env bash
# The moment the player leaves is written when the game quits, and the next start, two hours later,
# offers the coins the offline-earnings upgrade makes in that time.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$flume" --headless --frames 400 --data-dir "$dir" --log-level error >/dev/null
stored=$(sqlite3 "$dir/prefs.db" "select value from prefs where key = 'previous_time'")
[ -n "$stored" ] || { echo "no previous_time after quitting"; exit 1; }
# Three levels of the upgrade: 3 coins a minute.
sqlite3 "$dir/prefs.db" "insert or replace into prefs values ('Offline Earnings grade', 1, 3)"
FLUME_CLOCK_OFFSET=7200 "$flume" --headless --frames 400 --data-dir "$dir" --log-level info > "$dir/out.txt" 2>&1
grep -q 'offline earnings: 360 coins for the time away, offered' "$dir/out.txt" ||
  { echo "no offer of 360 coins:"; grep -i offline "$dir/out.txt" || true; exit 1; }
# The absence is paid once: a start straight after offers nothing.
"$flume" --headless --frames 400 --data-dir "$dir" --log-level info > "$dir/again.txt" 2>&1
if grep -q 'offline earnings: .* offered' "$dir/again.txt"; then echo "offered twice"; exit 1; fi
echo "ok: previous_time $stored, then 360 coins offered"
