// Offline and installable: the service worker's cache, a new build, the manifest's icons,
// and the page's own server.
import { appendFileSync, cpSync, readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { request as httpRequest } from 'node:http';
import { join } from 'node:path';
import {
  h,
  opts,
  work,
  nextScratch,
  assert,
  assertEqual,
  replay,
  differingPixels,
  test,
  ownServer
} from '../common.mjs';

const waitControlled = (page) => page.waitForFunction(
  () => navigator.serviceWorker.controller !== null, { timeout: 20000 });

test('with the server gone, a reload plays from the service worker\'s cache', async ({ browser }) => {
  const { server, url } = await ownServer();
  try {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    await waitControlled(page);
    server.close();
    // The network is truly gone: a file the worker does not keep cannot be fetched.
    assertEqual(await page.evaluate(() => fetch('not-kept.txt').then(() => 'fetched', () => 'failed')),
      'failed', 'fetch with the server stopped');
    await h.reload(page);
    await h.pressAt(page, 1, 113, 20);
    await h.settle(page, null);
    const expected = replay('R 113 20\n', { clock: 1 });
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
      'canvas pixels after a press offline');
  } finally {
    server.close();
  }
});

test('a new build replaces the kept files: the next load runs it whole', async ({ browser }) => {
  const { dir, server, url } = await ownServer();
  try {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    await waitControlled(page);
    await h.pressAt(page, 1, 113, 20);
    await h.settle(page, null);
    const cachesOf = () => page.evaluate(() => caches.keys());
    const first = await cachesOf();
    assertEqual(first.length, 1, `caches after the first visit: ${first}`);
    // A new build: one staged file changed, the page's folder made again from them.
    const stage = join(work, `stage-${nextScratch()}`);
    cpSync(join(opts.dist, '..', 'stage'), stage, { recursive: true });
    appendFileSync(join(stage, 'style.css'), '\n/* a later build */\n');
    execFileSync(process.execPath, [fileURLToPath(new URL('../../tools/finish-dist.mjs', import.meta.url)),
      stage, dir, fileURLToPath(new URL('../../page/service-worker.js', import.meta.url))], { stdio: 'ignore' });
    // One load learns of the new build and tells the player; the next one runs it, with
    // the game under way.
    await h.reload(page);
    await page.waitForFunction(() => /new version of VELMORA is ready/
      .test(document.getElementById('updatenote').textContent), { timeout: 20000 });
    await page.waitForFunction((old) => caches.keys().then((k) => k.length === 1 && k[0] !== old), { timeout: 20000, polling: 100 }, first[0]);
    server.close();
    await h.reload(page);
    const css = await page.evaluate(() =>
      fetch(document.querySelector('link[rel="stylesheet"]').href).then((r) => r.text()));
    assert(css.endsWith('/* a later build */\n'), 'the style sheet of the new build is served');
    assertEqual(await page.$eval('#updatenote', (e) => e.textContent), '', 'the note once it runs');
    assertEqual(differingPixels(await h.canvasRgb(page), replay('R 113 20\n', { clock: 1 }).picture, 1),
      0, 'the game under way in the new build');
  } finally {
    server.close();
  }
});

// A first visit downloads each file of the page once: the worker keeps what the page has
// loaded from the browser's cache, and fetches only what the page did not need.
test('a first visit downloads each file once, the service worker\'s copies included',
  async ({ browser }) => {
    const answers = [];
    const { dir, server, url } = await ownServer({
      onResponse: (path, status) => answers.push({ path, status })
    });
    try {
      const { page } = await h.openPage(browser, url, { clock: null });
      await waitControlled(page);
      const kept = await page.evaluate(async () => {
        const cache = await caches.open((await caches.keys())[0]);
        return (await cache.keys()).map((r) => new URL(r.url).pathname.slice(1)).sort();
      });
      const shipped = readFileSync(join(dir, 'service-worker.js'), 'utf8');
      const files = JSON.parse(/const Files = (\[[^\]]*\]);/.exec(shipped)[1]);
      assertEqual(kept, [...files].sort(), 'the files the worker keeps');
      const downloads = {};
      for (const { path, status } of answers) {
        const name = path === '/' ? 'index.html' : decodeURIComponent(path.slice(1));
        if (status === 200) downloads[name] = (downloads[name] ?? 0) + 1;
      }
      for (const name of [...files, 'service-worker.js']) {
        assertEqual(downloads[name] ?? 0, 1, `downloads of ${name} (answers: ${JSON.stringify(answers)})`);
      }
    } finally {
      server.close();
    }
  });

test('the manifest names the program\'s icon at 192 and 512 pixels', async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  const found = await page.evaluate(async () => {
    const link = document.querySelector('link[rel="manifest"]');
    const manifest = await (await fetch(link.href)).json();
    const pointer = Module._velmora_icon();
    const icon = Array.from(new Uint8Array(Module.HEAPU8.buffer, pointer, 32 * 32 * 4));
    return {
      name: manifest.name,
      display: manifest.display,
      icon,
      entries: manifest.icons.map((entry) => ({
        sizes: entry.sizes,
        src: new URL(entry.src, link.href).href
      }))
    };
  });
  found.icons = [];
  for (const entry of found.entries) {
    const image = await h.readImage(page, entry.src);
    const factor = image.width / 32;
    let differ = 0;
    for (let y = 0; y < image.height; ++y) {
      for (let x = 0; x < image.width; ++x) {
        const a = (y * image.width + x) * 3;
        const e = (Math.floor(y / factor) * 32 + Math.floor(x / factor)) * 4;
        if (image.rgb[a] !== found.icon[e] || image.rgb[a + 1] !== found.icon[e + 1] ||
          image.rgb[a + 2] !== found.icon[e + 2]) ++differ;
      }
    }
    found.icons.push({
      sizes: entry.sizes,
      size: `${image.width}x${image.height}`,
      differ,
      opaque: image.opaque
    });
  }
  assertEqual([found.name, found.display], ['VELMORA', 'standalone'], 'manifest name and display');
  assertEqual(found.icons, [{ sizes: '192x192', size: '192x192', differ: 0, opaque: true },
      { sizes: '512x512', size: '512x512', differ: 0, opaque: true }],
    'icons: sizes and pixels differing from the program\'s icon');
});

// ---- The server: only the folder's own files, and no request ends it ---------------------

// One GET with the path sent exactly as written (no client-side clean-up of "..").
function rawGet(base, path) {
  return new Promise((done, fail) => {
    const { hostname, port } = new URL(base);
    const request = httpRequest({ hostname, port, path, method: 'GET' }, (response) => {
      response.resume();
      response.on('end', () => done(response.statusCode));
    });
    request.on('error', fail);
    request.end();
  });
}

test('the server gives the folder\'s files only and survives malformed requests', async () => {
  const { server, url } = await h.startServer(opts.dist);
  try {
    const cases = [
      ['/', 200], [`/${h.shippedName(opts.dist, 'velmora.wasm')}`, 200],
      [`/${h.shippedName(opts.dist, 'style.css')}`, 200], ['/style.css', 404],
      ['/../CMakeLists.txt', 404], ['/%2e%2e/%2e%2e/CMakeLists.txt', 404],
      ['/..%2f..%2fCMakeLists.txt', 404], ['/nothing.js', 404], ['/%00.js', 404],
      ['/%', 400], ['/%E0%A4%A', 400],
    ];
    for (const [path, status] of cases) {
      assertEqual(await rawGet(url, path), status, `GET ${path}`);
    }
    assertEqual(await rawGet(url, '/index.html'), 200, 'GET /index.html after them');
  } finally {
    server.close();
  }
});
