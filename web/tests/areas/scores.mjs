// Scores: the name dialog, Ten top, the stored file and its damage, files loaded and
// downloaded, two tabs, and writes the browser refuses.
import { readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import {
  h,
  opts,
  work,
  nextScratch,
  assert,
  assertEqual,
  replay,
  differingPixels,
  test,
  scoredGame,
  secondTab,
  assertStoredScores
} from '../common.mjs';

// ---- A scored game: name dialog, Ten top, the stored file after a reload ---------------

// Plays `script`, a game that ends with a score, on a page with no stored scores (clock
// 35): the name is asked, then Ten top shows. Gives the replay's outcome, the page and the
// dialogs it showed.
async function playScoredGame(browser, url, script) {
  const expected = replay(script, { clock: 35, startScores: Buffer.alloc(0) });
  const { page } = await h.openPage(browser, url, { clock: 35 });
  const dialogs = await h.playScript(page, script);
  assertEqual(dialogs.map((d) => d.dialog), ['dialog-exmpdlg', 'dialog-tentop'], 'dialogs');
  return { expected, page, dialogs };
}

test('a scored game asks the name, shows it in Ten top and keeps it after a reload',
  async ({ browser, url }) => {
    const script = readFileSync(join(opts.golden, 'high_score.replay'), 'utf8');
    const { expected, page, dialogs } = await playScoredGame(browser, url, script);
    assertEqual(dialogs[0].texts, ['Congratulations !', 'Anonimus', 'Enter Your name :', 'OK'],
      'name-entry dialog');
    const table = expected.state.HighScoreTable;
    const top = dialogs[1].texts;
    assertEqual(top.slice(0, 3), [' N     Name           Score', 'Current level : ', 'Beginner'],
      'top-ten header');
    assertEqual(top.slice(13, 23), table.slice(0, 10).map((e) => e.name), 'top-ten names');
    assertEqual(top.slice(23, 33), table.slice(0, 10).map((e) => e.shown), 'top-ten scores');
    assert(top.slice(13, 23).includes(expected.state.PlayerName), 'the typed name is in the table');
    await h.reload(page);
    await assertStoredScores(page, expected, 'stored file after reload');
    await h.chooseByMouse(page, 'File', 'Ten top');
    const again = await h.settle(page, null);
    assertEqual(again[0].texts.slice(13, 23), top.slice(13, 23), 'Ten top after reload');
  });

test('a board filling up in a press asks the name from inside that press', async ({ browser, url }) => {
  // Four points, then right presses over every cell until the board is full.
  let script = scoredGame() + '\nNAME Press Filled\n';
  for (let round = 0; round < 4; ++round) {
    for (let c = 0; c < 10; ++c) {
      for (let r = 0; r < 9; ++r) script += `R ${31 * c + 20} ${31 * r + 20}\n`;
    }
  }
  const { expected, page } = await playScoredGame(browser, url, script);
  assertEqual(expected.state.finishedGames, [4], 'the replay ends one game of 4 points');
  assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0, 'canvas pixels differing');
  await assertStoredScores(page, expected, 'stored file');
});

test('the window is repainted when the name dialog ends, behind Ten top', async ({ browser, url }) => {
  // The score of 4 is offered by Restart; the new game is drawn before the name is asked.
  const played = scoredGame();
  const expected = replay(`${played}\nRESTART\n`, { clock: 35 });
  const { page } = await h.openPage(browser, url, { clock: 35 });
  await h.playScript(page, played);
  await h.chooseByKeys(page, 'f', 'r');
  await page.waitForSelector('#dialog-exmpdlg');
  await page.keyboard.press('Enter');
  await page.waitForSelector('#dialog-tentop');
  assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
    'canvas pixels differing behind Ten top');
  await page.keyboard.press('Enter');
  await h.settle(page, null);
});

// A level switch sets the level first, then the new game offers the score to that
// level's table: the name dialog pauses inside the switch.
for (const level of ['EXPERT', 'BEGINNER']) {
  test(`a scored game left by ${level} asks the name inside the switch`, async ({ browser, url }) => {
    const script = scoredGame() +
      `\nNAME Lev ${level}\n${level}\n`;
    const { expected, page, dialogs } = await playScoredGame(browser, url, script);
    const shown = level === 'EXPERT' ? 'Expert' : 'Beginner';
    const block = expected.state.HighScoreTable.slice(shown === 'Expert' ? 10 : 0).slice(0, 10);
    assertEqual(dialogs[1].texts[2], shown, 'Ten top level');
    assertEqual(dialogs[1].texts.slice(13, 23), block.map((e) => e.name), 'Ten top names');
    assert(block.some((e) => e.name === `Lev ${level}`), 'the name is in the level\'s block');
    await assertStoredScores(page, expected, 'stored file');
    assertEqual(differingPixels(await h.canvasRgb(page), expected.picture, 1), 0,
      'canvas pixels differing');
  });
}

// ---- Stored tables: damaged, uploaded, downloaded ---------------------------------------

const damagedTables = [
  { name: 'garbage bytes', bytes: Buffer.from([0x00, 0xff, 0x20, 0x41, 0x0d, 0x39, 0x9f, 0x2d, 0x0a, 0x7f, 0x25, 0x32]) },
  { name: 'a short file', bytes: Buffer.from('Ada 9\r\nBo x7\r\n') },
  { name: 'numbers out of range', bytes: Buffer.from('Ada 70000 Bo -1 Cy +5') },
];

for (const table of damagedTables) {
  test(`a stored table with ${table.name} loads as the desktop loads it`, async ({ browser, url }) => {
    const expected = replay('', { clock: 1, startScores: table.bytes });
    const { page } = await h.openPage(browser, url, { clock: 1 });
    await h.storeScores(page, table.bytes);
    await h.reload(page);
    await h.chooseByKeys(page, 'f', 't');
    const [top] = await h.settle(page, null);
    const block = expected.state.HighScoreTable.slice(0, 10);
    assertEqual(top.texts.slice(13, 23), block.map((e) => e.name), 'names');
    assertEqual(top.texts.slice(23, 33), block.map((e) => e.shown), 'scores');
    // Nothing is lost: the stored bytes stay as they were until a score is saved.
    assertEqual(Array.from(await h.storedScores(page)), Array.from(table.bytes), 'stored bytes');
  });
}

test('a chosen file is loaded by the same loader, stored and offered for download',
  async ({ browser, url }) => {
    // "Jos\xE9" is a name in an old code page: its byte is no UTF-8 and must come back as it is.
    const chosen = Buffer.from('Ada 9\nJos\xe9 8\nBo 7\nCy -1\n', 'latin1');
    const path = join(work, 'velmora.dat');
    writeFileSync(path, chosen);
    const expected = replay('', { clock: 1, startScores: chosen });
    const { page } = await h.openPage(browser, url, { clock: 1 });
    await (await page.$('#upload')).uploadFile(path);
    await page.waitForFunction(() => document.getElementById('filenote').textContent !== '');
    await h.reload(page);
    await h.chooseByMouse(page, 'File', 'Ten top');
    const [top] = await h.settle(page, null);
    assertEqual(top.texts.slice(13, 23), expected.state.HighScoreTable.slice(0, 10).map((e) => e.name),
      'names after upload and reload');
    const stored = await h.storedScores(page);
    // The download hands over the table's file text, byte for byte what is stored.
    const downloaded = await page.evaluate(async () => {
      let blob = null;
      const create = URL.createObjectURL;
      URL.createObjectURL = (b) => { blob = b; return create.call(URL, b); };
      HTMLAnchorElement.prototype.click = function click() {};
      document.getElementById('download').click();
      URL.createObjectURL = create;
      return Array.from(new Uint8Array(await blob.arrayBuffer()));
    });
    assertEqual(downloaded, Array.from(stored), 'downloaded file');
  });

test('a file still being read takes no part in a game paused in its name dialog',
  async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 35 });
    await h.playScript(page, scoredGame());
    // A chosen file whose bytes arrive only when the test says so.
    await page.evaluate(() => {
      const bytes = new TextEncoder().encode('Ada 9\n');
      const file = {
        name: 'slow.dat',
        slice: () => ({
          arrayBuffer: () => new Promise((done) => {
            window.finishReading = () => done(bytes.buffer);
          })
        })
      };
      const input = document.getElementById('upload');
      Object.defineProperty(input, 'files', { value: [file], configurable: true });
      input.dispatchEvent(new Event('change'));
    });
    // Restart while the file is read: the score of 4 would ask for a name.
    await h.chooseByKeys(page, 'f', 'r');
    await page.evaluate(() => window.finishReading());
    await page.waitForFunction(() => document.getElementById('filenote').textContent !== '');
    const state = await page.evaluate(() => ({
      dialog: document.querySelector('#modal .dialog')?.id ?? null,
      busy: document.body.dataset.busy,
      note: document.getElementById('filenote').textContent,
    }));
    assert(state.dialog === null || state.busy === 'true',
      `the page takes input while ${state.dialog} is open`);
    assertEqual(state.note, 'Scores loaded from slow.dat', 'file note');
    await h.settle(page, null);
  });

// ---- Two tabs keep both their scores ------------------------------------------------------

test('two tabs that each finish a game keep both entries', async ({ browser, url }) => {
  const script = scoredGame();
  const { page: first, context, address } = await h.openPage(browser, url, { clock: 35 });
  const second = await secondTab(context, address);
  // Both play a scoring game before either saves: each has read the same table.
  await first.bringToFront();
  await h.playScript(first, script);
  await second.bringToFront();
  await h.playScript(second, script);
  for (const [tab, name] of [[first, 'Tab One'], [second, 'Tab Two']]) {
    await tab.bringToFront();
    await h.chooseByMouse(tab, 'File', 'Restart');
    await h.settle(tab, name);
  }
  // The file writes a space in a name as %20.
  const stored = (await h.storedScores(second)).toString('latin1');
  assert(stored.includes('Tab%20One 4') && stored.includes('Tab%20Two 4'),
    `the stored file keeps both: ${stored}`);
  // The first tab was told to read the file again: its Ten top shows the other's entry.
  await first.bringToFront();
  await h.chooseByMouse(first, 'File', 'Ten top');
  const [top] = await h.settle(first, null);
  const shown = top.texts.slice(13, 23);
  assert(shown.includes('Tab One') && shown.includes('Tab Two'), `first tab's Ten top: ${shown}`);
});

// ---- Load scores refuses what is no scores file -----------------------------------------

const badFiles = [
  { what: 'an empty file', bytes: Buffer.alloc(0), why: 'the file is empty' },
  {
    what: 'a PNG picture',
    bytes: () => readFileSync(join(opts.dist, h.shippedName(opts.dist, 'velmora-192.png'))),
    why: 'it is not a text file'
  },
  {
    what: 'UTF-16 text with its mark',
    bytes: Buffer.concat([Buffer.from([0xFF, 0xFE]),
    Buffer.from('Ada 9\nBo 7\n', 'utf16le')]),
    why: 'it is UTF-16 text'
  },
  {
    what: 'UTF-16 text without a mark',
    bytes: Buffer.from('Ada 9\nBo 7\n', 'utf16le'),
    why: 'it is not a text file'
  },
  {
    what: 'text that gives no entry',
    bytes: Buffer.from('just some words\n'),
    why: 'no score entry could be read from it'
  },
  { what: 'blank lines', bytes: Buffer.from('\n  \n\t\n'), why: 'no score entry could be read from it' },
];

test('Load scores refuses a file that is no scores table, keeps the table and says why',
  async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 1 });
    const note = () => page.$eval('#filenote', (e) => e.textContent);
    const upload = async (name, bytes) => {
      const path = join(work, name);
      writeFileSync(path, bytes);
      await page.$eval('#filenote', (e) => { e.textContent = ''; });
      await (await page.$('#upload')).uploadFile(path);
      await page.waitForFunction(() => document.getElementById('filenote').textContent !== '');
      return note();
    };
    assertEqual(await upload('good.dat', Buffer.from('Ada 9\nBo 7\n')), 'Scores loaded from good.dat',
      'a good file');
    const before = await h.storedScores(page);
    for (const c of badFiles) {
      const bytes = typeof c.bytes === 'function' ? c.bytes() : c.bytes;
      const said = await upload(`bad-${nextScratch()}.dat`, bytes);
      assert(said.includes(`was not loaded: ${c.why}`) && said.includes('The scores are as they were'),
        `${c.what}: ${said}`);
      assertEqual((await h.storedScores(page)).toString('latin1'), before.toString('latin1'),
        `${c.what}: stored file`);
      assertEqual((await page.evaluate(() => Module.UTF8ToString(Module._velmora_scores_file()))).split(/\r?\n/)[0],
        'Ada 9', `${c.what}: table in memory`);
    }
  });

// The browser's storage refuses every write from the moment the game is scored: at once,
// as when the storage was cleared under the page, or in the transaction, as when it is full.
const refusedWrites = [
  {
    how: 'by throwing, as storage cleared under the page does',
    refuse: () => {
      const open = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function transaction(names, mode, ...rest) {
        if (mode === 'readwrite') throw new DOMException('The database connection is closing.', 'InvalidStateError');
        return open.call(this, names, mode, ...rest);
      };
    }
  },
  {
    how: 'by aborting the write, as a full disk does',
    refuse: () => {
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function refusedPut(...args) {
        const request = put.apply(this, args);
        this.transaction.abort();
        return request;
      };
    }
  },
];

for (const c of refusedWrites) {
  test(`a score the browser refuses to store ${c.how} is told on the page`, async ({ browser, url }) => {
    const { page } = await h.openPage(browser, url, { clock: 35 });
    await h.playScript(page, scoredGame());
    await page.evaluate(c.refuse);
    await h.chooseByMouse(page, 'File', 'Restart');
    await h.settle(page, 'Unstored');
    const said = await page.$eval('#filenote', (e) => e.textContent);
    assert(/^Your score could not be stored: .+\. The table stays in this page until it is closed; Download scores saves a copy of it\.$/.test(said),
      `note: ${said}`);
    // The table in memory holds the score all the same.
    assert((await page.evaluate(() => Module.UTF8ToString(Module._velmora_scores_file()))).includes('Unstored 4'),
      'the score is in the table in memory');
  });
}

// The page asks the browser to keep the scores; where it will not, the player is told once
// (the answer is the browser's own in neither engine here: it is given to the page).
for (const kept of [true, false]) {
  test(`a browser that ${kept ? 'keeps' : 'does not promise to keep'} the scores is ${kept ? 'not ' : ''}told of`,
    async ({ browser, url }) => {
      const context = await browser.createBrowserContext();
      const page = await h.newPageIn(context);
      await page.evaluateOnNewDocument((answer) => {
        navigator.storage.persist = () => {
          window.velmoraAskedToKeep = (window.velmoraAskedToKeep ?? 0) + 1;
          return Promise.resolve(answer);
        };
      }, kept);
      await h.setViewport(page, { width: 720, height: 560 });
      const notes = [];
      for (let load = 0; load < 2; ++load) {
        if (load === 0) await page.goto(`${url}?clock=1`);
        else await h.reload(page);
        await h.waitReady(page);
        await page.waitForFunction(() => window.velmoraAskedToKeep === 1);
        notes.push(await page.$eval('#storagenote', (e) => e.textContent));
      }
      assertEqual(notes.map((n) => /does not promise to keep the scores.*private/.test(n)),
                [!kept, false], `the notes of two loads: ${JSON.stringify(notes)}`);
    });
}
