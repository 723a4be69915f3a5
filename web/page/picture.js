// The picture, the keyboard cursor's layer over it and the status line: drawn at a whole
// number of device pixels per picture pixel.
import { $, game, onChange } from './game.js';

export const PictureSize = 320;

export const canvas = $('picture');
const cursorLayer = $('cursor');
const cursorReport = $('cursor-report');
const statusBox = $('status');

let scale = 1;             // device pixels per picture pixel
let image = null;          // the picture's RGBA bytes in the module's memory
let fullPaint = true;      // after a layout change the whole canvas is drawn again
let statusVersion = -1;
let shownCursor = '';      // the cursor as last drawn on its layer

// CSS pixels per picture pixel.
export function pictureUnit() {
  return scale / (window.devicePixelRatio || 1);
}

export function layout() {
  fullPaint = true;
  const ratio = window.devicePixelRatio || 1;
  scale = Math.max(1, Math.round(ratio));
  const css = (PictureSize * scale) / ratio;
  for (const c of [canvas, cursorLayer]) {
    c.width = PictureSize * scale;
    c.height = PictureSize * scale;
    c.style.width = css + 'px';
    c.style.height = css + 'px';
  }
  shownCursor = '';
  const unit = scale / ratio;
  statusBox.style.left = 10 * unit + 'px';
  statusBox.style.top = 290 * unit + 'px';
  statusBox.style.transform = 'scale(' + unit + ')';
  statusBox.style.transformOrigin = '0 0';
}

// Puts a rectangle of the picture onto the canvas, each pixel as scale x scale device
// pixels. Straight onto the canvas: drawing through a second canvas costs far more.
function putScaled(pixels, x, y, width, height) {
  const context = canvas.getContext('2d');
  if (scale === 1) {
    context.putImageData(image, 0, 0, x, y, width, height);
    return;
  }
  const source = new Uint32Array(game.M.HEAPU8.buffer, pixels, PictureSize * PictureSize);
  const block = context.createImageData(width * scale, height * scale);
  const out = new Uint32Array(block.data.buffer);
  const rowLength = width * scale;
  for (let row = 0; row < height; ++row) {
    const from = (y + row) * PictureSize + x;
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
function paint() {
  const M = game.M;
  const pixels = M._velmora_picture();
  if (!image) {
    image = new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer, pixels, PictureSize * PictureSize * 4),
                          PictureSize, PictureSize);
  }
  const d = M.HEAP32.subarray(M._velmora_dirty() >> 2, (M._velmora_dirty() >> 2) + 4);
  let [x0, y0, x1, y1] = d;
  if (fullPaint) {
    [x0, y0, x1, y1] = [0, 0, PictureSize, PictureSize];
    fullPaint = false;
  }
  if (x1 > x0) putScaled(pixels, x0, y0, x1 - x0, y1 - y0);
  const version = M._velmora_status_version();
  if (version !== statusVersion) {
    statusVersion = version;
    statusBox.textContent = M.UTF8ToString(M._velmora_status());
  }
  paintCursor();
}
onChange(paint);

// The whole window drawn again, status line included, as after a dialog or a new ratio.
export function repaintAll() {
  fullPaint = true;
  // A game started afresh has its picture elsewhere in memory and counts its status anew.
  image = null;
  statusVersion = -1;
  shownCursor = '';
  game.M._velmora_painted();
}

// The keyboard cursor, on its own layer over the picture so that the picture's pixels stay
// the game's: a band two units wide in the outer colour just inside the cell's edges and
// one unit in the inner colour inside that, a unit being the picture's whole device
// pixels per pixel. Drawn only when it changed.
function paintCursor() {
  const M = game.M;
  const f = M.HEAP32.subarray(M._velmora_cursor() >> 2, (M._velmora_cursor() >> 2) + 8);
  const [visible, , , left, top, size, outer, inner] = f;
  const now = visible ? [left, top, size, scale].join(' ') : 'hidden';
  if (now === shownCursor) return;
  shownCursor = now;
  const context = cursorLayer.getContext('2d');
  context.clearRect(0, 0, cursorLayer.width, cursorLayer.height);
  cursorLayer.dataset.cell = visible ? f[1] + ' ' + f[2] : '';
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

// Tells assistive technology where the cursor stands and what its cell holds.
export function reportCursor() {
  cursorReport.textContent = game.M.UTF8ToString(game.M._velmora_cursor_text());
}

export function hideCursor() {
  game.M._velmora_hide_cursor();
  cursorReport.textContent = '';
  paintCursor();
}

// The picture pixel under a pointer event.
export function pictureXY(event) {
  const rect = canvas.getBoundingClientRect();
  return [Math.floor(((event.clientX - rect.left) * PictureSize) / rect.width),
          Math.floor(((event.clientY - rect.top) * PictureSize) / rect.height)];
}
