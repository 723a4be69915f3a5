// The press with its repaint of two builds of the page, side by side (not a test; ab.mjs
// runs the rounds): each round loads the build in a fresh browser context, alone, lets it
// settle and takes the median of 20 runs of 100 presses (press.mjs), on a page served with
// COOP/COEP so that performance.now() is fine-grained.
//
// With --keep-worker, a page's service worker stays running while it is timed (see
// press.mjs).
//
// usage: node bench/web/press_ab.mjs [--keep-worker] [--under-load] DIST_A DIST_B [ROUNDS] [ENGINE...]
import * as h from '../../web/tests/harness.mjs';
import { abArguments, sideBySide } from './ab.mjs';
import { median, pressTimes, settle } from './press.mjs';

const usage = 'node bench/web/press_ab.mjs [--keep-worker] [--under-load] DIST_A DIST_B [ROUNDS] [ENGINE...]';
const { flags, distA, distB, rounds, engines } = abArguments(usage, ['--keep-worker']);
const keepWorker = flags.has('--keep-worker');

await sideBySide({
  flags,
  title: 'press with repaint, time per press, 20 runs of 100 presses a round' +
    (keepWorker ? ', service workers kept running' : ''),
  distA,
  distB,
  rounds,
  engines,
  serverOptions: { isolated: true },
  measure: async (browser, url) => {
    const context = await h.newContext(browser);
    try {
      const page = await h.newPageIn(context);
      await page.goto(`${url}?clock=1`);
      await h.waitReady(page);
      await settle(page, { keepWorker });
      return median(await pressTimes(page));
    } finally {
      await context.close();
    }
  },
  show: (ms) => `${(ms * 1000).toFixed(1)} us`
});
