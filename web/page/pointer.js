// Mouse and touch on the picture: the left and right buttons, a tap and a long press.
import { game, run } from './game.js';
import { closeMenus } from './menu.js';
import { canvas, hideCursor, pictureXY } from './picture.js';

const LongPressMs = 500;

function press(button, x, y) {
  const size = game.C.pictureSize;
  if (x < 0 || y < 0 || x >= size || y >= size) return;
  return run('velmora_press', [button, x, y]);
}

// The finger that may still make a press; null once it has, or once a second finger came.
let touch = null;
// The fingers on the picture now: a press comes only from a gesture of one finger.
const fingers = new Set();

function cancelTouch() {
  if (touch) clearTimeout(touch.timer);
  touch = null;
}

canvas.addEventListener('pointerdown', (event) => {
  if (event.pointerType === 'touch') {
    event.preventDefault();
    // The first finger of a gesture starts the count afresh, should an end have been lost.
    if (event.isPrimary) fingers.clear();
    fingers.add(event.pointerId);
    // A second finger ends the first one's tap and long press: a pinch or two-finger tap
    // is no press.
    if (fingers.size > 1) {
      cancelTouch();
      return;
    }
  }
  if (!game.M || game.busy) return;
  closeMenus();
  // Any mouse or touch press hides the keyboard cursor; board keys still reach the board.
  hideCursor();
  if (document.activeElement !== canvas) canvas.focus({ preventScroll: true });
  const [x, y] = pictureXY(event);
  if (event.pointerType === 'touch') {
    // A tap is a left press, a long press a right press, both where the finger went down.
    const timer = setTimeout(() => {
      touch = null;
      press(1, x, y);
    }, LongPressMs);
    touch = { id: event.pointerId, timer, x, y };
    return;
  }
  if (event.button === 0) press(0, x, y);
  else if (event.button === 2) press(1, x, y);
});
const endTouch = (event, cancelled) => {
  fingers.delete(event.pointerId);
  if (!touch || touch.id !== event.pointerId) return;
  const { x, y } = touch;
  cancelTouch();
  if (!cancelled) press(0, x, y);
};
canvas.addEventListener('pointerup', (event) => endTouch(event, false));
canvas.addEventListener('pointercancel', (event) => endTouch(event, true));
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
