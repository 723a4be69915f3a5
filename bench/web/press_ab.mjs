// The press with its repaint of two builds of the page, side by side (not a test): each
// round opens both in the same browser, each in a fresh context, and times runs of 100
// presses on A and on B in turn, the order swapped each time, so that both see the same
// load. Prints per engine each build's median per press with the spread of the rounds'
// medians, and the median of B - A over the pairs of runs.
//
// usage: node bench/web/press_ab.mjs DIST_A DIST_B [ROUNDS] [ENGINE...]
import * as h from '../../web/tests/harness.mjs';
import { median, pressTimes } from './press.mjs';

const [distA, distB, roundsArg, ...asked] = process.argv.slice(2);
if (!distA || !distB) {
  console.error('usage: node bench/web/press_ab.mjs DIST_A DIST_B [ROUNDS] [ENGINE...]');
  process.exit(2);
}
const rounds = Number(roundsArg) || 8;
const engines = asked.length > 0 ? asked : h.Engines;
const pairsPerRound = 20;

const servers = [await h.startServer(distA, { isolated: true }),
                 await h.startServer(distB, { isolated: true })];
const us = (ms) => (ms * 1000).toFixed(1);
try {
  console.log(`press with repaint, A = ${distA}, B = ${distB}: ${rounds} rounds of ` +
              `${pairsPerRound} pairs of runs of 100 presses`);
  for (const engine of engines) {
    const { browser, close } = await h.launch(engine);
    try {
      const medians = [[], []];
      const differences = [];
      for (let round = 0; round < rounds; ++round) {
        const opened = [];
        for (const { url } of servers) {
          const context = await browser.createBrowserContext();
          const page = await h.newPageIn(context);
          await page.goto(`${url}?clock=1`);
          await h.waitReady(page);
          opened.push({ context, page });
        }
        const times = [[], []];
        for (let pair = 0; pair < pairsPerRound; ++pair) {
          for (const which of (round + pair) % 2 ? [1, 0] : [0, 1]) {
            times[which].push(...await pressTimes(opened[which].page, 1));
          }
          differences.push(times[1][pair] - times[0][pair]);
        }
        for (const which of [0, 1]) medians[which].push(median(times[which]));
        for (const { context } of opened) await context.close();
      }
      for (const [which, name] of [[0, 'A'], [1, 'B']]) {
        const list = medians[which];
        console.log(`  ${engine} ${name}: median ${us(median(list))} us per press (rounds ` +
                    `${us(Math.min(...list))} to ${us(Math.max(...list))})`);
      }
      const below = differences.filter((d) => d < 0).length;
      console.log(`  ${engine} B - A: median ${us(median(differences))} us over ` +
                  `${differences.length} pairs (B faster in ${below})`);
    } finally {
      await close();
    }
  }
} finally {
  for (const { server } of servers) server.close();
}
