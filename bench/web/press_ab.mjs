// The press with its repaint of two builds of the page, side by side (not a test): A and B
// in turn in the same browser, under the same load, the order swapped each round; each
// round loads the build in a fresh browser context, alone, lets it settle and times 20
// runs of 100 presses (press.mjs). Prints per engine each build's median of the rounds'
// medians with their spread, and the median of B - A over the rounds.
//
// With --keep-worker, a page's service worker stays running while it is timed (see
// press.mjs).
//
// usage: node bench/web/press_ab.mjs [--keep-worker] DIST_A DIST_B [ROUNDS] [ENGINE...]
import * as h from '../../web/tests/harness.mjs';
import { median, pressTimes, settle } from './press.mjs';

const words = process.argv.slice(2);
const keepWorker = words[0] === '--keep-worker';
const [distA, distB, roundsArg, ...asked] = keepWorker ? words.slice(1) : words;
if (!distA || !distB) {
  console.error('usage: node bench/web/press_ab.mjs [--keep-worker] DIST_A DIST_B [ROUNDS] [ENGINE...]');
  process.exit(2);
}
const rounds = Number(roundsArg) || 8;
const engines = asked.length > 0 ? asked : h.Engines;

const servers = [await h.startServer(distA, { isolated: true }),
                 await h.startServer(distB, { isolated: true })];
const us = (ms) => (ms * 1000).toFixed(1);
try {
  console.log(`press with repaint, A = ${distA}, B = ${distB}: ${rounds} rounds of ` +
    `20 runs of 100 presses each${keepWorker ? ', service workers kept running' : ''}`);
  for (const engine of engines) {
    const { browser, close } = await h.launch(engine);
    try {
      const medians = [[], []];
      for (let round = 0; round < rounds; ++round) {
        for (const which of round % 2 ? [1, 0] : [0, 1]) {
          const context = await browser.createBrowserContext();
          const page = await h.newPageIn(context);
          await page.goto(`${servers[which].url}?clock=1`);
          await h.waitReady(page);
          await settle(page, { keepWorker });
          medians[which].push(median(await pressTimes(page)));
          await context.close();
        }
      }
      for (const [which, name] of [[0, 'A'], [1, 'B']]) {
        const list = medians[which];
        console.log(`  ${engine} ${name}: median ${us(median(list))} us per press (rounds ` +
          `${us(Math.min(...list))} to ${us(Math.max(...list))})`);
      }
      const differences = medians[1].map((b, k) => b - medians[0][k]);
      console.log(`  ${engine} B - A: median ${us(median(differences))} us over the rounds ` +
        `(B faster in ${differences.filter((d) => d < 0).length} of ${rounds})`);
    } finally {
      await close();
    }
  }
} finally {
  for (const { server } of servers) server.close();
}
