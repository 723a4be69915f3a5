// Figures of the web page (not a test): .wasm and .js sizes raw and gzipped, page load to
// the first picture, and one press with its repaint (median of 1000), in Debian's
// chromium, served on loopback with COOP/COEP so that performance.now() is fine-grained.
//
// usage: node bench/web/figures.mjs DIST_DIR
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import * as h from '../../web/tests/harness.mjs';

const dist = process.argv[2];
if (!dist) {
  console.error('usage: node bench/web/figures.mjs DIST_DIR');
  process.exit(2);
}

const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

const sizes = {};
// Every file of the folder: the game, its runtime, the page's modules, HTML and style.
for (const file of readdirSync(dist).filter((f) => /\.(wasm|js|html|css)$/.test(f))) {
  const bytes = readFileSync(join(dist, file));
  sizes[file] = { raw: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
}

const { browser, close } = await h.launch();
const { server, url } = await h.startServer(dist, { isolated: true });
try {
  // Load to first picture: from navigation start to the first paint of the picture into
  // the canvas, in a running browser; every load fetches every file anew (no-store).
  const loads = [];
  const stages = { wasm: [], runtime: [], scores: [] };
  const loader = await (await browser.createBrowserContext()).newPage();
  await loader.goto(`${url}?clock=1`);
  await h.waitReady(loader);
  for (let i = 0; i < 30; ++i) {
    const page = loader;
    await h.reload(page);
    const marks = await page.evaluate(() => {
      const at = (name) => performance.getEntriesByType('mark').find((m) => m.name === name)?.startTime;
      const wasm = performance.getEntriesByType('resource').find((r) => r.name.endsWith('.wasm'));
      return { picture: at('velmora-first-picture'), runtime: at('velmora-runtime'),
               scores: at('velmora-scores-read'), wasm: wasm ? wasm.responseEnd : NaN };
    });
    loads.push(marks.picture);
    stages.wasm.push(marks.wasm);
    stages.runtime.push(marks.runtime);
    stages.scores.push(marks.scores);
  }

  // One press with its repaint: a right press on a tile, as a real pointer event, handled
  // and painted inside the event.
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.goto(`${url}?clock=1`);
  await h.waitReady(page);
  const isolated = await page.evaluate(() => crossOriginIsolated);
  const presses = await page.evaluate(() => {
    const canvas = document.getElementById('picture');
    const box = canvas.getBoundingClientRect();
    const times = [];
    for (let i = 0; i < 1000; ++i) {
      // Cells (3, 0) to (7, 0) in turn; a full board starts a new game as in play.
      const x = box.left + 113 + 31 * (i % 5);
      const y = box.top + 20;
      const event = new PointerEvent('pointerdown', { button: 2, clientX: x, clientY: y,
                                                      pointerType: 'mouse', bubbles: true });
      const start = performance.now();
      canvas.dispatchEvent(event);
      times.push(performance.now() - start);
    }
    return times;
  });
  await context.close();

  console.log('VELMORA web figures');
  for (const [file, s] of Object.entries(sizes)) {
    console.log(`  ${file.padEnd(16)} ${kb(s.raw).padStart(9)} raw  ${kb(s.gzip).padStart(9)} gzipped`);
  }
  const code = sizes['velmora.wasm'].gzip + sizes['velmora.js'].gzip;
  console.log(`  .wasm + .js gzipped: ${kb(code)} (target 100 KB)`);
  console.log(`  load to first picture: median ${median(loads).toFixed(1)} ms of ${loads.length}` +
              ` (min ${Math.min(...loads).toFixed(1)}, max ${Math.max(...loads).toFixed(1)}; target 100 ms)`);
  console.log(`    of which: .wasm fetched ${median(stages.wasm).toFixed(1)} ms,` +
              ` runtime ready ${median(stages.runtime).toFixed(1)} ms,` +
              ` scores read from IndexedDB ${median(stages.scores).toFixed(1)} ms (medians)`);
  console.log(`  press with repaint: median ${(median(presses) * 1000).toFixed(0)} us of 1000` +
              ` (target 200 us; cross-origin isolated: ${isolated})`);
} finally {
  server.close();
  await close();
}
