// The docs' pictures of the browser page, taken in headless chromium: the title screen and the
// first level played by the bot, on a phone-shaped page and on a landscape one.
//
//   node tests/web/screenshots.mjs --site build/web --out docs [--query ...]
import path from 'node:path';
import { launch, serve } from './browser.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = args.site ?? 'build/web';
const out = args.out ?? 'docs';
const extraQuery = args.query ? '&' + args.query : '';

const shots = [
  { name: 'web-title.png', width: 540, height: 960, query: 'no-save', wait: 4000 },
  { name: 'web-level1.png', width: 540, height: 960, query: 'level=0&bot&no-save', wait: 26000 },
  { name: 'web-landscape.png', width: 1280, height: 720, query: 'level=2&bot&no-save', wait: 30000 },
];

const server = await serve(site);
const browser = await launch('/usr/bin/chromium', 1280, 960);
try {
  for (const s of shots) {
    const page = await browser.newPage();
    await page.setViewport({ width: s.width, height: s.height });
    await page.goto(`${server.url}?${s.query}${extraQuery}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
    await new Promise((r) => setTimeout(r, s.wait));
    await page.screenshot({ path: path.join(out, s.name) });
    console.log('wrote ' + path.join(out, s.name));
    await page.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
