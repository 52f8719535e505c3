#!/usr/bin/env bash
# Broken and hostile level files and lists: every one a message and a non-zero exit, none a crash or
# a hang, and --level of a level that cannot be raced is an error rather than another race.
set -euo pipefail
flume="$1"
assets="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
expect_fail() {  # expect_fail WHAT WANTED-TEXT COMMAND...
  local what="$1" want="$2"
  shift 2
  set +e
  timeout 20 "$@" >"$dir/out" 2>&1
  local rc=$?
  set -e
  if [ $rc -eq 0 ] || [ $rc -ge 124 ]; then echo "$what: exit $rc"; cat "$dir/out"; exit 1; fi
  grep -q -- "$want" "$dir/out" || { echo "$what: no \"$want\" in:"; cat "$dir/out"; exit 1; }
}
echo '{"kind": "Level", "track": {"width": 1e999, "pieces": []}}' >"$dir/overflow.json"
expect_fail "a number past a double" "overflow.json" "$flume" validate "$dir/overflow.json"
mkfifo "$dir/pipe.json"
expect_fail "a named pipe" "not a regular file" "$flume" validate "$dir/pipe.json"

# A copy of the assets whose level list names nothing playable.
mkdir -p "$dir/assets"
for f in "$assets"/*; do ln -s "$f" "$dir/assets/"; done
rm "$dir/assets/stages.json"
echo '{"stagesPacks": [{"name": "Main", "stageData": []}]}' >"$dir/assets/stages.json"
expect_fail "an empty level list" "nothing to play" env FLUME_ASSETS="$dir/assets" "$flume" validate

expect_fail "an unknown level" "no level named" \
  "$flume" --headless --autopilot --level "Stages/Nowhere" --data-dir "$dir/data" --log-level error
echo ok
