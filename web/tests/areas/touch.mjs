// Touch: a tap is a left press, a long press a right press, and a second finger cancels.
import {
  h,
  assert,
  assertEqual,
  replay,
  differingPixels,
  test,
  sleep,
  pageCase
} from '../common.mjs';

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

pageCase({
  fault: 'a second finger cancels the first finger\'s tap and long press',
  run: async (page) => {
    const start = await h.canvasRgb(page);
    const box = await (await page.$('#picture')).boundingBox();
    const at = (x, y) => [box.x + x + 0.5, box.y + y + 0.5];
    // Both fingers on tiles: a tap of either one, or a long press, would change the picture.
    const gestures = [
      { name: 'quick two-finger tap', hold: 50, lift: ['first', 'second'] },
      { name: 'two fingers held past a long press', hold: 800, lift: ['second', 'first'] },
      {
        name: 'second finger lifted first, then the first held on',
        hold: 50,
        lift: ['second', 'wait', 'first']
      },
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
  }
});
