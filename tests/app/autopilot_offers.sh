#!/usr/bin/env bash
# --offers take says yes to every video: two hours away pay the offline coins ten times over, and the
# race's reward is tripled; --offers pass (the default) takes the plain amounts.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
race() {  # race FOLDER OFFERS: one race two hours after the last quit, its report in FOLDER/report.json
  "$flume" --headless --frames 400 --data-dir "$1" --log-level error >/dev/null
  sqlite3 "$1/prefs.db" "insert or replace into prefs values ('Offline Earnings grade', 1, 3)"
  FLUME_CLOCK_OFFSET=7200 "$flume" --headless --autopilot --seed 2 --network on --offers "$2" \
    --data-dir "$1" --report "$1/report.json" --log-level error
}
race "$dir/take" take
race "$dir/pass" pass
field() { python3 -c "import json,sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])" "$1" "$2"; }
for f in take pass; do
  [ "$(field "$dir/$f/report.json" result)" = win ] || { echo "$f: the race was not won"; cat "$dir/$f/report.json"; exit 1; }
done
take_earned=$(field "$dir/take/report.json" coins_earned); pass_earned=$(field "$dir/pass/report.json" coins_earned)
[ "$take_earned" -eq $((pass_earned * 3)) ] || { echo "x3 not taken: $take_earned vs $pass_earned"; exit 1; }
take_before=$(field "$dir/take/report.json" coins_before); pass_before=$(field "$dir/pass/report.json" coins_before)
take_after=$(field "$dir/take/report.json" coins_after); pass_after=$(field "$dir/pass/report.json" coins_after)
# The offline coins: 360 plain, 3600 for the video.
[ $((take_after - take_before - take_earned)) -ge 3600 ] ||
  { echo "offline video not taken: $take_before -> $take_after, $take_earned from the race"; exit 1; }
[ $((pass_after - pass_before - pass_earned)) -lt 3600 ] ||
  { echo "pass took the video: $pass_before -> $pass_after"; exit 1; }
echo "ok: take earned $take_earned and $((take_after - take_before)) in all, pass $pass_earned and $((pass_after - pass_before))"
