// The statistics box: where it opens, dragging it, its pictures and counts.
import { readFileSync } from 'node:fs';
import { h, assert, assertEqual, test, boxOf, marksShown, pageCase } from '../common.mjs';

// A touch cancelled by the browser, through chromium's own touch input (the other engines'
// drivers cannot cancel a touch).
async function cancelledTouch(page, [x0, y0], [x1, y1]) {
  const session = await page.createCDPSession();
  const send = (type, points) => session.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: points.map(([x, y]) => ({ x, y, id: 0 }))
  });
  await send('touchStart', [[x0, y0]]);
  await send('touchMove', [[x1, y1]]);
  await send('touchCancel', []);
  await session.detach();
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

pageCase({
  fault: 'the statistics box opens beside the window as the desktop\'s, and drags by mouse and touch',
  run: async (page) => {
    await h.chooseByMouse(page, 'Options', 'Statistic');
    const win = await boxOf(page, '#window');
    const box = await boxOf(page, '#statistic');
    assertEqual([box.left - win.left, box.top - win.top], [325, 0], 'the box\'s corner from the window\'s');
    assertEqual(await dragStatistics(page, mouseDrag(page), 40, 30), [40, 30], 'moved by mouse');
    assertEqual(await dragStatistics(page, touchDrag(page), -25, 45), [-25, 45], 'moved by touch');
  }
});

pageCase({
  fault: 'a drag of the statistics box that the browser cancels leaves nothing behind',
  only: ['chromium'],
  why: 'only chromium\'s driver cancels a touch',
  run: async (page) => {
    await h.chooseByMouse(page, 'Options', 'Statistic');
    const before = await boxOf(page, '#statistic');
    await cancelledTouch(page, [before.left + 30, before.top + 6], [before.left + 50, before.top + 16]);
    const cancelled = await boxOf(page, '#statistic');
    // Later moves of the mouse, no button held, do not carry the box along.
    await page.mouse.move(before.left + 5, before.top + 200);
    await page.mouse.move(before.left + 15, before.top + 250);
    assertEqual(await boxOf(page, '#statistic'), cancelled, 'the box after moves past a cancelled drag');
  }
});

pageCase({
  fault: 'the statistics box stays usable while a dialog is open',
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
  }
});

pageCase({
  fault: 'on a phone the statistics box opens inside the screen and off the board',
  viewport: { width: 390, height: 844 },
  run: async (page) => {
    await h.chooseByMouse(page, 'Options', 'Statistic');
    const box = await boxOf(page, '#statistic');
    const view = await page.evaluate(() => [document.documentElement.clientWidth, innerHeight]);
    assert(box.left >= 0 && box.top >= 0 && box.right <= view[0] && box.bottom <= view[1],
      `the box ${JSON.stringify(box)} is inside the viewport ${view}`);
    assert(!overlaps(box, await boxOf(page, '#picture')), 'the box leaves the board free');
  }
});

// the system's fonts-dejavu-core), and the desktop's figures for it: 12 px, the base line
// 11 px below a text's origin, 14 px to a line.
const DesktopCountFont = {
  file: '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf',
  pixels: 12,
  ascent: 11,
  height: 14
};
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
