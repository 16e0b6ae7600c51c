// The browser build played in headless chromium: level 1 with the bot for 20 s of game time,
// with real pointer events on the canvas (a mouse click and a finger's tap on the pause button,
// each pausing and resuming the game, and a mouse drag on the board). Checks that the page
// reports no error, the countdown ended and the bot swapped, the screenshot is not blank and
// shows the board, and prints the page's frame rate.
//
//   node tests/web/play_level1.mjs --site build/web --out DIR [--chromium /usr/bin/chromium] [--query seed=3]
import fs from 'node:fs';
import path from 'node:path';
import { launch, serve } from './browser.mjs';
import { colours, orangeShare, readPng } from './png.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = args.site ?? 'build/web';
const out = args.out ?? 'build/web-test';
const chromium = args.chromium ?? '/usr/bin/chromium';
const extraQuery = args.query ? '&' + args.query : '';  // more of play's options, as the page takes them
const width = 540, height = 960;
const failures = [];
const fail = (why) => { failures.push(why); console.log('FAIL: ' + why); };

async function main() {
  fs.mkdirSync(out, { recursive: true });
  if (!fs.existsSync(path.join(site, 'index.html')) || !fs.existsSync(path.join(site, 'barricade.wasm')))
    throw new Error(site + ' has no index.html and barricade.wasm: run `make web` first');
  const server = await serve(site);
  const browser = await launch(chromium, width, height);
  try {
    const page = await browser.newPage();
    await page.setViewport({ width, height, hasTouch: true });
    page.on('pageerror', (e) => fail('page error: ' + e.message));
    page.on('console', (m) => { if (m.type() === 'error') fail('console error: ' + m.text()); });
    const url = `${server.url}?level=0&bot&duration=20&verbose&no-save${extraQuery}`;
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
    const canvas = await page.$eval('#canvas', (c) => ({ w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight }));
    console.log(`canvas ${canvas.w} x ${canvas.h} pixels, ${canvas.cssW} x ${canvas.cssH} on the page`);
    if (canvas.cssW !== width || canvas.cssH !== height) fail('the canvas does not fill the page');

    // The pause button sits in the top right corner of the HUD bar (HudLayout): a click pauses,
    // a tap resumes. Then a drag across the middle of the board, which the bot's pointer outranks.
    await new Promise((r) => setTimeout(r, 3000));
    const pause = { x: width - 30, y: 30 };
    const menuShown = async (name) => {
      await new Promise((r) => setTimeout(r, 700));
      const png = readPng(await page.screenshot({ path: path.join(out, name + '.png') }));
      return orangeShare(png, Math.round(png.width * 0.2), Math.round(png.height * 0.25), Math.round(png.width * 0.8),
                         Math.round(png.height * 0.75)) > 0.05;
    };
    await page.mouse.click(pause.x, pause.y);
    if (!(await menuShown('paused-by-click'))) fail('a mouse click on the pause button did not open the pause menu');
    await page.touchscreen.tap(pause.x, pause.y);
    if (await menuShown('resumed-by-tap')) fail('a tap on the pause button did not close the pause menu');
    await page.mouse.move(width / 2, height * 0.7);
    await page.mouse.down();
    await page.mouse.move(width / 2 + 60, height * 0.7, { steps: 6 });
    await page.mouse.up();

    await page.waitForFunction(() => Module.ended !== null, { timeout: 300000, polling: 500 });
    const shot = path.join(out, 'level1.png');
    await page.screenshot({ path: shot });
    const text = await page.evaluate(() => Module.output.join('\n'));
    fs.writeFileSync(path.join(out, 'output.txt'), text + '\n');
    const ended = await page.evaluate(() => Module.ended);
    if (ended !== 0) fail('the game ended with exit code ' + ended);

    const played = /played ([\d.]+) s of game time in (\d+) frames(?:.*the bot swiped (\d+) times)?/.exec(text);
    if (!played) fail('the game printed no end line');
    else {
      if (Math.abs(Number(played[1]) - 20) > 0.05) fail('played ' + played[1] + ' s of game time, not 20');
      if (!(Number(played[3]) > 0)) fail('the bot never swapped');
    }
    const fps = /drawn: (\d+) frames, ([\d.]+) fps median, ([\d.]+) fps 1 % low/.exec(text);
    if (!fps) fail('no frame rate printed');
    else console.log(`frame rate in headless chromium (SwiftShader): ${fps[2]} fps median, ${fps[3]} fps 1 % low, ${fps[1]} frames`);

    // The picture: not blank, and the board (many colours) in its lower half.
    const png = readPng(fs.readFileSync(shot));
    const whole = colours(png, 0, 0, png.width, png.height);
    const board = colours(png, Math.round(png.width * 0.1), Math.round(png.height * 0.5), Math.round(png.width * 0.9),
                          Math.round(png.height * 0.9));
    console.log(`screenshot ${shot}: ${whole.colours} colours, board area ${board.colours}`);
    if (whole.colours < 50 || whole.darkShare > 0.9) fail('the screenshot is blank');
    if (board.colours < 150) fail('the board area shows ' + board.colours + ' colours, under 150: no board');
    const summary = /^outcome: .*$/m.exec(text);
    if (summary) console.log(summary[0]);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().then(() => {
  if (failures.length) { console.log(`web test: ${failures.length} check(s) failed`); process.exit(1); }
  console.log('web test: level 1 played in chromium, all checks passed');
}, (e) => { console.log('web test: ' + e.message); process.exit(1); });
