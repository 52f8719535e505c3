#!/usr/bin/env bash
# flume --headless --autopilot --seed 1 leaves level_start then level_finish in the analytics file,
# with their parameters in order.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$flume" --headless --autopilot --seed 1 --data-dir "$dir" --log-level error >/dev/null
file="$dir/analytics.jsonl"
[ -s "$file" ] || { echo "no analytics file at $file"; exit 1; }
keys() { sed -n "$1p" "$file" | grep -o '"key":"[a-z_]*"' | sed 's/"key":"\([a-z_]*\)"/\1/' | tr '\n' ' '; }
start=$(sed -n 1p "$file" | grep -o '^{"event":"[a-z_]*"' || true)
finish=$(sed -n 2p "$file" | grep -o '^{"event":"[a-z_]*"' || true)
[ "$start" = '{"event":"level_start"' ] || { echo "line 1 is not level_start: $(sed -n 1p "$file")"; exit 1; }
[ "$finish" = '{"event":"level_finish"' ] || { echo "line 2 is not level_finish: $(sed -n 2p "$file")"; exit 1; }
want_start="level_number level_name level_count level_diff level_loop level_random level_type game_mode "
want_finish="${want_start}result time progress continue "
[ "$(keys 1)" = "$want_start" ] || { echo "level_start keys: $(keys 1)"; exit 1; }
[ "$(keys 2)" = "$want_finish" ] || { echo "level_finish keys: $(keys 2)"; exit 1; }
grep -q '"key":"level_number","type":"int","value":1' "$file" || { echo "level_number is not the int 1"; exit 1; }
echo "ok: $(wc -l < "$file") events"
