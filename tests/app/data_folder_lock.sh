#!/usr/bin/env bash
# Two game processes on one data folder: the second says which process holds it and saves nothing;
# once the first is killed (no clean exit) the folder is free again.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
holder=""
trap '[ -n "$holder" ] && kill -9 "$holder" 2>/dev/null; rm -rf "$dir"' EXIT
"$flume" --headless --frames 100000000 --data-dir "$dir/data" --log-level error >/dev/null &
holder=$!
for _ in $(seq 100); do
  [ "$(cat "$dir/data/flume.lock" 2>/dev/null)" = "$holder" ] && break
  sleep 0.1
done
[ "$(cat "$dir/data/flume.lock" 2>/dev/null)" = "$holder" ] || { echo "the first process never took the folder"; exit 1; }

listing() { (cd "$dir/data" && find . -printf '%p %s %T@\n' | sort); }
# The holder is stopped (it keeps the folder's lock) while the second process runs, so whatever
# changes in the folder is the second one's: the holder's own start-up writes (the store's journal
# files) can come at any moment on a loaded machine, long after a quiet spell.
kill -STOP "$holder"
# A signal stops a thread only once the system call it is in returns: wait until every thread of
# the holder has stopped.
stopped() { ! awk '{print $3}' /proc/"$holder"/task/*/stat | grep -qv '^[tT]$'; }
for _ in $(seq 200); do
  stopped && break
  sleep 0.05
done
stopped || { echo "the holder did not stop"; exit 1; }
listing > "$dir/before.txt"
"$flume" --headless --autopilot --seed 1 --data-dir "$dir/data" --log-level error >/dev/null 2>"$dir/second.err" || true
grep -q "in use by another game process (process $holder)" "$dir/second.err" ||
  { echo "the second process did not name the holder:"; cat "$dir/second.err"; exit 1; }
grep -q "saves nothing" "$dir/second.err" || { echo "the second process did not say it saves nothing"; exit 1; }
[ ! -e "$dir/data/analytics.jsonl" ] || { echo "the second process wrote analytics into the held folder"; exit 1; }
# Nothing at all: no recorded runs (runs/last.run, runs/best-*.run), no store, no log.
listing > "$dir/after.txt"
diff "$dir/before.txt" "$dir/after.txt" >/dev/null ||
  { echo "the second process wrote into the held folder:"; diff "$dir/before.txt" "$dir/after.txt" || true; exit 1; }

kill -CONT "$holder"
kill -9 "$holder"
wait "$holder" 2>/dev/null || true
holder=""
"$flume" --headless --autopilot --seed 1 --data-dir "$dir/data" --log-level error >/dev/null 2>"$dir/third.err" || true
if grep -q "in use" "$dir/third.err"; then echo "the killed process still holds the folder"; exit 1; fi
[ -s "$dir/data/analytics.jsonl" ] || { echo "the third process saved nothing"; exit 1; }
[ -s "$dir/data/runs/last.run" ] || { echo "the third process kept no recorded run"; exit 1; }
echo ok
