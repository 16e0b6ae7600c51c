#!/bin/sh
# A person's one-cell drag in the window, made with real X pointer events: from the piece at rest
# on one cell to the centre of its neighbour's. The pieces must trade places (the trace of
# `play` shows each piece's new column), across and along the board. Runs inside an X display.
# usage: window_drag.sh BIN OUT_DIR LEVELS_DIR CELL_POINT WIDTH HEIGHT
set -eu
BIN=$1 OUT=$2 LEVELS=$3 CELL_POINT=$4 W=$5 H=$6
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT"
LEVEL="$LEVELS/level1.json"
# Window points of the cells dragged, in the far rows where a cell is shortest on screen (and
# which stay on a 720-pixel-high screen): across from (2, 5) to (3, 5), along from (1, 4) to (1, 5).
set -- $("$CELL_POINT" "$LEVEL" "$W" "$H" 2 5) $("$CELL_POINT" "$LEVEL" "$W" "$H" 3 5) \
       $("$CELL_POINT" "$LEVEL" "$W" "$H" 1 4) $("$CELL_POINT" "$LEVEL" "$W" "$H" 1 5)
ax=$1 ay=$2 bx=$3 by=$4 cx=$5 cy=$6 dx=$7 dy=$8
"$BIN" play --levels "$LEVELS" --level 0 --seed 3 --width "$W" --height "$H" --duration 14 \
  --trace "$OUT/window.jsonl" --watch Dot.column,Dot.row >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
# This game's own window: other window tests may have theirs open on the same display.
win=$(timeout 60 xdotool search --sync --pid "$game" --name '^Barricade$' | head -n 1)
# A drag in four steps, as a hand moves, ending on the neighbour's centre.
drag() {
  xdotool mousemove --window "$win" "$1" "$2" mousedown 1
  sleep 0.15
  for k in 1 2 3 4; do
    xdotool mousemove --window "$win" $(( $1 + ($3 - $1) * k / 4 )) $(( $2 + ($4 - $2) * k / 4 ))
    sleep 0.05
  done
  sleep 0.1
  xdotool mouseup 1
}
sleep 7  # the opening countdown, then the board is open to the player
drag "$ax" "$ay" "$bx" "$by"
sleep 1.5  # the swap is judged and, without a match, traded back
drag "$cx" "$cy" "$dx" "$dy"
wait "$game" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
presses=$(grep -c '"kind":"press"' "$OUT/window.jsonl" || true)
[ "$presses" -ge 2 ] || { echo "the trace has $presses presses, not the 2 drags made with xdotool"; exit 1; }
# After the first press, a piece moves to column 3 and another to column 2 (across); after the
# second, one moves to row 5 and another to row 4 (along).
first=$(grep -n '"kind":"press"' "$OUT/window.jsonl" | sed -n 1p | cut -d: -f1)
second=$(grep -n '"kind":"press"' "$OUT/window.jsonl" | sed -n 2p | cut -d: -f1)
moved() {  # FROM_LINE TO_LINE FIELD VALUE
  sed -n "$1,$2p" "$OUT/window.jsonl" | grep '"ev":"field"' | grep "Dot.$3" | grep -q "\"value\":$4[,}]"
}
end=$(wc -l <"$OUT/window.jsonl")
fail=0
for want in "column 3" "column 2"; do
  set -- $want
  moved "$first" "$second" "$1" "$2" || { echo "the drag across from ($ax, $ay) to ($bx, $by) did not swap: no piece took $want"; fail=1; }
done
for want in "row 5" "row 4"; do
  set -- $want
  moved "$second" "$end" "$1" "$2" || { echo "the drag along from ($cx, $cy) to ($dx, $dy) did not swap: no piece took $want"; fail=1; }
done
[ "$fail" -eq 0 ] || { grep -n '"ev":"pointer"\|Dot\.' "$OUT/window.jsonl" | head -n 40; exit 1; }
echo "${W}x${H}: one-cell drags across ($ax,$ay)->($bx,$by) and along ($cx,$cy)->($dx,$dy) swapped"
