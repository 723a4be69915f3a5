// The window as a whole: File, Exit, and a narrow screen.
import {
  h,
  assert,
  assertEqual,
  replay,
  differingPixels,
  test,
  marksShown,
  line,
  pageCase
} from '../common.mjs';

pageCase({
  fault: 'File, Exit leaves nothing of the window, and Play again starts afresh',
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
  }
});

pageCase({
  fault: 'at 320 CSS pixels wide the whole window fits with no horizontal scroll',
  viewport: { width: 320, height: 600 },
  run: async (page) => {
    // The page lays itself out again once the browser tells it of the new size.
    await page.waitForFunction(() => document.documentElement.scrollWidth <= 320, { timeout: 5000 })
      .catch(() => {});
    const fit = await page.evaluate(() => {
      const r = (s) => document.querySelector(s).getBoundingClientRect();
      return {
        scroll: document.documentElement.scrollWidth,
        width: document.documentElement.clientWidth,
        window: r('#window').right,
        help: r('.bar-item.help').right,
        picture: r('#picture').left
      };
    });
    assert(fit.scroll <= fit.width && fit.window <= 320 && fit.help <= 320 && fit.picture >= 0,
      `window and Help inside 320 px: ${JSON.stringify(fit)}`);
  }
});

// The window is drawn at its zoom from the first paint: nothing of the page moves as it
// starts, on a large screen, a laptop's or a phone's. In every engine the window and the
// picture keep one size from their first layout to a second after the page is ready;
// chromium also reports its layout shifts.
for (const viewport of [{ width: 1350, height: 940 }, { width: 1920, height: 1080 },
    { width: 390, height: 844 }]) {
  test(`no layout shift as the page starts at ${viewport.width} x ${viewport.height}`,
    async ({ browser, url, engine }) => {
      const context = await h.newContext(browser);
      const page = await h.newPageIn(context);
      await h.oneAtATime(() => h.setViewport(page, viewport));
      await page.evaluateOnNewDocument(() => {
        // Sizes as each layout leaves them: a resize observer reads them after the browser's
        // own layout, so the watching forces none of its own (a forced layout before the
        // style sheet has come would show a window the player never sees).
        window.velmoraBoxesSeen = [];
        const seen = new Set();
        const sizes = new ResizeObserver((entries) => {
          for (const entry of entries) {
            const [size] = entry.borderBoxSize;
            const box = `${entry.target.id} ${size.inlineSize}x${size.blockSize}`;
            // Not laid out yet, nothing of it shown.
            if (size.inlineSize === 0 && size.blockSize === 0) continue;
            if (!seen.has(box)) {
              seen.add(box);
              window.velmoraBoxesSeen.push(box);
            }
          }
        });
        const watched = new Set();
        const watch = () => {
          for (const id of ['window', 'picture']) {
            const e = document.getElementById(id);
            if (e && !watched.has(id)) {
              watched.add(id);
              sizes.observe(e);
            }
          }
        };
        new MutationObserver(watch).observe(document, { childList: true, subtree: true });
      });
      await page.goto(`${url}?clock=1`);
      await h.waitReady(page);
      await h.chooseByKeys(page, 'f', 'a');
      await page.waitForSelector('#dialog-about');
      // Sixty frames after start, in any of which the window might grow: counted, not timed,
      // so that a loaded machine's slower frames are waited for too.
      await page.evaluate(() => new Promise((done) => {
        let left = 60;
        const frame = () => (--left === 0 ? done() : requestAnimationFrame(frame));
        requestAnimationFrame(frame);
      }));
      const boxes = await page.evaluate(() => window.velmoraBoxesSeen);
      assertEqual(boxes.filter((b) => b.startsWith('window')).length, 1,
        `the window's boxes from its first frame: ${JSON.stringify(boxes)}`);
      assertEqual(boxes.filter((b) => b.startsWith('picture')).length, 1,
        `the picture's boxes from its first frame: ${JSON.stringify(boxes)}`);
      if (engine === 'chromium') {
        assert(await page.evaluate(() => PerformanceObserver.supportedEntryTypes.includes('layout-shift')),
          'the browser reports layout shifts');
        const shifts = await page.evaluate(() => new Promise((done) => {
          new PerformanceObserver((list) => done(list.getEntries().map((e) => [e.value,
          e.sources.map((s) => s.node?.id || s.node?.className || s.node?.nodeName)])))
            .observe({ type: 'layout-shift', buffered: true });
          setTimeout(() => done([]), 1000);
        }));
        assertEqual(shifts, [], 'layout shifts (score, what moved)');
      }
      const unit = await page.evaluate(() => document.getElementById('picture')
        .getBoundingClientRect().width / 320);
      const expected = Math.max(1, Math.floor(Math.min(viewport.width / 342, viewport.height / 380)));
      assertEqual(unit, expected, 'CSS pixels per picture pixel');
      await context.close();
    });
}
