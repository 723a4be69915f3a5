// The dialogs: their size and place, focus, the name field, Ten top.
import {
  h,
  assert,
  assertEqual,
  decodedShot,
  test,
  boxOf,
  scoredGame,
  focused,
  readingOrder,
  pageCase
} from '../common.mjs';

pageCase({
  fault: 'a held Enter that ends the game does not answer the name dialog',
  clock: 35,
  run: async (page) => {
    await h.playScript(page, scoredGame());
    await h.chooseByKeys(page, 'f', null);
    // Restart is highlighted as the popup opens; Enter held down chooses it and keeps
    // repeating.
    await page.keyboard.down('Enter');
    await page.waitForSelector('#dialog-exmpdlg');
    for (let k = 0; k < 5; ++k) await page.keyboard.down('Enter');
    await page.keyboard.up('Enter');
    assertEqual(await h.openDialog(page), 'dialog-exmpdlg', 'the name dialog after the repeats');
    await page.keyboard.type('Held');
    await page.keyboard.press('Enter');
    const [top] = await h.settle(page, null);
    assert(top.texts.slice(13, 23).includes('Held'), `Ten top holds the typed name: ${top.texts}`);
    assert(!top.texts.slice(13, 23).includes('Anonimus'), 'no Anonimus stored');
  }
});

// The dialogs as the desktop's: the client area's size and its corner from the window's
// client area, in pixels of the desktop's font (8 by 15, so 2 pixels across per dialog unit
// and 15/8 down).
const dialogCases = [
  { name: 'About', id: 'dialog-about', open: (p) => h.chooseByKeys(p, 'f', 'a'), size: [150, 141], at: [60, 75] },
  { name: 'Help', id: 'dialog-help', open: (p) => h.chooseByKeys(p, 'h', null), size: [300, 188], at: [-8, 47] },
  { name: 'Ten top', id: 'dialog-tentop', open: (p) => h.chooseByKeys(p, 'f', 't'), size: [150, 272], at: [70, 9] },
  {
    name: 'the name entry',
    id: 'dialog-exmpdlg',
    size: [278, 141],
    at: [20, 128],
    open: async (p) => {
      await h.playScript(p, scoredGame());
      await h.chooseByKeys(p, 'f', 'r');
    }
  },
];

for (const d of dialogCases) {
  pageCase({
    fault: `${d.name} has the desktop's size and place`,
    clock: 35,
    run: async (page) => {
      await d.open(page);
      await page.waitForSelector(`#${d.id}`);
      const client = await boxOf(page, '#client');
      const body = await boxOf(page, `#${d.id} .body`);
      assertEqual([body.width, body.height], d.size, 'client area size');
      assertEqual([body.left - client.left, body.top - client.top], d.at, 'client area corner');
    }
  });
}

// On a phone 320 CSS pixels wide every dialog stands inside the screen, as near its place as
// that allows.
for (const d of dialogCases) {
  test(`${d.name} stays inside a screen 320 pixels wide`, async ({ browser, url }) => {
    const { page, errors } = await h.openPage(browser, url, { clock: 35, viewport: { width: 320, height: 600 } });
    await d.open(page);
    await page.waitForSelector(`#${d.id}`);
    const frame = await boxOf(page, '.dialog-frame');
    const view = await page.evaluate(() => [document.documentElement.clientWidth, innerHeight]);
    assert(frame.left >= 0 && frame.top >= 0 && frame.right <= view[0] && frame.bottom <= view[1],
      `the dialog ${JSON.stringify(frame)} inside the screen ${view}`);
    const client = await boxOf(page, '#client');
    const body = await boxOf(page, `#${d.id} .body`);
    // Across: at its place, or moved only as far as the screen's edge asks.
    const wanted = client.left + d.at[0] - (body.left - frame.left);
    const nearest = Math.max(0, Math.min(wanted, view[0] - frame.width));
    assert(Math.abs(frame.left - nearest) < 0.01, `the frame at ${frame.left}, its place ${wanted}`);
    assertEqual(body.top - client.top, d.at[1], 'the client area\'s top, where it fits');
    assertEqual(errors, [], 'page errors');
  });
}

// Ten top cuts each text off at its box, as the desktop's does: a long name does not print
// over its score. The scores' boxes look the same beside a long name as beside a short one.
pageCase({
  fault: 'Ten top cuts long names off at their boxes',
  run: async (page) => {
    const scoreBoxes = async (table) => {
      await h.storeScores(page, Buffer.from(table, 'latin1'));
      await h.reload(page);
      await h.chooseByKeys(page, 'f', 't');
      await page.waitForSelector('#dialog-tentop');
      const boxes = await page.$$eval('#dialog-tentop .control', (list) => list
        .filter((e) => /^\d+$/.test(e.textContent) && e.getBoundingClientRect().left > 100)
        .slice(0, 2).map((e) => { const r = e.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }));
      const shot = await page.screenshot({ encoding: 'base64' });
      await page.keyboard.press('Enter');
      await h.settle(page, null);
      return decodedShot(page, shot, 1, boxes[0]);
    };
    const short = await scoreBoxes('Al 32767\r\nBo 7\r\n');
    const long = await scoreBoxes(`${'W'.repeat(14)} 32767\r\nBo 7\r\n`);
    assertEqual(long.rgb.equals(short.rgb), true, 'the first score\'s box beside a long name');
  }
});

pageCase({
  fault: 'a dialog holds the focus, ignores Space in About, and gives the focus back to the board',
  run: async (page) => {
    await h.chooseByKeys(page, 'f', 'a');
    await page.waitForSelector('#dialog-about');
    for (const k of ['Tab', 'Tab', 'Shift+Tab', 'Space']) {
      await h.key(page, k);
      assert(await page.evaluate(() => !!document.activeElement.closest('#modal .dialog')),
        `focus in the dialog after ${k}`);
    }
    assertEqual(await h.openDialog(page), 'dialog-about', 'About open after Space');
    await page.keyboard.press('Enter');
    await h.settle(page, null);
    assertEqual(await focused(page), 'picture', 'focus after the dialog');
  }
});

pageCase({
  fault: 'the name field is labelled, keeps what fits its width; Ten top reads row by row',
  clock: 35,
  only: ['chromium'],
  why: 'the accessible tree is read through chromium\'s',
  run: async (page) => {
    await h.playScript(page, scoredGame());
    await h.chooseByKeys(page, 'f', 'r');
    await page.waitForSelector('#dialog-exmpdlg input');
    const field = await page.accessibility.snapshot({ root: await page.$('#modal input') });
    assertEqual([field.role, field.name], ['textbox', 'Enter Your name'], 'the field');
    await page.keyboard.type('W'.repeat(14));
    const shown = await page.$eval('#modal input', (e) => [e.value, e.scrollWidth <= e.clientWidth]);
    assert(/^W+$/.test(shown[0]) && shown[0].length < 14, `the field keeps what fits: ${shown[0]}`);
    assertEqual(shown[1], true, 'the field does not scroll');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#dialog-tentop');
    const order = await readingOrder(page, '#dialog-tentop');
    const texts = await h.dialogTexts(page);
    const rows = [];
    for (let k = 0; k < 10; ++k) rows.push(texts[3 + k], texts[13 + k] || null, texts[23 + k]);
    const at = order.indexOf('1.');
    assertEqual(order.slice(at, at + 30).filter((t) => t !== null),
      rows.filter((t) => t !== null && t !== ''), 'Ten top read row by row');
    await page.keyboard.press('Enter');
    await h.settle(page, null);
  }
});

// ---- The name field's limits, Esc and Enter ---------------------------------------------

test('the name field keeps 14 characters and 14 bytes; Esc is ignored, Enter is OK',
  async ({ browser, url }) => {
    const cases = [
      { typed: 'Abcdefghijklmnopq', stored: 'Abcdefghijklmn' },
      { typed: 'ÄÖÜäöüßéèà', stored: 'ÄÖÜäöüß' },
      { typed: 'a b', stored: 'a b' },
  ];
    for (const c of cases) {
      const { page, context } = await h.openPage(browser, url, { clock: 35 });
      const script = scoredGame();
      await h.playScript(page, script);
      await h.chooseByMouse(page, 'File', 'Restart');
      await page.waitForSelector('#dialog-exmpdlg input');
      await page.keyboard.press('Escape');
      assertEqual(await h.openDialog(page), 'dialog-exmpdlg', 'dialog open after Esc');
      await page.keyboard.type(c.typed);
      assertEqual(await page.$eval('#modal input', (e) => e.value), c.stored, `field for ${c.typed}`);
      await page.keyboard.press('Enter');
      await page.waitForSelector('#dialog-tentop');
      await page.keyboard.press('Escape');
      assertEqual(await h.openDialog(page), 'dialog-tentop', 'top ten open after Esc');
      const names = (await h.dialogTexts(page)).slice(13, 23);
      assert(names.includes(c.stored), `Ten top holds ${c.stored}: ${names}`);
      await page.keyboard.press('Enter');
      await h.settle(page, null);
      await context.close();
    }
  });

// Each dialog is read with its body: its accessible description holds the texts it shows
// (in chromium as its accessible tree gives it, in Firefox from the attributes that give it).
const describedDialogs = [
  {
    name: 'About',
    id: 'dialog-about',
    open: (p) => h.chooseByKeys(p, 'f', 'a'),
    says: /^VELMORA A tile puzzle of closed loops Version \d+\.\d+\.\d+$/
  },
  { name: 'Help', id: 'dialog-help', open: (p) => h.chooseByKeys(p, 'h', null), says: /^VELMORA help$/ },
  {
    name: 'Ten top',
    id: 'dialog-tentop',
    open: (p) => h.chooseByKeys(p, 'f', 't'),
    says: /^Current level : Beginner$/
  },
  {
    name: 'the name entry',
    id: 'dialog-exmpdlg',
    says: /^Congratulations ! Enter Your name :$/,
    open: async (p) => {
      await h.playScript(p, scoredGame());
      await h.chooseByKeys(p, 'f', 'r');
    }
  },
];
for (const d of describedDialogs) {
  pageCase({
    fault: `${d.name} is read with its text`,
    clock: 35,
    run: async (page, engine) => {
      await d.open(page);
      await page.waitForSelector(`#${d.id}`);
      const given = await page.$eval(`#${d.id}`, (e) => (e.getAttribute('aria-describedby') || '')
        .split(/\s+/).map((id) => document.getElementById(id)?.textContent.trim() ?? '')
        .join(' ').replace(/\s+/g, ' '));
      assert(d.says.test(given), `the description the page gives: ${JSON.stringify(given)}`);
      if (engine === 'chromium') {
        const node = await page.accessibility.snapshot({ root: await page.$(`#${d.id}`) });
        const read = (node.description ?? '').replace(/\s+/g, ' ');
        assert(d.says.test(read), `the description chromium reads: ${JSON.stringify(read)}`);
      }
    }
  });
}
