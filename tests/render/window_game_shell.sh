#!/bin/sh
# The game around the levels, in the window, with real X clicks (xdotool): from the title screen
# to the level select and back, the settings (game speed to 2x), Play; the bot plays the first
# level to a win, with a pause on the way; then the save holds the win and the screenshots of
# each screen show what they should. Runs inside an X display (DISPLAY set).
# usage: window_game_shell.sh BIN OUT_DIR LEVELS_DIR CHECK
set -eu
BIN=$1 OUT=$2 LEVELS=$3 CHECK=$4
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT"
SAVE="$OUT/fresh/save.json"
"$BIN" play --verbose --title --bot --seed 3 --levels "$LEVELS" --save "$SAVE" --shots "$OUT/shots" --shot-every 1000 \
  >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
win=$(timeout 60 xdotool search --sync --name '^Barricade$' | head -n 1)

# The menus of the 540 x 960 window (src/shell/ShellMenu.cpp): a column of buttons 70 px tall,
# 91 px apart, from y = 288; the settings' rows 54 px tall, 70 px apart, from y = 211.
click() { xdotool mousemove --window "$win" "$1" "$2" click 1; sleep 0.7; }
shown() { # waits up to $2 seconds for the screenshot of screen $1
  n=0
  until [ -f "$OUT/shots/$1.png" ]; do
    sleep 0.5
    n=$((n + 1))
    [ "$n" -lt $(($2 * 2)) ] || { echo "the $1 screen never showed"; kill "$game"; cat "$OUT/play.err"; exit 1; }
  done
}
shown title 30
click 270 414   # LEVELS
shown levelSelect 10
click 270 507   # BACK
click 270 506   # SETTINGS
shown settings 10
click 270 449   # Game speed: 1x -> 2x
click 270 753   # BACK
click 270 323   # PLAY
sleep 8
xdotool key --window "$win" Escape
shown pause 10
xdotool key --window "$win" Escape
shown levelEnd 400
kill -TERM "$game"
# SIGTERM ends the game at the end of its frame, with everything saved: 128 + 15.
rc=0
wait "$game" || rc=$?
[ "$rc" -eq 143 ] || { echo "barricade play failed ($rc):"; cat "$OUT/play.err"; exit 1; }
cat "$OUT/play.out"
grep -q '^outcome: won' "$OUT/play.out" || { echo "the bot did not win the first level"; exit 1; }

# The save: the first level won with its stars (which opens the second), the speed kept.
[ -f "$SAVE" ] || { echo "no save was written to $SAVE"; exit 1; }
flat=$(tr -d ' \n' <"$SAVE")
echo "$flat" | grep -q '"Level1":{"bestStars":[123],"bestWallHealth":[0-9.]*,"won":true}' ||
  { echo "the save does not hold the win of the first level: $flat"; exit 1; }
echo "$flat" | grep -q '"gameSpeed":2' || { echo "the save does not hold the 2x speed: $flat"; exit 1; }

# The screenshots, each on its own: areas are fractions of the image from its top left, colours
# 0-255: the gold heading, the orange buttons, the board behind the pause menu, the stars.
check() { # NAME AREA-AND-COLOUR-CHECKS...
  name=$1
  shift
  mkdir -p "$OUT/check_$name"
  cp "$OUT/shots/$name.png" "$OUT/check_$name/"
  "$CHECK" "$OUT/check_$name" 1 "$@" || { echo "the $name screen is not as it should be"; exit 1; }
}
gold="255 209 64" orange="250 153 31"
check title --board 0.1 0.1 0.9 0.2 20 --label 0.1 0.1 0.9 0.2 $gold --label 0.15 0.3 0.85 0.37 $orange
check levelSelect --board 0.05 0.28 0.95 0.45 20 --label 0.1 0.1 0.9 0.2 $gold --label 0.08 0.3 0.33 0.43 $orange
check settings --board 0.05 0.2 0.95 0.7 20 --label 0.1 0.1 0.9 0.2 $gold
check pause --board 0.15 0.47 0.85 0.77 60 --label 0.1 0.1 0.9 0.2 $gold --label 0.15 0.3 0.85 0.37 $orange
check levelEnd --board 0.2 0.69 0.8 0.8 20 --label 0.3 0.7 0.7 0.8 $gold
echo "title, level select, settings, pause and a won level's end screen, and the save holds the win"
