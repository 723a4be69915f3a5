// The menus: by mouse and by Alt mnemonics, focus and Esc, Left and Right.
import {
  h,
  assert,
  assertEqual,
  replay,
  differingPixels,
  test,
  focused,
  marksShown,
  line,
  pageCase
} from '../common.mjs';

pageCase({
  fault: 'menus opened by keys hold the focus on the highlighted item; Esc steps back',
  run: async (page) => {
    await h.chooseByKeys(page, 'g', null);
    assertEqual(await focused(page), 'menuitemcheckbox Beginner',
      'focus on the first entry, highlighted as the popup opens by keys');
    await page.keyboard.press('ArrowDown');
    assertEqual(await focused(page), 'menuitemcheckbox Expert', 'focus on the highlighted entry');
    await page.keyboard.press('Escape');
    assertEqual(await focused(page), 'menuitem Game', 'after one Esc the bar item stays armed');
    assertEqual(await page.$$eval('.popup:not([hidden])', (l) => l.length), 0, 'popup closed');
    await page.keyboard.press('Escape');
    assertEqual(await focused(page), 'picture', 'after the second Esc the board has the focus');
  }
});

pageCase({
  fault: 'Left and Right from a popup reach Help',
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
  }
});

// ---- Menus by mouse and by Alt mnemonics ------------------------------------------------

const menuCases = [
  {
    way: 'mouse',
    colors: (p) => h.chooseByMouse(p, 'Options', 'Colors'),
    expert: (p) => h.chooseByMouse(p, 'Game', 'Expert'),
    beginner: (p) => h.chooseByMouse(p, 'Game', 'Beginner'),
    help: (p) => h.chooseByMouse(p, 'Help', null),
    about: (p) => h.chooseByMouse(p, 'File', 'About'),
    statistic: (p) => h.chooseByMouse(p, 'Options', 'Statistic')
  },
  {
    way: 'Alt mnemonics',
    colors: (p) => h.chooseByKeys(p, 'o', 'c'),
    expert: (p) => h.chooseByKeys(p, 'g', 'e'),
    beginner: (p) => h.chooseByKeys(p, 'g', 'b'),
    help: (p) => h.chooseByKeys(p, 'h', null),
    about: (p) => h.chooseByKeys(p, 'f', 'a'),
    statistic: (p) => h.chooseByKeys(p, 'o', 's')
  },
];

for (const c of menuCases) {
  test(`menus by ${c.way}: check marks, Colors, levels, Help and About`, async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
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
