// The menu bar: its items and popups built from the game's menu table, their check marks,
// and choosing by mouse, by Alt with a letter, or by the bar's arrow keys.
import { command } from './commands.js';
import { dialogOpen } from './dialogs.js';
import { $, game, onChange } from './game.js';

const menubar = $('menubar');

let menus = []; // [{item, popup, bar, entries:[{element, entry}]}]
let openMenu = -1;
let activeEntry = -1;
let barFocus = -1; // the bar is armed on this item without an open popup
let popupMode = false; // the bar was armed from an open popup: moving opens the next popup
let shownMarks = -1;
let altAlone = false; // Alt is down and no other key came since

function mnemonic(text) {
  const at = text.indexOf('&');
  return at >= 0 && at + 1 < text.length ? text[at + 1].toLowerCase() : '';
}

function label(element, text) {
  const at = text.indexOf('&');
  if (at < 0 || at + 1 >= text.length) {
    element.textContent = text;
    return;
  }
  element.append(text.slice(0, at));
  const u = document.createElement('u');
  u.textContent = text[at + 1];
  element.append(u, text.slice(at + 2));
}

export function buildMenu() {
  const bars = JSON.parse(game.M.UTF8ToString(game.M._velmora_menu()));
  bars.forEach((bar, index) => {
    const item = document.createElement('div');
    item.className = 'bar-item' + (bar.help ? ' help' : '');
    item.setAttribute('role', 'menuitem');
    item.tabIndex = -1;
    item.dataset.mnemonic = mnemonic(bar.text);
    label(item, bar.text);
    menubar.append(item);
    const menu = { item, bar, popup: null, entries: [] };
    if (bar.entries.length > 0) {
      const popup = document.createElement('div');
      popup.className = 'popup';
      popup.setAttribute('role', 'menu');
      popup.setAttribute('aria-label', bar.text.replace('&', ''));
      popup.hidden = true;
      item.setAttribute('aria-haspopup', 'menu');
      item.setAttribute('aria-expanded', 'false');
      for (const entry of bar.entries) {
        if (entry === null) {
          const line = document.createElement('div');
          line.className = 'separator';
          popup.append(line);
          continue;
        }
        const element = document.createElement('div');
        element.className = 'entry';
        element.setAttribute('role', entry.checkable ? 'menuitemcheckbox' : 'menuitem');
        element.tabIndex = -1;
        element.dataset.command = entry.id;
        label(element, entry.text);
        element.addEventListener('mouseenter', () => setActive(menu.entries.findIndex(
          (e) => e.element === element)));
        element.addEventListener('click', () => command(entry.id));
        menu.entries.push({ element, entry });
        popup.append(element);
      }
      menubar.append(popup);
      menu.popup = popup;
    } else {
      item.dataset.command = bar.id;
    }
    item.addEventListener('mousedown', (event) => {
      event.preventDefault();
      if (game.busy || game.ended) return;
      if (!menu.popup) {
        command(bar.id);
      } else if (openMenu === index) {
        closeMenus();
      } else {
        showMenu(index);
      }
    });
    item.addEventListener('mouseenter', () => {
      if (openMenu >= 0 && openMenu !== index && menu.popup) showMenu(index);
    });
    menus.push(menu);
  });
  sizeBarItems();
  // Measured again with the font the bar ends up with.
  document.fonts.ready.then(sizeBarItems);
}

// Each bar item is its text's width, rounded up to a whole pixel, and 8 more: the highlight's
// edges then fall on whole pixels. Measured at the bar's 12 px, in picture pixels, without
// kerning, as the bar draws it.
function sizeBarItems() {
  const probe = document.createElement('canvas').getContext('2d');
  probe.fontKerning = 'none';
  for (const { item } of menus) {
    probe.font = `12px ${getComputedStyle(item).fontFamily}`;
    const width = Math.ceil(probe.measureText(item.textContent).width) + 8;
    item.style.width = `calc(${width}px * var(--u))`;
  }
}

let marks = 0; // the check marks as the game last gave them

function updateMarks() {
  const bits = marks;
  if (bits === shownMarks) return;
  shownMarks = bits;
  for (const menu of menus) {
    for (const { element, entry } of menu.entries) {
      if (!entry.checkable) continue;
      const on = !!(bits & (1 << entry.id));
      element.classList.toggle('checked', on);
      element.setAttribute('aria-checked', on ? 'true' : 'false');
    }
  }
}
onChange((changes) => {
  if (!changes.has('marks')) return;
  marks = changes.word('marks');
  updateMarks();
});

// Where the focus goes back to when the menus close: the board, or what held it.
let focusBefore = null;

// The highlighted bar item or entry holds the focus, so assistive technology tells it.
function highlight(element) {
  if (!focusBefore && !menubar.contains(document.activeElement)) {
    focusBefore = document.activeElement;
  }
  element.focus({ preventScroll: true });
}

// A popup opened by keys has its first entry highlighted, as the desktop's; one opened by
// the mouse none.
function showMenu(index, byKeys = false) {
  reset();
  const menu = menus[index];
  openMenu = index;
  menu.item.classList.add('open');
  menu.item.setAttribute('aria-expanded', 'true');
  menu.popup.style.left = menu.item.offsetLeft + 'px';
  menu.popup.hidden = false;
  updateMarks();
  setActive(byKeys ? 0 : -1);
}

function setActive(index) {
  if (openMenu < 0) return;
  const menu = menus[openMenu];
  menu.entries.forEach(({ element }, i) => element.classList.toggle('active', i === index));
  activeEntry = index;
  highlight(index >= 0 ? menu.entries[index].element : menu.item);
}

// Every popup closed and nothing highlighted; the focus stays where it is.
function reset() {
  for (const menu of menus) {
    menu.item.classList.remove('open', 'focused');
    if (menu.popup) {
      menu.popup.hidden = true;
      menu.item.setAttribute('aria-expanded', 'false');
    }
  }
  openMenu = -1;
  activeEntry = -1;
  barFocus = -1;
  popupMode = false;
}

export function closeMenus() {
  if (openMenu < 0 && barFocus < 0) return;
  reset();
  const back = focusBefore && focusBefore.isConnected && focusBefore !== document.body
    ? focusBefore : $('picture');
  focusBefore = null;
  if (menubar.contains(document.activeElement)) back.focus({ preventScroll: true });
}

function focusBar(index, fromPopup = false) {
  reset();
  barFocus = index;
  popupMode = fromPopup;
  menus[index].item.classList.add('focused');
  highlight(menus[index].item);
}

// Left or Right from an open popup, or from an item the popups' bar is armed on: the next
// item's popup opens; an item without one (Help) is armed, and the move after it opens
// the popup beyond.
function moveAlongBar(from, step) {
  const next = (from + step) % menus.length;
  if (menus[next].popup) showMenu(next, true);
  else focusBar(next, true);
}

document.addEventListener('mousedown', (event) => {
  if (openMenu >= 0 && !menubar.contains(event.target)) closeMenus();
});

function chooseBar(index) {
  const menu = menus[index];
  if (menu.popup) showMenu(index, true);
  else command(menu.bar.id);
}

// The menus' keys: Alt with a letter opens its bar item; Alt alone focuses the bar; in an
// open popup a letter chooses its entry, arrows move, Enter chooses and Esc closes.
// True when the key was the menus'.
export function menuKey(event) {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  if (event.key === 'Alt') {
    altAlone = true;
    event.preventDefault();
    return true;
  }
  altAlone = false;
  if (event.altKey && key.length === 1) {
    const index = menus.findIndex((m) => m.item.dataset.mnemonic === key);
    if (index >= 0) {
      event.preventDefault();
      chooseBar(index);
    }
    return true;
  }
  if (openMenu >= 0) {
    const entries = menus[openMenu].entries;
    event.preventDefault();
    if (key === 'Escape') {
      // One step back: the popup closes, its bar item stays armed.
      focusBar(openMenu);
    } else if (key === 'ArrowDown' || key === 'ArrowUp') {
      const step = key === 'ArrowDown' ? 1 : entries.length - 1;
      setActive(((activeEntry < 0 ? (step === 1 ? -1 : 0) : activeEntry) + step) %
        entries.length);
    } else if (key === 'ArrowRight' || key === 'ArrowLeft') {
      moveAlongBar(openMenu, key === 'ArrowRight' ? 1 : menus.length - 1);
    } else if (key === 'Enter' && activeEntry >= 0) {
      command(entries[activeEntry].entry.id);
    } else if (key.length === 1) {
      const hit = entries.find(({ entry }) => mnemonic(entry.text) === key);
      if (hit) command(hit.entry.id);
    }
    return true;
  }
  if (barFocus >= 0) {
    event.preventDefault();
    const step = key === 'ArrowRight' ? 1 : key === 'ArrowLeft' ? menus.length - 1 : 0;
    if (key === 'Escape') closeMenus();
    else if (step && popupMode) moveAlongBar(barFocus, step);
    else if (step) focusBar((barFocus + step) % menus.length);
    else if (key === 'Enter' || key === 'ArrowDown') chooseBar(barFocus);
    else if (key.length === 1) {
      const index = menus.findIndex((m) => m.item.dataset.mnemonic === key);
      if (index >= 0) chooseBar(index);
    }
    return true;
  }
  return false;
}

// Alt let go with no other key between focuses the bar, or leaves it.
document.addEventListener('keyup', (event) => {
  if (event.key !== 'Alt' || !altAlone || !game.M || dialogOpen()) return;
  altAlone = false;
  event.preventDefault();
  if (openMenu >= 0 || barFocus >= 0) closeMenus();
  else focusBar(0);
});
