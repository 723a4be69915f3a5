// The statistics box: the tiles dealt of each kind, drawn by the desktop's drawing code,
// in a box of its own that the player moves by its caption.
import { $, game, onChange } from './game.js';

const statistic = $('statistic');
const statisticCanvas = $('statistic-canvas');

export function openStatistics() {
  statistic.hidden = false;
  statistic.style.left = '345px';
  statistic.style.top = '20px';
}

export function closeStatistics() {
  statistic.hidden = true;
}

// The figures come from the same drawing code as the desktop's statistics window.
function paintStatistics() {
  if (statistic.hidden) return;
  const M = game.M;
  const context = statisticCanvas.getContext('2d');
  context.fillStyle = '#fff';
  context.fillRect(0, 0, statisticCanvas.width, statisticCanvas.height);
  context.font = '13px "DejaVu Sans", sans-serif';
  context.textBaseline = 'top';
  const counts = [];
  for (const kind of JSON.parse(M.UTF8ToString(M._velmora_statistics()))) {
    const [x, y, text] = kind.text;
    context.fillStyle = '#fff';
    context.fillRect(x, y, Math.ceil(context.measureText(text).width), 16);
    context.fillStyle = '#000';
    context.fillText(text, x, y);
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
  statisticCanvas.setAttribute('aria-label', 'Tiles dealt by kind: ' + counts.join(', '));
}
onChange(paintStatistics);

statisticCanvas.addEventListener('contextmenu', (event) => event.preventDefault());
statistic.querySelector('.close').addEventListener('click', closeStatistics);
statistic.querySelector('.tool-caption').addEventListener('pointerdown', (event) => {
  if (event.target.closest('.close')) return;
  const startX = event.clientX - statistic.offsetLeft;
  const startY = event.clientY - statistic.offsetTop;
  const move = (e) => {
    statistic.style.left = Math.max(0, e.clientX - startX) + 'px';
    statistic.style.top = Math.max(0, e.clientY - startY) + 'px';
  };
  const stop = () => {
    document.removeEventListener('pointermove', move);
    document.removeEventListener('pointerup', stop);
  };
  document.addEventListener('pointermove', move);
  document.addEventListener('pointerup', stop);
});
