#!/bin/sh
# A damaged save: the game still opens on its title screen, says what happened, and keeps the
# bad file aside under a name of its own, untouched. Runs inside an X display (DISPLAY set).
# usage: window_bad_save.sh BIN OUT_DIR LEVELS_DIR
set -eu
BIN=$1 OUT=$2 LEVELS=$3
rm -rf "$OUT" && mkdir -p "$OUT/data"
SAVE="$OUT/data/save.json"
printf '{"version": 1, "levels": {"Level1": {"won": tr' >"$SAVE"
cp "$SAVE" "$OUT/damaged.json"
"$BIN" play --title --levels "$LEVELS" --save "$SAVE" --shots "$OUT/shots" >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
n=0
until [ -f "$OUT/shots/title.png" ]; do
  sleep 0.5
  n=$((n + 1))
  [ "$n" -lt 60 ] || { echo "the title screen never showed"; kill "$game"; cat "$OUT/play.err"; exit 1; }
done
kill -TERM "$game"
# SIGTERM ends the game at the end of its frame, with everything saved: 128 + 15.
rc=0
wait "$game" || rc=$?
[ "$rc" -eq 143 ] || { echo "barricade play failed ($rc):"; cat "$OUT/play.err"; exit 1; }
aside=$(ls "$OUT/data" | grep '^save\.json\.bad-' | head -n 1)
[ -n "$aside" ] || { echo "the damaged save was not kept aside: $(ls "$OUT/data")"; exit 1; }
cmp -s "$OUT/data/$aside" "$OUT/damaged.json" || { echo "the save kept aside is not the damaged file"; exit 1; }
grep -q "$aside" "$OUT/play.err" || { echo "the game did not say where the damaged save went"; exit 1; }
[ ! -f "$SAVE" ] || ! cmp -s "$SAVE" "$OUT/damaged.json" || { echo "the damaged save is still in place"; exit 1; }
# With no audio device (Xvfb has none) the game says so once and plays silently.
[ "$(grep -c 'no audio device' "$OUT/play.err")" -le 1 ] || { echo "the missing audio device was reported more than once"; exit 1; }
! grep -q '^ALSA lib' "$OUT/play.err" || { echo "the sound library's own lines reached the error output"; exit 1; }
echo "a damaged save was reported and kept aside as $aside"
