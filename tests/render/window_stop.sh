#!/bin/sh
# A window game stopped by SIGTERM stops at the end of a game frame with everything written: it
# prints its summary, exits 128 + 15, and its replay, played headless, gives its trace and reports
# line for line. A trace that cannot be written is an error naming the file. Runs inside an X
# display (DISPLAY set).
# usage: window_stop.sh BIN OUT_DIR LEVELS_DIR
set -eu
BIN=$1 OUT=$2 LEVELS=$3
rm -rf "$OUT" && mkdir -p "$OUT"
# The countdown timer changes every frame of the opening countdown, so frame 60 has a line.
WATCH=Board.currentSate,GameManager.CountdownTimer,Transform.position@/Hand
"$BIN" play --verbose --levels "$LEVELS" --level 0 --bot --duration 600 --record "$OUT/game.replay" --trace "$OUT/window.jsonl" \
  --events "$OUT/window.events" --watch "$WATCH" >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
# Stop it once the game has run a second or so (the trace is written frame by frame).
tries=0
until grep -q '"f":60,' "$OUT/window.jsonl" 2>/dev/null; do
  tries=$((tries + 1))
  [ "$tries" -lt 600 ] || { echo "the window game never reached frame 60"; kill "$game"; cat "$OUT/play.err"; exit 1; }
  sleep 0.1
done
kill -TERM "$game"
rc=0
wait "$game" || rc=$?
cat "$OUT/play.out"
[ "$rc" -eq 143 ] || { echo "play exited $rc after SIGTERM, not 143"; cat "$OUT/play.err"; exit 1; }
frames=$(sed -n 's/^stopped by SIGTERM at the end of frame \([0-9]*\)$/\1/p' "$OUT/play.out")
[ -n "$frames" ] || { echo "no 'stopped by SIGTERM' line"; exit 1; }
grep -q "($frames frames)" "$OUT/play.out" || { echo "the summary is not of frame $frames"; exit 1; }
[ "$(tail -n 1 "$OUT/game.replay")" = "{\"end\":$frames}" ] || { echo "the replay does not end at frame $frames"; exit 1; }
"$BIN" run --levels "$LEVELS" --replay "$OUT/game.replay" --trace "$OUT/replayed.jsonl" \
  --events "$OUT/replayed.events" --watch "$WATCH" >"$OUT/run.out"
cmp "$OUT/window.jsonl" "$OUT/replayed.jsonl" || { echo "the stopped game's trace differs from its replay's"; exit 1; }
cmp "$OUT/window.events" "$OUT/replayed.events" || { echo "the stopped game's reports differ from its replay's"; exit 1; }

rc=0
"$BIN" play --levels "$LEVELS" --level 0 --bot --duration 5 --trace /dev/full >"$OUT/full.out" 2>"$OUT/full.err" || rc=$?
[ "$rc" -eq 3 ] || { echo "play --trace /dev/full exited $rc, not 3"; exit 1; }
grep -q '^/dev/full: cannot write the trace: No space left on device' "$OUT/full.err" ||
  { echo "play --trace /dev/full did not say which file and why:"; cat "$OUT/full.err"; exit 1; }
echo "window stopped at frame $frames with its trace, reports and replay whole"
