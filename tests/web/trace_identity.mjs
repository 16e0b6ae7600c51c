// How many of the recorded games (tests/levels/trace_hashes.txt, written by scripts/trace-hashes
// from the native build) the browser build plays to the same bytes: each game is played headless
// in the page as `barricade run` plays it (the bot, until the end, with the same watches, trace
// and reports), and its summary and trace are hashed as the record's are. Identity is not
// required (the builds' math libraries differ); this counts it.
//
//   node tests/web/trace_identity.mjs --site build/web [--record tests/levels/trace_hashes.txt] [--limit N]
import crypto from 'node:crypto';
import fs from 'node:fs';
import { launch, playToEnd, readPageFile, serve } from './browser.mjs';

const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) => {
  if (a.startsWith('--')) pairs.push([a.slice(2), all[i + 1]]);
  return pairs;
}, []));
const site = args.site ?? 'build/web';
const recordFile = args.record ?? 'tests/levels/trace_hashes.txt';
const limit = Number(args.limit ?? Infinity);
const extraQuery = args.query ? '&' + args.query : '';  // more of the page's options
const sha = (bytes) => crypto.createHash('sha256').update(bytes).digest('hex');

const text = fs.readFileSync(recordFile, 'utf8');
const watches = /watches (\S+)\)/.exec(text)[1];
const games = text.split('\n').filter((l) => l.trim() && !l.startsWith('#')).map((l) => {
  const [level, seed, outcome, summary, trace] = l.split(/\s+/);
  return { level, seed, outcome, summary, trace };
}).slice(0, limit);

const server = await serve(site);
const browser = await launch();
let sameSummary = 0, sameTrace = 0, played = 0;
try {
  for (const g of games) {
    const errors = [];
    const r = await playToEnd(browser, `${server.url}?headless&level=${g.level}&seed=${g.seed}&bot&until-end` +
      `&max-time=900&trace=/out/trace.jsonl&events=/out/events.jsonl&watch=${watches}&no-save${extraQuery}`, { errors });
    const trace = await readPageFile(r.page, '/out/trace.jsonl');
    const events = await readPageFile(r.page, '/out/events.jsonl');
    await r.page.close();
    if (r.code !== 0 || !trace || !events) {
      console.log(`level ${g.level} seed ${g.seed}: did not play (exit ${r.code}) ${errors.join('; ')}`);
      continue;
    }
    ++played;
    const summaryMatch = sha(Buffer.from(r.stdout)) === g.summary;
    const traceMatch = sha(Buffer.concat([trace, Buffer.from('\n--events--\n'), events])) === g.trace;
    sameSummary += summaryMatch;
    sameTrace += traceMatch;
    const outcome = /^outcome: (.*)$/m.exec(r.stdout)?.[1];
    console.log(`level ${g.level} seed ${g.seed}: ${outcome} (record: ${g.outcome}), summary ${summaryMatch ? 'same' : 'differs'}, ` +
                `trace ${traceMatch ? 'byte-identical' : 'differs'}`);
  }
} finally {
  await browser.close();
  await server.stop();
}
console.log(`trace identity: ${sameTrace} of ${games.length} traces byte-identical, ${sameSummary} summaries the same, ` +
            `${played} played`);
