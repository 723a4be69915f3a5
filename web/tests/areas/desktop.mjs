// The page held against the desktop program itself, both at one device pixel per pixel: the
// desktop runs under Xvfb in its default style, and its screenshot is the reference. Every
// text's ink box (the status line's words, each line of a dialog) stands where the
// desktop's does, give or take the one pixel that anti-aliasing moves an edge; the menu
// bar's and the dialogs' faces are the desktop's colour.
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { h, opts, assert, assertEqual, test } from '../common.mjs';

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The desktop program on an Xvfb display of its own, dealing the game the page deals at
// clock 1.
async function startDesktop() {
  const home = mkdtempSync(join(tmpdir(), 'velmora-desktop-'));
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1024x768x24', '-nolisten', 'tcp'], { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((done, fail) => {
    let text = '';
    xvfb.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) done(`:${text.trim()}`);
    });
    xvfb.on('error', (error) => fail(new Error(`Xvfb cannot run (Debian's xvfb): ${error.message}`)));
    xvfb.on('exit', () => fail(new Error('Xvfb did not start')));
  });
  const env = {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_RUNTIME_DIR: home,
    QT_QPA_PLATFORM: 'xcb'
  };
  delete env.WAYLAND_DISPLAY;
  const program = spawn(opts.desktop, ['--game', '1', '--scores', join(home, 'velmora.dat')], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  // What it said and how it ended, for a window that never comes.
  let said = '';
  let ended = null;
  program.stderr.on('data', (chunk) => {
    said += chunk;
  });
  program.on('exit', (code, signal) => {
    ended = signal ?? `exit ${code}`;
  });
  const stop = () => {
    program.kill();
    xvfb.kill();
    rmSync(home, { recursive: true, force: true });
  };
  const run = (tool, args) => execFileSync(tool, args, {
    env,
    stdio: ['ignore', 'pipe', 'ignore'],
    maxBuffer: 16 << 20
  });
  // Waits for the window while the program runs, up to a minute: a machine busy with other
  // builds may take many seconds to start it.
  const windowNamed = async (name) => {
    const until = Date.now() + 60000;
    while (Date.now() < until) {
      try {
        run('xdotool', ['search', '--onlyvisible', '--name', `^${name}$`]);
        await sleep(300); // its first paint
        return;
      } catch {
        if (ended !== null) {
          throw new Error(`the desktop program ended (${ended}) without a window "${name}": ` +
            said.trim().slice(-400));
        }
        await sleep(50);
      }
    }
    throw new Error(`the desktop program shows no window "${name}" in a minute`);
  };
  // As PPM: its bytes are the screen's, with no colour profile to convert them by.
  const shot = () => h.readPpm(run('import', ['-window', 'root', '-depth', '8', 'ppm:-']));
  const keys = (...names) => run('xdotool', ['key', '--delay', '50', ...names]);
  try {
    await windowNamed('VELMORA');
  } catch (error) {
    stop();
    throw error;
  }
  return { shot, keys, windowNamed, stop };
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

const dark = (img, x, y) => {
  const i = (y * img.width + x) * 3;
  return img.rgb[i] + img.rgb[i + 1] + img.rgb[i + 2] < 350;
};

// The ink boxes [left, top, right, bottom] in `rect` [x0, y0, x1, y1] (from the picture's
// corner at `origin`): one per line of text, or with `gap` one per word, words being ink
// apart by more than `gap` columns.
function inkBoxes(img, [ox, oy], [x0, y0, x1, y1], gap = null) {
  const inkIn = (left, right, top, bottom) => {
    for (let y = top; y <= bottom; ++y) {
      for (let x = left; x <= right; ++x)
        if (dark(img, ox + x, oy + y)) return true;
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
    face: [0, 55],
    // Not yet: Firefox writes the dialog font here 3 px wider than the desktop and chromium.
    only: ['chromium'],
    why: 'in Firefox "VELMORA help" is 3 px wider than the desktop\'s'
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
];

// The page at clock 1 and the desktop dealing the same game; `check` compares them, given
// both screenshots and the picture's corner in each.
async function beside(browser, url, check) {
  const desktop = await startDesktop();
  try {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const canvas = await h.canvasRgb(page);
    const pageShot = async () =>
      h.readImage(page, `data:image/png;base64,${await page.screenshot({ encoding: 'base64' })}`);
    const at = {
      page: findPicture(await pageShot(), canvas),
      desktop: findPicture(desktop.shot(), canvas)
    };
    await check({ page, desktop, pageShot, at });
  } finally {
    desktop.stop();
  }
}

test('the status line and the menu bar stand and look as the desktop program\'s',
  async ({ browser, url }) => {
    await beside(browser, url, async ({ desktop, pageShot, at }) => {
      const [own, theirs] = [await pageShot(), desktop.shot()];
      assertInkNear(inkBoxes(own, at.page, [6, 288, 314, 316], 6),
        inkBoxes(theirs, at.desktop, [6, 288, 314, 316], 6), 'the status line');
      assertEqual(colourAt(own, at.page, 200, -8), colourAt(theirs, at.desktop, 200, -8),
        'the menu bar\'s face');
      // The bar's words (and the window's side borders, the first and last boxes).
      assertInkNear(inkBoxes(own, at.page, [-1, -18, 321, -1], 6),
        inkBoxes(theirs, at.desktop, [-1, -18, 321, -1], 6), 'the menu bar\'s words');
    });
  });

for (const d of dialogs) {
  test(`${d.name}'s texts stand as the desktop program's, on its face`, async ({ browser, url }) => {
    await beside(browser, url, async ({ page, desktop, pageShot, at }) => {
      desktop.keys(...d.keys);
      await desktop.windowNamed(d.title);
      await h.chooseByKeys(page, ...d.page);
      await page.waitForSelector(`#${d.id}`);
      const [mine, reference] = [await pageShot(), desktop.shot()];
      assertInkNear(inkBoxes(mine, at.page, d.texts), inkBoxes(reference, at.desktop, d.texts),
        `${d.name}'s texts`);
      assertEqual(colourAt(mine, at.page, ...d.face), colourAt(reference, at.desktop, ...d.face),
        `${d.name}'s face`);
    });
  }, { only: d.only ?? null, why: d.why ?? '' });
}
