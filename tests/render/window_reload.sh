#!/bin/sh
# play --reload with real X input: a level file changed while the window plays is loaded anew; a
# change that breaks it shows the error in the window while the scene read before plays on; the
# mended file loads again. Runs inside an X display (DISPLAY set).
# usage: window_reload.sh BIN OUT_DIR LEVELS_DIR
set -eu
BIN=$1 OUT=$2 LEVELS=$3
command -v xdotool >/dev/null || { echo "xdotool is missing (scripts/bootstrap installs it)"; exit 1; }
rm -rf "$OUT" && mkdir -p "$OUT/levels" "$OUT/shots"
cp -r "$LEVELS/templates" "$LEVELS/scenes.json" "$LEVELS"/level*.json "$OUT/levels/"
LEVEL="$OUT/levels/level1.json"
"$BIN" play --levels "$OUT/levels" --level 0 --seed 3 --reload --duration 24 --no-save --trace "$OUT/play.jsonl" \
  --shots "$OUT/shots" --shot-every 0.5 >"$OUT/play.out" 2>"$OUT/play.err" &
game=$!
win=$(timeout 60 xdotool search --sync --name '^Barricade$' | head -n 1)
sleep 3
xdotool mousemove --window "$win" 270 700 click 1
# A narrower board: the scene is loaded anew from the changed file.
sed -i 's/"width": 6, "height": 7/"width": 5, "height": 7/' "$LEVEL"
sleep 2
grep -q 'changed; reloaded' "$OUT/play.err" || { echo "no reload after the change:"; cat "$OUT/play.err"; exit 1; }
# A broken file: the error is shown, the game goes on.
cp "$LEVEL" "$OUT/good.json"
printf '{ "name": "Level1", "objects": [ { "name": "Board", "components": [ { "type": "Nope" } ] } ] }\n' >"$LEVEL"
sleep 2
kill -0 "$game" || { echo "the window closed on a broken level file:"; cat "$OUT/play.err"; exit 1; }
grep -q 'cannot be read; the scene read before plays on' "$OUT/play.err" ||
  { echo "the broken file was not reported:"; cat "$OUT/play.err"; exit 1; }
grep -q 'unknown component class "Nope"' "$OUT/play.err" || { echo "the error's reason is missing:"; cat "$OUT/play.err"; exit 1; }
broken_shot=$(ls -t "$OUT/shots"/shot_*.png | head -n 1)
# Mended: loaded again.
cp "$OUT/good.json" "$LEVEL"
sleep 2
wait "$game" || { echo "barricade play failed:"; cat "$OUT/play.err"; exit 1; }
reloads=$(grep -c 'changed; reloaded' "$OUT/play.err" || true)
[ "$reloads" -eq 2 ] || { echo "expected 2 reloads (the change and the mend), got $reloads:"; cat "$OUT/play.err"; exit 1; }
scenes=$(grep -c '"ev":"scene"' "$OUT/play.jsonl" || true)
[ "$scenes" -eq 3 ] || { echo "the trace has $scenes scene loads, not 3"; exit 1; }
presses=$(grep -c '"kind":"press"' "$OUT/play.jsonl" || true)
[ "$presses" -ge 1 ] || { echo "the click made with xdotool is not in the trace"; exit 1; }
# The error's dark red band across the middle of the window, in a shot taken while the file was broken.
python3 - "$broken_shot" <<'PY'
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
pos, idat, width, height, channels = 8, b"", 0, 0, 0
while pos < len(data):
    size, kind = struct.unpack(">I4s", data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + size]
    if kind == b"IHDR":
        width, height, depth, colour = struct.unpack(">IIBB", body[:10])
        channels = {2: 3, 6: 4}[colour]
    elif kind == b"IDAT":
        idat += body
    pos += 12 + size
raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
for y in range(height):
    f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
    for x in range(stride):
        a = line[x - channels] if x >= channels else 0
        b, c = prev[x], prev[x - channels] if x >= channels else 0
        p = a + b - c
        pr = a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else (b if abs(p - b) <= abs(p - c) else c)
        line[x] = (line[x] + [0, a, b, (a + b) // 2, pr][f]) & 255
    rows.append(line)
    prev = line
y = int(height * 0.42)
red = sum(1 for x in range(width) if rows[y][x * channels] > 40 and rows[y][x * channels] > 3 * rows[y][x * channels + 1] + 5)
print("reload error band: %d of %d pixels dark red in row %d of %s" % (red, width, y, sys.argv[1]))
sys.exit(0 if red > width * 0.5 else 1)
PY
echo "play --reload: $reloads reloads, the broken file shown and the old scene kept, $presses presses"
