// The page held against the desktop program itself, both at one device pixel per pixel: the
// desktop runs under Xvfb in its default style, and its screenshot is the reference. Every
// text's ink box (the status line's words, each line of a dialog or a popup) stands where
// the desktop's does, give or take the one pixel that anti-aliasing moves an edge, and every
// other pixel of the menu bar, its popups and the dialogs' client areas (faces, frames,
// highlights, buttons, the name field) is the desktop's.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { h, opts, assert, assertEqual, test, scoredGame } from '../common.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// An Xvfb of its own, the display number its own pick, once a client can reach it; rejects
// with what Xvfb said when it ends first.
async function startXvfb() {
  // -noreset: the server would reset as each xdotool or import client leaves while the
  // program is not yet connected, and refuse the program's connection meanwhile.
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp', '-noreset'], { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
  let said = '';
  let ended = null;
  xvfb.stderr.on('data', (chunk) => {
    said += chunk;
  });
  xvfb.on('exit', (code, signal) => {
    ended = signal ?? `exit ${code}`;
  });
  const told = () => `Xvfb ${ended === null ? 'runs' : `ended (${ended})`}: ${said.trim().slice(-300)}`;
  const display = await new Promise((done, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(`:${text.trim()}`);
    });
    xvfb.on('error', (error) => fail(new Error(`Xvfb cannot run (Debian's xvfb): ${error.message}`)));
    xvfb.on('exit', () => fail(new Error(`Xvfb did not start; ${told()}`)));
  });
  for (const until = Date.now() + 30000; Date.now() < until; await sleep(50)) {
    if (ended !== null) throw new Error(`Xvfb ended on ${display}; ${told()}`);
    try {
      execFileSync('xdotool', ['getdisplaygeometry'], { env: { ...process.env, DISPLAY: display }, stdio: 'ignore' });
      return { xvfb, display, told };
    } catch {
      // not listening yet
    }
  }
  xvfb.kill();
  throw new Error(`Xvfb on ${display} took no client in 30 s; ${told()}`);
}

// The desktop program on an Xvfb display of its own, dealing the game the page deals at
// clock `game`.
async function startDesktop(game) {
  const home = mkdtempSync(join(tmpdir(), 'velmora-desktop-'));
  const server = await startXvfb();
  const { xvfb, display, told } = server;
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_RUNTIME_DIR: home,
    QT_QPA_PLATFORM: 'xcb'
  };
  delete env.WAYLAND_DISPLAY;
  const program = spawn(opts.desktop, ['--game', String(game), '--scores', join(home, 'velmora.dat')], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  // What it said and how it ended, for a window that never comes.
  let said = '';
  let ended = null;
  program.stderr.on('data', (chunk) => {
    said += chunk;
  });
  program.on('exit', (code, signal) => {
    ended = signal ?? `exit ${code}`;
  });
  // Ends the program and then its server, and waits for the server to be gone, so that no
  // server of the next case starts beside this one while it ends.
  const stop = async () => {
    program.kill();
    const gone = new Promise((done) => (xvfb.exitCode !== null || xvfb.signalCode !== null ? done() : xvfb.once('exit', done)));
    xvfb.kill();
    await gone;
    rmSync(home, { recursive: true, force: true });
  };
  const run = (tool, args) => execFileSync(tool, args, {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
    maxBuffer: 16 << 20
  });
  // As PPM: its bytes are the screen's, with no colour profile to convert them by.
  const shot = () => h.readPpm(run('import', ['-window', 'root', '-depth', '8', 'ppm:-']));
  // The screen once it has stopped changing: two shots 100 ms apart that are the same.
  const settled = async () => {
    let last = shot();
    for (const until = Date.now() + 30000; Date.now() < until;) {
      await sleep(100);
      const next = shot();
      if (next.rgb.equals(last.rgb)) return next;
      last = next;
    }
    throw new Error('the desktop\'s screen never stopped changing');
  };
  // Waits for `count` windows named `name` while the program runs, up to a minute (a machine
  // busy with other builds may take many seconds to start it), then for the screen to settle.
  const windowNamed = async (name, count = 1) => {
    const until = Date.now() + 60000;
    while (Date.now() < until) {
      try {
        const found = run('xdotool', ['search', '--onlyvisible', '--name', `^${name}$`]);
        if (found.toString().trim().split('\n').length < count) throw new Error('not yet');
        return await settled();
      } catch {
        if (ended !== null) {
          throw new Error(`the desktop program ended (${ended}) without a window "${name}": ` +
            `${said.trim().slice(-400)}; ${told()}`);
        }
        await sleep(50);
      }
    }
    throw new Error(`the desktop program shows no window "${name}" in a minute`);
  };
  const keys = (...names) => run('xdotool', ['key', '--delay', '50', ...names]);
  // Does `act`, then resolves with the screen once it has changed from what it was and
  // settled; `what` names the act for a screen that never changes.
  const afterChange = async (act, what) => {
    const before = shot();
    act();
    for (const until = Date.now() + 30000; Date.now() < until; await sleep(50)) {
      if (!shot().rgb.equals(before.rgb)) return settled();
    }
    throw new Error(`the desktop's screen did not change after ${what}`);
  };
  // The pointer to (x, y) of the screen, with a left click there when `click`.
  const mouse = (x, y, click = false) => afterChange(() => run('xdotool', ['mousemove',
    String(x), String(y), ...(click ? ['click', '1'] : [])]), `the pointer went to ${x}, ${y}`);
  // The screen once `holds(shot)` and it has settled.
  const until = async (holds, what) => {
    for (const end = Date.now() + 30000; Date.now() < end; await sleep(50)) {
      if (holds(shot())) return settled();
    }
    throw new Error(`the desktop's screen never showed ${what}`);
  };
  // Keys pressed, and the screen they change.
  const keysSeen = (...names) => afterChange(() => keys(...names), `the keys ${names.join(' ')}`);
  try {
    await windowNamed('VELMORA');
  } catch (error) {
    await stop();
    throw error;
  }
  // A click of `button` (1 left, 3 right) at (x, y) of the screen, not waited for.
  const click = (x, y, button) => run('xdotool', ['mousemove', String(x), String(y), 'click',
    String(button)]);
  return { shot, keys, keysSeen, mouse, click, until, windowNamed, stop };
}

// Where the picture `needle` (the page's canvas) stands in the shot `hay`.
function findPicture(hay, needle) {
  const at = (img, x, y) => (y * img.width + x) * 3;
  for (let y = 0; y + 280 <= hay.height; ++y) {
    for (let x = 0; x + 320 <= hay.width; ++x) {
      let same = true;
      for (let yy = 0; yy < 280 && same; yy += 7) {
        for (let xx = 0; xx < 320 && same; xx += 7) {
          const a = at(hay, x + xx, y + yy);
          const b = at(needle, xx, yy);
          same = hay.rgb[a] === needle.rgb[b] && hay.rgb[a + 1] === needle.rgb[b + 1] &&
            hay.rgb[a + 2] === needle.rgb[b + 2];
        }
      }
      if (same) return [x, y];
    }
  }
  throw new Error(`the game's picture is not in the screenshot (${hay.width} x ${hay.height})`);
}

// Ink: dark text on a light face, or (`light`) white text on the highlight's blue.
const brightness = (img, x, y) => {
  const i = (y * img.width + x) * 3;
  return img.rgb[i] + img.rgb[i + 1] + img.rgb[i + 2];
};
const dark = (img, x, y) => brightness(img, x, y) < 350;
const light = (img, x, y) => brightness(img, x, y) > 550;

// The ink boxes [left, top, right, bottom] in `rect` [x0, y0, x1, y1] (from the picture's
// corner at `origin`): one per line of text, or with `gap` one per word, words being ink
// apart by more than `gap` columns.
function inkBoxes(img, [ox, oy], [x0, y0, x1, y1], gap = null, ink = dark) {
  const inkIn = (left, right, top, bottom) => {
    for (let y = top; y <= bottom; ++y) {
      for (let x = left; x <= right; ++x)
        if (ink(img, ox + x, oy + y)) return true;
    }
    return false;
  };
  // Runs of k in [from, to) for which has(k), joined across gaps of at most `join`.
  const runs = (from, to, has, join) => {
    const found = [];
    for (let k = from; k < to; ++k) {
      if (!has(k)) continue;
      const last = found[found.length - 1];
      if (last && k - last[1] <= join) last[1] = k;
      else found.push([k, k]);
    }
    return found;
  };
  const ends = (list) => [list[0][0], list[list.length - 1][1]];
  if (gap !== null) {
    return runs(x0, x1, (x) => inkIn(x, x, y0, y1 - 1), gap).map(([a, b]) => {
      const [top, bottom] = ends(runs(y0, y1, (y) => inkIn(a, b, y, y), 1));
      return [a, top, b, bottom];
    });
  }
  return runs(y0, y1, (y) => inkIn(x0, x1 - 1, y, y), 1).map(([top, bottom]) => {
    const [a, b] = ends(runs(x0, x1, (x) => inkIn(x, x, top, bottom), 1));
    return [a, top, b, bottom];
  });
}

function assertInkNear(page, desktop, what) {
  assertEqual(page.length, desktop.length, `${what}: texts (page ${JSON.stringify(page)}, ` +
    `desktop ${JSON.stringify(desktop)})`);
  page.forEach((box, k) => {
    assert(box.every((v, i) => Math.abs(v - desktop[k][i]) <= 1),
      `${what}: text ${k} at ${box}, the desktop's at ${desktop[k]}`);
  });
}

const colourAt = (img, [ox, oy], x, y) => {
  const i = ((oy + y) * img.width + ox + x) * 3;
  return Array.from(img.rgb.subarray(i, i + 3));
};

// The pixels of `rect` [x0, y0, x1, y1] (from the picture's corner) that differ between the
// page's shot and the desktop's, leaving out those in or next to a text's ink box in either:
// there anti-aliasing may differ. In the rectangles `gradients` [x0, y0, x1, y1) a pixel may
// be one level off in each channel, and `close` counts those that are. At most 12 of the
// differing pixels are listed.
function differingOutsideText(shots, rect, boxes, gradients = []) {
  const { own, theirs, at } = shots;
  const near = (x, y) => boxes.some(([a, t, b, u]) => x >= a - 1 && x <= b + 1 && y >= t - 1 &&
    y <= u + 1);
  const inGradient = (x, y) => gradients.some(([a, t, b, u]) => x >= a && x < b && y >= t &&
    y < u);
  const found = [];
  let count = 0;
  let close = 0;
  for (let y = rect[1]; y < rect[3]; ++y) {
    for (let x = rect[0]; x < rect[2]; ++x) {
      if (near(x, y)) continue;
      const [p, d] = [colourAt(own, at.page, x, y), colourAt(theirs, at.desktop, x, y)];
      if (p.every((v, i) => v === d[i])) continue;
      if (inGradient(x, y) && p.every((v, i) => Math.abs(v - d[i]) <= 1)) {
        ++close;
        continue;
      }
      if (++count <= 12) found.push(`${x},${y} ${p} vs ${d}`);
    }
  }
  return { count, found, close };
}

// The texts in `areas` ({rect, ink}) stand within a pixel of the desktop's, and everything
// else of `rect` is the desktop's, pixel for pixel (within a level in `gradients`).
function assertLooksAlike(shots, rect, areas, what, gradients = []) {
  const boxes = [];
  areas.forEach(({ rect: area, ink = dark }, k) => {
    const mine = inkBoxes(shots.own, shots.at.page, area, null, ink);
    const reference = inkBoxes(shots.theirs, shots.at.desktop, area, null, ink);
    assertInkNear(mine, reference, `${what}, text area ${k} (${area})`);
    boxes.push(...mine, ...reference);
  });
  const { count, found, close } = differingOutsideText(shots, rect, boxes, gradients);
  assertEqual(count, 0, `${what}: pixels apart from the texts that differ from the desktop's ` +
    `(x,y page vs desktop: ${found.join('; ')})`);
  if (close > 0) console.log(`note: ${what}: ${close} pixels of the button one level off the desktop's`);
}

// The box of `selector` (every match, in order) in picture pixels from the picture's corner:
// [left, top, right, bottom), as the page lays it out at one CSS pixel per pixel.
function boxesOf(page, selector) {
  return page.evaluate((query) => {
    const origin = document.getElementById('picture').getBoundingClientRect();
    return Array.from(document.querySelectorAll(query), (e) => {
      const r = e.getBoundingClientRect();
      return [r.left - origin.left, r.top - origin.top, r.right - origin.left,
        r.bottom - origin.top].map(Math.round);
    });
  }, selector);
}

const inset = ([a, t, b, u], by) => [a + by, t + by, b - by, u - by];

// The page at clock `clock` and the desktop dealing the same game; `check` compares them,
// given both screenshots and the picture's corner in each.
async function beside(browser, url, check, clock = 1) {
  const desktop = await startDesktop(clock);
  try {
    const { page } = await h.openPage(browser, url, { clock });
    const canvas = await h.canvasRgb(page);
    const pageShot = async () =>
      h.readImage(page, `data:image/png;base64,${await page.screenshot({ encoding: 'base64' })}`);
    const at = {
      page: findPicture(await pageShot(), canvas),
      desktop: findPicture(desktop.shot(), canvas)
    };
    await check({ page, desktop, pageShot, at });
  } finally {
    await desktop.stop();
  }
}

test('the status line and the menu bar stand and look as the desktop program\'s',
  async ({ browser, url }) => {
    await beside(browser, url, async ({ desktop, pageShot, at }) => {
      const [own, theirs] = [await pageShot(), desktop.shot()];
      assertInkNear(inkBoxes(own, at.page, [6, 288, 314, 316], 6),
        inkBoxes(theirs, at.desktop, [6, 288, 314, 316], 6), 'the status line');
      // The bar's words (and the window's side borders, the first and last boxes).
      assertInkNear(inkBoxes(own, at.page, [-1, -18, 321, -1], 6),
        inkBoxes(theirs, at.desktop, [-1, -18, 321, -1], 6), 'the menu bar\'s words');
      assertLooksAlike({ own, theirs, at }, [0, -19, 320, 0], [{ rect: [0, -18, 320, -1] }],
        'the menu bar');
    });
  });

// Each popup opened by a click on its bar item, then with the pointer on its second entry:
// the bar, the popup's frame, the highlight, the separator and the check marks as the
// desktop's.
for (const menu of ['File', 'Options', 'Game']) {
  test(`the ${menu} popup looks as the desktop program's, and its highlight`,
    async ({ browser, url }) => {
      await beside(browser, url, async ({ page, desktop, pageShot, at }) => {
        const items = await boxesOf(page, '.menubar .bar-item');
        const open = ['File', 'Options', 'Game'].indexOf(menu);
        const item = items[open];
        const point = ([a, t, b, u]) => [(a + b) >> 1, (t + u) >> 1];
        const screen = ([x, y]) => [at.desktop[0] + x, at.desktop[1] + y];
        await h.chooseByMouse(page, menu, null);
        let theirs = await desktop.mouse(...screen(point(item)), true);
        const entries = await boxesOf(page, '.popup:not([hidden]) .entry');
        const [popup] = await boxesOf(page, '.popup:not([hidden])');
        // The bar above, the popup and a row of the board around it.
        const rect = [item[0] - 2, -19, popup[2] + 2, popup[3] + 2];
        const texts = (active) => entries.map((e, k) => ({
          rect: inset(e, 1),
          ink: k === active ? light : dark
        })).concat(items.map((b, k) => ({ rect: inset(b, 1), ink: k === open ? light : dark })));
        assertLooksAlike({ own: await pageShot(), theirs, at }, rect, texts(-1), `${menu} open`);
        const [x, y] = point(entries[1]);
        await page.mouse.move(at.page[0] + x, at.page[1] + y);
        await page.waitForSelector('.popup:not([hidden]) .entry.active');
        theirs = await desktop.mouse(...screen([x, y]));
        assertLooksAlike({ own: await pageShot(), theirs, at }, rect, texts(1),
          `${menu} with its second entry highlighted`);
      });
    });
}

// Each popup opened by its Alt key: its first entry highlighted, as the desktop's.
for (const [menu, letter] of [['File', 'f'], ['Options', 'o'], ['Game', 'g']]) {
  test(`the ${menu} popup opened by keys looks as the desktop program's`, async ({ browser, url }) => {
    await beside(browser, url, async ({ page, desktop, pageShot, at }) => {
      const items = await boxesOf(page, '.menubar .bar-item');
      const open = ['File', 'Options', 'Game'].indexOf(menu);
      await h.chooseByKeys(page, letter, null);
      await page.waitForSelector('.popup:not([hidden]) .entry.active');
      const theirs = await desktop.keysSeen(`alt+${letter}`);
      const entries = await boxesOf(page, '.popup:not([hidden]) .entry');
      const [popup] = await boxesOf(page, '.popup:not([hidden])');
      const texts = entries.map((e, k) => ({ rect: inset(e, 1), ink: k === 0 ? light : dark }))
        .concat(items.map((b, k) => ({ rect: inset(b, 1), ink: k === open ? light : dark })));
      assertLooksAlike({ own: await pageShot(), theirs, at }, [items[open][0] - 2, -19,
        popup[2] + 2, popup[3] + 2], texts, `${menu} opened by keys`);
    });
  });
}

// Each dialog by the keys that open it on both, and where its texts stand, from the
// picture's corner; `face` is a pixel of its face.
const dialogs = [
  {
    name: 'About',
    title: 'About',
    id: 'dialog-about',
    keys: ['alt+f', 'a'],
    page: ['f', 'a'],
    texts: [62, 77, 208, 166],
    face: [65, 80]
  },
  {
    name: 'Help',
    title: 'Help',
    id: 'dialog-help',
    keys: ['alt+h'],
    page: ['h', null],
    texts: [-6, 50, 290, 150],
    face: [0, 55]
  },
  {
    name: 'Ten top',
    title: 'Ten top',
    id: 'dialog-tentop',
    keys: ['alt+f', 't'],
    page: ['f', 't'],
    texts: [70, 15, 232, 244],
    face: [71, 12]
  },
  {
    name: 'The name dialog',
    title: 'VELMORA',
    windows: 2,
    id: 'dialog-exmpdlg',
    // The golden game that scores, then Restart: its score asks for a name.
    clock: 35,
    play: async (page, desktop, at) => {
      await h.playScript(page, scoredGame());
      for (const raw of scoredGame().split('\n')) {
        const m = /^([LR]) (\d+) (\d+)$/.exec(raw.trim());
        if (m) desktop.click(at.desktop[0] + Number(m[2]), at.desktop[1] + Number(m[3]), m[1] === 'L' ? 1 : 3);
      }
    },
    keys: ['alt+f', 'r'],
    page: ['f', 'r'],
    texts: [22, 130, 296, 185],
    face: [24, 132]
  },
];

for (const d of dialogs) {
  test(`${d.name}'s texts stand as the desktop program's, on its face`, async ({ browser, url }) => {
    await beside(browser, url, async ({ page, desktop, pageShot, at }) => {
      if (d.play) await d.play(page, desktop, at);
      await h.chooseByKeys(page, ...d.page);
      await page.waitForSelector(`#${d.id}`);
      const mine = await pageShot();
      // The desktop's dialog once its window is there and its face is drawn where the
      // page's is, in the page's colour.
      desktop.keys(...d.keys);
      await desktop.windowNamed(d.title, d.windows ?? 1);
      const face = colourAt(mine, at.page, ...d.face);
      const reference = await desktop.until((shot) =>
        colourAt(shot, at.desktop, ...d.face).every((v, i) => v === face[i]),
        `${d.name}'s face drawn in ${face} at ${d.face}`);
      assertInkNear(inkBoxes(mine, at.page, d.texts), inkBoxes(reference, at.desktop, d.texts),
        `${d.name}'s texts`);
      // The client area, pixel for pixel but for the texts: its face, the button's face,
      // frame and corners, the field's frame. Inside the field, its text, selection and caret
      // are left out (the caret blinks on both). In the button a pixel may be a level off:
      // the desktop steps its gradient by a rounding the page does not follow (a straight
      // line from white to the bottom's colour, cut to whole levels, is off by one on 5 of
      // the 45 rows measured in two buttons), and the rounded corners blend it.
      const [client] = await boxesOf(page, '#modal .dialog .body');
      const buttons = await boxesOf(page, '#modal .dialog button');
      const fields = await boxesOf(page, '#modal .dialog input');
      const areas = [
        { rect: d.texts },
        ...buttons.map((c) => ({ rect: inset(c, 3) })),
        ...fields.map((c) => ({ rect: inset(c, 3), ink: () => true }))
      ];
      assertLooksAlike({ own: mine, theirs: reference, at }, client, areas, d.name, buttons);
      if (fields.length > 0) {
        // Tab takes the focus from the field to OK: the field's frame without the focus.
        await page.keyboard.press('Tab');
        await page.waitForFunction(() => document.activeElement.tagName === 'BUTTON');
        const theirs = await desktop.keysSeen('Tab');
        assertLooksAlike({ own: await pageShot(), theirs, at }, client, areas,
          `${d.name} with the focus on OK`, buttons);
      }
    }, d.clock ?? 1);
  }, { only: d.only ?? null, why: d.why ?? '' });
}
