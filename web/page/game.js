// The game in velmora.wasm as the page's modules see it: the running module, whether a
// press or command is under way, whether the player has ended the game, and the one way
// every event is carried out.

// The Emscripten module once it runs; null before.
export const game = { M: null, busy: false, ended: false };

const listeners = [];

// `show()` runs after every event the game carried out, to bring the page up to date.
export function onChange(show) {
  listeners.push(show);
}

export function showChanges() {
  for (const show of listeners) show();
}

export function setBusy(on) {
  game.busy = on;
  document.body.dataset.busy = on ? 'true' : 'false';
}

// Presses and commands may pause in a dialog; while one runs the window takes no input.
// One that does not pause is carried out and shown at once, inside its event.
export async function run(name, args) {
  if (game.busy || game.ended) return;
  setBusy(true);
  try {
    const result = game.M.ccall(name, null, args.map(() => 'number'), args);
    if (result instanceof Promise) await result;
  } finally {
    setBusy(false);
  }
  showChanges();
}

export const $ = (id) => document.getElementById(id);
