#!/bin/sh
# A game in the window played with real X pointer events and a value aimed at one template
# (--set), recorded, then replayed headless and in the window (play --replay): the three traces
# must be the same file. Runs inside an X display (DISPLAY set).
# usage: window_replay.sh BIN OUT_DIR LEVELS_DIR
set -eu
BIN=$1 OUT=$2 LEVELS=$3
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT"
"$BIN" play --verbose --levels "$LEVELS" --level 0 --seed 3 --duration 16 --record "$OUT/game.replay" \
  --set 'Template/Walker:NavAgent.speed=2.5' --trace "$OUT/window.jsonl" >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
win=$(timeout 60 xdotool search --sync --name '^Barricade$' | head -n 1)
# Window coordinates of the 540 x 960 window: the board fills its lower half once the opening
# countdown is over.
sleep 6
xdotool mousemove --window "$win" 270 560 click 1
sleep 0.4
xdotool mousemove --window "$win" 200 640 mousedown 1 mousemove --window "$win" 200 600 mousemove --window "$win" 200 540 mouseup 1
sleep 0.4
xdotool mousemove --window "$win" 330 700 mousedown 1 mousemove --window "$win" 400 700 mouseup 1
sleep 0.4
xdotool mousemove --window "$win" 150 760 mousedown 1
sleep 0.3
xdotool mousemove --window "$win" 150 820
sleep 0.3
xdotool mouseup 1
wait "$game" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
cat "$OUT/play.out"
presses=$(grep -c '"kind":"press"' "$OUT/window.jsonl" || true)
[ "$presses" -ge 4 ] || { echo "the window's trace has $presses presses, not the 4 made with xdotool"; exit 1; }
"$BIN" run --levels "$LEVELS" --replay "$OUT/game.replay" --trace "$OUT/replayed.jsonl" >"$OUT/run.out"
window_hash=$(sha256sum <"$OUT/window.jsonl" | cut -d' ' -f1)
replay_hash=$(sha256sum <"$OUT/replayed.jsonl" | cut -d' ' -f1)
if [ "$window_hash" != "$replay_hash" ]; then
  echo "the replay's trace differs from the window's:"
  diff "$OUT/window.jsonl" "$OUT/replayed.jsonl" | head -n 20
  exit 1
fi
# The summaries match line for line (the window prints the frame rate before its summary).
sed -n '/^scene:/,$p' "$OUT/play.out" >"$OUT/play.summary"
if ! cmp -s "$OUT/play.summary" "$OUT/run.out"; then
  echo "the summaries differ:"; diff "$OUT/play.summary" "$OUT/run.out"; exit 1
fi
grep -q '"set":\["Template/Walker:NavAgent.speed=2.5"\]' "$OUT/game.replay" ||
  { echo "the replay's header does not keep the --set value:"; head -n 1 "$OUT/game.replay"; exit 1; }
# The same recording watched in the window: the same trace again.
"$BIN" play --levels "$LEVELS" --replay "$OUT/game.replay" --duration 16 --trace "$OUT/rewatched.jsonl" \
  >"$OUT/rewatch.out" 2>"$OUT/rewatch.err" || { echo "play --replay failed:"; cat "$OUT/rewatch.err"; exit 1; }
rewatch_hash=$(sha256sum <"$OUT/rewatched.jsonl" | cut -d' ' -f1)
if [ "$window_hash" != "$rewatch_hash" ]; then
  echo "the trace of play --replay differs from the window's:"
  diff "$OUT/window.jsonl" "$OUT/rewatched.jsonl" | head -n 20
  exit 1
fi
echo "window, replay and window replay: $presses presses, trace $window_hash"
