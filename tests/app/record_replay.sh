#!/usr/bin/env bash
# flume --record then --replay: the same race report (without the wall time); a race leaves its
# recording in the data folder; a cut-short, foreign or missing file is refused with exit code 2
# and a message naming it.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$flume" --headless --autopilot --seed 5 --level "Stages/Stage 2" --data-dir "$dir/a" --log-level error \
    --record "$dir/run.run" --report "$dir/a.json" >/dev/null
[ -s "$dir/a/runs/last.run" ] || { echo "no runs/last.run in the data folder"; exit 1; }
"$flume" --headless --replay "$dir/run.run" --data-dir "$dir/b" --log-level error --report "$dir/b.json" >/dev/null
for key in result place race_time frames; do
    a=$(grep -o "\"$key\": [^,]*" "$dir/a.json"); b=$(grep -o "\"$key\": [^,]*" "$dir/b.json")
    [ "$a" = "$b" ] || { echo "replay differs: $a / $b"; exit 1; }
done
head -c 60 "$dir/run.run" > "$dir/cut.run"
printf 'FLUMERUN\x09\x00rest' > "$dir/foreign.run"
for f in cut foreign missing; do
    set +e
    out=$("$flume" --headless --replay "$dir/$f.run" --data-dir "$dir/c" --log-level error 2>&1)
    rc=$?
    set -e
    [ "$rc" = 2 ] || { echo "$f.run: exit code $rc, not 2"; exit 1; }
    echo "$out" | grep -q "$f.run" || { echo "$f.run: the message does not name the file: $out"; exit 1; }
done
echo "ok: $(grep -o '"result": "[a-z]*"' "$dir/a.json") replayed exactly"
