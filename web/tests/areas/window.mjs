// The window as a whole: File, Exit, and a narrow screen.
import { h, assert, assertEqual, replay, differingPixels, marksShown, line,
         pageCase } from '../common.mjs';

pageCase({ fault: 'File, Exit leaves nothing of the window, and Play again starts afresh',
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
  } });

pageCase({ fault: 'at 320 CSS pixels wide the whole window fits with no horizontal scroll',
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
  } });
