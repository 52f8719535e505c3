#!/usr/bin/env bash
# The player's boat is wrecked eight seconds into a race with the stand-in ad service filling: bought,
# the revive puts the race back into play and it ends with a result, the video and the revive in the
# analytics file; declined, the race ends failed with no video; without a network no offer is made.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
race() {  # name revive network
    "$flume" --headless --autopilot --seed 3 --data-dir "$dir/$1" --ads fill=1,length=2 --crash-after 8 \
        --revive "$2" --network "$3" --report "$dir/$1.json" --log-level error >/dev/null
}
field() { grep -o "\"$2\": \"\\?[a-z0-9]*" "$dir/$1.json" | head -1 | sed 's/.*: "\?//'; }
events() { grep -o '^{"event":"[a-z_]*"' "$dir/$1/analytics.jsonl" | sed 's/{"event":"//;s/"//' | tr '\n' ' '; }
fail() { echo "$1"; exit 1; }

race bought buy on
result=$(field bought result)
[ "$result" = win ] || [ "$result" = fail ] || fail "bought: the race did not end ($result)"
[ "$(field bought revives)" = 1 ] || fail "bought: $(field bought revives) revives"
grep -q '"value":"revive_screen"' "$dir/bought/analytics.jsonl" || fail "bought: no revive_screen video"
grep '"event":"video_ads_watch"' "$dir/bought/analytics.jsonl" | grep -q '"value":"watched"' ||
    fail "bought: the video was not watched"
grep '"event":"level_finish"' "$dir/bought/analytics.jsonl" | tail -1 |
    grep -q '"key":"continue","type":"int","value":1' || fail "bought: the last level_finish has no continue 1"

race declined decline on
[ "$(field declined result)" = fail ] || fail "declined: result $(field declined result)"
[ "$(field declined revives)" = 0 ] || fail "declined: a revive happened"
case "$(events declined)" in
    *video_ads_started*) fail "declined: a video was started: $(events declined)" ;;
esac
[ "$(events declined)" = "level_start level_finish " ] || fail "declined: events $(events declined)"

race offline buy off
[ "$(field offline result)" = fail ] || fail "offline: result $(field offline result)"
[ "$(field offline revives)" = 0 ] || fail "offline: a revive happened"
echo "ok: bought ($result), declined, offline"
