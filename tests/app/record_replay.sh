#!/usr/bin/env bash
# flume --record then --replay: the same race report (without the wall time); a race leaves its
# recording in the data folder; a cut-short, foreign or missing file, a folder, a named pipe, a
# sparse 1 GB file and a device are refused at once with exit code 2 and a message naming them.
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
mkdir "$dir/folder.run"
mkfifo "$dir/pipe.run"
truncate -s 1G "$dir/sparse.run"
for f in "$dir/cut.run" "$dir/foreign.run" "$dir/missing.run" "$dir/folder.run" "$dir/pipe.run" "$dir/sparse.run" /dev/zero; do
    set +e
    out=$(timeout 60 "$flume" --headless --replay "$f" --data-dir "$dir/c" --log-level error 2>&1)
    rc=$?
    set -e
    [ "$rc" = 2 ] || { echo "$f: exit code $rc, not 2: $out"; exit 1; }
    echo "$out" | grep -qF "$f" || { echo "$f: the message does not name the file: $out"; exit 1; }
done
echo "ok: $(grep -o '"result": "[a-z]*"' "$dir/a.json") replayed exactly"
