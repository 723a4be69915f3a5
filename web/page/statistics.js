// The statistics box: the tiles dealt of each kind, drawn by the desktop's drawing code,
// in a box of its own that the player moves by its caption.
import { $, game, onChange, showChanges } from './game.js';
import { pictureScale, picturePixels, pictureUnit } from './picture.js';

const statistic = $('statistic');
const statisticCanvas = $('statistic-canvas');
// The figures of the counts as the game last gave them.
let figures = [];

// The gap kept between the window and a box moved below it.
const Gap = 4;

// The viewport's box in page coordinates.
function viewport() {
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  return { left: scrollX, top: scrollY, right: scrollX + width, bottom: scrollY + height };
}

// A place for a box of `width` x `height` whose outer corner would be (left, top), moved
// inside the viewport as far as it can be.
function inside(left, top, width, height) {
  const v = viewport();
  return {
    left: Math.max(v.left, Math.min(left, v.right - width)),
    top: Math.max(v.top, Math.min(top, v.bottom - height))
  };
}

// The desktop's place relative to the window, just beside it; where that is off-screen,
// below the window while there is room, so the box never covers the board when
// it need not; else inside the viewport.
function openingPlace() {
  const w = $('window').getBoundingClientRect();
  const win = {
    left: w.left + scrollX,
    top: w.top + scrollY,
    right: w.right + scrollX,
    bottom: w.bottom + scrollY
  };
  const width = statistic.offsetWidth;
  const height = statistic.offsetHeight;
  const v = viewport();
  const fits = (p) => p.left >= v.left && p.top >= v.top && p.left + width <= v.right &&
    p.top + height <= v.bottom;
  const u = pictureUnit();
  // The desktop's place: the box's outer corner this far from the window's, in pixels.
  const opensAt = game.C.statisticsFromWindow;
  const candidates = [
    { left: win.left + opensAt.x * u, top: win.top + opensAt.y * u },
    { left: win.left, top: win.bottom + Gap * u },
  ];
  return candidates.find(fits) ?? inside(candidates[0].left, candidates[0].top, width, height);
}

function placeAt({ left, top }) {
  statistic.style.left = left + 'px';
  statistic.style.top = top + 'px';
}

// The figures are made only while the box is open; opened, it asks for them once the
// changes at hand are shown.
game.wantsFigures = () => !statistic.hidden;

export function openStatistics() {
  statistic.hidden = false;
  figures = [];
  paintStatistics();
  placeAt(openingPlace());
  queueMicrotask(() => showChanges(true));
}

export function closeStatistics() {
  statistic.hidden = true;
}

// The counts' font, carried in the folder, with the desktop's size and line figures. The
// counts are written once it is loaded: never in a stand-in font.
const countFont = () => `${game.C.statisticsFont.pixels}px "VELMORA Statistics Sans"`;
let countFontLoaded = false;
let countFontAsked = false;

function loadCountFont() {
  if (countFontAsked) return;
  countFontAsked = true;
  const loaded = () => {
    countFontLoaded = true;
    paintStatistics();
  };
  document.fonts.load(countFont()).then(loaded, loaded);
}

// The figures come from the same drawing code as the desktop's statistics window.
// Drawn at the picture's whole device pixels per pixel, like the picture.
function paintStatistics() {
  if (statistic.hidden) return;
  const scale = pictureScale();
  const { width, height } = game.C.statisticsSize;
  if (statisticCanvas.width !== width * scale) {
    statisticCanvas.width = width * scale;
    statisticCanvas.height = height * scale;
  }
  statisticCanvas.style.width = picturePixels(width);
  statisticCanvas.style.height = picturePixels(height);
  const context = statisticCanvas.getContext('2d');
  context.setTransform(scale, 0, 0, scale, 0, 0);
  context.fillStyle = '#fff';
  context.fillRect(0, 0, width, height);
  const { ascent, height: lineHeight } = game.C.statisticsFont;
  loadCountFont();
  context.font = countFont();
  context.textBaseline = 'alphabetic';
  const counts = [];
  for (const kind of figures) {
    const [x, y, text] = kind.text;
    // As the desktop writes it: on white as wide as the text and a line high, its base
    // line `ascent` below the origin.
    if (countFontLoaded) {
      context.fillStyle = '#fff';
      context.fillRect(x, y, Math.ceil(context.measureText(text).width), lineHeight);
      context.fillStyle = '#000';
      context.fillText(text, x, y + ascent);
    }
    context.fillStyle = '#000';
    const [left, top, size] = kind.box;
    context.fillRect(left, top, size, size);
    context.fillStyle = '#fff';
    context.fillRect(left + 1, top + 1, size - 2, size - 2);
    context.fillStyle = '#000';
    for (const [x0, y0, x1, y1] of kind.lines) {
      context.fillRect(Math.min(x0, x1), Math.min(y0, y1), Math.abs(x1 - x0) + 1,
        Math.abs(y1 - y0) + 1);
    }
    counts.push(text.replace(/^: /, ''));
  }
  statisticCanvas.dataset.counts = counts.join(' ');
  statisticCanvas.dataset.countsWritten = countFontLoaded ? 'true' : 'false';
  statisticCanvas.setAttribute('aria-label', 'Tiles dealt by kind: ' + counts.join(', '));
}
onChange((changes) => {
  // The figures come only while the box is open (the page asks for them then).
  if (changes.has('counts') && !statistic.hidden) figures = JSON.parse(changes.text('statistics'));
  if (changes.has('counts') || changes.everything) paintStatistics();
});

statisticCanvas.addEventListener('contextmenu', (event) => event.preventDefault());
statistic.querySelector('.close').addEventListener('click', closeStatistics);
// The caption drags the box, by mouse, pen or finger, until the button or finger is let go
// or the browser takes the gesture over (pointercancel). The listeners stay for the page's
// life and act only while a drag is under way, so a drag that ends any way leaves nothing
// behind.
const caption = statistic.querySelector('.tool-caption');
let drag = null;
caption.addEventListener('pointerdown', (event) => {
  if (event.target.closest('.close') || drag || (event.pointerType === 'mouse' && event.button !== 0)) {
    return;
  }
  event.preventDefault();
  drag = {
    id: event.pointerId,
    dx: event.pageX - statistic.offsetLeft,
    dy: event.pageY - statistic.offsetTop
  };
  // The moves keep coming while the pointer is off the caption, even outside the page.
  try {
    caption.setPointerCapture(event.pointerId);
  } catch {
    // The pointer is gone already; its end comes all the same.
  }
});
document.addEventListener('pointermove', (event) => {
  if (!drag || event.pointerId !== drag.id) return;
  // A button let go where the page did not see it.
  if (event.pointerType === 'mouse' && event.buttons === 0) {
    drag = null;
    return;
  }
  placeAt(inside(event.pageX - drag.dx, event.pageY - drag.dy, statistic.offsetWidth,
    statistic.offsetHeight));
});
const endDrag = (event) => {
  if (drag && event.pointerId === drag.id) drag = null;
};
for (const type of ['pointerup', 'pointercancel']) document.addEventListener(type, endDrag);
