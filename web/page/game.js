// The game in velmora.wasm as the page's modules see it: the running module, whether a
// press or command is under way, whether the player has ended the game, and the one way
// every event is carried out.

// The Emscripten module once it runs (null before), and the game's constants: every id,
// limit, file and placement the page uses, handed over by the game at start-up.
export const game = { M: null, C: null, busy: false, ended: false, wantsFigures: () => false };

export function takeConstants(module) {
  game.M = module;
  game.C = JSON.parse(module.UTF8ToString(module._velmora_constants()));
  showBusy(false);
}

const listeners = [];

// `show(changes)` runs after every event the game carried out, to bring the page up to date
// with what changed (see showChanges).
export function onChange(show) {
  listeners.push(show);
}

let lastAnnouncement = '';

// Asks the game once what the events since the last time changed, and hands that to every
// part of the page: `has(part)` tells whether a part ("picture", "status", "marks",
// "cursor", "counts", "announced", "requested") changed, `word(name)` and `text(name)`
// read the block. `everything` has every part report as changed. Texts are read during the
// call only: the next one replaces them.
export function showChanges(everything = false) {
  const { M, C } = game;
  const at = M._velmora_changes((everything ? 1 : 0) | (game.wantsFigures() ? 2 : 0)) >> 2;
  const word = (name) => M.HEAP32[at + C.changeWord[name]];
  const text = (name) => M.UTF8ToString(word(name));
  const flags = word('flags');
  const changes = { everything, has: (part) => (flags & C.changeFlag[part]) !== 0, word, text };
  for (const show of listeners) show(changes);
  // What the event did, in words, for assistive technology; the same words again are told
  // again (a live region tells only a change of its text).
  if (changes.has('announced')) {
    const words = text('announcement');
    lastAnnouncement = words === lastAnnouncement.trimEnd() ? words + '\u00a0' : words;
    $('announcement').textContent = lastAnnouncement;
  }
}

// The page's busy mark (body's data-busy), as last written: it is written only when it
// changes, since each write has the browser look at the page's style again.
let busyShown = null;

function showBusy(on) {
  if (on === busyShown) return;
  busyShown = on;
  document.body.dataset.busy = on ? 'true' : 'false';
}

export function setBusy(on) {
  game.busy = on;
  showBusy(on);
}

// Presses and commands may pause in a dialog; while one runs the window takes no input.
// One that does not pause is carried out and shown at once, inside its event: the page is
// busy for no other code in between, so only one that pauses shows the busy mark.
export async function run(name, args) {
  if (game.busy || game.ended) return;
  game.busy = true;
  try {
    const result = game.M.ccall(name, null, args.map(() => 'number'), args);
    if (result instanceof Promise) {
      showBusy(true);
      await result;
    }
  } finally {
    setBusy(false);
  }
  showChanges();
}

export const $ = (id) => document.getElementById(id);
