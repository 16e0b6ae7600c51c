#!/bin/sh
# web_test.sh play|replay|save SOURCE_DIR OUT BARRICADE: builds the page (scripts/web-build), then
# plays level 1 in headless chromium (play_level1.mjs), plays replays across the native and the
# browser build (replay.mjs), or checks the save in the browser's storage (save.mjs). WEB_QUERY
# adds options to the page's address.
set -eu
check=$1 src=$2 out=$3 bin=$4
cd "$src"
[ -d tests/web/node_modules/puppeteer-core ] || { echo "web test: run scripts/bootstrap-web first (no puppeteer-core)"; exit 1; }
JOBS=${JOBS:-2} scripts/web-build
mkdir -p "$out"
query=${WEB_QUERY:+--query $WEB_QUERY}
case "$check" in
  play) exec node tests/web/play_level1.mjs --site build/web --out "$out" $query ;;
  replay) exec node tests/web/replay.mjs --site build/web --bin "$bin" --levels levels --out "$out" $query ;;
  save) exec node tests/web/save.mjs --site build/web ;;
  *) echo "web_test.sh: no check $check" >&2; exit 2 ;;
esac
