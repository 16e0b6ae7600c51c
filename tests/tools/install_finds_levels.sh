#!/bin/sh
# `cmake --install` into a fresh prefix: the program, its levels, the desktop entry and the icon
# land in place, and the installed program, started from elsewhere, plays its own levels.
# usage: install_finds_levels.sh BUILD_DIR OUT_DIR
set -eu
BUILD=$1 OUT=$2
rm -rf "$OUT" && mkdir -p "$OUT"
cmake --install "$BUILD" --prefix "$OUT/prefix" >"$OUT/install.log"
for f in bin/barricade share/barricade/levels/scenes.json share/applications/barricade.desktop \
         share/icons/hicolor/128x128/apps/barricade.png; do
  [ -f "$OUT/prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
cd "$OUT"  # no levels folder here
"$OUT/prefix/bin/barricade" validate >validate.out 2>&1 || { cat validate.out; exit 1; }
grep -q "$OUT/prefix/share/barricade/levels/level1.json: ok" validate.out ||
  { echo "the installed program did not check its own levels:"; cat validate.out; exit 1; }
PATH="$OUT/prefix/bin:$PATH" barricade run --level 0 --duration 1 >run.out
grep -q '^scene: Level1' run.out || { echo "started through PATH, it did not find its levels"; cat run.out; exit 1; }
echo "installed under $OUT/prefix; it finds its levels from its own place"
