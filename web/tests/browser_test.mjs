// The web page in real browsers: one area of cases (areas/NAME.mjs), each case in chromium
// and in firefox-esr. Ends with "N passed, N failed".
//
// usage: node browser_test.mjs --area NAME --dist DIR --replay TOOL --desktop PROGRAM --golden DIR
// VELMORA_WEB_TEST_ENGINES=chromium,firefox chooses the engines, VELMORA_WEB_TEST_FILTER=TEXT
// the cases whose name holds TEXT, VELMORA_WEB_TEST_JOBS=N how many pages run at once.
import { readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';

import { h, opts, tests, work } from './common.mjs';

const fail = (message) => {
  console.log(`FAIL ${message}`);
  console.log('0 passed, 1 failed');
  process.exit(1);
};

// The page's folder holds its own files and what the build adds to them.
const pageFiles = readFileSync(new URL('../page/files.txt', import.meta.url), 'utf8')
  .split('\n').filter((line) => line && !line.startsWith('#'));
for (const file of [...pageFiles, 'velmora.js', 'velmora.wasm', 'service-worker.js']) {
  try {
    h.shippedName(opts.dist, file);
  } catch {
    fail(`the page is not built: ${join(opts.dist, file)} is missing (make web)`);
  }
}

try {
  await import(`./areas/${opts.area}.mjs`);
} catch (error) {
  fail(`the area ${opts.area} cannot be read: ${error.stack}`);
}
if (tests.length === 0) fail(`the area ${opts.area} has no cases`);

// Every case runs in each engine, with a browser of its own per engine; a browser that is
// missing or does not start fails the run.
const engines = (process.env.VELMORA_WEB_TEST_ENGINES || h.Engines.join(',')).split(',');
const { server, url } = await h.startServer(opts.dist);
let passed = 0;
let failed = 0;
const only = process.env.VELMORA_WEB_TEST_FILTER;
// A few pages at once, each in a browser context of its own.
const jobs = Math.max(1, Number(process.env.VELMORA_WEB_TEST_JOBS) || 3);
try {
  for (const engine of engines) {
    let browser;
    let close;
    try {
      ({ browser, close } = await h.launch(engine));
    } catch (error) {
      ++failed;
      console.log(`FAIL [${engine}] the browser could not be started: ${error.message}`);
      continue;
    }
    const queue = tests.filter((t) => !only || t.name.includes(only));
    async function worker() {
      for (let t = queue.shift(); t; t = queue.shift()) {
        const name = `[${engine}] ${t.name}`;
        if (t.engines && !t.engines.includes(engine)) {
          console.log(`skip ${name}: ${t.why}`);
          continue;
        }
        const started = Date.now();
        const opened = [];
        const track = {
          browser: {
            createBrowserContext: async () => {
              const context = await h.newContext(browser);
              opened.push(context);
              return context;
            }
          },
          url,
          engine,
          dist: opts.dist
        };
        try {
          await t.body(track);
          ++passed;
          console.log(`ok   ${name} (${Date.now() - started} ms)`);
        } catch (error) {
          ++failed;
          console.log(`FAIL ${name}: ${error.message}`);
        }
        for (const c of opened) await c.close().catch(() => {});
      }
    }
    try {
      await Promise.all(Array.from({ length: jobs }, worker));
    } finally {
      await close();
    }
  }
} finally {
  server.close();
  rmSync(work, { recursive: true, force: true });
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed === 0 && passed > 0 ? 0 : 1);
