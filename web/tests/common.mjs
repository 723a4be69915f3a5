// What the browser test areas share: the command line, the replay tool's pictures and
// states to hold the page against, a registry of cases, and helpers for reading the page.
// Each area (areas/NAME.mjs) registers its cases with `test` or `pageCase`;
// browser_test.mjs runs one area.
import { cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

let harness;
try {
  harness = await import('./harness.mjs');
} catch (error) {
  console.log(`FAIL the browser tests cannot run: ${error.message}`);
  console.log('(scripts/install-web-test-deps.sh installs puppeteer-core as locked in web/tests)');
  console.log('0 passed, 1 failed');
  process.exit(1);
}
export const h = harness;

function options() {
  const args = process.argv.slice(2);
  const out = {};
  for (let i = 0; i < args.length; i += 2) out[args[i].replace(/^--/, '')] = args[i + 1];
  for (const key of ['area', 'dist', 'replay', 'desktop', 'golden']) {
    if (!out[key]) {
      console.error('usage: node browser_test.mjs --area NAME --dist DIR --replay TOOL ' +
        '--desktop PROGRAM --golden DIR');
      process.exit(2);
    }
  }
  return out;
}

export const opts = options();
export const work = mkdtempSync(join(tmpdir(), 'velmora-web-test-'));
let scratch = 0;
// A new number for a scratch file or folder under `work`.
export const nextScratch = () => ++scratch;

export function assert(condition, message) {
  if (!condition) throw new Error(message);
}

export function assertEqual(actual, expected, what) {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: got ${a}, expected ${e}`);
}

// Runs the replay tool on `script` (text); returns its picture, state and scores file.
export function replay(script, { clock = 0, startScores = null } = {}) {
  const dir = join(work, `replay-${nextScratch()}`);
  rmSync(dir, { recursive: true, force: true });
  const fs = {
    script: join(dir, 'script.replay'),
    ppm: join(dir, 'picture.ppm'),
    state: join(dir, 'state.json'),
    scores: join(dir, 'velmora.dat')
  };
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
export function differingPixels(actual, expected, scale, skip = null) {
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

// A PNG screenshot (base64) decoded by the browser itself: the whole of it; with `part` a
// number, the part x part device pixels where the picture stands; with `part` [x, y, width,
// height], that rectangle. As `extra`, the status line's box relative to the picture; both
// at `ratio` device pixels per CSS pixel.
export async function decodedShot(page, png, ratio, part = null) {
  const [at, status] = await page.evaluate(() => ['picture', 'status'].map((id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
  }));
  const rect = part === null || Array.isArray(part) ? part
    : [Math.round(at.left * ratio), Math.round(at.top * ratio), part, part];
  const shot = await h.readImage(page, `data:image/png;base64,${png}`, rect);
  shot.extra = {
    x0: (status.left - at.left) * ratio,
    y0: (status.top - at.top) * ratio,
    x1: (status.right - at.left) * ratio,
    y1: (status.bottom - at.top) * ratio
  };
  return shot;
}

// The page's stored scores file is the replay's, byte for byte.
export async function assertStoredScores(page, expected, what) {
  assertEqual((await h.storedScores(page)).toString('latin1'), expected.scores.toString('latin1'), what);
}

export const tests = [];
// A case runs in every engine unless `only` names the engines it holds for and `why` says
// why the others cannot run it.
export const test = (name, body, { only = null, why = '' } = {}) => tests.push({ name, body, engines: only, why });

// A copy of the built folder, served on a server of its own that a case may stop.
export async function ownServer(options = {}) {
  const dir = join(work, `dist-${nextScratch()}`);
  cpSync(opts.dist, dir, { recursive: true });
  const { server, url } = await h.startServer(dir, options);
  return { dir, server, url };
}

// ---- Faults a player met on the page, one case each ------------------------------------

export const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

export async function boxOf(page, selector) {
  return page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return {
      left: r.left,
      top: r.top,
      right: r.right,
      bottom: r.bottom,
      width: r.width,
      height: r.height
    };
  });
}

export const scoredGame = () => readFileSync(join(opts.golden, 'loop_scores.replay'), 'utf8');

export const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  return e.id || `${e.getAttribute('role')} ${e.textContent}`;
});

// The accessible tree's names under `selector`, in reading order (chromium's tree).
export async function readingOrder(page, selector) {
  const tree = await page.accessibility.snapshot({ root: await page.$(selector), interestingOnly: true });
  const names = [];
  const walk = (node) => {
    if (node.name && !node.children) names.push(node.name);
    for (const child of node.children ?? []) walk(child);
  };
  walk(tree);
  return names;
}

export async function marksShown(page) {
  // Opening a popup shows its marks; read all of them from the page's menu.
  return page.$$eval('.popup .entry', (list) =>
    list.filter((e) => e.classList.contains('checked')).map((e) => e.textContent));
}

export const line = (score, level) => `You score : ${score}${' '.repeat(16)}${level}`;

// A second tab of the same browser profile (same IndexedDB, locks and channels).
export async function secondTab(context, address) {
  const page = await h.newPageIn(context);
  await h.setViewport(page, { width: 720, height: 560 });
  await page.goto(address);
  await h.waitReady(page);
  return page;
}

// A case on one page of its own at `clock` (1 unless given), in a viewport of 720 x 560 or
// `viewport`; it fails on any error the page reports.
export function pageCase(c) {
  test(c.fault, async ({ browser, url, engine }) => {
    const { page, errors } = await h.openPage(browser, url, { clock: c.clock ?? 1 });
    if (c.viewport) await h.setViewport(page, c.viewport);
    await c.run(page, engine);
    assertEqual(errors, [], 'page errors');
  }, { only: c.only ?? null, why: c.why ?? '' });
}
