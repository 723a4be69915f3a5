// The web page in real browsers, each case in chromium and in firefox-esr: pictures against
// the replay tool, scores in IndexedDB, menus, dialogs, the statistics box and keyboard play.
// Ends with "N passed, N failed".
//
// usage: node browser_test.mjs --dist DIR --replay TOOL --golden DIR
import { appendFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, writeFileSync,
         rmSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { request as httpRequest } from 'node:http';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

let h;
try {
  h = await import('./harness.mjs');
} catch (error) {
  console.log(`FAIL the browser tests cannot run: ${error.message}`);
  console.log('(scripts/install-web-test-deps.sh installs puppeteer-core as locked in web/tests)');
  console.log('0 passed, 1 failed');
  process.exit(1);
}

function options() {
  const args = process.argv.slice(2);
  const out = {};
  for (let i = 0; i < args.length; i += 2) out[args[i].replace(/^--/, '')] = args[i + 1];
  for (const key of ['dist', 'replay', 'golden']) {
    if (!out[key]) {
      console.error('usage: node browser_test.mjs --dist DIR --replay TOOL --golden DIR');
      process.exit(2);
    }
  }
  return out;
}

const opts = options();
for (const file of ['index.html', 'velmora.js', 'velmora.wasm', 'velmora-page.js', 'style.css',
                    'service-worker.js', 'velmora.webmanifest']) {
  try {
    readFileSync(join(opts.dist, file));
  } catch {
    console.log(`FAIL the page is not built: ${join(opts.dist, file)} is missing (make web)`);
    console.log('0 passed, 1 failed');
    process.exit(1);
  }
}
const work = mkdtempSync(join(tmpdir(), 'velmora-web-test-'));
let scratch = 0;

function assert(condition, message) {
  if (!condition) throw new Error(message);
}

function assertEqual(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// Runs the replay tool on `script` (text); returns its picture, state and scores file.
function replay(script, { clock = 0, startScores = null } = {}) {
  const dir = join(work, `replay-${++scratch}`);
  rmSync(dir, { recursive: true, force: true });
  const fs = { script: join(dir, 'script.replay'), ppm: join(dir, 'picture.ppm'),
               state: join(dir, 'state.json'), scores: join(dir, 'velmora.dat') };
  mkdirSync(dir, { recursive: true });
  writeFileSync(fs.script, script);
  const args = ['--clock', String(clock), '--picture', fs.ppm, '--state', fs.state];
  if (startScores !== null) {
    if (startScores.length > 0) writeFileSync(fs.scores, startScores);
    args.push('--scores', fs.scores);
  }
  h.runTool(opts.replay, [...args, fs.script]);
  let scores = null;
  try {
    scores = readFileSync(fs.scores);
  } catch {
    // the run saved nothing
  }
  return { picture: h.readPpm(readFileSync(fs.ppm)), state: readState(fs.state), scores };
}

// Windows-1252 at 0x80..0x9F; the rest of the bytes above 0x7F read as Latin-1.
const Windows1252High = [
  0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039,
  0x0152, 0x8D, 0x017D, 0x8F, 0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178];

// The replay tool's state, with names as the program shows them: the tool writes a byte
// that is not valid UTF-8 as \u00XX, and the program shows such a byte as Windows-1252.
// Scores as the top ten shows them: the low 16 bits, signed.
function readState(path) {
  const raw = readFileSync(path, 'utf8').replace(/\\u00([89a-fA-F][0-9a-fA-F])/g, (m, hex) => {
    const byte = parseInt(hex, 16);
    const c = byte < 0xA0 ? Windows1252High[byte - 0x80] : byte;
    return '\\u' + c.toString(16).padStart(4, '0');
  });
  const state = JSON.parse(raw);
  for (const entry of state.HighScoreTable) {
    const low = entry.score & 0xFFFF;
    entry.shown = String(low > 0x7FFF ? low - 0x10000 : low);
  }
  return state;
}

// Counts the pixels of `actual` (width x height RGB) that differ from `expected` (320 x 320)
// scaled up by `scale`, leaving out the rectangle `skip` (device pixels) when given.
function differingPixels(actual, expected, scale, skip = null) {
  assertEqual([actual.width, actual.height], [320 * scale, 320 * scale], 'picture size');
  let differ = 0;
  for (let y = 0; y < actual.height; ++y) {
    for (let x = 0; x < actual.width; ++x) {
      if (skip && x >= skip.x0 && x < skip.x1 && y >= skip.y0 && y < skip.y1) continue;
      const a = (y * actual.width + x) * 3;
      const e = (Math.floor(y / scale) * 320 + Math.floor(x / scale)) * 3;
      if (actual.rgb[a] !== expected.rgb[e] || actual.rgb[a + 1] !== expected.rgb[e + 1] ||
          actual.rgb[a + 2] !== expected.rgb[e + 2]) {
        ++differ;
      }
    }
  }
  return differ;
}

// A PNG screenshot decoded by the browser itself: the whole of it; with `part` a number,
// the part x part device pixels where the picture stands; with `part` [x, y, width,
// height], that rectangle. As `extra`, the status line's box relative to the picture; both
// at `ratio` device pixels per CSS pixel.
function decodedShot(page, png, ratio, part = null) {
  return h.readPixels(page, async ([data, ratio, part]) => {
    const image = new Image();
    image.src = 'data:image/png;base64,' + data;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.naturalWidth;
    c.height = image.naturalHeight;
    const context = c.getContext('2d');
    context.drawImage(image, 0, 0);
    const at = document.getElementById('picture').getBoundingClientRect();
    const s = document.getElementById('status').getBoundingClientRect();
    const [x, y, width, height] =
        part === null ? [0, 0, c.width, c.height]
        : Array.isArray(part) ? part
        : [Math.round(at.left * ratio), Math.round(at.top * ratio), part, part];
    return { width, height, data: context.getImageData(x, y, width, height).data,
             extra: { x0: (s.left - at.left) * ratio, y0: (s.top - at.top) * ratio,
                      x1: (s.right - at.left) * ratio, y1: (s.bottom - at.top) * ratio } };
  }, [png, ratio, part]);
}

// A screenshot of the canvas, and the status line's box in device pixels of that shot.
async function screenshotRgb(page, scale) {
  const canvas = await page.$('#picture');
  const shot = await decodedShot(page, await canvas.screenshot({ encoding: 'base64' }), 1);
  const box = shot.extra;
  const skip = { x0: Math.floor(box.x0 * scale), y0: Math.floor(box.y0 * scale),
                 x1: Math.ceil(box.x1 * scale), y1: Math.ceil(box.y1 * scale) };
  return { shot, skip };
}

// Every golden replay script with its clock and whether it keeps a scores file, as the
// golden tests run them.
function goldenScripts() {
  const cmake = readFileSync(join(opts.golden, 'CMakeLists.txt'), 'utf8');
  const list = [];
  for (const m of cmake.matchAll(/^velmora_golden\((\w+)([^)]*)\)/gm)) {
    const clock = /--clock (\d+)/.exec(m[2]);
    list.push({ name: m[1], clock: clock ? Number(clock[1]) : 0, scores: /\bSCORES\b/.test(m[2]) });
  }
  const files = readdirSync(opts.golden).filter((f) => f.endsWith('.replay')).map((f) => f.slice(0, -7));
  for (const f of files) assert(list.some((g) => g.name === f), `golden script ${f} is not run`);
  assert(list.length > 0, 'no golden scripts found');
  return list;
}

function startFile(name) {
  try {
    return readFileSync(join(opts.golden, `${name}.start.dat`));
  } catch {
    return Buffer.alloc(0);
  }
}

const tests = [];
// A case runs in every engine unless `only` names the engines it holds for and `why` says
// why the others cannot run it.
const test = (name, body, { only = null, why = '' } = {}) => tests.push({ name, body, engines: only, why });

// ---- Pictures: every golden script, at device scale 1 (canvas) and 2 (screenshot) ------

for (const golden of goldenScripts()) {
  for (const scale of [1, 2]) {
    test(`golden ${golden.name} at device scale ${scale}`, async ({ browser, url }) => {
      const script = h.playableScript(readFileSync(join(opts.golden, `${golden.name}.replay`), 'utf8'));
      const start = golden.scores ? startFile(golden.name) : null;
      const expected = replay(script, { clock: golden.clock, startScores: start });
      const { page, errors } = await h.openPage(browser, url, { clock: golden.clock, scale });
      if (start !== null && start.length > 0) {
        await h.storeScores(page, start);
        await h.reload(page);
      }
      await h.playScript(page, script);
      const canvas = await h.canvasRgb(page);
      assertEqual(differingPixels(canvas, expected.picture, scale), 0, 'canvas pixels differing');
      if (scale === 2) {
        const { shot, skip } = await screenshotRgb(page, scale);
        assertEqual(differingPixels(shot, expected.picture, scale, skip), 0,
                    'screenshot pixels differing outside the status line');
      }
      if (golden.scores) {
        assertEqual((await h.storedScores(page))?.toString('latin1') ?? null,
                    expected.scores?.toString('latin1') ?? null, 'stored scores file');
      }
      assertEqual(errors, [], 'page errors');
    });
  }
}

// ---- Touch: a tap is a left press, a long press a right press ---------------------------

test('touch tap and long press play like left and right presses', async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  const box = await (await page.$('#picture')).boundingBox();
  const at = (x, y) => [box.x + x + 0.5, box.y + y + 0.5];
  // A right press that turns a tile, then a left press that selects another: each one
  // changes the picture, so a gesture that did nothing or the wrong press shows.
  const before = await h.canvasRgb(page);
  await page.touchscreen.touchStart(...at(113, 20));
  await new Promise((done) => setTimeout(done, 700));
  // The finger stays down until the long press has shown: under load a browser may take
  // the touch in later than it was sent.
  for (let i = 0; i < 100 && (await h.canvasRgb(page)).rgb.equals(before.rgb); ++i) {
    await new Promise((done) => setTimeout(done, 50));
  }
  await page.touchscreen.touchEnd();
  await h.settle(page, null);
  await page.touchscreen.tap(...at(175, 20));
  await h.settle(page, null);
  const expected = replay('R 113 20\nL 175 20\n', { clock: 1 }).picture;
  for (const other of ['', 'R 113 20\n', 'L 175 20\n', 'L 113 20\nL 175 20\n']) {
    assert(differingPixels(expected, replay(other, { clock: 1 }).picture, 1) > 0,
           `the presses show apart from ${JSON.stringify(other)}`);
  }
  assertEqual(differingPixels(await h.canvasRgb(page), expected, 1), 0, 'canvas pixels differing');
});

// ---- A scored game: name dialog, Ten top, the stored file after a reload ---------------

// Plays `script`, a game that ends with a score, on a page with no stored scores (clock
// 35): the name is asked, then Ten top shows. Gives the replay's outcome, the page and the
// dialogs it showed.
async function playScoredGame(browser, url, script) {
  const expected = replay(script, { clock: 35, startScores: Buffer.alloc(0) });
  const { page } = await h.openPage(browser, url, { clock: 35 });
  const dialogs = await h.playScript(page, script);
  assertEqual(dialogs.map((d) => d.dialog), ['dialog-exmpdlg', 'dialog-tentop'], 'dialogs');
  return { expected, page, dialogs };
}

async function assertStoredScores(page, expected, what) {
  assertEqual((await h.storedScores(page)).toString('latin1'), expected.scores.toString('latin1'), what);
}

test('a scored game asks the name, shows it in Ten top and keeps it after a reload',
     async ({ browser, url }) => {
  const script = readFileSync(join(opts.golden, 'high_score.replay'), 'utf8');
  const { expected, page, dialogs } = await playScoredGame(browser, url, script);
  assertEqual(dialogs[0].texts, ['Congratulations !', 'Anonimus', 'Enter Your name :', 'OK'],
              'name-entry dialog');
  const table = expected.state.HighScoreTable;
  const top = dialogs[1].texts;
  assertEqual(top.slice(0, 3), [' N     Name           Score', 'Current level : ', 'Beginner'],
              'top-ten header');
  assertEqual(top.slice(13, 23), table.slice(0, 10).map((e) => e.name), 'top-ten names');
  assertEqual(top.slice(23, 33), table.slice(0, 10).map((e) => e.shown), 'top-ten scores');
  assert(top.slice(13, 23).includes(expected.state.PlayerName), 'the typed name is in the table');
  await h.reload(page);
  await assertStoredScores(page, expected, 'stored file after reload');
  await h.chooseByMouse(page, 'File', 'Ten top');
  const again = await h.settle(page, null);
  assertEqual(again[0].texts.slice(13, 23), top.slice(13, 23), 'Ten top after reload');
});

test('a board filling up in a press asks the name from inside that press', async ({ browser, url }) => {
  // Four points, then right presses over every cell until the board is full.
  let script = readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8') + '\nNAME Press Filled\n';
  for (let round = 0; round < 4; ++round) {
    for (let c = 0; c < 10; ++c) {
      for (let r = 0; r < 9; ++r) script += `R ${31 * c + 20} ${31 * r + 20}\n`;
    }
  }
  const { expected, page } = await playScoredGame(browser, url, script);
  assertEqual(expected.state.finishedGames, [4], 'the replay ends one game of 4 points');
  assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0, 'canvas pixels differing');
  await assertStoredScores(page, expected, 'stored file');
});

test('the window is repainted when the name dialog ends, behind Ten top', async ({ browser, url }) => {
  // The score of 4 is offered by Restart; the new game is drawn before the name is asked.
  const played = readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8');
  const expected = replay(`${played}\nRESTART\n`, { clock: 35 });
  const { page } = await h.openPage(browser, url, { clock: 35 });
  await h.playScript(page, played);
  await h.chooseByKeys(page, 'f', 'r');
  await page.waitForSelector('#dialog-exmpdlg');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#dialog-tentop');
  assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
              'canvas pixels differing behind Ten top');
  await page.keyboard.press('Enter');
  await h.settle(page, null);
});

// A level switch sets the level first, then the new game offers the score to that
// level's table: the name dialog pauses inside the switch.
for (const level of ['EXPERT', 'BEGINNER']) {
  test(`a scored game left by ${level} asks the name inside the switch`, async ({ browser, url }) => {
    const script = readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8') +
                   `\nNAME Lev ${level}\n${level}\n`;
    const { expected, page, dialogs } = await playScoredGame(browser, url, script);
    const shown = level === 'EXPERT' ? 'Expert' : 'Beginner';
    const block = expected.state.HighScoreTable.slice(shown === 'Expert' ? 10 : 0).slice(0, 10);
    assertEqual(dialogs[1].texts[2], shown, 'Ten top level');
    assertEqual(dialogs[1].texts.slice(13, 23), block.map((e) => e.name), 'Ten top names');
    assert(block.some((e) => e.name === `Lev ${level}`), 'the name is in the level\'s block');
    await assertStoredScores(page, expected, 'stored file');
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
                'canvas pixels differing');
  });
}

// ---- Offline and installable -------------------------------------------------------------

// A copy of the built folder, served on a server of its own that a case may stop.
async function ownServer() {
  const dir = join(work, `dist-${++scratch}`);
  cpSync(opts.dist, dir, { recursive: true });
  const { server, url } = await h.startServer(dir);
  return { dir, server, url };
}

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
    const cachesOf = () => page.evaluate(() => caches.keys());
    const first = await cachesOf();
    assertEqual(first.length, 1, `caches after the first visit: ${first}`);
    // A new build: one file changed, the folder finished again.
    appendFileSync(join(dir, 'style.css'), '\n/* a later build */\n');
    execFileSync(process.execPath, [fileURLToPath(new URL('../tools/finish-dist.mjs', import.meta.url)),
      dir, fileURLToPath(new URL('../page/service-worker.js', import.meta.url))], { stdio: 'ignore' });
    await h.reload(page);
    await page.waitForFunction((old) => caches.keys().then((k) => k.length === 1 && k[0] !== old),
                               { timeout: 20000, polling: 100 }, first[0]);
    server.close();
    await h.reload(page);
    const css = await page.evaluate(() => fetch('style.css').then((r) => r.text()));
    assert(css.endsWith('/* a later build */\n'), 'the style sheet of the new build is served');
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
    const icon = new Uint8Array(Module.HEAPU8.buffer, pointer, 32 * 32 * 4);
    const result = { name: manifest.name, display: manifest.display, icons: [] };
    for (const entry of manifest.icons) {
      const image = new Image();
      image.src = new URL(entry.src, link.href).href;
      await image.decode();
      const c = document.createElement('canvas');
      c.width = image.naturalWidth;
      c.height = image.naturalHeight;
      const context = c.getContext('2d');
      context.drawImage(image, 0, 0);
      const data = context.getImageData(0, 0, c.width, c.height).data;
      const factor = c.width / 32;
      let differ = 0;
      for (let y = 0; y < c.height; ++y) {
        for (let x = 0; x < c.width; ++x) {
          const a = (y * c.width + x) * 4;
          const e = (Math.floor(y / factor) * 32 + Math.floor(x / factor)) * 4;
          if (data[a] !== icon[e] || data[a + 1] !== icon[e + 1] || data[a + 2] !== icon[e + 2] ||
              data[a + 3] !== 255) ++differ;
        }
      }
      result.icons.push({ sizes: entry.sizes, size: `${c.width}x${c.height}`, differ });
    }
    return result;
  });
  assertEqual([found.name, found.display], ['VELMORA', 'standalone'], 'manifest name and display');
  assertEqual(found.icons, [{ sizes: '192x192', size: '192x192', differ: 0 },
                            { sizes: '512x512', size: '512x512', differ: 0 }],
              'icons: sizes and pixels differing from the program\'s icon');
});

// ---- Faults a player met on the page, one case each ------------------------------------

// A touch cancelled by the browser, through chromium's own touch input (the other engines'
// drivers cannot cancel a touch).
async function cancelledTouch(page, [x0, y0], [x1, y1]) {
  const session = await page.createCDPSession();
  const send = (type, points) => session.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([x, y]) => ({ x, y, id: 0 })) });
  await send('touchStart', [[x0, y0]]);
  await send('touchMove', [[x1, y1]]);
  await send('touchCancel', []);
  await session.detach();
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

async function boxOf(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
             height: r.height };
  });
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// Opens the statistics box, then drags its caption by `dx`, `dy` with `drag(from, to)`.
async function dragStatistics(page, drag, dx, dy) {
  const before = await boxOf(page, '#statistic');
  const from = [before.left + 30, before.top + 6];
  await drag(from, [from[0] + dx, from[1] + dy]);
  const after = await boxOf(page, '#statistic');
  return [Math.round(after.left - before.left), Math.round(after.top - before.top)];
}

const mouseDrag = (page) => async ([x0, y0], [x1, y1]) => {
  await page.mouse.move(x0, y0);
  await page.mouse.down();
  await page.mouse.move((x0 + x1) / 2, (y0 + y1) / 2);
  await page.mouse.move(x1, y1);
  await page.mouse.up();
};

const touchDrag = (page) => async ([x0, y0], [x1, y1]) => {
  const finger = await page.touchscreen.touchStart(x0, y0);
  await finger.move((x0 + x1) / 2, (y0 + y1) / 2);
  await finger.move(x1, y1);
  await finger.end();
};

const scoredGame = () => readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8');

const pageFaults = [
  { fault: 'File, Exit leaves nothing of the window, and Play again starts afresh',
    run: async (page) => {
      await h.chooseByMouse(page, 'Options', 'Colors');
      await h.pressAt(page, 1, 113, 20);
      await h.settle(page, null);
      await h.chooseByMouse(page, 'Options', 'Statistic');
      await h.chooseByMouse(page, 'File', 'Exit');
      for (const part of ['#window', '#picture', '.menubar', '#filebar', '#statistic']) {
        assertEqual(await page.$eval(part, (e) => e.checkVisibility()), false, `${part} visible`);
      }
      const again = await page.$('#play-again');
      assert(again && await again.evaluate((e) => e.checkVisibility()), 'Play again is shown');
      // Keys and clicks where the window was do nothing once it has ended.
      await page.mouse.click(120, 80);
      await page.click('#play-again');
      await page.waitForFunction(() => document.getElementById('window').checkVisibility());
      await h.settle(page, null);
      assertEqual(differingPixels(await h.canvasRgb(page), replay('', { clock: 1 }).picture, 1), 0,
                  'picture of a fresh game');
      assertEqual(await marksShown(page), ['Colors', 'Beginner'], 'marks of a fresh start');
      assertEqual(await h.status(page), line(0, 'Beginner'), 'status line');
      assertEqual(await page.$eval('#ended', (e) => e.checkVisibility()), false, 'the end note');
      await h.pressAt(page, 1, 113, 20);
      await h.settle(page, null);
      assertEqual(differingPixels(await h.canvasRgb(page), replay('R 113 20\n', { clock: 1 }).picture, 1),
                  0, 'a press in the fresh game');
    } },
  { fault: 'a second finger cancels the first finger\'s tap and long press',
    run: async (page) => {
      const start = await h.canvasRgb(page);
      const box = await (await page.$('#picture')).boundingBox();
      const at = (x, y) => [box.x + x + 0.5, box.y + y + 0.5];
      // Both fingers on tiles: a tap of either one, or a long press, would change the picture.
      const gestures = [
        { name: 'quick two-finger tap', hold: 50, lift: ['first', 'second'] },
        { name: 'two fingers held past a long press', hold: 800, lift: ['second', 'first'] },
        { name: 'second finger lifted first, then the first held on', hold: 50,
          lift: ['second', 'wait', 'first'] },
      ];
      for (const g of gestures) {
        const down = { first: await page.touchscreen.touchStart(...at(113, 20)) };
        down.second = await page.touchscreen.touchStart(...at(175, 20));
        await sleep(g.hold);
        for (const step of g.lift) {
          if (step === 'wait') await sleep(700);
          else await down[step].end();
        }
        await h.settle(page, null);
        assertEqual((await h.canvasRgb(page)).rgb.equals(start.rgb), true, `picture after ${g.name}`);
      }
      // One finger alone still presses.
      await page.touchscreen.tap(...at(175, 20));
      await h.settle(page, null);
      assertEqual(differingPixels(await h.canvasRgb(page), replay('L 175 20\n', { clock: 1 }).picture, 1),
                  0, 'a tap after the gestures');
    } },
  { fault: 'the statistics box opens beside the window as the desktop\'s, and drags by mouse and touch',
    run: async (page) => {
      await h.chooseByMouse(page, 'Options', 'Statistic');
      const win = await boxOf(page, '#window');
      const box = await boxOf(page, '#statistic');
      assertEqual([box.left - win.left, box.top - win.top], [325, 0], 'the box\'s corner from the window\'s');
      assertEqual(await dragStatistics(page, mouseDrag(page), 40, 30), [40, 30], 'moved by mouse');
      assertEqual(await dragStatistics(page, touchDrag(page), -25, 45), [-25, 45], 'moved by touch');
    } },
  { fault: 'a drag of the statistics box that the browser cancels leaves nothing behind',
    only: ['chromium'], why: 'only chromium\'s driver cancels a touch',
    run: async (page) => {
      await h.chooseByMouse(page, 'Options', 'Statistic');
      const before = await boxOf(page, '#statistic');
      await cancelledTouch(page, [before.left + 30, before.top + 6], [before.left + 50, before.top + 16]);
      const cancelled = await boxOf(page, '#statistic');
      // Later moves of the mouse, no button held, do not carry the box along.
      await page.mouse.move(before.left + 5, before.top + 200);
      await page.mouse.move(before.left + 15, before.top + 250);
      assertEqual(await boxOf(page, '#statistic'), cancelled, 'the box after moves past a cancelled drag');
    } },
  { fault: 'the statistics box stays usable while a dialog is open',
    run: async (page) => {
      await h.chooseByMouse(page, 'Options', 'Statistic');
      await h.chooseByMouse(page, 'File', 'About');
      await page.waitForSelector('#dialog-about');
      assertEqual(await dragStatistics(page, mouseDrag(page), 30, 40), [30, 40], 'moved by mouse');
      await page.click('#statistic .close');
      assertEqual(await page.$eval('#statistic', (e) => e.hidden), true, 'closed by its close box');
      assertEqual(await h.openDialog(page), 'dialog-about', 'About still open');
      await page.keyboard.press('Enter');
      await h.settle(page, null);
    } },
  { fault: 'on a phone the statistics box opens inside the screen and off the board',
    viewport: { width: 390, height: 844 },
    run: async (page) => {
      await h.chooseByMouse(page, 'Options', 'Statistic');
      const box = await boxOf(page, '#statistic');
      const view = await page.evaluate(() => [document.documentElement.clientWidth, innerHeight]);
      assert(box.left >= 0 && box.top >= 0 && box.right <= view[0] && box.bottom <= view[1],
             `the box ${JSON.stringify(box)} is inside the viewport ${view}`);
      assert(!overlaps(box, await boxOf(page, '#picture')), 'the box leaves the board free');
    } },
  { fault: 'a held Enter that ends the game does not answer the name dialog',
    clock: 35,
    run: async (page) => {
      await h.playScript(page, scoredGame());
      await h.chooseByKeys(page, 'f', null);
      await page.keyboard.press('ArrowDown');
      // Restart is highlighted; Enter held down chooses it and keeps repeating.
      await page.keyboard.down('Enter');
      await page.waitForSelector('#dialog-exmpdlg');
      for (let k = 0; k < 5; ++k) await page.keyboard.down('Enter');
      await page.keyboard.up('Enter');
      assertEqual(await h.openDialog(page), 'dialog-exmpdlg', 'the name dialog after the repeats');
      await page.keyboard.type('Held');
      await page.keyboard.press('Enter');
      const [top] = await h.settle(page, null);
      assert(top.texts.slice(13, 23).includes('Held'), `Ten top holds the typed name: ${top.texts}`);
      assert(!top.texts.slice(13, 23).includes('Anonimus'), 'no Anonimus stored');
    } },
];

// The dialogs as the desktop's: the client area's size and its corner from the window's
// client area, in pixels of the desktop's font (8 by 15, so 2 pixels across per dialog unit
// and 15/8 down).
const dialogCases = [
  { name: 'About', id: 'dialog-about', open: (p) => h.chooseByKeys(p, 'f', 'a'), size: [150, 141], at: [60, 75] },
  { name: 'Help', id: 'dialog-help', open: (p) => h.chooseByKeys(p, 'h', null), size: [300, 188], at: [-8, 47] },
  { name: 'Ten top', id: 'dialog-tentop', open: (p) => h.chooseByKeys(p, 'f', 't'), size: [150, 272], at: [70, 9] },
  { name: 'the name entry', id: 'dialog-exmpdlg', size: [278, 141], at: [20, 128],
    open: async (p) => {
      await h.playScript(p, scoredGame());
      await h.chooseByKeys(p, 'f', 'r');
    } },
];
for (const d of dialogCases) {
  pageFaults.push({
    fault: `${d.name} has the desktop's size and place`, clock: 35,
    run: async (page) => {
      await d.open(page);
      await page.waitForSelector(`#${d.id}`);
      const client = await boxOf(page, '#client');
      const body = await boxOf(page, `#${d.id} .body`);
      assertEqual([body.width, body.height], d.size, 'client area size');
      assertEqual([body.left - client.left, body.top - client.top], d.at, 'client area corner');
    } });
}

// Ten top cuts each text off at its box, as the desktop's does: a long name does not print
// over its score. The scores' boxes look the same beside a long name as beside a short one.
pageFaults.push({
  fault: 'Ten top cuts long names off at their boxes',
  run: async (page) => {
    const scoreBoxes = async (table) => {
      await h.storeScores(page, Buffer.from(table, 'latin1'));
      await h.reload(page);
      await h.chooseByKeys(page, 'f', 't');
      await page.waitForSelector('#dialog-tentop');
      const boxes = await page.$$eval('#dialog-tentop .control', (list) => list
        .filter((e) => /^\d+$/.test(e.textContent) && e.getBoundingClientRect().left > 100)
        .slice(0, 2).map((e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }));
      const shot = await page.screenshot({ encoding: 'base64' });
      await page.keyboard.press('Enter');
      await h.settle(page, null);
      return decodedShot(page, shot, 1, boxes[0]);
    };
    const short = await scoreBoxes('Al 32767\r\nBo 7\r\n');
    const long = await scoreBoxes(`${'W'.repeat(14)} 32767\r\nBo 7\r\n`);
    assertEqual(long.rgb.equals(short.rgb), true, 'the first score\'s box beside a long name');
  } });

// The focused element: its id, or its role and text.
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e.id || `${e.getAttribute('role')} ${e.textContent}`;
});

// The accessible tree's names under `selector`, in reading order (chromium's tree).
async function readingOrder(page, selector) {
  const tree = await page.accessibility.snapshot({ root: await page.$(selector), interestingOnly: true });
  const names = [];
  const walk = (node) => {
    if (node.name && !node.children) names.push(node.name);
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  return names;
}

pageFaults.push(
  { fault: 'menus opened by keys hold the focus on the highlighted item; Esc steps back',
    run: async (page) => {
      await h.chooseByKeys(page, 'g', null);
      assertEqual(await focused(page), 'menuitem Game', 'focus on the open bar item');
      await page.keyboard.press('ArrowDown');
      assertEqual(await focused(page), 'menuitemcheckbox Beginner', 'focus on the highlighted entry');
      await page.keyboard.press('Escape');
      assertEqual(await focused(page), 'menuitem Game', 'after one Esc the bar item stays armed');
      assertEqual(await page.$$eval('.popup:not([hidden])', (l) => l.length), 0, 'popup closed');
      await page.keyboard.press('Escape');
      assertEqual(await focused(page), 'picture', 'after the second Esc the board has the focus');
    } },
  { fault: 'Left and Right from a popup reach Help',
    run: async (page) => {
      await h.chooseByKeys(page, 'g', null);
      await page.keyboard.press('ArrowRight');
      assertEqual(await focused(page), 'menuitem Help', 'Right from Game');
      await page.keyboard.press('ArrowRight');
      assertEqual(await page.$eval('.popup:not([hidden]) .entry', (e) => e.textContent), 'Restart',
                  'Right from Help opens File');
      await page.keyboard.press('ArrowLeft');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#dialog-help');
      await page.keyboard.press('Enter');
      await h.settle(page, null);
    } },
  { fault: 'a dialog holds the focus, ignores Space in About, and gives the focus back to the board',
    run: async (page) => {
      await h.chooseByKeys(page, 'f', 'a');
      await page.waitForSelector('#dialog-about');
      for (const k of ['Tab', 'Tab', 'Shift+Tab', 'Space']) {
        await h.key(page, k);
        assert(await page.evaluate(() => !!document.activeElement.closest('#modal .dialog')),
               `focus in the dialog after ${k}`);
      }
      assertEqual(await h.openDialog(page), 'dialog-about', 'About open after Space');
      await page.keyboard.press('Enter');
      await h.settle(page, null);
      assertEqual(await focused(page), 'picture', 'focus after the dialog');
    } },
  { fault: 'Tab reaches every control, Load scores too, and the focused board shows it',
    run: async (page, engine) => {
      await page.focus('#download');
      await h.key(page, 'Shift+Tab');
      assertEqual(await focused(page), 'picture', 'Shift+Tab from Download scores');
      // :focus holds only in a window that has the focus; of the pages firefox runs at once,
      // one has it (chromium gives every page its own).
      const [ring, windowFocused] = await page.$eval('#picture', (e) =>
        [getComputedStyle(e).outlineStyle, document.hasFocus()]);
      if (engine === 'chromium' || windowFocused) {
        assert(ring !== 'none', `the focused board shows a ring: ${ring}`);
      }
      const reached = [];
      for (let k = 0; k < 3; ++k) {
        await page.keyboard.press('Tab');
        reached.push(await focused(page));
      }
      assertEqual(reached.slice(0, 2), ['download', 'upload'], 'Tab order');
    } },
  { fault: 'the name field is labelled, keeps what fits its width; Ten top reads row by row',
    clock: 35, only: ['chromium'], why: 'the accessible tree is read through chromium\'s',
    run: async (page) => {
      await h.playScript(page, scoredGame());
      await h.chooseByKeys(page, 'f', 'r');
      await page.waitForSelector('#dialog-exmpdlg input');
      const field = await page.accessibility.snapshot({ root: await page.$('#modal input') });
      assertEqual([field.role, field.name], ['textbox', 'Enter Your name'], 'the field');
      await page.keyboard.type('W'.repeat(14));
      const shown = await page.$eval('#modal input', (e) => [e.value, e.scrollWidth <= e.clientWidth]);
      assert(/^W+$/.test(shown[0]) && shown[0].length < 14, `the field keeps what fits: ${shown[0]}`);
      assertEqual(shown[1], true, 'the field does not scroll');
      await page.keyboard.press('Enter');
      await page.waitForSelector('#dialog-tentop');
      const order = await readingOrder(page, '#dialog-tentop');
      const texts = await h.dialogTexts(page);
      const rows = [];
      for (let k = 0; k < 10; ++k) rows.push(texts[3 + k], texts[13 + k] || null, texts[23 + k]);
      const at = order.indexOf('1.');
      assertEqual(order.slice(at, at + 30).filter((t) => t !== null),
                  rows.filter((t) => t !== null && t !== ''), 'Ten top read row by row');
      await page.keyboard.press('Enter');
      await h.settle(page, null);
    } },
  { fault: 'each press\'s outcome is announced in words',
    run: async (page) => {
      const told = () => page.$eval('#announcement', (e) => [e.getAttribute('aria-live'), e.textContent.trim()]);
      const events = [
        { make: () => h.pressAt(page, 1, 113, 20), says: /^Tile turned/ },
        { make: () => h.pressAt(page, 1, 113, 20), says: /^Tile turned/ },
        { make: () => h.pressAt(page, 0, 175, 20), says: /^Tile selected\.$/ },
        { make: () => h.pressAt(page, 0, 20, 20), says: /^Tile moved\./ },
        { make: () => h.chooseByKeys(page, 'g', 'e'), says: /^New game, Expert\.$/ },
        { make: async () => { await h.key(page, 'ArrowDown'); await h.key(page, 't'); }, says: /^(Tile turned|No tile to turn)/ },
      ];
      for (const [k, e] of events.entries()) {
        await e.make();
        await h.settle(page, null);
        const [live, text] = await told();
        assertEqual(live, 'polite', 'live region');
        assert(e.says.test(text), `event ${k}: ${text}`);
      }
    } },
  { fault: 'at 320 CSS pixels wide the whole window fits with no horizontal scroll',
    viewport: { width: 320, height: 600 },
    run: async (page) => {
      // The page lays itself out again once the browser tells it of the new size.
      await page.waitForFunction(() => document.documentElement.scrollWidth <= 320, { timeout: 5000 })
        .catch(() => {});
      const fit = await page.evaluate(() => {
        const r = (s) => document.querySelector(s).getBoundingClientRect();
        return { scroll: document.documentElement.scrollWidth, width: document.documentElement.clientWidth,
                 window: r('#window').right, help: r('.bar-item.help').right, picture: r('#picture').left };
      });
      assert(fit.scroll <= fit.width && fit.window <= 320 && fit.help <= 320 && fit.picture >= 0,
             `window and Help inside 320 px: ${JSON.stringify(fit)}`);
    } },
);

for (const c of pageFaults) {
  test(c.fault, async ({ browser, url, engine }) => {
    const { page, errors } = await h.openPage(browser, url, { clock: c.clock ?? 1 });
    if (c.viewport) await page.setViewport({ ...c.viewport, deviceScaleFactor: 1 });
    await c.run(page, engine);
    assertEqual(errors, [], 'page errors');
  }, { only: c.only ?? null, why: c.why ?? '' });
}

// ---- Whole device pixels at the browser's real ratio -------------------------------------

// The picture at the largest whole number of device pixels per picture pixel that fits,
// exactly the true picture scaled by it; the window and the dialogs zoomed with it. Each
// case starts a browser of its own at its real device pixel ratio.
// The picture's device pixels as the screen shows them: a shot of the whole viewport, cut at
// the picture's place; and the status line's box there, to be left out.
async function viewportPicture(page, dpr, scale) {
  const shot = await decodedShot(page, await page.screenshot({ encoding: 'base64' }), dpr, 320 * scale);
  // The status text is the browser's own, over the picture: a glyph's edge may reach one
  // picture pixel past its box.
  const box = shot.extra;
  const skip = { x0: Math.floor(box.x0) - scale, y0: Math.floor(box.y0) - scale,
                 x1: Math.ceil(box.x1) + scale, y1: Math.ceil(box.y1) + scale };
  return { shot, skip };
}

const ratioCases = [
  ...[1, 1.25, 1.5, 1.75, 2, 2.25, 2.625, 3, 3.5].map((ratio) => ({ engine: 'chromium', ratio })),
  ...[1.5, 2.75].map((ratio) => ({ engine: 'firefox', ratio })),
];
for (const { engine: only, ratio } of ratioCases) {
  test(`whole device pixels at ratio ${ratio}`, async ({ url, engine }) => {
    const { browser, close } = await h.launch(engine, { ratio });
    try {
      const { page, errors } = await h.openPage(browser, url, { clock: 1, scale: null });
      const script = 'R 113 20\nL 175 20\n';
      await h.playScript(page, script);
      const look = () => page.evaluate(() => {
        const r = (s) => document.querySelector(s).getBoundingClientRect();
        const win = r('#window');
        return { dpr: devicePixelRatio, canvas: document.getElementById('picture').width,
                 unit: r('#picture').width / 320, width: document.documentElement.clientWidth,
                 height: document.documentElement.clientHeight, left: win.left, top: win.top,
                 right: win.right, bottom: win.bottom, winWidth: win.width, winHeight: win.height };
      });
      const got = await look();
      const scale = got.canvas / 320;
      assert(Number.isInteger(scale) && scale >= 1, `a whole scale: ${scale}`);
      assert(Math.abs(got.unit * got.dpr - scale) < 1e-6, `${scale} device pixels per pixel: ${got.unit * got.dpr}`);
      const { shot, skip } = await viewportPicture(page, got.dpr, scale);
      assertEqual(differingPixels(shot, replay(script, { clock: 1 }).picture, scale, skip), 0,
                  `screenshot pixels differing at ${scale} device pixels per pixel`);
      // The largest that fits: the window inside the viewport now, and past it one larger.
      assert(got.left >= 0 && got.top >= 0 && got.right <= got.width && got.bottom <= got.height,
             `the window fits: ${JSON.stringify(got)}`);
      const larger = (extent, margin) => ((extent / got.unit + margin) * (scale + 1)) / got.dpr;
      assert(larger(got.winWidth, 20) > got.width + 0.01 || larger(got.winHeight, 20) > got.height + 0.01,
             `one more device pixel per pixel would still fit: ${JSON.stringify(got)}`);
      // Dialogs zoom with it, and their client area starts on a whole device pixel.
      await h.chooseByKeys(page, 'f', 'a');
      await page.waitForSelector('#dialog-about');
      const body = await boxOf(page, '#dialog-about .body');
      assertEqual([body.width, body.height].map((v) => Math.round((v / got.unit) * 100) / 100), [150, 141],
                  'About in picture pixels');
      const onPixel = (v) => Math.abs(v * got.dpr - Math.round(v * got.dpr)) < 0.02;
      assert(onPixel(body.left) && onPixel(body.top), `About on whole device pixels: ${JSON.stringify(body)}`);
      await page.keyboard.press('Enter');
      await h.settle(page, null);
      assertEqual(errors, [], 'page errors');
    } finally {
      await close();
    }
  }, { only: [only], why: `ratio ${ratio} is tried in ${only}` });
}

// ---- The name field's limits, Esc and Enter ---------------------------------------------

test('the name field keeps 14 characters and 14 bytes; Esc is ignored, Enter is OK',
     async ({ browser, url }) => {
  const cases = [
    { typed: 'Abcdefghijklmnopq', stored: 'Abcdefghijklmn' },
    { typed: 'ÄÖÜäöüßéèà', stored: 'ÄÖÜäöüß' },
    { typed: 'a b', stored: 'a b' },
  ];
  for (const c of cases) {
    const { page, context } = await h.openPage(browser, url, { clock: 35 });
    const script = readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8');
    await h.playScript(page, script);
    await h.chooseByMouse(page, 'File', 'Restart');
    await page.waitForSelector('#dialog-exmpdlg input');
    await page.keyboard.press('Escape');
    assertEqual(await h.openDialog(page), 'dialog-exmpdlg', 'dialog open after Esc');
    await page.keyboard.type(c.typed);
    assertEqual(await page.$eval('#modal input', (e) => e.value), c.stored, `field for ${c.typed}`);
    await page.keyboard.press('Enter');
    await page.waitForSelector('#dialog-tentop');
    await page.keyboard.press('Escape');
    assertEqual(await h.openDialog(page), 'dialog-tentop', 'top ten open after Esc');
    const names = (await h.dialogTexts(page)).slice(13, 23);
    assert(names.includes(c.stored), `Ten top holds ${c.stored}: ${names}`);
    await page.keyboard.press('Enter');
    await h.settle(page, null);
    await context.close();
  }
});

// ---- Menus by mouse and by Alt mnemonics ------------------------------------------------

const menuCases = [
  { way: 'mouse', colors: (p) => h.chooseByMouse(p, 'Options', 'Colors'),
    expert: (p) => h.chooseByMouse(p, 'Game', 'Expert'),
    beginner: (p) => h.chooseByMouse(p, 'Game', 'Beginner'),
    help: (p) => h.chooseByMouse(p, 'Help', null),
    about: (p) => h.chooseByMouse(p, 'File', 'About'),
    statistic: (p) => h.chooseByMouse(p, 'Options', 'Statistic') },
  { way: 'Alt mnemonics', colors: (p) => h.chooseByKeys(p, 'o', 'c'),
    expert: (p) => h.chooseByKeys(p, 'g', 'e'),
    beginner: (p) => h.chooseByKeys(p, 'g', 'b'),
    help: (p) => h.chooseByKeys(p, 'h', null),
    about: (p) => h.chooseByKeys(p, 'f', 'a'),
    statistic: (p) => h.chooseByKeys(p, 'o', 's') },
];

async function marksShown(page) {
  // Opening a popup shows its marks; read all of them from the page's menu.
  return page.$$eval('.popup .entry', (list) =>
    list.filter((e) => e.classList.contains('checked')).map((e) => e.textContent));
}

for (const c of menuCases) {
  test(`menus by ${c.way}: check marks, Colors, levels, Help and About`, async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const line = (score, level) => `You score : ${score}${' '.repeat(16)}${level}`;
    assertEqual(await marksShown(page), ['Colors', 'Beginner'], 'marks at start');
    assertEqual(await h.status(page), line(0, 'Beginner'), 'status at start');

    // A command chosen, then the marks it leaves.
    const choose = async (command, marks, what) => {
      await command(page);
      await h.settle(page, null);
      assertEqual(await marksShown(page), marks, what);
    };
    await choose(c.colors, ['Beginner'], 'marks after Colors');
    assertEqual(await h.status(page), 'You score : 0', 'status after Colors');
    const off = replay('COLORS\n', { clock: 1 });
    assertEqual(differingPixels(await h.canvasRgb(page), off.picture, 1), 0, 'Colors off picture');
    await choose(c.colors, ['Colors', 'Beginner'], 'marks after Colors twice');

    await choose(c.expert, ['Colors', 'Expert'], 'marks on Expert');
    assertEqual(await h.status(page), line(0, 'Expert'), 'status on Expert');
    await choose(c.expert, ['Colors', 'Expert'], 'Expert chosen again');
    await choose(c.beginner, ['Colors', 'Beginner'], 'marks back on Beginner');
    const levels = replay('EXPERT\nEXPERT\nBEGINNER\n', { clock: 1 });
    assertEqual(differingPixels(await h.canvasRgb(page), levels.picture, 1), 0, 'level games');

    await c.help(page);
    await page.waitForSelector('#dialog-help');
    assertEqual(await h.dialogTexts(page), ['VELMORA help', 'OK'], 'Help dialog');
    await page.keyboard.press('Escape');
    assertEqual(await h.openDialog(page), 'dialog-help', 'Help open after Esc');
    await page.keyboard.press('Enter');
    await h.settle(page, null);
    await c.about(page);
    await page.waitForSelector('#dialog-about');
    assertEqual((await h.dialogTexts(page))[0], 'VELMORA', 'About dialog');
    await page.click('#modal button[data-id="101"]');
    await h.settle(page, null);
    assertEqual(await h.openDialog(page), null, 'About closed by OK');

    await choose(c.statistic, ['Statistic', 'Colors', 'Beginner'], 'Statistic marked');
    assert(await page.$eval('#statistic', (e) => !e.hidden), 'statistics box open');
    const counts = () => page.$eval('#statistic-canvas', (e) => e.dataset.counts.split(' ').map(Number));
    assertEqual(await counts(), levels.state.KindCounts.slice(1), 'counts after the level games');
    await h.pressAt(page, 1, 113, 20);
    await h.settle(page, null);
    const pressed = replay('EXPERT\nEXPERT\nBEGINNER\nR 113 20\n', { clock: 1 });
    assertEqual(await counts(), pressed.state.KindCounts.slice(1), 'counts after a press');
    await c.statistic(page);
    await h.settle(page, null);
    assert(await page.$eval('#statistic', (e) => e.hidden), 'statistics box closed');
  });
}

// The face the desktop writes the statistics window's counts in (its default font, from
// the system's fonts-dejavu-core), and the desktop's figures for it: 12 px, the base line
// 11 px below a text's origin, 14 px to a line.
const DesktopCountFont = { file: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', pixels: 12,
                           ascent: 11, height: 14 };
// Where the window writes each kind's count.
const CountOrigins = [[40, 30], [110, 30], [40, 80], [110, 80], [40, 130], [110, 130], [40, 180],
                      [110, 180]];

test('the statistics box draws boxes, pictograms and counts in black on white, the counts in the desktop\'s font',
     async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  await h.chooseByMouse(page, 'Options', 'Statistic');
  await h.settle(page, null);
  await page.waitForFunction(() =>
    document.getElementById('statistic-canvas').dataset.countsWritten === 'true');
  // Each count's pixels against the same text written in the desktop's face itself, at
  // the desktop's size and base line, by the same browser: none may differ.
  const compared = await page.evaluate(async (bytes, font, origins) => {
    const face = new FontFace('velmora-desktop-count-font',
                              Uint8Array.from(atob(bytes), (c) => c.charCodeAt(0)));
    document.fonts.add(await face.load());
    const shown = document.getElementById('statistic-canvas');
    const scale = shown.width / 148;
    const reference = document.createElement('canvas');
    reference.width = shown.width;
    reference.height = shown.height;
    const context = reference.getContext('2d');
    context.setTransform(scale, 0, 0, scale, 0, 0);
    context.fillStyle = '#fff';
    context.fillRect(0, 0, 148, 229);
    context.fillStyle = '#000';
    context.font = `${font.pixels}px velmora-desktop-count-font`;
    const texts = shown.dataset.counts.split(' ').map((count) => `: ${count}`);
    let differing = 0;
    let ink = 0;
    texts.forEach((text, k) => {
      const [x, y] = origins[k];
      context.fillText(text, x, y + font.ascent);
      const box = [x * scale, y * scale, Math.ceil(context.measureText(text).width + 1) * scale,
                   font.height * scale];
      const a = shown.getContext('2d').getImageData(...box).data;
      const b = context.getImageData(...box).data;
      for (let i = 0; i < a.length; i += 4) {
        differing += a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2];
        ink += b[i] < 128;
      }
    });
    return { differing, ink, texts };
  }, readFileSync(DesktopCountFont.file).toString('base64'), DesktopCountFont, CountOrigins);
  assert(compared.ink > 100, `the counts are written (${compared.ink} dark pixels)`);
  assertEqual(compared.differing, 0, `count pixels differing from the desktop's font (${compared.texts})`);
  // Kind 1: box at (5, 22); its pictogram runs from (4, 31) to (18, 31), then down.
  const pixel = (x, y) => page.$eval('#statistic-canvas', (e, x, y) =>
    Array.from(e.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3)), x, y);
  const black = [0, 0, 0];
  const white = [255, 255, 255];
  for (const [x, y, colour] of [[5, 22, black], [34, 51, black], [35, 52, white], [6, 23, white],
                                [10, 31, black], [19, 35, black], [18, 35, white], [10, 32, white]]) {
    assertEqual(await pixel(x, y), colour, `statistics pixel (${x}, ${y})`);
  }
  // The window's own close button leaves the mark on; the next Statistic only clears it.
  await page.click('#statistic .close');
  assertEqual(await marksShown(page), ['Statistic', 'Colors', 'Beginner'], 'mark after close box');
  await h.chooseByMouse(page, 'Options', 'Statistic');
  assert(await page.$eval('#statistic', (e) => e.hidden), 'still closed');
  assertEqual(await marksShown(page), ['Colors', 'Beginner'], 'mark cleared');
});

// ---- Stored tables: damaged, uploaded, downloaded ---------------------------------------

const damagedTables = [
  { name: 'garbage bytes', bytes: Buffer.from([0x00, 0xff, 0x20, 0x41, 0x0d, 0x39, 0x9f, 0x2d, 0x0a, 0x7f, 0x25, 0x32]) },
  { name: 'a short file', bytes: Buffer.from('Ada 9\r\nBo x7\r\n') },
  { name: 'numbers out of range', bytes: Buffer.from('Ada 70000 Bo -1 Cy +5') },
];

for (const table of damagedTables) {
  test(`a stored table with ${table.name} loads as the desktop loads it`, async ({ browser, url }) => {
    const expected = replay('', { clock: 1, startScores: table.bytes });
    const { page } = await h.openPage(browser, url, { clock: 1 });
    await h.storeScores(page, table.bytes);
    await h.reload(page);
    await h.chooseByKeys(page, 'f', 't');
    const [top] = await h.settle(page, null);
    const block = expected.state.HighScoreTable.slice(0, 10);
    assertEqual(top.texts.slice(13, 23), block.map((e) => e.name), 'names');
    assertEqual(top.texts.slice(23, 33), block.map((e) => e.shown), 'scores');
    // Nothing is lost: the stored bytes stay as they were until a score is saved.
    assertEqual(Array.from(await h.storedScores(page)), Array.from(table.bytes), 'stored bytes');
  });
}

test('a chosen file is loaded by the same loader, stored and offered for download',
     async ({ browser, url }) => {
  // "Jos\xE9" is a name in an old code page: its byte is no UTF-8 and must come back as it is.
  const chosen = Buffer.from('Ada 9\nJos\xe9 8\nBo 7\nCy -1\n', 'latin1');
  const path = join(work, 'velmora.dat');
  writeFileSync(path, chosen);
  const expected = replay('', { clock: 1, startScores: chosen });
  const { page } = await h.openPage(browser, url, { clock: 1 });
  await (await page.$('#upload')).uploadFile(path);
  await page.waitForFunction(() => document.getElementById('filenote').textContent !== '');
  await h.reload(page);
  await h.chooseByMouse(page, 'File', 'Ten top');
  const [top] = await h.settle(page, null);
  assertEqual(top.texts.slice(13, 23), expected.state.HighScoreTable.slice(0, 10).map((e) => e.name),
              'names after upload and reload');
  const stored = await h.storedScores(page);
  // The download hands over the table's file text, byte for byte what is stored.
  const downloaded = await page.evaluate(async () => {
    let blob = null;
    const create = URL.createObjectURL;
    URL.createObjectURL = (b) => { blob = b; return create.call(URL, b); };
    HTMLAnchorElement.prototype.click = function click() {};
    document.getElementById('download').click();
    URL.createObjectURL = create;
    return Array.from(new Uint8Array(await blob.arrayBuffer()));
  });
  assertEqual(downloaded, Array.from(stored), 'downloaded file');
});

test('a file still being read takes no part in a game paused in its name dialog',
     async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 35 });
  await h.playScript(page, readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8'));
  // A chosen file whose bytes arrive only when the test says so.
  await page.evaluate(() => {
    const bytes = new TextEncoder().encode('Ada 9\n');
    const file = { name: 'slow.dat', slice: () => ({ arrayBuffer: () => new Promise((done) => {
      window.finishReading = () => done(bytes.buffer);
    }) }) };
    const input = document.getElementById('upload');
    Object.defineProperty(input, 'files', { value: [file], configurable: true });
    input.dispatchEvent(new Event('change'));
  });
  // Restart while the file is read: the score of 4 would ask for a name.
  await h.chooseByKeys(page, 'f', 'r');
  await page.evaluate(() => window.finishReading());
  await page.waitForFunction(() => document.getElementById('filenote').textContent !== '');
  const state = await page.evaluate(() => ({
    dialog: document.querySelector('#modal .dialog')?.id ?? null,
    busy: document.body.dataset.busy,
    note: document.getElementById('filenote').textContent,
  }));
  assert(state.dialog === null || state.busy === 'true',
         `the page takes input while ${state.dialog} is open`);
  assertEqual(state.note, 'Scores loaded from slow.dat', 'file note');
  await h.settle(page, null);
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
      ['/', 200], ['/velmora.wasm', 200], ['/style.css', 200],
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

// ---- Keyboard play ------------------------------------------------------------------------

const Blue = [0x00, 0x50, 0xff];
const White = [0xff, 0xff, 0xff];

// Pixels of the cursor layer that differ from the outline on `cell` at `scale`: a band of
// 2 * scale device pixels in blue just inside the cell's edges, one of scale in white inside
// that, every other pixel fully transparent (null: the cursor is hidden).
function cursorLayerFaults(layer, cell, scale) {
  assertEqual([layer.width, layer.height], [320 * scale, 320 * scale], 'cursor layer size');
  const [left, top] = cell ? [(31 * cell[0] + 5) * scale, (31 * cell[1] + 5) * scale] : [0, 0];
  const size = 31 * scale;
  let faults = 0;
  for (let y = 0; y < layer.height; ++y) {
    for (let x = 0; x < layer.width; ++x) {
      let want = null;
      if (cell && x >= left && x < left + size && y >= top && y < top + size) {
        const inset = Math.min(x - left, y - top, left + size - 1 - x, top + size - 1 - y);
        if (inset < 2 * scale) want = Blue;
        else if (inset < 3 * scale) want = White;
      }
      const i = (y * layer.width + x) * 4;
      const p = layer.rgba;
      const ok = want === null ? p[i + 3] === 0
                               : p[i] === want[0] && p[i + 1] === want[1] && p[i + 2] === want[2] &&
                                 p[i + 3] === 255;
      if (!ok) ++faults;
    }
  }
  return faults;
}

const line = (score, level) => `You score : ${score}${' '.repeat(16)}${level}`;

for (const scale of [1, 2]) {
  test(`keys alone play the loop game like the replay tool at device scale ${scale}`,
       async ({ browser, url }) => {
    const script = readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8');
    const { page, errors } = await h.openPage(browser, url, { clock: 35, scale });
    const keys = new h.KeyboardPlayer(page);
    const presses = await keys.play(script);
    const expected = replay(presses.join('\n') + '\n', { clock: 35 });
    assert(expected.state.Score > 0, 'the loop game scored nothing');
    // The picture is the game's alone: the cursor lies on a layer of its own.
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, scale), 0,
                'canvas pixels differing');
    assertEqual(await h.status(page), line(expected.state.Score, 'Beginner'), 'status line');
    assertEqual((await h.cursorShown(page)).cell, keys.at, 'cursor cell');
    assertEqual(cursorLayerFaults(await h.cursorLayer(page), keys.at, scale), 0,
                'cursor layer pixels off the outline');
    // A mouse press where the game does nothing hides the cursor; the picture stays.
    await h.pressAt(page, 0, 100, 300);
    await h.settle(page, null);
    assertEqual(cursorLayerFaults(await h.cursorLayer(page), null, scale), 0,
                'cursor layer pixels after a mouse press');
    assertEqual(await h.cursorShown(page), { cell: null, report: '' }, 'cursor after a mouse press');
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, scale), 0,
                'canvas pixels after a mouse press');
    assertEqual(errors, [], 'page errors');
  });
}

test('a whole game by keys reaches the name dialog, Ten top and the stored file',
     async ({ browser, url }) => {
  const script = readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8');
  const { page } = await h.openPage(browser, url, { clock: 35 });
  const keys = new h.KeyboardPlayer(page);
  const presses = await keys.play(script);
  // Quarter turns on one tile by T and Shift+Space until the board fills up.
  const { board } = replay(presses.join('\n') + '\n', { clock: 35 }).state;
  const tile = [9, 8, 7, 6, 5, 4, 3, 2, 1, 0].flatMap((c) => [0, 1, 2, 3, 4, 5, 6, 7, 8].map((r) => [c, r]))
    .find(([c, r]) => board[c][r].state === 1);
  let dialogs = [];
  while (dialogs.length === 0) {
    assert(presses.length < 200, 'turning one tile never filled the board');
    const made = await keys.press(1, tile, 'Key Player');
    presses.push(made.line);
    dialogs = made.dialogs;
  }
  assertEqual(dialogs.map((d) => d.dialog), ['dialog-exmpdlg', 'dialog-tentop'], 'dialogs');
  const expected = replay(`NAME Key Player\n${presses.join('\n')}\n`,
                          { clock: 35, startScores: Buffer.alloc(0) });
  assert(expected.state.finishedGames.length === 1, 'the replay ends one game');
  assert(dialogs[1].texts.slice(13, 23).includes('Key Player'), 'the name is in Ten top');
  assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
              'canvas pixels differing');
  await assertStoredScores(page, expected, 'stored file');
});

test('the cursor shows on the first cell or the selected tile and stops at the edges',
     async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  const start = replay('', { clock: 1 });
  const tile = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].flatMap((c) => [0, 1, 2, 3, 4, 5, 6, 7, 8].map((r) => [c, r]))
    .find(([c, r]) => start.state.board[c][r].state === 1);
  const cases = [
    // Before each case a mouse press hides the cursor; `click` is a picture pixel pressed.
    { keys: ['ArrowDown'], cell: [0, 0] },
    { keys: ['Space'], cell: [0, 0] },  // shows it only: no press on a cell not yet seen
    { keys: ['ArrowRight', 'ArrowLeft', 'ArrowUp'], cell: [0, 0] },
    { keys: ['t', ...Array(12).fill('ArrowRight')], cell: [9, 0] },
    { keys: ['ArrowUp', ...Array(12).fill('ArrowDown')], cell: [0, 8] },
    { keys: ['ArrowUp', ...Array(12).fill('ArrowRight'), ...Array(12).fill('Shift+ArrowDown'),
             'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowUp', 'ArrowUp'], cell: [6, 6] },
    // A press on a tile selects it: the cursor shows there, then moves on from it.
    { click: h.cellMiddle(tile), keys: ['ArrowRight'], cell: tile, says: 'selected tile' },
    { keep: true, keys: ['ArrowUp'], cell: [tile[0], Math.max(0, tile[1] - 1)] },
  ];
  for (const c of cases) {
    const what = `${c.click ? `after a press on ${c.click}, ` : ''}keys ${c.keys.join(' ')}`;
    if (!c.keep) {
      await h.pressAt(page, 0, ...(c.click ?? [100, 300]));
      await h.settle(page, null);
      assertEqual((await h.cursorShown(page)).cell, null, `hidden before ${what}`);
    }
    for (const k of c.keys) await h.key(page, k);
    await h.settle(page, null);
    const shown = await h.cursorShown(page);
    assertEqual(shown.cell, c.cell, what);
    assert(shown.report.startsWith(`Column ${c.cell[0] + 1}, row ${c.cell[1] + 1}: ${c.says ?? ''}`),
           `live region for ${what}: ${shown.report}`);
  }
  assertEqual(cursorLayerFaults(await h.cursorLayer(page), cases.at(-1).cell, 1), 0,
              'cursor layer pixels');
  // Shown only, moved and stopped at the edges, the keys pressed nothing: the picture is
  // that of the mouse presses alone.
  const presses = cases.filter((c) => !c.keep).map((c) => `L ${(c.click ?? [100, 300]).join(' ')}`);
  const expected = replay(presses.join('\n') + '\n', { clock: 1 });
  assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
              'canvas pixels differing');
});

test('every mouse or touch press hides the cursor; the next key shows it again',
     async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  const box = await (await page.$('#picture')).boundingBox();
  const presses = [
    { way: 'left button', make: () => h.pressAt(page, 0, 100, 300) },
    { way: 'right button', make: () => h.pressAt(page, 1, 100, 300) },
    { way: 'middle button', make: () => page.mouse.click(box.x + 100.5, box.y + 300.5, { button: 'middle' }) },
    { way: 'touch tap', make: () => page.touchscreen.tap(box.x + 100.5, box.y + 300.5) },
  ];
  for (const p of presses) {
    await h.key(page, 'ArrowRight');
    await h.key(page, 'ArrowRight');
    assertEqual((await h.cursorShown(page)).cell, [1, 0], `shown before the ${p.way}`);
    await p.make();
    await h.settle(page, null);
    assertEqual(await h.cursorShown(page), { cell: null, report: '' }, `after the ${p.way}`);
    assertEqual(cursorLayerFaults(await h.cursorLayer(page), null, 1), 0,
                `cursor layer pixels after the ${p.way}`);
  }
});

async function escapeTwice(page) {
  await h.key(page, 'Escape');
  await h.key(page, 'Escape');
}

// Each opens a menu or dialog with the cursor shown on column 0, row 0, sends keys the board
// would take, and closes it again the way a player would.
const closedOver = [
  { over: 'the Help dialog', open: (p) => h.chooseByKeys(p, 'h', null), dialog: 'dialog-help',
    keys: ['ArrowRight', 'ArrowDown', 't'], close: (p) => h.key(p, 'Enter') },
  { over: 'the About dialog', open: (p) => h.chooseByMouse(p, 'File', 'About'), dialog: 'dialog-about',
    keys: ['ArrowRight', 'T', 'ArrowUp'], close: (p) => h.key(p, 'Enter') },
  // Esc steps back: from the popup to its armed bar item, then out of the menus.
  { over: 'the Game popup', open: (p) => h.chooseByKeys(p, 'g', null),
    keys: ['ArrowDown', 'Space', 'Shift+Space', 't'], close: escapeTwice },
  { over: 'the File popup opened by mouse', open: (p) => h.chooseByMouse(p, 'File', null),
    keys: ['ArrowRight', 'ArrowLeft', 'Space'], close: escapeTwice },
  { over: 'the menu bar focused by Alt', open: (p) => h.key(p, 'Alt'),
    keys: ['ArrowRight', 'ArrowLeft', 'Space', 't'], close: (p) => h.key(p, 'Escape') },
];

for (const c of closedOver) {
  test(`board keys do nothing while ${c.over} is open`, async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const start = await h.canvasRgb(page);
    await h.key(page, 'ArrowUp');
    const before = await h.cursorShown(page);
    assertEqual(before.cell, [0, 0], 'cursor shown');
    await c.open(page);
    if (c.dialog) await page.waitForSelector(`#${c.dialog}`);
    for (const k of c.keys) await h.key(page, k);
    if (c.dialog) assertEqual(await h.openDialog(page), c.dialog, 'the dialog is still open');
    await c.close(page);
    await h.settle(page, null);
    assertEqual(await h.openDialog(page), null, 'closed');
    assertEqual(await h.cursorShown(page), before, 'cursor and live region unchanged');
    assertEqual((await h.canvasRgb(page)).rgb.equals(start.rgb), true, 'picture unchanged');
    // Closed again, the keys reach the board.
    await h.key(page, 'ArrowRight');
    assertEqual((await h.cursorShown(page)).cell, [1, 0], 'cursor moves after closing');
  });
}

test('keys with Ctrl, Alt or Meta are left to others; Alt mnemonics still work',
     async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  const start = await h.canvasRgb(page);
  await h.key(page, 'ArrowRight');
  for (const k of ['ArrowRight', 'Control+Space', 'Control+ArrowRight', 'Alt+ArrowDown',
                   'Control+t', 'Shift+Enter', 'a', 'Meta+Enter']) {
    await h.key(page, k);
    await h.settle(page, null);
    assertEqual((await h.cursorShown(page)).cell, [1, 0], `cursor after ${k}`);
    assertEqual((await h.canvasRgb(page)).rgb.equals(start.rgb), true, `picture after ${k}`);
  }
  await h.chooseByKeys(page, 'o', 'c');
  await h.settle(page, null);
  assertEqual(await h.status(page), 'You score : 0', 'status after Alt+O, C');
  assertEqual(differingPixels(await h.canvasRgb(page), replay('COLORS\n', { clock: 1 }).picture, 1),
              0, 'Colors off by its mnemonics');
  // A move of the cursor leaves the short text after Colors, as a paint of the cursor does.
  await h.key(page, 'ArrowDown');
  assertEqual(await h.status(page), 'You score : 0', 'status after a cursor move');
});

test('the board has a name and description; the live region tells a moved cursor\'s cell',
     async ({ browser, url, engine }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  // Puppeteer reads the accessibility tree through CDP only; in Firefox the board's role,
  // name and description are read from the attributes that give them.
  const tree = engine === 'chromium'
    ? await page.accessibility.snapshot({ root: await page.$('#picture') })
    : await page.$eval('#picture', (e) => ({
      role: e.getAttribute('role'), name: e.getAttribute('aria-label'),
      description: (e.getAttribute('aria-describedby') || '').split(/\s+/)
        .map((id) => document.getElementById(id)?.textContent ?? '').join(' ') }));
  assertEqual([tree.role, tree.name], ['application', 'Board'], 'board role and name');
  assert(/^Ten columns by nine rows of cells\. The arrow keys move the cell cursor;/.test(tree.description ?? ''),
         `board description: ${tree.description}`);
  assertEqual(await page.$eval('#cursor-report', (e) => e.getAttribute('aria-live')), 'polite',
              'live region');
  const start = replay('', { clock: 1 });
  const content = ([c, r]) => (start.state.board[c][r].state === 0 ? 'empty' : 'tile');
  // From column 0, row 0 along the top row, then down, to a tile off the first row.
  const tile = [1, 2, 3, 4, 5, 6, 7, 8].flatMap((r) => [1, 2, 3, 4, 5, 6, 7, 8, 9].map((c) => [c, r]))
    .find((cell) => content(cell) === 'tile');
  const walked = [[0, 0]];
  const steps = ['ArrowDown'];
  for (let c = 1; c <= tile[0]; ++c) {
    walked.push([c, 0]);
    steps.push('ArrowRight');
  }
  for (let r = 1; r <= tile[1]; ++r) {
    walked.push([tile[0], r]);
    steps.push('ArrowDown');
  }
  const reports = [];
  for (const k of steps) {
    await h.key(page, k);
    reports.push((await h.cursorShown(page)).report);
  }
  assert(walked.some((cell) => content(cell) === 'empty'), 'an empty cell along the walk');
  assertEqual(reports.map((r) => r.replace(/, line .*$/, '')),
              walked.map(([c, r]) => `Column ${c + 1}, row ${r + 1}: ${content([c, r])}`),
              'live region along the walk');
  // A press changes what the cell holds: the region says so after it.
  const keys = new h.KeyboardPlayer(page);
  keys.at = tile;
  await keys.press(0, tile);
  const after = (await h.cursorShown(page)).report;
  assert(after.startsWith(`Column ${tile[0] + 1}, row ${tile[1] + 1}: selected tile`),
         `live region after selecting: ${after}`);
  assert(/, line from the .+ to the .+|, line inside the cell/.test(after), `the tile's line: ${after}`);
});

// ---- A start that fails says why ---------------------------------------------------------

// Each case breaks the start in one way; the page must show the message of that kind (and
// what to do), and nothing of the window.
const brokenStarts = [
  { what: 'the page opened from the disk (file://)', kind: 'file', says: /file:\/\/.*make web-run/,
    open: async (page, { dir }) => page.goto(pathToFileURL(join(dir, 'index.html')).href) },
  { what: 'a browser without WebAssembly', kind: 'nowasm', says: /does not run WebAssembly/,
    open: async (page, { url }) => {
      await page.evaluateOnNewDocument(() => { delete window.WebAssembly; });
      await page.goto(url);
    } },
  { what: 'velmora.wasm missing', kind: 'wasm', says: /velmora\.wasm.*make web/,
    spoil: (dir) => ['velmora.wasm', 'velmora.wasm.gz'].forEach((f) => rmSync(join(dir, f))) },
  { what: 'velmora.wasm cut short', kind: 'wasm', says: /velmora\.wasm.*damaged/,
    spoil: (dir) => {
      const wasm = readFileSync(join(dir, 'velmora.wasm'));
      writeFileSync(join(dir, 'velmora.wasm'), wasm.subarray(0, wasm.length >> 1));
      rmSync(join(dir, 'velmora.wasm.gz'));
    } },
  { what: 'velmora.js missing', kind: 'script', says: /velmora\.js could not be loaded/,
    spoil: (dir) => ['velmora.js', 'velmora.js.gz'].forEach((f) => rmSync(join(dir, f))) },
  { what: 'one of the page\'s modules missing', kind: 'script', says: /could not be loaded.*make web/s,
    spoil: (dir) => ['game.js', 'game.js.gz'].forEach((f) => rmSync(join(dir, f))) },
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
    const text = await page.$eval('noscript', (e) => e.textContent);
    assert(/needs JavaScript, which is turned off/.test(text), `noscript text: ${text}`);
    // With scripts off the noscript content is laid out: the message is on the screen.
    const box = await page.$eval('body', (b) => b.innerText);
    assert(box.includes('VELMORA needs JavaScript'), `page text: ${box.slice(0, 200)}`);
    assertEqual(await page.evaluate(() => typeof window.velmoraStartFailure), 'undefined',
                'no script of the page ran');
  } finally {
    await own?.close();
  }
});

// ---- Two tabs keep both their scores ------------------------------------------------------

// A second tab of the same browser profile (same IndexedDB, locks and channels).
async function secondTab(context, address) {
  const page = await h.newPageIn(context);
  await page.setViewport({ width: 720, height: 560 });
  await page.goto(address);
  await h.waitReady(page);
  return page;
}

test('two tabs that each finish a game keep both entries', async ({ browser, url }) => {
  const script = readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8');
  const { page: first, context, address } = await h.openPage(browser, url, { clock: 35 });
  const second = await secondTab(context, address);
  // Both play a scoring game before either saves: each has read the same table.
  await first.bringToFront();
  await h.playScript(first, script);
  await second.bringToFront();
  await h.playScript(second, script);
  for (const [tab, name] of [[first, 'Tab One'], [second, 'Tab Two']]) {
    await tab.bringToFront();
    await h.chooseByMouse(tab, 'File', 'Restart');
    await h.settle(tab, name);
  }
  // The file writes a space in a name as %20.
  const stored = (await h.storedScores(second)).toString('latin1');
  assert(stored.includes('Tab%20One 4') && stored.includes('Tab%20Two 4'),
         `the stored file keeps both: ${stored}`);
  // The first tab was told to read the file again: its Ten top shows the other's entry.
  await first.bringToFront();
  await h.chooseByMouse(first, 'File', 'Ten top');
  const [top] = await h.settle(first, null);
  const shown = top.texts.slice(13, 23);
  assert(shown.includes('Tab One') && shown.includes('Tab Two'), `first tab's Ten top: ${shown}`);
});

// ---- Load scores refuses what is no scores file -----------------------------------------

const badFiles = [
  { what: 'an empty file', bytes: Buffer.alloc(0), why: 'the file is empty' },
  { what: 'a PNG picture', bytes: () => readFileSync(join(opts.dist, 'velmora-192.png')),
    why: 'it is not a text file' },
  { what: 'UTF-16 text with its mark', bytes: Buffer.concat([Buffer.from([0xFF, 0xFE]),
    Buffer.from('Ada 9\nBo 7\n', 'utf16le')]), why: 'it is UTF-16 text' },
  { what: 'UTF-16 text without a mark', bytes: Buffer.from('Ada 9\nBo 7\n', 'utf16le'),
    why: 'it is not a text file' },
  { what: 'text that gives no entry', bytes: Buffer.from('just some words\n'),
    why: 'no score entry could be read from it' },
  { what: 'blank lines', bytes: Buffer.from('\n  \n\t\n'), why: 'no score entry could be read from it' },
];

test('Load scores refuses a file that is no scores table, keeps the table and says why',
     async ({ browser, url }) => {
  const { page } = await h.openPage(browser, url, { clock: 1 });
  const note = () => page.$eval('#filenote', (e) => e.textContent);
  const upload = async (name, bytes) => {
    const path = join(work, name);
    writeFileSync(path, bytes);
    await page.$eval('#filenote', (e) => { e.textContent = ''; });
    await (await page.$('#upload')).uploadFile(path);
    await page.waitForFunction(() => document.getElementById('filenote').textContent !== '');
    return note();
  };
  assertEqual(await upload('good.dat', Buffer.from('Ada 9\nBo 7\n')), 'Scores loaded from good.dat',
              'a good file');
  const before = await h.storedScores(page);
  for (const c of badFiles) {
    const bytes = typeof c.bytes === 'function' ? c.bytes() : c.bytes;
    const said = await upload(`bad-${++scratch}.dat`, bytes);
    assert(said.includes(`was not loaded: ${c.why}`) && said.includes('The scores are as they were'),
           `${c.what}: ${said}`);
    assertEqual((await h.storedScores(page)).toString('latin1'), before.toString('latin1'),
                `${c.what}: stored file`);
    assertEqual((await page.evaluate(() => Module.UTF8ToString(Module._velmora_scores_file()))).split(/\r?\n/)[0],
                'Ada 9', `${c.what}: table in memory`);
  }
});

// The browser's storage refuses every write from the moment the game is scored: at once,
// as when the storage was cleared under the page, or in the transaction, as when it is full.
const refusedWrites = [
  { how: 'by throwing, as storage cleared under the page does', refuse: () => {
    const open = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function transaction(names, mode, ...rest) {
      if (mode === 'readwrite') throw new DOMException('The database connection is closing.', 'InvalidStateError');
      return open.call(this, names, mode, ...rest);
    };
  } },
  { how: 'by aborting the write, as a full disk does', refuse: () => {
    const put = IDBObjectStore.prototype.put;
    IDBObjectStore.prototype.put = function refusedPut(...args) {
      const request = put.apply(this, args);
      this.transaction.abort();
      return request;
    };
  } },
];

for (const c of refusedWrites) {
  test(`a score the browser refuses to store ${c.how} is told on the page`, async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 35 });
    await h.playScript(page, readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8'));
    await page.evaluate(c.refuse);
    await h.chooseByMouse(page, 'File', 'Restart');
    await h.settle(page, 'Unstored');
    const said = await page.$eval('#filenote', (e) => e.textContent);
    assert(/^Your score could not be stored: .+\. The table stays in this page until it is closed; Download scores saves a copy of it\.$/.test(said),
           `note: ${said}`);
    // The table in memory holds the score all the same.
    assert((await page.evaluate(() => Module.UTF8ToString(Module._velmora_scores_file()))).includes('Unstored 4'),
           'the score is in the table in memory');
  });
}

// ---- The game under way survives a reload or a discarded tab -----------------------------

const played = 'R 113 20\nL 175 20\nR 20 20\nL 82 113\n';

// Each case plays `script`, leaves the page in its way and comes back; `colors` is the
// Colors mark expected after it. A game kept by an earlier build holds the rules alone
// (no Colors field) and must still come back, in the first colours.
const resumes = [
  { what: 'a reload, Colors chosen', script: `${played}COLORS\n`, colors: false,
    again: async (page) => { await h.reload(page); return page; } },
  { what: 'a tab discarded and opened again', script: played, colors: true,
    again: async (page, context, address) => {
      await page.close();
      return secondTab(context, address);
    } },
  { what: 'a reload of a game kept by an earlier build, without the Colors field',
    script: played, colors: true, again: async (page) => {
      await page.evaluate(() => localStorage.setItem('velmora-game',
        localStorage.getItem('velmora-game').replace(/;colors=1$/, '')));
      await h.reload(page);
      return page;
    } },
];

for (const c of resumes) {
  test(`the game under way comes back after ${c.what}`, async ({ browser, url }) => {
    const { page, context, address } = await h.openPage(browser, url, { clock: 1 });
    const expected = replay(c.script, { clock: 1 });
    const fresh = replay('', { clock: 1 });
    assert(differingPixels(expected.picture, fresh.picture, 1) > 0, 'the presses change the picture');
    await h.playScript(page, c.script);
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
                'canvas pixels of the game played before');
    await new Promise((done) => setTimeout(done, 50));
    const kept = await page.evaluate(() => localStorage.getItem('velmora-game'));
    const back = await c.again(page, context, address);
    const shown = await h.canvasRgb(back);
    assertEqual(differingPixels(shown, expected.picture, 1), 0,
                `canvas pixels of the game brought back (${differingPixels(shown, fresh.picture, 1)} from a ` +
                `fresh game; kept ${kept?.length} characters, now ${await back.evaluate(
                  () => localStorage.getItem('velmora-game')?.length)})`);
    assertEqual(await h.status(back), line(expected.state.Score, 'Beginner'), 'status line');
    assertEqual((await h.checkedEntries(back)).includes('Colors'), c.colors, 'the Colors mark');
    // It plays on as the same game, Colors too.
    await h.pressAt(back, 1, 268, 268);
    await h.settle(back, null);
    await h.chooseByMouse(back, 'Options', 'Colors');
    await h.settle(back, null);
    const further = replay(`${c.script}R 268 268\nCOLORS\n`, { clock: 1 });
    assertEqual(differingPixels(await h.canvasRgb(back), further.picture, 1), 0,
                'canvas pixels after a further press and Colors');
    assertEqual((await h.checkedEntries(back)).includes('Colors'), !c.colors, 'the Colors mark after Colors');
  });
}

test('a first visit, a damaged kept game and a game left by Exit start afresh',
     async ({ browser, url }) => {
  const fresh = replay('', { clock: 1 });
  const cases = [
    { what: 'a first visit', before: null },
    { what: 'a damaged kept game', before: async (page) => {
      await h.playScript(page, played);
      await new Promise((done) => setTimeout(done, 50));
      await page.evaluate(() => {
        const text = localStorage.getItem('velmora-game');
        localStorage.setItem('velmora-game', text.slice(0, 40) + (text[40] === 'A' ? 'B' : 'A') + text.slice(41));
      });
    } },
    { what: 'a game left by File, Exit', before: async (page) => {
      await h.playScript(page, played);
      await new Promise((done) => setTimeout(done, 50));
      await h.chooseByMouse(page, 'File', 'Exit');
    } },
  ];
  for (const c of cases) {
    const { page, context } = await h.openPage(browser, url, { clock: 1 });
    if (c.before) {
      await c.before(page);
      await h.reload(page);
    }
    assertEqual(differingPixels(await h.canvasRgb(page), fresh.picture, 1), 0, `${c.what}: canvas pixels`);
    assertEqual(await h.status(page), line(0, 'Beginner'), `${c.what}: status line`);
    await context.close();
  }
});

// ---- Running -----------------------------------------------------------------------------

// Every case runs in each engine (VELMORA_WEB_TEST_ENGINES=chromium,firefox chooses), with a
// browser of its own per engine; a browser that is missing or does not start fails the run.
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
        const track = { browser: { createBrowserContext: async () => {
          const context = await browser.createBrowserContext();
          opened.push(context);
          return context;
        } }, url, engine, dist: opts.dist };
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
