#!/bin/sh
# The mixed sound of a 40 s bot game of the first level, as SDL's disk audio driver hands it to a
# device: no sample may clip and the peak stays at or below -1 dBFS (the limiter's ceiling), yet
# the game must have been heard (above -30 dBFS). Runs inside an X display (DISPLAY set).
# usage: window_audio_peak.sh BIN OUT_DIR LEVELS_DIR SCAN
set -eu
BIN=$1 OUT=$2 LEVELS=$3 SCAN=$4
rm -rf "$OUT" && mkdir -p "$OUT"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$OUT/mix.raw" "$BIN" play --levels "$LEVELS" --level 0 --seed 3 --bot \
  --duration 40 --no-save >"$OUT/play.out" 2>"$OUT/play.err" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
if grep -q 'no audio device' "$OUT/play.err"; then echo "the disk audio driver did not open:"; cat "$OUT/play.err"; exit 1; fi
"$SCAN" "$OUT/mix.raw" -1.0 -30.0
