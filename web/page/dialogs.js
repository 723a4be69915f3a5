// The game's dialogs, built from its templates: About, Help, the name entry and Ten top.
// The game waits in each until OK (or Enter) ends it.
import { buttonFace, fieldFrame } from './control-faces.js';
import { $, game, showChanges } from './game.js';
import { picturePixels, pictureUnit, repaintAll } from './picture.js';

const modal = $('modal');

export function dialogOpen() {
  return !modal.hidden;
}

// The dialogs' font: 10 points of a face with Helvetica's metrics, carried in the folder.
const DialogFont = '10pt "VELMORA Dialog Sans"';
let fontsLoaded = null;
// The width of each dialog control, in picture pixels, as its template gives it.
const controlWidths = new WeakMap();
// Asked for once the first picture is up, or by the first dialog if that comes sooner: the
// picture never waits for them.
export function loadDialogFonts() {
  fontsLoaded ??= Promise.all([document.fonts.load(DialogFont),
                               document.fonts.load('bold ' + DialogFont)]).catch(() => {});
  return fontsLoaded;
}

// The template of dialog `which`, a number of game.C.dialog, with its places and sizes in
// pixels of the dialog font: the game converts the dialog units.
function template(which) {
  return JSON.parse(game.M.UTF8ToString(game.M._velmora_dialog(which)));
}

// Builds a modal dialog from its template; resolves with the dialog when OK ends it.
// Esc and every other way out are ignored; Enter is OK.
// About and Help ignore Space, as the desktop's do. Sizes and places are the desktop's in
// picture pixels: the client area at its template's place from the window's client area.
async function runDialog(which, fill, { ignoresSpace = false } = {}) {
  const t = template(which);
  await loadDialogFonts();
  return new Promise((resolve) => {
    const frame = document.createElement('div');
    frame.className = 'dialog-frame';
    const dialog = document.createElement('div');
    dialog.className = 'dialog';
    dialog.id = 'dialog-' + t.name.toLowerCase();
    dialog.setAttribute('role', 'dialog');
    dialog.setAttribute('aria-modal', 'true');
    dialog.setAttribute('aria-label', t.caption);
    frame.append(dialog);
    const caption = document.createElement('div');
    caption.className = 'caption';
    caption.textContent = t.caption;
    const body = document.createElement('div');
    body.className = 'body';
    body.style.width = picturePixels(t.width);
    body.style.height = picturePixels(t.height);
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
        element.style.setProperty('--frame', `url(${fieldFrame(false)})`);
        element.style.setProperty('--focused-frame', `url(${fieldFrame(true)})`);
      } else if (c.kind === 'button') {
        element = document.createElement('button');
        element.type = 'button';
        element.textContent = c.text;
        if (c.defaultButton) {
          element.classList.add('default');
          element.style.setProperty('--face', `url(${buttonFace(c.width, c.height)})`);
        }
        if (c.id === game.C.control.ok) ok = element;
      } else {
        element = document.createElement('div');
        element.textContent = c.text;
        if (c.center) element.classList.add('center');
      }
      element.classList.add('control');
      if (c.id >= 0) element.dataset.id = c.id;
      element.style.left = picturePixels(c.x);
      element.style.top = picturePixels(c.y);
      element.style.width = picturePixels(c.width);
      element.style.height = picturePixels(c.height);
      controlWidths.set(element, c.width);
      body.append(element);
      controls.set(c.id, element);
      element.dataset.role = c.role;
    }
    if (fill) fill(controls);
    describeBy(dialog, body);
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
    modal.replaceChildren(frame);
    modal.hidden = false;
    // The client area's corner at the template's place from the window's client area.
    const client = $('client').getBoundingClientRect();
    const inner = body.getBoundingClientRect();
    const outer = frame.getBoundingClientRect();
    const unit = pictureUnit();
    // Where the screen is too narrow or low for that place, the dialog moves the least that
    // keeps it on the screen.
    const view = document.documentElement;
    const onScreen = (at, size, room) => Math.max(0, Math.min(at, room - size));
    frame.style.left = onScreen(client.left + t.x * unit - (inner.left - outer.left),
      outer.width, view.clientWidth) + 'px';
    frame.style.top = onScreen(client.top + t.y * unit - (inner.top - outer.top),
      outer.height, view.clientHeight) + 'px';
    const field = dialog.querySelector('input');
    if (field) {
      field.focus();
      field.select();
    } else {
      ok.focus();
    }
  });
}

// A dialog is announced with its body: every text it shows that assistive technology reads
// (not the buttons, the field, or what is read another way, like Ten top's table).
function describeBy(dialog, body) {
  const texts = Array.from(body.children).filter((e) => e.tagName === 'DIV' &&
    e.classList.contains('control') && e.getAttribute('aria-hidden') !== 'true' &&
    e.textContent.trim() !== '');
  texts.forEach((e, k) => {
    e.id = `${dialog.id}-text-${k}`;
  });
  if (texts.length > 0) dialog.setAttribute('aria-describedby', texts.map((e) => e.id).join(' '));
}

function utf8Length(text) {
  return new TextEncoder().encode(text).length;
}

// The name field, as the desktop's: at most 14 characters and 14 bytes, and only as much
// as its visible width shows without scrolling. Of what was typed or pasted, as much is
// kept as still fits; the rest of the name stays as it was.
function nameFitter(field, room) {
  const probe = document.createElement('canvas').getContext('2d');
  probe.font = DialogFont;
  const within = (text) => Array.from(text).length <= game.C.nameMaxChars &&
    utf8Length(text) <= game.C.nameMaxBytes &&
    Math.ceil(probe.measureText(text).width) + 1 <= room;
  let accepted = field.value;
  return () => {
    const text = field.value;
    if (!within(text)) {
      let head = 0;
      while (head < text.length && head < accepted.length && text[head] === accepted[head]) ++head;
      let tail = 0;
      while (tail < text.length - head && tail < accepted.length - head &&
        text[text.length - 1 - tail] === accepted[accepted.length - 1 - tail]) {
        ++tail;
      }
      const before = text.slice(0, head);
      const after = text.slice(text.length - tail);
      const inserted = Array.from(text.slice(head, text.length - tail));
      while (inserted.length > 0 && !within(before + inserted.join('') + after)) inserted.pop();
      const kept = before + inserted.join('') + after;
      const result = within(kept) ? kept : accepted;
      field.value = result;
      const caret = result === kept ? before.length + inserted.join('').length : head;
      field.setSelectionRange(caret, caret);
    }
    accepted = field.value;
  };
}

// A dialog that ends repaints the whole window, status line included, as the desktop's
// does; inside newGame that shows the new game behind the next dialog.
function repaintAfterDialog() {
  repaintAll();
  showChanges();
}

// Ten top's texts stand in columns: ranks, names, scores. Assistive technology reads them
// as a table, row by row (place, name, score), and the columns are left to the eye.
function readRowByRow(controls) {
  const { firstPlaceName, firstPlaceScore, places } = game.C.control;
  const name0 = controls.get(firstPlaceName);
  // Every control: the texts without an id share one key of `controls`.
  const shown = Array.from(name0.parentElement.children);
  const rowOf = (element) => shown.filter((e) => e.tagName === 'DIV' && e.style.top === element.style.top);
  const table = document.createElement('div');
  table.className = 'unseen';
  table.setAttribute('role', 'table');
  const header = shown.find((e) => e.textContent.includes('Name') && e !== name0);
  const columns = header ? header.textContent.trim().split(/\s+/) : [];
  const addRow = (cells, role) => {
    const row = document.createElement('div');
    row.setAttribute('role', 'row');
    for (const text of cells) {
      const cell = document.createElement('span');
      cell.setAttribute('role', role);
      cell.textContent = text;
      row.append(cell);
    }
    table.append(row);
  };
  if (columns.length === 3) addRow(columns, 'columnheader');
  for (let k = 0; k < places; ++k) {
    const name = controls.get(firstPlaceName + k);
    const score = controls.get(firstPlaceScore + k);
    const rank = rowOf(name).find((e) => e !== name && e !== score);
    for (const e of [name, score, rank, header]) e?.setAttribute('aria-hidden', 'true');
    addRow([rank ? rank.textContent : String(k + 1), name.textContent, score.textContent], 'cell');
  }
  name0.parentElement.append(table);
}

// What the game calls while it waits in a dialog (see web_dialogs.cpp).
export const dialogCalls = {
  infoDialog: async (which) => {
    await runDialog(which, null, { ignoresSpace: true });
    repaintAfterDialog();
  },

  askName: async () => {
    const controls = await runDialog(game.C.dialog.nameEntry, (c) => {
      const field = c.get(game.C.control.nameField);
      // The field's label is the dialog's text that asks for the name.
      const asks = field.parentElement.querySelector('[data-role="nameLabel"]');
      if (asks) field.setAttribute('aria-label', asks.textContent.replace(/\s*:\s*$/, ''));
      // The room the field draws its text in: inside its border and its blank of 2 on each side.
      field.addEventListener('input', nameFitter(field, controlWidths.get(field) - 2 - 4));
    });
    repaintAfterDialog();
    return controls.get(game.C.control.nameField).value;
  },

  showTopTen: async (table) => {
    await runDialog(game.C.dialog.topTen, (c) => {
      const { levelName, firstPlaceName, firstPlaceScore } = game.C.control;
      c.get(levelName).textContent = table.level;
      table.places.forEach(([name, score], k) => {
        // Names are shown as plain text, never as markup.
        c.get(firstPlaceName + k).textContent = name;
        c.get(firstPlaceScore + k).textContent = String(score);
      });
      readRowByRow(c);
    });
    repaintAfterDialog();
  },
};
