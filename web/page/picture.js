// The picture, the keyboard cursor's layer over it and the status line: drawn at a whole
// number of device pixels per picture pixel.
import { $, game, onChange, showChanges } from './game.js';

export const canvas = $('picture');
const cursorLayer = $('cursor');
const cursorReport = $('cursor-report');
const statusBox = $('status');

let scale = 1; // device pixels per picture pixel
let image = null; // the picture's RGBA bytes in the module's memory
let fullPaint = true; // after a layout change the whole canvas is drawn again
let shownCursor = ''; // the cursor as last drawn on its layer
let cursorText = ''; // the cursor's cell in words, as the last changes gave it
let cursorVisible = false; // whether the last changes showed the cursor
let pictureBox = null; // the canvas's box in the viewport, until the layout may change

// The page's margin around the window, in picture pixels.
const Margin = 10;
// The scale the page's style sheet applies now (--u), first as the page's head set it.
let appliedUnit = Number(document.documentElement.style.getPropertyValue('--u')) || 1;

// CSS pixels per picture pixel: the window, its menus, the dialogs and the statistics box
// are all drawn at this scale, so each picture pixel is `scale` whole device pixels.
export function pictureUnit() {
  return scale / (window.devicePixelRatio || 1);
}

// A length of `n` picture pixels as the style sheet gives its lengths: scaled by --u.
export function picturePixels(n) {
  return `calc(${n}px * var(--u))`;
}

// Device pixels per picture pixel, a whole number.
export function pictureScale() {
  return scale;
}

// The largest whole number of device pixels per picture pixel at which the window and its
// margin fit the viewport, at least 1. Where even 1 leaves no room for the margin and the
// window's side borders (a 320 px wide phone at ratio 1), they go.
export function layout() {
  fullPaint = true;
  pictureBox = null;
  const ratio = window.devicePixelRatio || 1;
  const root = document.documentElement;
  const win = $('window').getBoundingClientRect();
  const unitNow = appliedUnit;
  const tightNow = document.body.classList.contains('tight');
  // The window's size in picture pixels, with its side borders.
  const width = win.width / unitNow + (tightNow ? 2 : 0);
  const height = win.height / unitNow;
  const fits = (s, margin, sides) =>
    ((width - sides + 2 * margin) * s) / ratio <= root.clientWidth + 0.01 &&
    ((height + 2 * margin) * s) / ratio <= root.clientHeight + 0.01;
  scale = 1;
  while (fits(scale + 1, Margin, 0)) ++scale;
  document.body.classList.toggle('tight', !fits(scale, Margin, 0) && win.width > 0);
  appliedUnit = pictureUnit();
  root.style.setProperty('--u', String(appliedUnit));
  const size = game.C.pictureSize;
  for (const c of [canvas, cursorLayer]) {
    // A canvas given its size again is cleared, even the same size.
    if (c.width === size * scale) continue;
    c.width = size * scale;
    c.height = size * scale;
    shownCursor = '';
  }
}

// Puts a rectangle of the picture onto the canvas, each pixel as scale x scale device
// pixels. Straight onto the canvas: drawing through a second canvas costs far more.
function putScaled(pixels, x, y, width, height) {
  const context = canvas.getContext('2d');
  if (scale === 1) {
    context.putImageData(image, 0, 0, x, y, width, height);
    return;
  }
  const size = game.C.pictureSize;
  const source = new Uint32Array(game.M.HEAPU8.buffer, pixels, size * size);
  const block = context.createImageData(width * scale, height * scale);
  const out = new Uint32Array(block.data.buffer);
  const rowLength = width * scale;
  for (let row = 0; row < height; ++row) {
    const from = (y + row) * size + x;
    const first = row * scale * rowLength;
    for (let column = 0; column < width; ++column) {
      const value = source[from + column];
      for (let k = 0; k < scale; ++k) out[first + column * scale + k] = value;
    }
    for (let k = 1; k < scale; ++k) out.copyWithin(first + k * rowLength, first, first + rowLength);
  }
  context.putImageData(block, x * scale, y * scale);
}

// Copies what changed of the picture onto the canvas, then the status line over it.
function paint(changes) {
  const size = game.C.pictureSize;
  if (changes.has('picture') || fullPaint) {
    const pixels = changes.word('pixels');
    if (!image || image.data.byteOffset !== pixels) {
      image = new ImageData(new Uint8ClampedArray(game.M.HEAPU8.buffer, pixels, size * size * 4),
        size, size);
    }
    let [x0, y0, x1, y1] = ['dirtyLeft', 'dirtyTop', 'dirtyRight', 'dirtyBottom'].map(changes.word);
    if (fullPaint) {
      [x0, y0, x1, y1] = [0, 0, size, size];
      fullPaint = false;
    }
    if (x1 > x0) putScaled(changes.word('pixels'), x0, y0, x1 - x0, y1 - y0);
  }
  if (changes.has('status')) statusBox.textContent = changes.text('status');
  cursorText = changes.text('cursorText');
  cursorVisible = changes.word('cursorVisible') !== 0;
  if (changes.has('cursor') || shownCursor === '') paintCursor(changes);
}
onChange(paint);

// The whole window drawn again, status line included, as after a dialog or a new ratio;
// the next changes bring it.
export function repaintAll() {
  fullPaint = true;
  shownCursor = '';
  game.M._velmora_painted();
}

// The keyboard cursor, on its own layer over the picture so that the picture's pixels stay
// the game's: a band two units wide in the outer colour just inside the cell's edges and
// one unit in the inner colour inside that, a unit being the picture's whole device
// pixels per pixel. Drawn only when it changed.
function paintCursor(changes) {
  const [visible, column, row, left, top, size, outer, inner] = ['cursorVisible', 'cursorColumn', 'cursorRow', 'cursorLeft', 'cursorTop', 'cursorSize',
       'cursorOuter', 'cursorInner'].map(changes.word);
  const now = visible ? [left, top, size, scale].join(' ') : 'hidden';
  if (now === shownCursor) return;
  shownCursor = now;
  const context = cursorLayer.getContext('2d');
  context.clearRect(0, 0, cursorLayer.width, cursorLayer.height);
  cursorLayer.dataset.cell = visible ? column + ' ' + row : '';
  if (!visible) return;
  const colour = (rgb) => '#' + rgb.toString(16).padStart(6, '0');
  const frame = (x, y, extent, width, fill) => {
    context.fillStyle = fill;
    context.fillRect(x, y, extent, width);
    context.fillRect(x, y + extent - width, extent, width);
    context.fillRect(x, y, width, extent);
    context.fillRect(x + extent - width, y, width, extent);
  };
  const unit = scale;
  frame(left * scale, top * scale, size * scale, 2 * unit, colour(outer));
  frame(left * scale + 2 * unit, top * scale + 2 * unit, size * scale - 4 * unit, unit,
    colour(inner));
}

// Tells assistive technology where the cursor stands and what its cell holds, as the last
// changes left it.
export function reportCursor() {
  cursorReport.textContent = cursorText;
}

// A cursor already hidden is left alone: a press then costs the game no extra call, and
// the page no extra write.
export function hideCursor() {
  if (!cursorVisible) return;
  game.M._velmora_hide_cursor();
  cursorReport.textContent = '';
  showChanges();
}

// The picture pixel under a pointer event. The canvas's box is read once and kept until
// something may move it (a new scale, a new size of the window or of its frame, a scroll):
// read after the page changed, as after each press's words for assistive technology, it
// would have the browser lay the page out inside the press.
export function pictureXY(event) {
  pictureBox ??= canvas.getBoundingClientRect();
  const rect = pictureBox;
  const size = game.C.pictureSize;
  return [Math.floor(((event.clientX - rect.left) * size) / rect.width),
          Math.floor(((event.clientY - rect.top) * size) / rect.height)];
}

const forgetPictureBox = () => {
  pictureBox = null;
};
window.addEventListener('scroll', forgetPictureBox, { capture: true, passive: true });
new ResizeObserver(forgetPictureBox).observe($('window'));

// A new size of the browser's window may fit another scale.
window.addEventListener('resize', () => {
  pictureBox = null;
  if (!game.M) return;
  layout();
  showChanges(true);
});
