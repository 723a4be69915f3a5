// What the page keeps in the browser: the scores file in IndexedDB, shared by every tab of
// the page under one lock, with its download and upload; and the game under way, kept
// after each press so that a reload or a discarded tab brings it back.
import { $, game, onChange, setBusy } from './game.js';

const LockName = 'velmora-scores';
const GameKey = 'velmora-game';
// Tabs tell each other that the stored scores changed.
const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel('velmora-scores') : null;

function note(text) {
  $('filenote').textContent = text;
}

const KeepNote = 'The table stays in this page until it is closed; Download scores saves a copy of it.';

// A storage that fails by throwing inside its own callbacks (one cleared under the page
// does) never answers. Every sync of the stored files, the page's and the one the game's
// save waits for, is given up after SyncPatienceMs, so that the game goes on and the
// player is told.
const SyncPatienceMs = 5000;
// The syncs waiting for their answer.
const waiting = new Set();

// What went wrong, in the words the player reads.
function storageError(error) {
  if (error && error.name === 'QuotaExceededError') {
    return new Error('the browser\'s storage for this page is full');
  }
  return error || new Error('the browser\'s storage gave up the write');
}

// A write past the page's storage quota ends its transaction in an abort, which the store
// does not listen for, so it never answers: each transaction it opens is watched for one.
function watchAborts(store) {
  const getDB = store.getDB;
  store.getDB = (name, callback) => getDB.call(store, name, (error, db) => {
    if (db && !db.velmoraWatched) {
      db.velmoraWatched = true;
      // The database's own method, looked up at each call, so that whatever the browser
      // does there (throw, when its storage was cleared) still happens.
      db.transaction = function(...args) {
        const transaction = Object.getPrototypeOf(this).transaction.apply(this, args);
        transaction.addEventListener('abort', () => {
          for (const answer of [...waiting]) answer(storageError(transaction.error));
        });
        return transaction;
      };
    }
    callback(error, db);
  });
}

function withPatience(store) {
  watchAborts(store);
  const sync = store.syncfs;
  store.syncfs = (mount, populate, callback) => {
    let answered = false;
    const answer = (error) => {
      if (answered) return;
      answered = true;
      waiting.delete(answer);
      clearTimeout(timer);
      callback(error);
    };
    waiting.add(answer);
    const timer = setTimeout(() => answer(new Error('the browser\'s storage did not answer')),
      SyncPatienceMs);
    try {
      sync.call(store, mount, populate, answer);
    } catch (error) {
      answer(error);
    }
  };
}

// Mounts the stored files where the game reads its scores file.
export function mountScores(module) {
  try {
    withPatience(module.IDBFS);
    module.FS.mkdir(game.C.scoresFolder);
    module.FS.mount(module.IDBFS, {}, game.C.scoresFolder);
  } catch (error) {
    note('The scores cannot be stored in this browser (' + error + '). ' + KeepNote);
  }
}

// Asks the browser to keep the stored scores even when it needs room. Where it will not
// (a private window, whose storage goes when it closes, or a browser that keeps no promise
// for a site), the player is told once, and how to keep a copy.
const StorageNoteKey = 'velmora-storage-told';
export function askToKeepScores() {
  const storage = navigator.storage;
  if (!storage || typeof storage.persist !== 'function') return;
  storage.persist().then((kept) => {
    if (kept || localStorage.getItem(StorageNoteKey) === '1') return;
    localStorage.setItem(StorageNoteKey, '1');
    $('storagenote').textContent = 'This browser does not promise to keep the scores: they ' +
      'last only as long as this window if it is a private one. Download scores saves a copy.';
  }, () => {});
}

// `populate` true reads the stored files into the game's file system, false writes them.
// Resolves to null, or to what went wrong.
export function syncScores(populate) {
  return new Promise((resolve) => {
    const done = (error) => resolve(error ? String(error.message || error.name || error) : null);
    try {
      game.M.FS.syncfs(populate, done);
    } catch (error) {
      done(error);
    }
  });
}

// ---- Saving under the lock every tab takes --------------------------------------------

let releaseLock = null;
let saving = false;

function takeLock() {
  if (!navigator.locks) return Promise.resolve();
  return new Promise((granted) => {
    navigator.locks.request(LockName, () => new Promise((release) => {
      releaseLock = release;
      granted();
    }));
  });
}

function giveLockBack() {
  const release = releaseLock;
  releaseLock = null;
  if (release) release();
}

// Before a score is saved: the lock, then the stored file as another tab may have left
// it, so that the game's save reads it again and merges its entry into it.
export async function beginScoresSave() {
  await takeLock();
  saving = true;
  const error = await syncScores(true);
  if (error) note('The stored scores could not be read again (' + error + ').');
}

// After the save: the file into IndexedDB, the lock given back, the other tabs told; true
// when it was stored. Only a save begun under the lock stores: a tab that did not read the
// file again must never write its older copy over another tab's. `what` names what was
// saved, for the note that tells the player a save failed.
export async function storeScores(what = 'Your score') {
  if (!saving) return false;
  const error = await syncScores(false);
  const M = game.M;
  const saveError = M.UTF8ToString(M._velmora_save_error());
  saving = false;
  giveLockBack();
  if (error || saveError) {
    note(what + ' could not be stored: ' + (saveError || error) + '. ' + KeepNote);
    return false;
  }
  channel?.postMessage('stored');
  return true;
}

// Another tab stored the scores: read them again once the game is idle (never while it
// is paused in a dialog).
let rereadWanted = false;
async function rereadScores() {
  if (!rereadWanted || !game.M || game.busy || saving) return;
  rereadWanted = false;
  const error = await syncScores(true);
  if (error) return;
  if (game.busy || saving) {
    rereadWanted = true;
    return;
  }
  game.M._velmora_reread_scores();
}
if (channel) {
  channel.onmessage = () => {
    rereadWanted = true;
    rereadScores();
  };
}
onChange(rereadScores);

// ---- Download and upload ----------------------------------------------------------------

$('download').addEventListener('click', () => {
  const M = game.M;
  if (!M) return;
  // The file's bytes as they are: a name in an old code page is no UTF-8 and must not be
  // turned into replacement characters. The text holds no NUL (names never do).
  const start = M._velmora_scores_file();
  let end = start;
  while (M.HEAPU8[end] !== 0) ++end;
  const bytes = M.HEAPU8.slice(start, end);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = game.C.scoresFileName;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

// Why `bytes` cannot be a scores file, or null: the file is plain 8-bit text, so an empty
// file, UTF-16 text and anything holding a NUL byte (a picture, an archive) are refused.
function notScoresText(bytes) {
  if (bytes.length === 0) return 'the file is empty';
  if ((bytes[0] === 0xFF && bytes[1] === 0xFE) || (bytes[0] === 0xFE && bytes[1] === 0xFF)) {
    return 'it is UTF-16 text; a scores file is plain text, one byte a character';
  }
  if (bytes.includes(0)) return 'it is not a text file';
  return null;
}

$('upload').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  const M = game.M;
  if (!file || !M || game.busy) return;
  const refused = (why) => note(file.name + ' was not loaded: ' + why + '. The scores are as they were.');
  // Busy from the start: a press or command that began while the file is read could
  // pause in a dialog, and the table must not change under it.
  setBusy(true);
  let taken = 0;
  let why = null;
  try {
    // The table file is a few kilobytes; the loader reads no more than this of it.
    const bytes = new Uint8Array(await file.slice(0, game.C.maxScoresFileBytes).arrayBuffer());
    why = notScoresText(bytes);
    if (why === null) {
      await takeLock();
      saving = true;
      M.FS.writeFile(game.C.uploadFile, bytes);
      // Saving can pause (its file sync waits for IndexedDB), so the call is awaited whole
      // before the stored files are synced.
      const result = M.ccall('velmora_load_scores', 'number', [], []);
      taken = result instanceof Promise ? await result : result;
      if (taken === -1) why = 'no score entry could be read from it';
      else if (taken !== 1) why = 'it could not be read';
    }
  } catch (error) {
    why = 'it could not be read (' + error + ')';
  } finally {
    setBusy(false);
  }
  if (taken === 1) {
    if (await storeScores('The scores loaded from ' + file.name)) note('Scores loaded from ' + file.name);
  } else {
    saving = false;
    giveLockBack();
    refused(why);
  }
});

// ---- The game under way -----------------------------------------------------------------

let keptText = null;
let keepTimer = 0;

function keepGame() {
  keepTimer = 0;
  const M = game.M;
  if (!M || game.ended) return;
  const text = M.UTF8ToString(M._velmora_saved_game());
  if (text === keptText) return;
  try {
    localStorage.setItem(GameKey, text);
    keptText = text;
  } catch {
    // Storage is off or full: the game is not kept, and plays on all the same.
  }
}

// After each event the game carried out, once the page is idle again; and at once when
// the page is hidden, as a phone browser does before it discards a tab, or left (a reload
// right after a press, before the idle time came).
export function keepGameUnderWay() {
  onChange(() => {
    if (!keepTimer && !game.busy) keepTimer = setTimeout(keepGame, 0);
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden' && !game.busy) keepGame();
  });
  window.addEventListener('pagehide', () => {
    if (!game.busy) keepGame();
  });
}

// Puts back the game kept by an earlier visit; a kept text that is damaged or of another
// version is dropped, and the game just started stays.
export function resumeKeptGame() {
  let text = null;
  try {
    text = localStorage.getItem(GameKey);
  } catch {
    return;
  }
  if (text === null) return;
  if (game.M.ccall('velmora_resume', 'number', ['string'], [text]) === 1) {
    keptText = text;
  } else {
    forgetGame();
  }
}

// The player ended the game: the next visit starts afresh.
export function forgetGame() {
  keptText = null;
  try {
    localStorage.removeItem(GameKey);
  } catch {
    // nothing kept
  }
}
