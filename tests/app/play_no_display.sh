#!/usr/bin/env bash
# Without a display, `make play` (scripts/play) and a bare `flume` race the autopilot headless on a
# fresh temporary folder: the player's own save stays byte for byte what it was, nothing is added to
# their folder, and the temporary folder is gone afterwards.
set -euo pipefail
flume="$1"; play="$2"
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export XDG_DATA_HOME="$home/data" TMPDIR="$home/tmp"
mkdir -p "$TMPDIR"
save="$XDG_DATA_HOME/flume-rush"
"$flume" --headless --frames 200 --log-level error >/dev/null
[ -f "$save/prefs.db" ] || { echo "no save made in $save"; exit 1; }
sqlite3 "$save/prefs.db" "insert or replace into prefs values ('Stage', 1, 4)"
before=$(cd "$save" && ls -A | sort | tr '\n' ' '; sha256sum prefs.db)
unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
for run in "$play $flume" "$flume"; do
  $run --seed 2 > "$home/out.txt" 2>&1 || { echo "$run failed:"; cat "$home/out.txt"; exit 1; }
  grep -q 'fresh data folder' "$home/out.txt" || { echo "$run did not say where it raced:"; cat "$home/out.txt"; exit 1; }
  grep -q 'autopilot: Stages/Stage 1 (level 1)' "$home/out.txt" ||
    { echo "$run did not race level 1 from a fresh store:"; cat "$home/out.txt"; exit 1; }
  after=$(cd "$save" && ls -A | sort | tr '\n' ' '; sha256sum prefs.db)
  [ "$before" = "$after" ] || { echo "$run touched the player's folder: $before -> $after"; exit 1; }
  left=$(ls -A "$TMPDIR")
  [ -z "$left" ] || { echo "$run left its folder behind: $left"; exit 1; }
done
echo "ok: both raced on a scratch folder, the save is untouched"
