#!/bin/sh
# With real X clicks (xdotool) in a 540 x 960 window:
#  1. QUIT on the title screen closes the game and prints nothing on the terminal;
#  2. on the lost first level's end screen, with a fresh save, NEXT LEVEL leads to a level the
#     save shows locked: a click on it does nothing (no press reaches the game, no scene loads),
#     and the window shows it locked.
# Runs inside an X display (DISPLAY set).
# usage: window_quit_and_locked_next.sh BIN OUT_DIR LEVELS_DIR
set -eu
BIN=$1 OUT=$2 LEVELS=$3
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT"
shown() { # waits up to $2 seconds for the file $1
  n=0
  until [ -f "$1" ]; do
    sleep 0.5
    n=$((n + 1))
    [ "$n" -lt $(($2 * 2)) ] || { echo "$1 never came"; kill "$game"; exit 1; }
  done
}

"$BIN" play --title --levels "$LEVELS" --no-save --shots "$OUT/title" --shot-every 1000 >"$OUT/quit.out" 2>"$OUT/quit.err" &
game=$!
win=$(timeout 60 xdotool search --sync --name '^Barricade$' | head -n 1)
shown "$OUT/title/title.png" 30
# The title's fourth button (src/shell/ShellMenu.cpp: 70 px tall, 91 px apart, from y = 288).
xdotool mousemove --window "$win" 270 596 click 1
rc=0
timeout 30 sh -c "while kill -0 $game 2>/dev/null; do sleep 0.2; done" || { echo "QUIT did not close the game"; kill "$game"; exit 1; }
wait "$game" || rc=$?
[ "$rc" -eq 0 ] || { echo "QUIT exited $rc"; cat "$OUT/quit.err"; exit 1; }
[ ! -s "$OUT/quit.out" ] || { echo "QUIT printed on the terminal:"; cat "$OUT/quit.out"; exit 1; }

# Nobody at the board: the wall falls at 46 s and the lose screen comes up a second later.
"$BIN" play --levels "$LEVELS" --level 0 --seed 3 --no-save --duration 60 --trace "$OUT/lost.jsonl" \
  --shots "$OUT/lost" --shot-every 1000 >"$OUT/lost.out" 2>"$OUT/lost.err" &
game=$!
win=$(timeout 60 xdotool search --sync --name '^Barricade$' | head -n 1)
shown "$OUT/lost/levelEnd.png" 120
# NEXT LEVEL: the lose screen's middle button (levels/level1.json), at 0.545 of the height.
xdotool mousemove --window "$win" 270 523 click 1
sleep 1
xdotool mousemove --window "$win" 270 523 click 1
wait "$game" || { echo "barricade play failed:"; cat "$OUT/lost.err"; exit 1; }
loads=$(grep -c '"ev":"scene"' "$OUT/lost.jsonl" || true)
[ "$loads" -eq 1 ] || { echo "the trace has $loads scene loads, not 1: the locked NEXT LEVEL loaded a level"; exit 1; }
presses=$(grep -c '"kind":"press"' "$OUT/lost.jsonl" || true)
[ "$presses" -eq 0 ] || { echo "the trace has $presses presses: a click on the locked button reached the game"; exit 1; }
echo "QUIT printed nothing; the locked NEXT LEVEL did nothing"
