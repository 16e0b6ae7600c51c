#!/bin/sh
# A person's finger put down on a piece while the board is still shut (the opening countdown),
# held still past the moment the board opens, then a little drag and a release, made with real X
# pointer events: no piece may swap (the trace of `play` shows no new column or row). Then a
# real one-cell drag held down for two seconds after it swaps once, and only once.
# Runs inside an X display.
# usage: window_held_press.sh BIN OUT_DIR LEVELS_DIR CELL_POINT WIDTH HEIGHT
set -eu
BIN=$1 OUT=$2 LEVELS=$3 CELL_POINT=$4 W=$5 H=$6
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT"
LEVEL="$LEVELS/level1.json"
set -- $("$CELL_POINT" "$LEVEL" "$W" "$H" 2 5) $("$CELL_POINT" "$LEVEL" "$W" "$H" 3 5)
ax=$1 ay=$2 bx=$3 by=$4
"$BIN" play --levels "$LEVELS" --level 0 --seed 3 --width "$W" --height "$H" --duration 16 \
  --trace "$OUT/window.jsonl" --watch Dot.column,Dot.row,Dot.checkMove >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
win=$(timeout 60 xdotool search --sync --pid "$game" --name '^Barricade$' | head -n 1)
sleep 1.5  # inside the 4 s countdown: the board refuses the press
xdotool mousemove --window "$win" "$ax" "$ay" mousedown 1
sleep 5.5  # held still while the countdown ends and the board opens
xdotool mousemove --window "$win" $((ax + 2)) "$ay"
sleep 0.5
xdotool mouseup 1
sleep 1
# Now a real drag to the neighbour, held down there for two seconds before the release.
xdotool mousemove --window "$win" "$ax" "$ay" mousedown 1
sleep 0.15
for k in 1 2 3 4; do
  xdotool mousemove --window "$win" $((ax + (bx - ax) * k / 4)) $((ay + (by - ay) * k / 4))
  sleep 0.05
done
sleep 2
xdotool mouseup 1
wait "$game" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
presses=$(grep -c '"kind":"press"' "$OUT/window.jsonl" || true)
[ "$presses" -ge 2 ] || { echo "the trace has $presses presses, not the 2 made with xdotool"; exit 1; }
second=$(grep -n '"kind":"press"' "$OUT/window.jsonl" | sed -n 2p | cut -d: -f1)
held=$(sed -n "1,${second}p" "$OUT/window.jsonl" | grep -c '"Dot.checkMove","value":true' || true)
[ "$held" -eq 0 ] || { echo "the press refused during the countdown swapped $held times once the board opened"; exit 1; }
swaps=$(sed -n "${second},\$p" "$OUT/window.jsonl" | grep -c '"Dot.checkMove","value":true' || true)
[ "$swaps" -eq 1 ] || { echo "the drag held down swapped $swaps times, not once"; exit 1; }
echo "${W}x${H}: a press refused by the shut board never swapped; a drag held down swapped once"
