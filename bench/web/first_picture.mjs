// A cold first visit of the page, for figures.mjs and first_picture_ab.mjs: a new browser
// context (no cache, no service worker, empty storage) and the page's own marks from
// navigation start, in milliseconds: the first picture put on the canvas, and on the way
// the .wasm asked for and fetched, the runtime ready and, after the picture, the stored
// scores read.
import * as h from '../../web/tests/harness.mjs';

export async function coldVisit(browser, url) {
  const context = await h.newContext(browser);
  try {
    const page = await h.newPageIn(context);
    await page.goto(`${url}?clock=1`);
    await h.waitReady(page);
    return await page.evaluate(() => {
      const at = (name) => performance.getEntriesByType('mark').find((m) => m.name === name)?.startTime;
      const wasm = performance.getEntriesByType('resource').find((r) => r.name.endsWith('.wasm'));
      return {
        picture: at('velmora-first-picture'),
        runtime: at('velmora-runtime'),
        scores: at('velmora-scores-read'),
        asked: wasm ? wasm.startTime : NaN,
        wasm: wasm ? wasm.responseEnd : NaN
      };
    });
  } finally {
    await context.close();
  }
}
