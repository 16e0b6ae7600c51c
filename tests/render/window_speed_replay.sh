#!/bin/sh
# At 2x game speed the window runs the same game, only sooner: the bot's game in the window (with
# the game around the level on: sound, hint, stars) has the trace of the same game run headless
# with none of it, and its replay gives that trace again. Runs inside an X display (DISPLAY set).
# usage: window_speed_replay.sh BIN OUT_DIR LEVELS_DIR [plain|sanitized]
set -eu
BIN=$1 OUT=$2 LEVELS=$3 BUILD=${4:-plain}
rm -rf "$OUT" && mkdir -p "$OUT"
printf '{"version": 1, "settings": {"gameSpeed": 2}}\n' >"$OUT/save.json"
# Every shipped level: 24 s of its game with the bot.
for level in $(seq 0 $(($(grep -c '"file"' "$LEVELS/scenes.json") - 1))); do
  D="$OUT/level$level"
  mkdir -p "$D"
  started=$(date +%s)
  "$BIN" play --levels "$LEVELS" --level "$level" --seed 3 --bot --duration 24 --save "$OUT/save.json" \
    --record "$D/game.replay" --trace "$D/window.jsonl" >"$D/play.out" 2>"$D/play.err" ||
    { echo "barricade play failed:"; cat "$D/play.err"; exit 1; }
  took=$(($(date +%s) - started))
  "$BIN" run --levels "$LEVELS" --replay "$D/game.replay" --trace "$D/replayed.jsonl" >"$D/replay.out"
  "$BIN" run --levels "$LEVELS" --level "$level" --seed 3 --bot --duration 24 --trace "$D/headless.jsonl" >"$D/run.out"
  for other in replayed headless; do
    if ! cmp -s "$D/window.jsonl" "$D/$other.jsonl"; then
      echo "level $level: the window's trace at 2x differs from the $other one:"
      diff "$D/window.jsonl" "$D/$other.jsonl" | head -n 20
      exit 1
    fi
  done
  # 24 s of game time at 1x takes at least 24 s; at 2x about 12 (the window's start included).
  # (A sanitized build may be too slow to keep up; its games are compared all the same.)
  [ "$BUILD" = sanitized ] || [ "$took" -lt 22 ] ||
    { echo "level $level: 24 s of game time took $took s at 2x speed"; exit 1; }
  echo "level $level: trace $(sha256sum <"$D/window.jsonl" | cut -d' ' -f1) in the window at 2x ($took s), headless and replayed"
done
echo "2x speed: every level's window game traces as the headless one and its replay"
