// The game under way survives a reload or a discarded tab.
import {
  h,
  assert,
  assertEqual,
  replay,
  differingPixels,
  test,
  line,
  secondTab
} from '../common.mjs';

const played = 'R 113 20\nL 175 20\nR 20 20\nL 82 113\n';

// Each case plays `script`, leaves the page in its way and comes back; `colors` is the
// Colors mark expected after it. A game kept by an earlier build holds the rules alone
// (no Colors field) and must still come back, in the first colours.
const resumes = [
  {
    what: 'a reload, Colors chosen',
    script: `${played}COLORS\n`,
    colors: false,
    again: async (page) => { await h.reload(page); return page; }
  },
  {
    what: 'a tab discarded and opened again',
    script: played,
    colors: true,
    again: async (page, context, address) => {
      await page.close();
      return secondTab(context, address);
    }
  },
  {
    what: 'a reload of a game kept by an earlier build, without the Colors field',
    script: played,
    colors: true,
    again: async (page) => {
      await page.evaluate(() => localStorage.setItem('velmora-game',
        localStorage.getItem('velmora-game').replace(/;colors=1$/, '')));
      await h.reload(page);
      return page;
    }
  },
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
      {
        what: 'a damaged kept game',
        before: async (page) => {
          await h.playScript(page, played);
          await new Promise((done) => setTimeout(done, 50));
          await page.evaluate(() => {
            const text = localStorage.getItem('velmora-game');
            localStorage.setItem('velmora-game', text.slice(0, 40) + (text[40] === 'A' ? 'B' : 'A') + text.slice(41));
          });
        }
      },
      {
        what: 'a game left by File, Exit',
        before: async (page) => {
          await h.playScript(page, played);
          await new Promise((done) => setTimeout(done, 50));
          await h.chooseByMouse(page, 'File', 'Exit');
        }
      },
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
