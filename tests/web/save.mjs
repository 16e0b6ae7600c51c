// The save in the browser's storage: the page keeps /save in IndexedDB across reloads, and the
// game reads it at its start with the native code (docs/shell.md). A save that is not JSON is set
// aside whole beside it (save.json.bad-<time>), the game says so, and the set-aside file is kept
// in IndexedDB as well, byte for byte.
//
//   node tests/web/save.mjs --site build/web
import { launch, serve } from './browser.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = args.site ?? 'build/web';
const failures = [];
const fail = (why) => { failures.push(why); console.log('FAIL: ' + why); };

const server = await serve(site);
const browser = await launch();
try {
  const page = await browser.newPage();
  const started = () => page.waitForFunction(() => window.Module && Module.calledRun, { timeout: 60000 });
  await page.goto(server.url, { waitUntil: 'load' });
  await started();
  // What a crash or a hand edit might leave: not JSON at all. Kept in IndexedDB by the page's own sync.
  await page.evaluate(() => new Promise((done) => {
    FS.writeFile('/save/save.json', '{"version": 1, "levels": {');
    FS.syncfs(false, done);
  }));
  await page.reload({ waitUntil: 'load' });
  await started();
  await new Promise((r) => setTimeout(r, 1500));
  const after = await page.evaluate(() => ({ files: FS.readdir('/save'), output: Module.output.join('\n') }));
  const setAside = after.files.filter((f) => f.startsWith('save.json.bad-'));
  if (!/save file \/save\/save\.json is damaged/.test(after.output)) fail('the game did not say the save is damaged: ' + after.output);
  if (setAside.length !== 1) fail('the damaged save was not set aside: ' + after.files.join(' '));
  if (after.files.includes('save.json')) fail('the damaged save was left in place');
  // The set-aside file reaches IndexedDB too: another reload still has it, byte for byte.
  await new Promise((r) => setTimeout(r, 1500));
  await page.reload({ waitUntil: 'load' });
  await started();
  const kept = await page.evaluate((name) => {
    try { return new TextDecoder().decode(FS.readFile('/save/' + name)); } catch (e) { return null; }
  }, setAside[0] ?? 'none');
  if (kept !== '{"version": 1, "levels": {') fail('the set-aside save did not outlive a reload whole: ' + kept);
  else console.log(`the damaged save was set aside as ${setAside[0]} and kept in IndexedDB`);
} finally {
  await browser.close();
  await server.stop();
}
if (failures.length) { console.log(`web save test: ${failures.length} check(s) failed`); process.exit(1); }
console.log('web save test: the save lives in the browser\'s storage and is read as natively');
