#!/bin/sh
# A zero-length click (xdotool click 1: press and release in one go, between two drawn frames) on
# TRY AGAIN of the lose screen restarts the level: the trace shows the scene loaded again. Runs
# inside an X display (DISPLAY set).
# usage: window_click.sh BIN OUT_DIR LEVELS_DIR [WIDTH HEIGHT]
set -eu
BIN=$1 OUT=$2 LEVELS=$3 WIDTH=${4:-540} HEIGHT=${5:-960}
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT"
# Nobody plays the board: the first level falls at about 46 s and its lose screen follows.
"$BIN" play --levels "$LEVELS" --level 0 --seed 5 --duration 58 --width "$WIDTH" --height "$HEIGHT" \
  --events "$OUT/reports.jsonl" --trace "$OUT/window.jsonl" >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
win=$(timeout 60 xdotool search --sync --name '^Barricade$' | head -n 1)
waited=0
until grep -q '"fail","Level1"' "$OUT/reports.jsonl" 2>/dev/null; do
  sleep 1
  waited=$((waited + 1))
  [ "$waited" -lt 120 ] || { echo "the level never fell"; kill "$game"; exit 1; }
done
sleep 2  # the lose screen comes a moment after the fall
# TRY AGAIN's centre on the game's screen (720 wide in portrait, 1280 tall in landscape, origin
# bottom left) is (360, 712) from the centre (360, 640): +72 up. Into window coordinates.
read x y <<XY
$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
  if (w * 1280 <= h * 720) { s = w / 720 } else { s = h / 1280 }
  printf "%d %d\n", w / 2, h / 2 - 72 * s }')
XY
xdotool mousemove --window "$win" "$x" "$y" click 1
wait "$game" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
loads=$(grep -c '"ev":"scene","index":0' "$OUT/window.jsonl" || true)
[ "$loads" -eq 2 ] || { echo "the level was loaded $loads times, not twice: the click at ($x, $y) was lost"; exit 1; }
grep -q '"start","Level1"' "$OUT/reports.jsonl" || { echo "no start report after the restart"; exit 1; }
restarts=$(grep -c '"call":"gameStarted"' "$OUT/reports.jsonl")
[ "$restarts" -eq 2 ] || { echo "$restarts game starts reported, not 2"; exit 1; }
echo "a zero-length click at ($x, $y) of the $WIDTH x $HEIGHT window restarted the level"
