// The keyboard: the menus' keys first, then the board's keys while the window has the focus.
import { dialogOpen } from './dialogs.js';
import { $, game, run } from './game.js';
import { menuKey } from './menu.js';
import { canvas, reportCursor } from './picture.js';

// BoardKey numbers of the game: arrows move the cell cursor; Space, Enter and keypad Enter
// press the left button on its cell, T and Shift+Space the right one.
const BoardKey = { Left: 0, Right: 1, Up: 2, Down: 3, LeftPress: 4, RightPress: 5 };

// The board's key for a key event, or null for keys left to others: anything with Ctrl,
// Alt or Meta (the menus' mnemonics, the browser's shortcuts), Shift+Enter, the rest.
function boardKeyOf(event) {
  if (event.ctrlKey || event.altKey || event.metaKey) return null;
  switch (event.key) {
    case 'ArrowLeft': return BoardKey.Left;
    case 'ArrowRight': return BoardKey.Right;
    case 'ArrowUp': return BoardKey.Up;
    case 'ArrowDown': return BoardKey.Down;
    case ' ': return event.shiftKey ? BoardKey.RightPress : BoardKey.LeftPress;
    case 'Enter': return event.shiftKey ? null : BoardKey.LeftPress;
    case 't': case 'T': return BoardKey.RightPress;
    default: return null;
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
  if (event.repeat && (key === BoardKey.LeftPress || key === BoardKey.RightPress)) return;
  run('velmora_key', [key]).then(() => {
    if (game.M && !game.ended) reportCursor();
  });
}

document.addEventListener('keydown', (event) => {
  if (!game.M || dialogOpen() || game.busy || game.ended) return;
  if (!menuKey(event)) boardKey(event);
});
