// A start that fails says why, and with scripts off the page says that it needs them.
import { readFileSync, writeFileSync, rmSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { join } from 'node:path';
import { h, assert, assertEqual, test, ownServer } from '../common.mjs';

// Removes a file of the page's folder `dir` and its gzipped copy.
const remove = (dir, name) => {
  const file = join(dir, h.shippedName(dir, name));
  for (const f of [file, `${file}.gz`]) rmSync(f);
};

// Each case breaks the start in one way; the page must show the message of that kind (and
// what to do), and nothing of the window.
const brokenStarts = [
  {
    what: 'the page opened from the disk (file://)',
    kind: 'file',
    says: /file:\/\/.*Open the game from its web address/,
    open: async (page, { dir }) => page.goto(pathToFileURL(join(dir, 'index.html')).href)
  },
  {
    what: 'a browser without WebAssembly',
    kind: 'nowasm',
    says: /does not run WebAssembly/,
    open: async (page, { url }) => {
      await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      await page.goto(url);
    }
  },
  {
    what: 'velmora.wasm missing',
    kind: 'wasm',
    says: /velmora\.wasm.*Load the page again/,
    spoil: (dir) => remove(dir, 'velmora.wasm')
  },
  {
    what: 'velmora.wasm cut short',
    kind: 'wasm',
    says: /velmora\.wasm.*damaged/,
    spoil: (dir) => {
      const wasm = join(dir, h.shippedName(dir, 'velmora.wasm'));
      const bytes = readFileSync(wasm);
      writeFileSync(wasm, bytes.subarray(0, bytes.length >> 1));
      rmSync(`${wasm}.gz`);
    }
  },
  {
    what: 'velmora.js missing',
    kind: 'script',
    says: /velmora\.[0-9a-f]{16}\.js could not be loaded/,
    spoil: (dir) => remove(dir, 'velmora.js')
  },
  {
    what: 'one of the page\'s modules missing',
    kind: 'script',
    says: /could not be loaded.*Load the page again/s,
    spoil: (dir) => remove(dir, 'game.js')
  },
];

for (const c of brokenStarts) {
  test(`a start with ${c.what} says what happened and what to do`, async ({ browser }) => {
    const { dir, server, url } = await ownServer();
    try {
      if (c.spoil) c.spoil(dir);
      const context = await browser.createBrowserContext();
      const page = await h.newPageIn(context);
      await (c.open ?? ((p) => p.goto(url)))(page, { dir, url });
      await page.waitForFunction(() => document.body.dataset.startFailure !== undefined, { timeout: 20000 });
      const shown = await page.evaluate(() => ({
        kind: document.body.dataset.startFailure,
        text: document.getElementById('start-failure').innerText,
        visible: !document.getElementById('start-failure').hidden,
        window: getComputedStyle(document.getElementById('window')).display,
        ready: document.body.dataset.ready ?? null,
      }));
      assertEqual([shown.kind, shown.visible, shown.window, shown.ready], [c.kind, true, 'none', null],
        'kind, message shown, window hidden, not ready');
      assert(c.says.test(shown.text), `message: ${shown.text}`);
    } finally {
      server.close();
    }
  }, { only: c.only ?? null, why: c.why ?? '' });
}

// Chromium turns scripts off for one page; WebDriver BiDi cannot, so Firefox is started
// once more with them off in its preferences.
test('with scripts off the page says that it needs them', async ({ browser, url, engine }) => {
  const own = engine === 'firefox'
    ? await h.launch('firefox', { firefoxPrefs: { 'javascript.enabled': false } }) : null;
  try {
    const context = await (own ? own.browser : browser).createBrowserContext();
    const page = await h.newPageIn(context);
    if (!own) await page.setJavaScriptEnabled(false);
    await page.goto(url);
    const text = await page.$eval('body noscript', (e) => e.textContent);
    assert(/needs JavaScript, which is turned off/.test(text), `noscript text: ${text}`);
    // With scripts off the noscript content is laid out: the message is on the screen.
    const box = await page.$eval('body', (b) => b.innerText);
    assert(box.includes('VELMORA needs JavaScript'), `page text: ${box.slice(0, 200)}`);
    assertEqual(await page.evaluate(() => typeof window.velmoraStartFailure), 'undefined',
      'no script of the page ran');
    // Only the message: no empty window, no buttons that cannot work.
    assertEqual(await page.evaluate(() => Array.from(
        document.querySelectorAll('#window, #filebar, #filebar button'), (e) => e.checkVisibility())),
                [false, false, false], 'the window and the file buttons shown');
  } finally {
    await own?.close();
  }
});
