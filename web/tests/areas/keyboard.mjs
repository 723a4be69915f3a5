// Keyboard play: the board's keys, the cursor, Tab order and what a screen reader is told.
import {
  h,
  assert,
  assertEqual,
  replay,
  differingPixels,
  test,
  scoredGame,
  focused,
  line,
  pageCase,
  assertStoredScores
} from '../common.mjs';

const Blue = [0x00, 0x50, 0xff];
const White = [0xff, 0xff, 0xff];

// Pixels of the cursor layer that differ from the outline on `cell` at `scale`: a band of
// 2 * scale device pixels in blue just inside the cell's edges, one of scale in white inside
// that, every other pixel fully transparent (null: the cursor is hidden).
function cursorLayerFaults(layer, cell, scale) {
  assertEqual([layer.width, layer.height], [320 * scale, 320 * scale], 'cursor layer size');
  const [left, top] = cell ? [(31 * cell[0] + 5) * scale, (31 * cell[1] + 5) * scale] : [0, 0];
  const size = 31 * scale;
  let faults = 0;
  for (let y = 0; y < layer.height; ++y) {
    for (let x = 0; x < layer.width; ++x) {
      let want = null;
      if (cell && x >= left && x < left + size && y >= top && y < top + size) {
        const inset = Math.min(x - left, y - top, left + size - 1 - x, top + size - 1 - y);
        if (inset < 2 * scale) want = Blue;
        else if (inset < 3 * scale) want = White;
      }
      const i = (y * layer.width + x) * 4;
      const p = layer.rgba;
      const ok = want === null ? p[i + 3] === 0
        : p[i] === want[0] && p[i + 1] === want[1] && p[i + 2] === want[2] &&
        p[i + 3] === 255;
      if (!ok) ++faults;
    }
  }
  return faults;
}

for (const scale of [1, 2]) {
  test(`keys alone play the loop game like the replay tool at device scale ${scale}`,
    async ({ browser, url }) => {
      const script = scoredGame();
      const { page, errors } = await h.openPage(browser, url, { clock: 35, scale });
      const keys = new h.KeyboardPlayer(page);
      const presses = await keys.play(script);
      const expected = replay(presses.join('\n') + '\n', { clock: 35 });
      assert(expected.state.Score > 0, 'the loop game scored nothing');
      // The picture is the game's alone: the cursor lies on a layer of its own.
      assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, scale), 0,
        'canvas pixels differing');
      assertEqual(await h.status(page), line(expected.state.Score, 'Beginner'), 'status line');
      assertEqual((await h.cursorShown(page)).cell, keys.at, 'cursor cell');
      assertEqual(cursorLayerFaults(await h.cursorLayer(page), keys.at, scale), 0,
        'cursor layer pixels off the outline');
      // A mouse press where the game does nothing hides the cursor; the picture stays.
      await h.pressAt(page, 0, 100, 300);
      await h.settle(page, null);
      assertEqual(cursorLayerFaults(await h.cursorLayer(page), null, scale), 0,
        'cursor layer pixels after a mouse press');
      assertEqual(await h.cursorShown(page), { cell: null, report: '' }, 'cursor after a mouse press');
      assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, scale), 0,
        'canvas pixels after a mouse press');
      assertEqual(errors, [], 'page errors');
    });
}

test('a whole game by keys reaches the name dialog, Ten top and the stored file',
  async ({ browser, url }) => {
    const script = scoredGame();
    const { page } = await h.openPage(browser, url, { clock: 35 });
    const keys = new h.KeyboardPlayer(page);
    const presses = await keys.play(script);
    // Quarter turns on one tile by T and Shift+Space until the board fills up.
    const { board } = replay(presses.join('\n') + '\n', { clock: 35 }).state;
    const tile = [9, 8, 7, 6, 5, 4, 3, 2, 1, 0].flatMap((c) => [0, 1, 2, 3, 4, 5, 6, 7, 8].map((r) => [c, r]))
      .find(([c, r]) => board[c][r].state === 1);
    let dialogs = [];
    while (dialogs.length === 0) {
      assert(presses.length < 200, 'turning one tile never filled the board');
      const made = await keys.press(1, tile, 'Key Player');
      presses.push(made.line);
      dialogs = made.dialogs;
    }
    assertEqual(dialogs.map((d) => d.dialog), ['dialog-exmpdlg', 'dialog-tentop'], 'dialogs');
    const expected = replay(`NAME Key Player\n${presses.join('\n')}\n`, { clock: 35, startScores: Buffer.alloc(0) });
    assert(expected.state.finishedGames.length === 1, 'the replay ends one game');
    assert(dialogs[1].texts.slice(13, 23).includes('Key Player'), 'the name is in Ten top');
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
      'canvas pixels differing');
    await assertStoredScores(page, expected, 'stored file');
  });

test('the cursor shows on the first cell or the selected tile and stops at the edges',
  async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const start = replay('', { clock: 1 });
    const tile = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].flatMap((c) => [0, 1, 2, 3, 4, 5, 6, 7, 8].map((r) => [c, r]))
      .find(([c, r]) => start.state.board[c][r].state === 1);
    const cases = [
    // Before each case a mouse press hides the cursor; `click` is a picture pixel pressed.
      { keys: ['ArrowDown'], cell: [0, 0] },
      { keys: ['Space'], cell: [0, 0] }, // shows it only: no press on a cell not yet seen
      { keys: ['ArrowRight', 'ArrowLeft', 'ArrowUp'], cell: [0, 0] },
      { keys: ['t', ...Array(12).fill('ArrowRight')], cell: [9, 0] },
      { keys: ['ArrowUp', ...Array(12).fill('ArrowDown')], cell: [0, 8] },
      {
        keys: ['ArrowUp', ...Array(12).fill('ArrowRight'), ...Array(12).fill('Shift+ArrowDown'),
             'ArrowLeft', 'ArrowLeft', 'ArrowLeft', 'ArrowUp', 'ArrowUp'],
        cell: [6, 6]
      },
    // A press on a tile selects it: the cursor shows there, then moves on from it.
      { click: h.cellMiddle(tile), keys: ['ArrowRight'], cell: tile, says: 'selected tile' },
      { keep: true, keys: ['ArrowUp'], cell: [tile[0], Math.max(0, tile[1] - 1)] },
  ];
    for (const c of cases) {
      const what = `${c.click ? `after a press on ${c.click}, ` : ''}keys ${c.keys.join(' ')}`;
      if (!c.keep) {
        await h.pressAt(page, 0, ...(c.click ?? [100, 300]));
        await h.settle(page, null);
        assertEqual((await h.cursorShown(page)).cell, null, `hidden before ${what}`);
      }
      for (const k of c.keys) await h.key(page, k);
      await h.settle(page, null);
      const shown = await h.cursorShown(page);
      assertEqual(shown.cell, c.cell, what);
      assert(shown.report.startsWith(`Column ${c.cell[0] + 1}, row ${c.cell[1] + 1}: ${c.says ?? ''}`),
        `live region for ${what}: ${shown.report}`);
    }
    assertEqual(cursorLayerFaults(await h.cursorLayer(page), cases.at(-1).cell, 1), 0,
      'cursor layer pixels');
    // Shown only, moved and stopped at the edges, the keys pressed nothing: the picture is
    // that of the mouse presses alone.
    const presses = cases.filter((c) => !c.keep).map((c) => `L ${(c.click ?? [100, 300]).join(' ')}`);
    const expected = replay(presses.join('\n') + '\n', { clock: 1 });
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
      'canvas pixels differing');
  });

test('every mouse or touch press hides the cursor; the next key shows it again',
  async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const box = await (await page.$('#picture')).boundingBox();
    const presses = [
      { way: 'left button', make: () => h.pressAt(page, 0, 100, 300) },
      { way: 'right button', make: () => h.pressAt(page, 1, 100, 300) },
      { way: 'middle button', make: () => page.mouse.click(box.x + 100.5, box.y + 300.5, { button: 'middle' }) },
      { way: 'touch tap', make: () => page.touchscreen.tap(box.x + 100.5, box.y + 300.5) },
  ];
    for (const p of presses) {
      await h.key(page, 'ArrowRight');
      await h.key(page, 'ArrowRight');
      assertEqual((await h.cursorShown(page)).cell, [1, 0], `shown before the ${p.way}`);
      await p.make();
      await h.settle(page, null);
      assertEqual(await h.cursorShown(page), { cell: null, report: '' }, `after the ${p.way}`);
      assertEqual(cursorLayerFaults(await h.cursorLayer(page), null, 1), 0,
        `cursor layer pixels after the ${p.way}`);
    }
  });

async function escapeTwice(page) {
  await h.key(page, 'Escape');
  await h.key(page, 'Escape');
}

// Each opens a menu or dialog with the cursor shown on column 0, row 0, sends keys the board
// would take, and closes it again the way a player would.
const closedOver = [
  {
    over: 'the Help dialog',
    open: (p) => h.chooseByKeys(p, 'h', null),
    dialog: 'dialog-help',
    keys: ['ArrowRight', 'ArrowDown', 't'],
    close: (p) => h.key(p, 'Enter')
  },
  {
    over: 'the About dialog',
    open: (p) => h.chooseByMouse(p, 'File', 'About'),
    dialog: 'dialog-about',
    keys: ['ArrowRight', 'T', 'ArrowUp'],
    close: (p) => h.key(p, 'Enter')
  },
  // Esc steps back: from the popup to its armed bar item, then out of the menus.
  {
    over: 'the Game popup',
    open: (p) => h.chooseByKeys(p, 'g', null),
    keys: ['ArrowDown', 'Space', 'Shift+Space', 't'],
    close: escapeTwice
  },
  {
    over: 'the File popup opened by mouse',
    open: (p) => h.chooseByMouse(p, 'File', null),
    keys: ['ArrowRight', 'ArrowLeft', 'Space'],
    close: escapeTwice
  },
  {
    over: 'the menu bar focused by Alt',
    open: (p) => h.key(p, 'Alt'),
    keys: ['ArrowRight', 'ArrowLeft', 'Space', 't'],
    close: (p) => h.key(p, 'Escape')
  },
];

for (const c of closedOver) {
  test(`board keys do nothing while ${c.over} is open`, async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const start = await h.canvasRgb(page);
    await h.key(page, 'ArrowUp');
    const before = await h.cursorShown(page);
    assertEqual(before.cell, [0, 0], 'cursor shown');
    await c.open(page);
    if (c.dialog) await page.waitForSelector(`#${c.dialog}`);
    for (const k of c.keys) await h.key(page, k);
    if (c.dialog) assertEqual(await h.openDialog(page), c.dialog, 'the dialog is still open');
    await c.close(page);
    await h.settle(page, null);
    assertEqual(await h.openDialog(page), null, 'closed');
    assertEqual(await h.cursorShown(page), before, 'cursor and live region unchanged');
    assertEqual((await h.canvasRgb(page)).rgb.equals(start.rgb), true, 'picture unchanged');
    // Closed again, the keys reach the board.
    await h.key(page, 'ArrowRight');
    assertEqual((await h.cursorShown(page)).cell, [1, 0], 'cursor moves after closing');
  });
}

test('keys with Ctrl, Alt or Meta are left to others; Alt mnemonics still work',
  async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const start = await h.canvasRgb(page);
    await h.key(page, 'ArrowRight');
    for (const k of ['ArrowRight', 'Control+Space', 'Control+ArrowRight', 'Alt+ArrowDown',
                   'Control+t', 'Shift+Enter', 'a', 'Meta+Enter']) {
      await h.key(page, k);
      await h.settle(page, null);
      assertEqual((await h.cursorShown(page)).cell, [1, 0], `cursor after ${k}`);
      assertEqual((await h.canvasRgb(page)).rgb.equals(start.rgb), true, `picture after ${k}`);
    }
    await h.chooseByKeys(page, 'o', 'c');
    await h.settle(page, null);
    assertEqual(await h.status(page), 'You score : 0', 'status after Alt+O, C');
    assertEqual(differingPixels(await h.canvasRgb(page), replay('COLORS\n', { clock: 1 }).picture, 1),
      0, 'Colors off by its mnemonics');
    // A move of the cursor leaves the short text after Colors, as a paint of the cursor does.
    await h.key(page, 'ArrowDown');
    assertEqual(await h.status(page), 'You score : 0', 'status after a cursor move');
  });

test('the board has a name and description; the live region tells a moved cursor\'s cell',
  async ({ browser, url, engine }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    // Puppeteer reads the accessibility tree through CDP only; in Firefox the board's role,
    // name and description are read from the attributes that give them.
    const tree = engine === 'chromium'
      ? await page.accessibility.snapshot({ root: await page.$('#picture') })
      : await page.$eval('#picture', (e) => ({
        role: e.getAttribute('role'),
        name: e.getAttribute('aria-label'),
        description: (e.getAttribute('aria-describedby') || '').split(/\s+/)
          .map((id) => document.getElementById(id)?.textContent ?? '').join(' ')
      }));
    assertEqual([tree.role, tree.name], ['application', 'Board'], 'board role and name');
    assert(/^Ten columns by nine rows of cells\. The arrow keys move the cell cursor;/.test(tree.description ?? ''),
      `board description: ${tree.description}`);
    assertEqual(await page.$eval('#cursor-report', (e) => e.getAttribute('aria-live')), 'polite',
      'live region');
    const start = replay('', { clock: 1 });
    const content = ([c, r]) => (start.state.board[c][r].state === 0 ? 'empty' : 'tile');
    // From column 0, row 0 along the top row, then down, to a tile off the first row.
    const tile = [1, 2, 3, 4, 5, 6, 7, 8].flatMap((r) => [1, 2, 3, 4, 5, 6, 7, 8, 9].map((c) => [c, r]))
      .find((cell) => content(cell) === 'tile');
    const walked = [[0, 0]];
    const steps = ['ArrowDown'];
    for (let c = 1; c <= tile[0]; ++c) {
      walked.push([c, 0]);
      steps.push('ArrowRight');
    }
    for (let r = 1; r <= tile[1]; ++r) {
      walked.push([tile[0], r]);
      steps.push('ArrowDown');
    }
    const reports = [];
    for (const k of steps) {
      await h.key(page, k);
      reports.push((await h.cursorShown(page)).report);
    }
    assert(walked.some((cell) => content(cell) === 'empty'), 'an empty cell along the walk');
    assertEqual(reports.map((r) => r.replace(/, line .*$/, '')),
      walked.map(([c, r]) => `Column ${c + 1}, row ${r + 1}: ${content([c, r])}`),
      'live region along the walk');
    // A press changes what the cell holds: the region says so after it.
    const keys = new h.KeyboardPlayer(page);
    keys.at = tile;
    await keys.press(0, tile);
    const after = (await h.cursorShown(page)).report;
    assert(after.startsWith(`Column ${tile[0] + 1}, row ${tile[1] + 1}: selected tile`),
      `live region after selecting: ${after}`);
    assert(/, line from the .+ to the .+|, line inside the cell/.test(after), `the tile's line: ${after}`);
  });

pageCase({
  fault: 'Tab reaches every control, Load scores too, and the focused board shows it',
  run: async (page, engine) => {
    await page.focus('#download');
    await h.key(page, 'Shift+Tab');
    assertEqual(await focused(page), 'picture', 'Shift+Tab from Download scores');
    // :focus holds only in a window that has the focus; of the pages firefox runs at once,
    // one has it (chromium gives every page its own).
    const [ring, windowFocused] = await page.$eval('#picture', (e) => [getComputedStyle(e).outlineStyle, document.hasFocus()]);
    if (engine === 'chromium' || windowFocused) {
      assert(ring !== 'none', `the focused board shows a ring: ${ring}`);
    }
    const reached = [];
    for (let k = 0; k < 3; ++k) {
      await page.keyboard.press('Tab');
      reached.push(await focused(page));
    }
    assertEqual(reached.slice(0, 2), ['download', 'upload'], 'Tab order');
  }
});

pageCase({
  fault: 'each press\'s outcome is announced in words',
  run: async (page) => {
    const told = () => page.$eval('#announcement', (e) => [e.getAttribute('aria-live'), e.textContent.trim()]);
    const events = [
      { make: () => h.pressAt(page, 1, 113, 20), says: /^Tile turned/ },
      { make: () => h.pressAt(page, 1, 113, 20), says: /^Tile turned/ },
      { make: () => h.pressAt(page, 0, 175, 20), says: /^Tile selected\.$/ },
      { make: () => h.pressAt(page, 0, 20, 20), says: /^Tile moved\./ },
      { make: () => h.chooseByKeys(page, 'g', 'e'), says: /^New game, Expert\.$/ },
      {
        make: async () => {
          await h.key(page, 'ArrowDown');
          await h.key(page, 't');
        },
        says: /^(Tile turned|No tile to turn)/
      },
    ];
    for (const [k, e] of events.entries()) {
      await e.make();
      await h.settle(page, null);
      const [live, text] = await told();
      assertEqual(live, 'polite', 'live region');
      assert(e.says.test(text), `event ${k}: ${text}`);
    }
  }
});
