// Figures of the web page (not a test), in Debian's chromium and firefox-esr: the files'
// sizes raw and gzipped (and the .gz copies the folder ships), the first picture of a cold
// first visit, and one press with its repaint. Served on loopback twice: the cold visits as
// `make web-run` and any plain static server serve the page, the press with COOP/COEP so that
// performance.now() is fine-grained. (Those headers are a measuring device only: in Firefox a
// page that asks for them starts in a process of its own, about 100 ms more on a first visit.)
//
// usage: node bench/web/figures.mjs DIST_DIR [ENGINE...]
import { existsSync, readFileSync, readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import * as h from '../../web/tests/harness.mjs';
import { coldVisit } from './first_picture.mjs';
import { median, pressTimes, settle } from './press.mjs';

const [dist, ...asked] = process.argv.slice(2);
if (!dist) {
  console.error('usage: node bench/web/figures.mjs DIST_DIR [ENGINE...]');
  process.exit(2);
}
const engines = asked.length > 0 ? asked : h.Engines;
const targets = { chromium: 100, firefox: 150 };

const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KB';

console.log('VELMORA web figures');
const sizes = {};
const under = (folder, prefix = '') => readdirSync(join(dist, folder)).flatMap((name) =>
  statSync(join(dist, folder, name)).isDirectory() ? under(join(folder, name), `${prefix}${name}/`)
  : [`${prefix}${name}`]);
for (const file of under('').filter((f) => !f.endsWith('.gz')).sort()) {
  const bytes = readFileSync(join(dist, file));
  const shipped = join(dist, file + '.gz');
  sizes[file] = {
    raw: bytes.length,
    gzip: gzipSync(bytes, { level: 9 }).length,
    shipped: existsSync(shipped) ? readFileSync(shipped).length : null
  };
  console.log(`  ${file.padEnd(26)} ${kb(bytes.length).padStart(9)} raw  ` +
    `${kb(sizes[file].gzip).padStart(9)} gzipped` +
    (sizes[file].shipped === null ? '' : `  (.gz shipped: ${kb(sizes[file].shipped)})`));
}
const code = Object.entries(sizes)
  .filter(([file]) => /^velmora\.([0-9a-f]{16}\.)?(wasm|js)$/.test(file) || file.endsWith('.woff2'))
  .reduce((sum, [, s]) => sum + s.gzip, 0);
console.log(`  .wasm + .js + fonts gzipped: ${kb(code)} (target 100 KB)`);

const { server, url } = await h.startServer(dist);
const isolatedServer = await h.startServer(dist, { isolated: true });
try {
  for (const engine of engines) {
    const { browser, close } = await h.launch(engine);
    try {
      // Cold first visits (first_picture.mjs), the first of them left out.
      const loads = [];
      const stages = { asked: [], wasm: [], runtime: [], scores: [] };
      for (let i = 0; i < 21; ++i) {
        const marks = await coldVisit(browser, url);
        if (i === 0) continue; // the browser's own first start-up
        loads.push(marks.picture);
        stages.asked.push(marks.asked);
        stages.wasm.push(marks.wasm);
        stages.runtime.push(marks.runtime);
        stages.scores.push(marks.scores);
      }

      // One press with its repaint (press.mjs).
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.goto(`${isolatedServer.url}?clock=1`);
      await h.waitReady(page);
      const isolated = await page.evaluate(() => crossOriginIsolated);
      await settle(page);
      const perPress = await pressTimes(page);
      await context.close();

      console.log(`  ${engine}:`);
      console.log(`    first picture, cold first visit (served plain): median ${median(loads).toFixed(1)} ms of ` +
        `${loads.length} (min ${Math.min(...loads).toFixed(1)}, max ` +
        `${Math.max(...loads).toFixed(1)}; target ${targets[engine]} ms)`);
      console.log(`      on the way: .wasm asked for ${median(stages.asked).toFixed(1)} ms,` +
        ` fetched ${median(stages.wasm).toFixed(1)} ms,` +
        ` runtime ready ${median(stages.runtime).toFixed(1)} ms (medians)`);
      // The stored scores are read after the first picture; the page takes input from then.
      console.log(`      then: scores read from IndexedDB and input taken ` +
        `${median(stages.scores).toFixed(1)} ms (median)`);
      console.log(`    press with repaint: median ${(median(perPress) * 1000).toFixed(0)} us` +
        ` (20 runs of 100; target 200 us; cross-origin isolated: ${isolated})`);
    } finally {
      await close();
    }
  }
} finally {
  server.close();
  isolatedServer.server.close();
}
