#!/bin/sh
# The on-screen pause button, clicked as a finger taps (xdotool click 1): while paused, a click
# on the board does not reach the game; a second tap on the button lets it go on, and the next
# click on the board does. Runs inside an X display (DISPLAY set).
# usage: window_pause.sh BIN OUT_DIR LEVELS_DIR
set -eu
BIN=$1 OUT=$2 LEVELS=$3
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT"
# A landscape window, whole on the 1280 x 720 virtual screen (the pointer cannot reach the part of
# a taller window that hangs off it).
"$BIN" play --levels "$LEVELS" --level 0 --seed 3 --duration 12 --width 800 --height 600 --trace "$OUT/window.jsonl" \
  >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
win=$(timeout 60 xdotool search --sync --name '^Barricade$' | head -n 1)
# In the 800 x 600 window the pause button is the 45-pixel square 7 pixels in from the top right
# corner (src/render/HudLayout.cpp); the board stands in the middle below the wall once the
# opening countdown is over.
pause_x=770 pause_y=29
sleep 6
xdotool mousemove --window "$win" "$pause_x" "$pause_y" click 1
sleep 0.5
xdotool mousemove --window "$win" 400 400 click 1
sleep 0.5
xdotool mousemove --window "$win" "$pause_x" "$pause_y" click 1
sleep 0.5
xdotool mousemove --window "$win" 400 450 click 1
wait "$game" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
presses=$(grep -c '"kind":"press"' "$OUT/window.jsonl" || true)
[ "$presses" -eq 1 ] || { echo "the trace has $presses presses, not 1: the click while paused must not reach the game"; exit 1; }
echo "paused, a click ignored, resumed, a click taken"
