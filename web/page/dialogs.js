// The game's dialogs, built from its templates: About, Help, the name entry and Ten top.
// The game waits in each until OK (or Enter) ends it.
import { $, game, showChanges } from './game.js';
import { repaintAll } from './picture.js';

const NameMaxChars = 14;
const NameMaxBytes = 14;

const modal = $('modal');

export function dialogOpen() {
  return !modal.hidden;
}

let dialogUnits = null;

// Dialog units as the old dialog manager made them: a quarter of the dialog font's average
// letter width across, an eighth of its height down.
function units() {
  if (dialogUnits) return dialogUnits;
  const probe = document.createElement('canvas').getContext('2d');
  probe.font = '13px "DejaVu Sans", sans-serif';
  const letters = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz';
  const average = Math.round(probe.measureText(letters).width / letters.length);
  dialogUnits = { x: average / 4, y: 16 / 8 };
  return dialogUnits;
}

const Templates = ['ABOUT', 'HELP', 'EXMPDLG', 'TENTOP'];

function template(name) {
  return JSON.parse(game.M.UTF8ToString(game.M._velmora_dialog(Templates.indexOf(name))));
}

// Builds a modal dialog from its template; resolves with the dialog when OK ends it.
// Esc and every other way out are ignored; Enter is OK.
// About and Help ignore Space, as the desktop's do.
function runDialog(name, fill, { ignoresSpace = false } = {}) {
  return new Promise((resolve) => {
    const t = template(name);
    const u = units();
    const client = $('client').getBoundingClientRect();
    const dialog = document.createElement('div');
    dialog.className = 'dialog';
    dialog.id = 'dialog-' + t.name.toLowerCase();
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-label', t.caption);
    dialog.style.left = client.left + t.x * u.x + 'px';
    dialog.style.top = client.top + t.y * u.y + 'px';
    const caption = document.createElement('div');
    caption.className = 'caption';
    caption.textContent = t.caption;
    const body = document.createElement('div');
    body.className = 'body';
    body.style.width = t.width * u.x + 'px';
    body.style.height = t.height * u.y + 'px';
    dialog.append(caption, body);
    const controls = new Map();
    let ok = null;
    for (const c of t.controls) {
      let element;
      if (c.kind === 'edit') {
        element = document.createElement('input');
        element.type = 'text';
        element.value = c.text;
        element.spellcheck = false;
        element.autocomplete = 'off';
      } else if (c.kind === 'button') {
        element = document.createElement('button');
        element.type = 'button';
        element.textContent = c.text;
        if (c.defaultButton) element.classList.add('default');
        if (c.id === 101) ok = element;
      } else {
        element = document.createElement('div');
        element.textContent = c.text;
        if (c.center) element.classList.add('center');
      }
      element.classList.add('control');
      if (c.id >= 0) element.dataset.id = c.id;
      element.style.left = c.x * u.x + 'px';
      element.style.top = c.y * u.y + 'px';
      element.style.width = c.width * u.x + 'px';
      element.style.height = c.height * u.y + 'px';
      body.append(element);
      controls.set(c.id, element);
    }
    if (fill) fill(controls);
    const finish = () => {
      document.removeEventListener('keydown', keys, true);
      document.removeEventListener('keyup', keyUps, true);
      modal.hidden = true;
      modal.replaceChildren();
      // The focus goes back to the board, where it was before the game asked.
      $('picture').focus({ preventScroll: true });
      resolve(controls);
    };
    // Keys pressed since the dialog opened: the repeats of a key held since before it
    // (the Enter that ended the game, say) do nothing here.
    const pressedHere = new Set();
    const focusable = () => Array.from(dialog.querySelectorAll('input, button'));
    const keys = (event) => {
      if (!event.repeat) pressedHere.add(event.code);
      const stop = () => {
        event.preventDefault();
        event.stopPropagation();
      };
      if (event.repeat && !pressedHere.has(event.code)) {
        stop();
      } else if (event.key === 'Escape') {
        stop();
      } else if (event.key === 'Enter') {
        stop();
        finish();
      } else if (event.key === ' ' && ignoresSpace) {
        stop();
      } else if (event.key === 'Tab') {
        // The focus stays in the dialog while it is open.
        stop();
        const list = focusable();
        const at = list.indexOf(document.activeElement);
        const step = event.shiftKey ? list.length - 1 : 1;
        list[at < 0 ? 0 : (at + step) % list.length].focus();
      }
    };
    // A button takes Space on its release.
    const keyUps = (event) => {
      if (event.key === ' ' && ignoresSpace) {
        event.preventDefault();
        event.stopPropagation();
      }
    };
    // A click outside the dialog (the statistics box aside) leaves the focus where it was.
    modal.onmousedown = (event) => {
      if (!dialog.contains(event.target)) event.preventDefault();
    };
    document.addEventListener('keydown', keys, true);
    document.addEventListener('keyup', keyUps, true);
    ok.addEventListener('click', finish);
    modal.replaceChildren(dialog);
    modal.hidden = false;
    const field = dialog.querySelector('input');
    if (field) {
      field.focus();
      field.select();
    } else {
      ok.focus();
    }
  });
}

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

// The field takes at most 14 characters and 14 bytes, cut at a whole character.
function limitName(field) {
  let chars = Array.from(field.value);
  while (chars.length > NameMaxChars || utf8Length(chars.join('')) > NameMaxBytes) chars.pop();
  const text = chars.join('');
  if (text !== field.value) field.value = text;
}

// A dialog that ends repaints the whole window, status line included, as the desktop's
// does; inside newGame that shows the new game behind the next dialog.
function repaintAfterDialog() {
  repaintAll();
  showChanges();
}

// What the game calls while it waits in a dialog (see web_dialogs.cpp).
export const dialogCalls = {
  infoDialog: async (which) => {
    await runDialog(which === 0 ? 'ABOUT' : 'HELP', null, { ignoresSpace: true });
    repaintAfterDialog();
  },

  askName: async () => {
    const controls = await runDialog('EXMPDLG', (c) => {
      const field = c.get(100);
      // The field's label is the dialog's static text that asks for the name.
      const asks = Array.from(c.values()).find((e) => e.tagName === 'DIV' && /:\s*$/.test(e.textContent));
      if (asks) field.setAttribute('aria-label', asks.textContent.replace(/\s*:\s*$/, ''));
      field.addEventListener('input', () => limitName(field));
    });
    repaintAfterDialog();
    return controls.get(100).value;
  },

  showTopTen: async (table) => {
    await runDialog('TENTOP', (c) => {
      c.get(104).textContent = table.level;
      table.places.forEach(([name, score], k) => {
        // Names are shown as plain text, never as markup.
        c.get(201 + k).textContent = name;
        c.get(211 + k).textContent = String(score);
      });
    });
    repaintAfterDialog();
  },
};
