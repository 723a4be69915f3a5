// The keyboard: the menus' keys first, then the board's keys while the window has the focus.
import { dialogOpen } from './dialogs.js';
import { $, game, run } from './game.js';
import { menuKey } from './menu.js';
import { canvas, reportCursor } from './picture.js';

// The board's key (the game's BoardKey number) for a key event: arrows move the cell
// cursor; Space, Enter and keypad Enter press the left button on its cell, T and
// Shift+Space the right one. Null for keys left to others: anything with Ctrl, Alt or
// Meta (the menus' mnemonics, the browser's shortcuts), Shift+Enter, the rest.
function boardKeyOf(event) {
  const key = game.C.boardKey;
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  switch (event.key) {
    case 'ArrowLeft':
      return key.left;
    case 'ArrowRight':
      return key.right;
    case 'ArrowUp':
      return key.up;
    case 'ArrowDown':
      return key.down;
    case ' ':
      return event.shiftKey ? key.rightPress : key.leftPress;
    case 'Enter':
      return event.shiftKey ? null : key.leftPress;
    case 't':
    case 'T':
      return key.rightPress;
    default:
      return null;
  }
}

// Keys reach the board while the window has the focus: nothing else on the page (a
// button, the file field, the statistics box) holds it. The caller has already left out
// open dialogs and menus.
function boardHasFocus() {
  const at = document.activeElement;
  return !at || at === document.body || at === document.documentElement ||
    at === canvas || $('window').contains(at);
}

function boardKey(event) {
  const key = boardKeyOf(event);
  if (key === null || !boardHasFocus()) return;
  event.preventDefault();
  // A held press key is one press; held arrows keep moving.
  if (event.repeat && (key === game.C.boardKey.leftPress || key === game.C.boardKey.rightPress)) {
    return;
  }
  run('velmora_key', [key]).then(() => {
    if (game.M && !game.ended) reportCursor();
  });
}

// The board shows its focus when the keyboard brought it there or is in use, not after a
// click.
let byPointer = false;
document.addEventListener('keydown', () => {
  byPointer = false;
  document.body.dataset.keyboard = '';
}, true);
document.addEventListener('pointerdown', () => {
  if (byPointer) return; // marked so already: the page has no keyboard mark to take off
  byPointer = true;
  delete document.body.dataset.keyboard;
}, true);
canvas.addEventListener('focus', () => {
  if (!byPointer) document.body.dataset.keyboard = '';
});

document.addEventListener('keydown', (event) => {
  if (!game.M || dialogOpen() || game.busy || game.ended) return;
  if (!menuKey(event)) boardKey(event);
});
