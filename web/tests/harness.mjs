// Driving the web page in Debian's chromium and firefox-esr through puppeteer-core (CDP for
// chromium, WebDriver BiDi for Firefox): browser, page, player.
import { execFileSync } from 'node:child_process';
import { accessSync, constants, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, delimiter, dirname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

import { serve } from '../serve.mjs';

// The browsers are the system's chromium and firefox-esr; nothing is ever downloaded.
export const Engines = ['chromium', 'firefox'];
const Programs = {
  chromium: { env: 'CHROMIUM', names: ['chromium'], package: 'chromium' },
  firefox: { env: 'FIREFOX', names: ['firefox-esr', 'firefox'], package: 'firefox-esr' },
};

export function findBrowser(engine) {
  const program = Programs[engine];
  if (!program) throw new Error(`no such browser engine: ${engine}`);
  const candidates = [process.env[program.env], ...program.names.map((n) => `/usr/bin/${n}`)];
  for (const dir of (process.env.PATH || '').split(delimiter)) {
    if (dir) candidates.push(...program.names.map((n) => join(dir, n)));
  }
  for (const path of candidates) {
    if (!path) continue;
    try {
      accessSync(path, constants.X_OK);
      return path;
    } catch {
      // not this one
    }
  }
  throw new Error(`${program.names[0]} not found (install Debian's ${program.package}: ` +
    'scripts/install-deps.sh test)');
}

// Starts one browser. `ratio` is the browser's real device pixel ratio, as a screen of that
// density gives it (not emulation): chromium's --force-device-scale-factor, Firefox's
// layout.css.devPixelsPerPx. `firefoxPrefs` adds preferences to Firefox's profile.
export async function launch(engine = 'chromium', { ratio = null, firefoxPrefs = {} } = {}) {
  const userDataDir = mkdtempSync(join(tmpdir(), `velmora-${engine}-`));
  let browser;
  try {
    if (engine === 'firefox') {
      const prefs = { 'browser.shell.checkDefaultBrowser': false, 'app.update.enabled': false };
      if (ratio !== null) prefs['layout.css.devPixelsPerPx'] = String(ratio);
      Object.assign(prefs, firefoxPrefs);
      browser = await puppeteer.launch({
        browser: 'firefox',
        executablePath: findBrowser('firefox'),
        headless: true,
        userDataDir,
        extraPrefsFirefox: prefs,
        protocolTimeout: 60000,
      });
    } else {
      const args = ['--disable-gpu', '--no-first-run', '--disable-background-networking',
                    '--disable-component-update', '--disable-sync', '--hide-scrollbars',
                    '--font-render-hinting=none'];
      if (ratio !== null) args.push(`--force-device-scale-factor=${ratio}`);
      if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
      browser = await puppeteer.launch({
        executablePath: findBrowser('chromium'),
        headless: true,
        userDataDir,
        args,
        protocolTimeout: 60000,
      });
    }
  } catch (error) {
    rmSync(userDataDir, { recursive: true, force: true });
    throw error;
  }
  const close = async () => {
    await browser.close().catch(() => {});
    rmSync(userDataDir, { recursive: true, force: true });
  };
  return { browser, close, engine };
}

// The name `name` (velmora.wasm, fonts/statistics.woff2) is shipped under in the page's
// folder `dist`: itself, or with the build's hash before its extension.
export function shippedName(dist, name) {
  const folder = dirname(join(dist, name));
  const file = basename(name);
  const dot = file.lastIndexOf('.');
  const hashed = dot < 0 ? null
    : new RegExp(`^${file.slice(0, dot).replace(/[.-]/g, '\\$&')}\\.[0-9a-f]{16}\\${file.slice(dot)}$`);
  const found = readdirSync(folder).find((f) => f === file || (hashed && hashed.test(f)));
  if (!found) throw new Error(`${name} is not in ${dist}`);
  return join(dirname(name), found).replace(/^\.\//, '');
}

export async function startServer(dist, options = {}) {
  const server = await serve(dist, options);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Opening a tab and closing a browser context, one at a time: Firefox refuses a new tab
// ("no such frame") while another context of the same browser is being closed.
let tabs = Promise.resolve();
export function oneAtATime(step) {
  const done = tabs.then(step);
  tabs = done.catch(() => {});
  return done;
}

// A new tab in `context`. Debian 12's firefox-esr 140 at times discards a tab it is still
// creating, before any page is in it (browsingContext.create fails with
// DiscardedBrowsingContextError): a fault of the browser's remote agent, not of the page, so
// that one error is said in the output as a rerun and the tab opened once more.
export function newPageIn(context) {
  return oneAtATime(async () => {
    try {
      return await context.newPage();
    } catch (error) {
      const message = String(error?.message ?? error);
      if (!message.includes('DiscardedBrowsingContextError')) throw error;
      console.log(`rerun: the browser discarded a tab it was creating (${message.split('\n')[0]}); ` +
        'opening it once more');
      return await context.newPage();
    }
  });
}

// A browser context whose close waits for any tab being opened (a browser that gives such
// contexts already gives them as they are).
const oneAtATimeClose = Symbol('closed one at a time');
export async function newContext(browser) {
  const context = await browser.createBrowserContext();
  if (context[oneAtATimeClose]) return context;
  const close = context.close.bind(context);
  context.close = () => oneAtATime(close);
  context[oneAtATimeClose] = true;
  return context;
}

// Sizes the page's viewport to `width` x `height` CSS pixels at `ratio` device pixels each
// (null: the browser's own). Over WebDriver BiDi only browsingContext.setViewport is sent:
// puppeteer's setViewport also sends emulation.setScreenOrientationOverride, which Debian
// 12's firefox-esr 140 does not know.
export async function setViewport(page, { width, height }, ratio = 1) {
  if (page.browser().protocol === 'webDriverBiDi') {
    await page.mainFrame().browsingContext.setViewport({
      viewport: { width, height },
      devicePixelRatio: ratio
    });
  } else {
    // 0: no emulated ratio, the browser's own (puppeteer's default is 1).
    await page.setViewport({ width, height, deviceScaleFactor: ratio ?? 0 });
  }
}

// A page in a fresh browser context, so its IndexedDB starts empty. `scale` emulates a
// device pixel ratio; null keeps the browser's own. `viewport` may give another width and
// height than 720 x 560.
export async function openPage(browser, url, { clock = null, scale = 1, viewport = {} } = {}) {
  const context = await newContext(browser);
  const page = await newPageIn(context);
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  page.on('response', (response) => {
    if (response.status() >= 400) errors.push(`${response.status()} ${response.url()}`);
  });
  page.on('requestfailed', (request) => errors.push(`failed ${request.url()}`));
  page.on('console', (message) => {
    if ((message.type() === 'error' || message.type() === 'warning') &&
      !message.text().startsWith('Failed to load resource')) {
      errors.push(message.text());
    }
  });
  // Sized while no other tab opens: Debian 12's firefox-esr 140 at times left a new tab's
  // setViewport unanswered while other tabs were opened beside it; one at a time it answers.
  await oneAtATime(() => setViewport(page, { width: 720, height: 560, ...viewport }, scale));
  const address = clock === null ? url : `${url}?clock=${clock}`;
  await page.goto(address);
  try {
    await waitReady(page);
  } catch (error) {
    throw new Error(`the page did not start: ${error.message}; ${errors.join('; ')}`);
  }
  return { context, page, errors, address };
}

export async function waitReady(page) {
  await page.waitForFunction(() => document.body.dataset.ready === 'true', { timeout: 20000 });
}

export async function reload(page) {
  await page.reload();
  await waitReady(page);
}

// ---- Reading the page ------------------------------------------------------------------

// Runs in the page: RGBA bytes as base64 RGB, to carry them out of the page compactly.
function rgbBase64(data) {
  const rgb = new Uint8Array((data.length / 4) * 3);
  for (let i = 0, j = 0; i < data.length; i += 4) {
    rgb[j++] = data[i];
    rgb[j++] = data[i + 1];
    rgb[j++] = data[i + 2];
  }
  let text = '';
  for (let i = 0; i < rgb.length; i += 0x8000) {
    text += String.fromCharCode(...rgb.subarray(i, i + 0x8000));
  }
  return btoa(text);
}

// Runs `read(arg)` in the page, which gives {width, height, data (RGBA), extra}; returns the
// pixels as RGB bytes and `extra` as it was.
export async function readPixels(page, read, arg = null) {
  const [width, height, base64, extra] = await page.evaluate(async (helper, reader, value) => {
    const toBase64 = new Function(`return ${helper}`)();
    const result = await new Function(`return ${reader}`)()(value);
    return [result.width, result.height, toBase64(result.data), result.extra ?? null];
  }, rgbBase64.toString(), read.toString(), arg);
  return { width, height, rgb: Buffer.from(base64, 'base64'), extra };
}

// An image decoded by the browser itself, from `src` (an address or a data: URL): the
// rectangle [x, y, width, height] of it (all of it when null) as RGB bytes, and as `opaque`
// whether every pixel of it is fully opaque.
export function readImage(page, src, rect = null) {
  return readPixels(page, async ([source, part]) => {
    const image = new Image();
    image.src = source;
    await image.decode();
    const c = document.createElement('canvas');
    c.width = image.naturalWidth;
    c.height = image.naturalHeight;
    const context = c.getContext('2d');
    context.drawImage(image, 0, 0);
    const [x, y, width, height] = part ?? [0, 0, c.width, c.height];
    const data = context.getImageData(x, y, width, height).data;
    let opaque = true;
    for (let i = 3; i < data.length && opaque; i += 4) opaque = data[i] === 255;
    return { width, height, data, extra: opaque };
  }, [src, rect]).then(({ width, height, rgb, extra }) => ({ width, height, rgb, opaque: extra }));
}

export function canvasRgb(page) {
  return readPixels(page, () => {
    const canvas = document.getElementById('picture');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    return { width: canvas.width, height: canvas.height, data };
  });
}

export function status(page) {
  return page.$eval('#status', (e) => e.textContent);
}

export function checkedEntries(page) {
  return page.$$eval('.popup .entry.checked', (list) => list.map((e) => e.textContent));
}

export function storedScores(page) {
  return page.evaluate(() => {
    try {
      return Array.from(Module.FS.readFile('/data/velmora.dat'));
    } catch {
      return null;
    }
  }).then((bytes) => (bytes === null ? null : Buffer.from(bytes)));
}

// Writes the stored scores file into the page's IndexedDB, as a former session left it.
export async function storeScores(page, bytes) {
  await page.evaluate(async (list) => {
    Module.FS.writeFile('/data/velmora.dat', new Uint8Array(list));
    await new Promise((done, fail) => Module.FS.syncfs(false, (e) => (e ? fail(e) : done())));
  }, Array.from(bytes));
}

export async function openDialog(page) {
  return page.evaluate(() => {
    const dialog = document.querySelector('#modal .dialog');
    return dialog ? dialog.id : null;
  });
}

export function dialogTexts(page) {
  return page.$$eval('#modal .dialog .control', (list) =>
    list.map((e) => (e.tagName === 'INPUT' ? e.value : e.textContent)));
}

// ---- Playing as a person ---------------------------------------------------------------

export async function pressAt(page, button, x, y) {
  const box = await (await page.$('#picture')).boundingBox();
  await page.mouse.click(box.x + ((x + 0.5) * box.width) / 320,
    box.y + ((y + 0.5) * box.height) / 320, { button: button === 0 ? 'left' : 'right' });
}

export async function chooseByMouse(page, barText, entryText) {
  const items = await page.$$('.menubar .bar-item');
  for (const item of items) {
    if ((await item.evaluate((e) => e.textContent)) !== barText) continue;
    const box = await item.boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    if (entryText === null) return;
    const entries = await page.$$('.popup:not([hidden]) .entry');
    for (const entry of entries) {
      if ((await entry.evaluate((e) => e.textContent)) === entryText) {
        const at = await entry.boundingBox();
        await page.mouse.move(at.x + 5, at.y + at.height / 2);
        await page.mouse.click(at.x + 5, at.y + at.height / 2);
        return;
      }
    }
    throw new Error(`no entry ${entryText} in ${barText}`);
  }
  throw new Error(`no bar item ${barText}`);
}

export async function chooseByKeys(page, barLetter, entryLetter) {
  await page.keyboard.down('Alt');
  await page.keyboard.press(barLetter);
  await page.keyboard.up('Alt');
  if (entryLetter) await page.keyboard.press(entryLetter);
}

const MenuCommands = {
  RESTART: ['File', 'Restart'],
  BEGINNER: ['Game', 'Beginner'],
  EXPERT: ['Game', 'Expert'],
  COLORS: ['Options', 'Colors'],
};

// Waits until the game is idle; a name-entry dialog is answered with `name` (null: OK at
// once) and a top-ten dialog with OK. Returns the dialogs seen, in order, with their texts.
export async function settle(page, name) {
  const seen = [];
  const deadline = Date.now() + 30000;
  while (Date.now() < deadline) {
    const state = await page.evaluate(() => ({
      busy: document.body.dataset.busy === 'true',
      dialog: document.querySelector('#modal .dialog')?.id ?? null,
    }));
    if (state.dialog === 'dialog-exmpdlg') {
      seen.push({ dialog: state.dialog, texts: await dialogTexts(page) });
      if (name !== null) {
        await page.focus('#modal input');
        await page.keyboard.down('Control');
        await page.keyboard.press('a');
        await page.keyboard.up('Control');
        await page.keyboard.press('Backspace');
        // The name arrives whole, as pasted: the field cuts it as the replay tool does.
        if (name.length > 0) {
          await page.evaluate((text) => document.execCommand('insertText', false, text), name);
        }
      }
      await page.keyboard.press('Enter');
      continue;
    }
    if (state.dialog === 'dialog-tentop') {
      seen.push({ dialog: state.dialog, texts: await dialogTexts(page) });
      await page.click('#modal button[data-id="101"]');
      continue;
    }
    if (state.dialog) throw new Error(`unexpected dialog ${state.dialog}`);
    if (!state.busy) return seen;
    await new Promise((done) => setTimeout(done, 10));
  }
  throw new Error('the page did not come to rest');
}

// The script's lines a person can carry out: presses off the picture cannot be made with a
// mouse on the page (nor on the desktop window), so they are left out of both runs.
export function playableScript(text) {
  return text.split('\n').filter((raw) => {
    const m = /^\s*[LR]\s+(-?\d+)\s+(-?\d+)\s*$/.exec(raw);
    if (!m) return true;
    const [x, y] = [Number(m[1]), Number(m[2])];
    return x >= 0 && y >= 0 && x < 320 && y < 320;
  }).join('\n');
}

// Plays a replay script as a person would: presses by mouse, commands from the menu.
export async function playScript(page, text) {
  let name = null;
  const dialogs = [];
  for (const raw of text.split('\n')) {
    const line = raw.replace(/\r$/, '');
    if (line.startsWith('#') || line.trim() === '') continue;
    const [word, ...rest] = line.trim().split(/\s+/);
    if (word === 'L' || word === 'R') {
      await pressAt(page, word === 'L' ? 0 : 1, Number(rest[0]), Number(rest[1]));
    } else if (word === 'CLOCK') {
      await page.evaluate((ms) => Module._velmora_set_clock(ms), Number(rest[0]));
    } else if (word === 'NAME') {
      name = line.slice(line.indexOf('NAME') + 5);
      continue;
    } else if (word in MenuCommands) {
      await chooseByMouse(page, ...MenuCommands[word]);
    } else {
      throw new Error(`unknown script line: ${line}`);
    }
    dialogs.push(...(await settle(page, name)));
  }
  return dialogs;
}

export function readPpm(bytes) {
  const header = bytes.subarray(0, 32).toString('latin1').match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('not a binary PPM');
  const width = Number(header[1]);
  const height = Number(header[2]);
  return { width, height, rgb: bytes.subarray(header[0].length, header[0].length + width * height * 3) };
}

export function runTool(tool, args) {
  return execFileSync(tool, args, { stdio: ['ignore', 'pipe', 'pipe'] });
}

// ---- Playing with the board's keys -------------------------------------------------------

// The board's cells: 31 picture pixels each, the first at pixel 5; a key presses the middle.
export const cellOf = (x, y) => [Math.floor((x - 5) / 31), Math.floor((y - 5) / 31)];
export const cellMiddle = ([column, row]) => [31 * column + 20, 31 * row + 20];

// Presses one key as puppeteer names it; "Shift+Space" holds Shift around Space.
export async function key(page, name) {
  const parts = name.split('+');
  // Space by its character, and under WebDriver BiDi the keypad's Enter by its WebDriver
  // key value: puppeteer names neither for BiDi.
  let last = parts.pop().replace(/^Space$/, ' ');
  if (last === 'NumpadEnter' && page.browser().protocol === 'webDriverBiDi') last = '\uE007';
  for (const modifier of parts) await page.keyboard.down(modifier);
  await page.keyboard.press(last);
  for (const modifier of parts.reverse()) await page.keyboard.up(modifier);
}

// Plays presses with the board's keys only: arrows to the cell, then a press key, taking
// each of the left keys and the right keys in turn. Returns the replay lines of the
// presses the keys made, at the cells' middle pixels.
export class KeyboardPlayer {
  static LeftKeys = ['Space', 'Enter', 'NumpadEnter'];
  static RightKeys = ['t', 'Shift+Space'];

  constructor(page) {
    this.page = page;
    this.at = null;
    this.presses = 0;
  }

  async goTo(cell) {
    if (this.at === null) {
      await key(this.page, 'ArrowDown'); // the first key only shows the cursor, on 0, 0
      this.at = [0, 0];
    }
    const [dc, dr] = [cell[0] - this.at[0], cell[1] - this.at[1]];
    for (let i = 0; i < Math.abs(dc); ++i) await key(this.page, dc > 0 ? 'ArrowRight' : 'ArrowLeft');
    for (let i = 0; i < Math.abs(dr); ++i) await key(this.page, dr > 0 ? 'ArrowDown' : 'ArrowUp');
    this.at = [...cell];
  }

  async press(button, cell, name = null) {
    await this.goTo(cell);
    const choice = button === 0 ? KeyboardPlayer.LeftKeys : KeyboardPlayer.RightKeys;
    await key(this.page, choice[this.presses++ % choice.length]);
    const dialogs = await settle(this.page, name);
    const [x, y] = cellMiddle(cell);
    return { line: `${button === 0 ? 'L' : 'R'} ${x} ${y}`, dialogs };
  }

  // Plays a script's presses (L/R lines) by keys; returns the replay lines they made.
  async play(text) {
    const lines = [];
    for (const raw of text.split('\n')) {
      const m = /^\s*([LR])\s+(\d+)\s+(\d+)\s*$/.exec(raw);
      if (!m) continue;
      lines.push((await this.press(m[1] === 'L' ? 0 : 1, cellOf(Number(m[2]), Number(m[3])))).line);
    }
    return lines;
  }

  mouseHidIt() {
    this.at = null;
  }
}

// The keyboard cursor as the page shows it: its cell ([column, row] or null), the live
// region's text, and its layer's pixels as RGBA bytes.
export async function cursorShown(page) {
  return page.evaluate(() => {
    const layer = document.getElementById('cursor');
    const cell = layer.dataset.cell ? layer.dataset.cell.split(' ').map(Number) : null;
    return { cell, report: document.getElementById('cursor-report').textContent };
  });
}

export async function cursorLayer(page) {
  const result = await page.evaluate(() => {
    const layer = document.getElementById('cursor');
    const data = layer.getContext('2d').getImageData(0, 0, layer.width, layer.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) {
      text += String.fromCharCode(...data.subarray(i, i + 0x8000));
    }
    return { width: layer.width, height: layer.height, base64: btoa(text) };
  });
  return { width: result.width, height: result.height, rgba: Buffer.from(result.base64, 'base64') };
}
