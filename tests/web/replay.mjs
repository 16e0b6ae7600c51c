// A game recorded natively plays in the browser build, and one recorded in the browser plays
// natively; says whether the two builds' traces are byte-identical (not required: the builds'
// math libraries differ) and fails only when a replay does not play.
//
//   node tests/web/replay.mjs --site build/web --bin build/release/barricade --levels levels --out DIR [--query ...]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { launch, playToEnd, readPageFile, serve } from './browser.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = path.resolve(args.site ?? 'build/web');
const bin = path.resolve(args.bin ?? 'build/release/barricade');
const levels = path.resolve(args.levels ?? 'levels');
const out = path.resolve(args.out ?? 'build/web-test/replay');
const extraQuery = args.query ? '&' + args.query : '';  // more of the page's options
const failures = [];
const fail = (why) => { failures.push(why); console.log('FAIL: ' + why); };

/// The first line where two traces part, or 0 when they are the same bytes.
function firstDifference(a, b) {
  if (a.equals(b)) return 0;
  const x = a.toString().split('\n'), y = b.toString().split('\n');
  for (let i = 0; i < Math.max(x.length, y.length); ++i) if (x[i] !== y[i]) return i + 1;
  return 1;
}

function say(what, a, b) {
  const line = firstDifference(a, b);
  console.log(`${what}: traces ${line === 0 ? 'byte-identical' : 'differ from line ' + line} (${a.length} and ${b.length} bytes)`);
}

async function main() {
  // The page and the native recording side by side in one served folder.
  fs.rmSync(out, { recursive: true, force: true });
  const served = path.join(out, 'site');
  fs.mkdirSync(served, { recursive: true });
  for (const f of fs.readdirSync(site)) fs.symlinkSync(path.join(site, f), path.join(served, f));
  const nativeReplay = path.join(served, 'native.replay');
  execFileSync(bin, ['run', '--levels', levels, '--level', '0', '--seed', '7', '--bot', '--duration', '30',
                     '--record', nativeReplay, '--trace', path.join(out, 'native.jsonl')], { stdio: 'ignore' });

  const server = await serve(served);
  const browser = await launch();
  try {
    const errors = [];
    // Native -> browser: the replay played headless in the page.
    const a = await playToEnd(browser, `${server.url}?fetch=native.replay&headless&replay=/in/native.replay` +
                                       '&trace=/out/trace.jsonl' + extraQuery, { errors });
    const browserTrace = await readPageFile(a.page, '/out/trace.jsonl');
    if (a.code !== 0) fail(`the browser did not play the native replay (exit ${a.code}): ${a.output.slice(-300)}`);
    else if (!browserTrace || browserTrace.length === 0) fail('the browser wrote no trace of the native replay');
    else say('native replay in the browser', fs.readFileSync(path.join(out, 'native.jsonl')), browserTrace);
    if (browserTrace) fs.writeFileSync(path.join(out, 'browser-of-native.jsonl'), browserTrace);

    // Browser -> native: a game of the bot recorded in the page's window, replayed headless natively.
    const b = await playToEnd(browser, `${server.url}?level=0&seed=7&bot&duration=30&no-save` +
                                       '&record=/out/web.replay&trace=/out/web.jsonl' + extraQuery, { errors });
    const webReplay = await readPageFile(b.page, '/out/web.replay');
    const webTrace = await readPageFile(b.page, '/out/web.jsonl');
    if (b.code !== 0 || !webReplay) fail(`the browser recorded no replay (exit ${b.code})`);
    else {
      fs.writeFileSync(path.join(out, 'web.replay'), webReplay);
      fs.writeFileSync(path.join(out, 'web.jsonl'), webTrace ?? Buffer.alloc(0));
      const replayed = path.join(out, 'native-of-web.jsonl');
      try {
        execFileSync(bin, ['run', '--levels', levels, '--replay', path.join(out, 'web.replay'), '--trace', replayed],
                     { stdio: 'ignore' });
        say('browser replay played natively', webTrace ?? Buffer.alloc(0), fs.readFileSync(replayed));
      } catch (e) {
        fail('the native build did not play the browser\'s replay: ' + e.message);
      }
    }
    for (const e of errors) fail(e);
  } finally {
    await browser.close();
    await server.stop();
  }
}

main().then(() => {
  if (failures.length) { console.log(`web replay test: ${failures.length} check(s) failed`); process.exit(1); }
  console.log('web replay test: replays play across the two builds');
}, (e) => { console.log('web replay test: ' + e.message); process.exit(1); });
