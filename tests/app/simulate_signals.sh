#!/usr/bin/env bash
# flume simulate stopped from outside: killed with SIGKILL (which it cannot see) or told to stop with
# SIGTERM or SIGINT, it leaves no worker or race process behind; stopped by a signal it can see, it
# exits 128 + the signal with the races that finished as whole lines in --out.
set -euo pipefail
flume="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# Every process of one batch carries a mark in its environment (children inherit it), so the ones
# left behind are found whoever their parent is now.
count() {
  { grep -lsxz "FLUME_SIMULATE_MARK=$1" /proc/[0-9]*/environ || true; } | wc -l
}

for sig in KILL TERM INT; do
  mark="$$-$sig-$RANDOM"
  FLUME_SIMULATE_MARK="$mark" "$flume" simulate --levels "Stage 1" --seeds 1-100000 --jobs 3 \
    --out "$dir/$sig.jsonl" > "$dir/$sig.txt" 2> "$dir/$sig.err" &
  pid=$!
  # The batch, its three workers and at least one race of each.
  for _ in $(seq 600); do
    [ "$(count "$mark")" -ge 7 ] && break
    sleep 0.1
  done
  [ "$(count "$mark")" -ge 7 ] || { echo "SIG$sig: the batch never had its workers and races up"; exit 1; }
  # Some races finish (their lines are in --out) before the signal.
  for _ in $(seq 1200); do
    [ -s "$dir/$sig.jsonl" ] && break
    sleep 0.1
  done
  [ -s "$dir/$sig.jsonl" ] || { echo "SIG$sig: no race finished"; cat "$dir/$sig.err"; exit 1; }
  kill -"$sig" "$pid"
  set +e
  wait "$pid"
  rc=$?
  set -e
  for _ in $(seq 100); do
    [ "$(count "$mark")" = 0 ] && break
    sleep 0.1
  done
  left=$(count "$mark")
  [ "$left" = 0 ] || { echo "SIG$sig: $left processes of the batch left running"; exit 1; }
  case $sig in
    KILL) want=137 ;;
    TERM) want=143 ;;
    INT) want=130 ;;
  esac
  [ "$rc" = "$want" ] || { echo "SIG$sig: exit $rc, want $want"; cat "$dir/$sig.err"; exit 1; }
  # Whole report lines only, in seed order from the first.
  if grep -vq '^{.*}$' "$dir/$sig.jsonl"; then echo "SIG$sig: a broken line in --out:"; cat "$dir/$sig.jsonl"; exit 1; fi
  if [ "$sig" != KILL ]; then
    n=$(wc -l < "$dir/$sig.jsonl")
    [ "$n" -ge 1 ] || { echo "SIG$sig: no race kept in --out"; cat "$dir/$sig.err"; exit 1; }
    grep -q "^flume simulate: stopped by .*: $n of 100000 races ran" "$dir/$sig.err" \
      || { echo "SIG$sig: no word of the stop:"; cat "$dir/$sig.err"; exit 1; }
    grep -q "^Stage 1 *$n " "$dir/$sig.txt" || { echo "SIG$sig: no table of the $n races:"; cat "$dir/$sig.txt"; exit 1; }
    # The races still running on other workers are missing; the ones kept stay in order.
    grep -o '"seed": [0-9]*' "$dir/$sig.jsonl" | cut -d' ' -f2 > "$dir/seeds"
    sort -n -u "$dir/seeds" | cmp -s - "$dir/seeds" || { echo "SIG$sig: lines out of seed order"; cat "$dir/seeds"; exit 1; }
  fi
done
echo ok
