#!/bin/sh
# The HUD of the first level in a window of one size: two seconds in, a screenshot; then
# barricade_hud_check finds no board cell under the pause button, the button drawn where the
# layout puts it, and the top bar's wall number at least MIN_TEXT pixels high.
# usage: window_hud.sh BIN OUT_DIR LEVELS_DIR CHECK WIDTH HEIGHT MIN_TEXT
set -eu
BIN=$1 OUT=$2 LEVELS=$3 CHECK=$4 W=$5 H=$6 MIN=$7
rm -rf "$OUT" && mkdir -p "$OUT"
"$BIN" play --levels "$LEVELS" --level 0 --seed 3 --duration 2.5 --width "$W" --height "$H" --no-save \
  --shots "$OUT" --shot-every 2 >"$OUT/play.out" 2>"$OUT/play.err" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
"$CHECK" "$LEVELS/level1.json" "$W" "$H" "$OUT/shot_000.png" "$MIN"
