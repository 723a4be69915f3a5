// Mouse and touch on the picture: the left and right buttons, a tap and a long press.
import { game, run } from './game.js';
import { closeMenus } from './menu.js';
import { PictureSize, canvas, hideCursor, pictureXY } from './picture.js';

const LongPressMs = 500;

function press(button, x, y) {
  if (x < 0 || y < 0 || x >= PictureSize || y >= PictureSize) return;
  return run('velmora_press', [button, x, y]);
}

let touch = null;
canvas.addEventListener('pointerdown', (event) => {
  if (!game.M || game.busy) return;
  closeMenus();
  // Any mouse or touch press hides the keyboard cursor; board keys still reach the board.
  hideCursor();
  canvas.focus({ preventScroll: true });
  const [x, y] = pictureXY(event);
  if (event.pointerType === 'touch') {
    // A tap is a left press, a long press a right press, both where the finger went down.
    event.preventDefault();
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
  if (!touch || touch.id !== event.pointerId) return;
  clearTimeout(touch.timer);
  const { x, y } = touch;
  touch = null;
  if (!cancelled) press(0, x, y);
};
canvas.addEventListener('pointerup', (event) => endTouch(event, false));
canvas.addEventListener('pointercancel', (event) => endTouch(event, true));
canvas.addEventListener('contextmenu', (event) => event.preventDefault());
