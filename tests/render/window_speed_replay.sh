#!/bin/sh
# At 2x game speed the window runs the same game, only sooner: the bot's game in the window (with
# the game around the level on: sound, hint, stars) has the trace of the same game run headless
# with none of it, and its replay gives that trace again. Runs inside an X display (DISPLAY set).
# usage: window_speed_replay.sh BIN OUT_DIR LEVELS_DIR
set -eu
BIN=$1 OUT=$2 LEVELS=$3
rm -rf "$OUT" && mkdir -p "$OUT"
printf '{"version": 1, "settings": {"gameSpeed": 2}}\n' >"$OUT/save.json"
started=$(date +%s)
"$BIN" play --levels "$LEVELS" --level 0 --seed 3 --bot --duration 24 --save "$OUT/save.json" \
  --record "$OUT/game.replay" --trace "$OUT/window.jsonl" >"$OUT/play.out" 2>"$OUT/play.err" ||
  { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
took=$(($(date +%s) - started))
"$BIN" run --levels "$LEVELS" --replay "$OUT/game.replay" --trace "$OUT/replayed.jsonl" >"$OUT/replay.out"
"$BIN" run --levels "$LEVELS" --level 0 --seed 3 --bot --duration 24 --trace "$OUT/headless.jsonl" >"$OUT/run.out"
for other in replayed headless; do
  if ! cmp -s "$OUT/window.jsonl" "$OUT/$other.jsonl"; then
    echo "the window's trace at 2x differs from the $other one:"
    diff "$OUT/window.jsonl" "$OUT/$other.jsonl" | head -n 20
    exit 1
  fi
done
# 24 s of game time at 1x takes at least 24 s; at 2x about 12 (the window's start included).
[ "$took" -lt 22 ] || { echo "24 s of game time took $took s at 2x speed"; exit 1; }
echo "2x speed: the window's game ($took s for 24 s of game time) traces as the headless one and its replay"
