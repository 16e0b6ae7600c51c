#!/bin/sh
# Runs barricade_scene_pixels on the test's display. usage: window_scene_pixels.sh BIN OUT_DIR LEVELS_DIR
set -eu
"$1"
