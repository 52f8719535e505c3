#!/usr/bin/env bash
# flume simulate --in-process races one race after another in one process: each race starts from the
# process-wide state a fresh process has, so its report lines are byte for byte those of a process per
# race, in any order of the races. Stage 4 seed 6 after seed 5 is the pair that once raced differently
# (the gifts' turn, kept in the process, drew a skin from the shared generator under the bots).
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
levels=("Stage 4" "Stage 1" "Stage 7")
"$flume" simulate --levels "${levels[@]}" --seeds 5-6 --jobs 3 --out "$dir/forked.jsonl" > /dev/null
"$flume" simulate --levels "${levels[@]}" --seeds 5-6 --jobs 1 --in-process --out "$dir/one.jsonl" > "$dir/table.txt"
grep -q '^6 of 6 races' "$dir/table.txt" || { echo "not every race ran:"; cat "$dir/table.txt"; exit 1; }
cmp "$dir/forked.jsonl" "$dir/one.jsonl" || { echo "one process raced differently from a process per race"; exit 1; }
# The same races the other way round (and split over two workers): the same lines, in their own order.
"$flume" simulate --levels "Stage 7" "Stage 1" "Stage 4" --seeds 5-6 --jobs 2 --in-process --out "$dir/back.jsonl" > /dev/null
cmp <(sort "$dir/forked.jsonl") <(sort "$dir/back.jsonl") || { echo "the order of the races changed a race"; exit 1; }
echo ok
