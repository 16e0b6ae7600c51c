#!/bin/sh
# Runs barricade_gles_shaders on the test's display. usage: window_gles.sh BIN OUT_DIR LEVELS_DIR
set -eu
"$1"
