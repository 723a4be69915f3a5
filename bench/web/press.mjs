// One press with its repaint, measured in a page that is ready: a right press on a tile, as
// a real pointer event, handled and painted inside the event; timed in runs of 100 so that
// a coarse clock still measures it. Gives each run's time per press in milliseconds.
export function pressTimes(page, runs = 20) {
  return page.evaluate((count) => {
    const canvas = document.getElementById('picture');
    const box = canvas.getBoundingClientRect();
    const times = [];
    for (let run = 0; run < count; ++run) {
      const start = performance.now();
      for (let i = 0; i < 100; ++i) {
        // Cells (3, 0) to (7, 0) in turn; a full board starts a new game as in play.
        const event = new PointerEvent('pointerdown', {
          button: 2,
          clientX: box.left + 113 + 31 * (i % 5),
          clientY: box.top + 20,
          pointerType: 'mouse',
          bubbles: true
        });
        canvas.dispatchEvent(event);
      }
      times.push((performance.now() - start) / 100);
    }
    return times;
  }, runs);
}

// Waits until a page just loaded has done its start-up's work in the background: a page
// that keeps its files for use offline has its service worker put them away first, which
// would otherwise fall on the presses timed. Then, unless `keepWorker`, the worker is
// ended, as a browser ends one that has nothing to do (a driven Firefox keeps it running,
// and a running worker there slows every press of the page by half); the page keeps what
// it has. Then half a second more of quiet.
export function settle(page, { keepWorker = false } = {}) {
  return page.evaluate(async (keep) => {
    const workers = navigator.serviceWorker;
    let registration;
    for (let i = 0; workers && !registration && i < 20; ++i) {
      registration = await workers.getRegistration();
      if (!registration) await new Promise((done) => setTimeout(done, 50));
    }
    if (registration) {
      await Promise.race([workers.ready, new Promise((done) => setTimeout(done, 20000))]);
      if (!keep) await registration.unregister();
    }
    await new Promise((done) => setTimeout(done, registration && !keep ? 1500 : 500));
  }, keepWorker);
}

export const median = (list) => {
  const sorted = [...list].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};
