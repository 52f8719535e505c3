#!/usr/bin/env bash
# flume simulate races every asked level for every seed in worker processes: one report line per race
# in level and seed order, a table row per level (with the bots that reached the line), the same lines with one worker as with three, and a
# clear refusal of bad options (exit 2, naming the option); any driver races the batch, and the
# table's heading names it; the difficulty table races every driver over the seeds.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$flume" simulate --levels "Stage 1" "Stages/Stage 2" --seeds 3-5 --jobs 3 --out "$dir/three.jsonl" > "$dir/table.txt"
"$flume" simulate --levels "Stage 1" "Stages/Stage 2" --seeds 3-5 --jobs 1 --out "$dir/one.jsonl" > /dev/null
[ "$(wc -l < "$dir/three.jsonl")" = 6 ] || { echo "want 6 report lines:"; cat "$dir/three.jsonl"; exit 1; }
cmp -s "$dir/three.jsonl" "$dir/one.jsonl" || { echo "three workers raced differently from one"; exit 1; }
for i in 1 2 3; do
  sed -n "${i}p" "$dir/three.jsonl" | grep -q "\"level\": \"Stages/Stage 1\", \"level_number\": 1, \"seed\": $((i + 2))," \
    || { echo "line $i is not Stage 1 seed $((i + 2)): $(sed -n "${i}p" "$dir/three.jsonl")"; exit 1; }
done
grep -q '^Stage 1 *3 ' "$dir/table.txt" || { echo "no Stage 1 row:"; cat "$dir/table.txt"; exit 1; }
grep -q '^Stage 2 *3 ' "$dir/table.txt" || { echo "no Stage 2 row:"; cat "$dir/table.txt"; exit 1; }
# After the player's win the bots race on to the line: some of them get there.
grep -Eq '^Stage 1 .* [1-9][0-9]*/12 ' "$dir/table.txt" || { echo "no bot of Stage 1 finished:"; cat "$dir/table.txt"; exit 1; }
grep -q '^6 of 6 races' "$dir/table.txt" || { echo "not every race ran:"; cat "$dir/table.txt"; exit 1; }
grep -q '^driver autopilot, seeds 3-5' "$dir/table.txt" || { echo "the heading names no driver:"; cat "$dir/table.txt"; exit 1; }
"$flume" simulate --levels "Stage 1" --seeds 3-4 --jobs 2 --driver human --skill 0.3 --watch 0 > "$dir/human.txt"
grep -q '^driver human 0.3, seeds 3-4' "$dir/human.txt" || { echo "no human heading:"; cat "$dir/human.txt"; exit 1; }
grep -q '^Stage 1 *2 ' "$dir/human.txt" || { echo "no Stage 1 row for the human:"; cat "$dir/human.txt"; exit 1; }
"$flume" simulate --difficulty --levels "Stage 1" --seeds 3-4 --jobs 3 > "$dir/difficulty.txt"
for column in none center "human 0.3" "human 0.6" "human 0.9" autopilot; do
  head -2 "$dir/difficulty.txt" | grep -q "$column" || { echo "no $column column:"; cat "$dir/difficulty.txt"; exit 1; }
done
grep -Eq '^Stage 1 +([0-9]+% [0-9.]+ +){6}' "$dir/difficulty.txt" || { echo "no Stage 1 row of six drivers:"; cat "$dir/difficulty.txt"; exit 1; }
grep -q '^12 of 12 races' "$dir/difficulty.txt" || { echo "not every driver raced:"; cat "$dir/difficulty.txt"; exit 1; }
for bad in "--seeds 5-3" "--seeds x" "--levels NoSuchLevel"; do
  set +e
  "$flume" simulate $bad > /dev/null 2> "$dir/err.txt"
  rc=$?
  set -e
  [ "$rc" = 2 ] || { echo "simulate $bad: exit $rc, want 2"; exit 1; }
  grep -q "flume simulate:" "$dir/err.txt" || { echo "simulate $bad: no message"; exit 1; }
done
# Options the command line refuses itself: NaN, infinite, out of range, not a number, unknown.
for bad in "--watch nan" "--watch inf" "--watch -1" "--skill nan" "--jobs -1" "--jobs 5000" "--jobs x" "--seeds 1-+3" "--bogus 1"; do
  set +e
  "$flume" simulate $bad > /dev/null 2> "$dir/err.txt"
  rc=$?
  set -e
  [ "$rc" = 2 ] || { echo "simulate $bad: exit $rc, want 2"; exit 1; }
  grep -q -- "${bad%% *}" "$dir/err.txt" || { echo "simulate $bad: the message does not name it:"; cat "$dir/err.txt"; exit 1; }
done
# The same for the game's own options.
for bad in "--watch nan" "--skill nan" "--crash-after nan" "--crash-after -1" "--frames nan" "--seed -1" "--log-level loud"; do
  set +e
  "$flume" --headless --autopilot --data-dir "$dir/data" $bad > /dev/null 2> "$dir/err.txt"
  rc=$?
  set -e
  [ "$rc" = 2 ] || { echo "flume $bad: exit $rc, want 2"; exit 1; }
  grep -q -- "${bad%% *}" "$dir/err.txt" || { echo "flume $bad: the message does not name it:"; cat "$dir/err.txt"; exit 1; }
done
echo ok
