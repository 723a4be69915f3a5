// The page around the game: picture, status line, menu bar, statistics box and dialogs.
// The game itself runs in velmora.wasm; this module starts it and wires the page's parts
// (each a module of its own, owning its own state) to it.
import { dialogCalls, loadDialogFonts } from './dialogs.js';
import { $, game, setBusy, showChanges, takeConstants } from './game.js';
import './keys.js';
import { buildMenu } from './menu.js';
import { canvas, layout, repaintAll } from './picture.js';
import './pointer.js';
import {
  askToKeepScores,
  beginScoresSave,
  keepGameUnderWay,
  mountScores,
  resumeKeptGame,
  storeScores,
  syncScores
} from './storage.js';
import './statistics.js';

// The program's icon, drawn by the same code, as the page's icon.
function setIcon() {
  const M = game.M;
  const size = 32;
  const pixels = M._velmora_icon();
  const c = document.createElement('canvas');
  c.width = size;
  c.height = size;
  c.getContext('2d').putImageData(
    new ImageData(new Uint8ClampedArray(M.HEAPU8.buffer.slice(pixels, pixels + size * size * 4)),
      size, size), 0, 0);
  document.querySelector('link[rel="icon"]').href = c.toDataURL('image/png');
}

function startClock() {
  // A fixed clock for reproducible games (?clock=0..999); the real clock otherwise.
  const value = new URLSearchParams(location.search).get('clock');
  if (value === null || !/^\d{1,3}$/.test(value)) return -1;
  return Number(value);
}

// The service worker keeps the page's files for use offline. On a page a worker already
// answers it is asked at once, so that a newer build is learned of while this one starts;
// on a first visit, once the page has loaded what it needs, so that the worker finds those
// files in the browser's cache instead of downloading them again. A newer build's worker
// waits until this page runs on all the files it loaded, then is told to take over: the
// next load gets the new build whole, never one file of each, and the game under way comes
// back in it.
function keepForOffline() {
  if (!('serviceWorker' in navigator) || !/^https?:$/.test(location.protocol)) return;
  // A page that a worker answers already runs a kept build: a new worker is an update.
  const updating = navigator.serviceWorker.controller !== null;
  const started = new Promise((done) => {
    if (document.body.dataset.ready === 'true') done();
    else window.addEventListener('velmora-ready', done, { once: true });
  });
  if (!updating) {
    started.then(loadDialogFonts).then(() => register(updating, started));
  } else {
    register(updating, started);
  }
}

// Registers the worker; a newer build's, once installed, takes over when this page runs.
function register(updating, started) {
  const takeOver = async (worker) => {
    if (!worker) return;
    await started;
    worker.postMessage('velmora-take-over');
    if (updating) {
      $('updatenote').textContent = 'A new version of VELMORA is ready: it starts the next ' +
        'time this page is loaded, with the game under way.';
    }
  };
  navigator.serviceWorker.register('service-worker.js', { updateViaCache: 'none' })
    .then((registration) => {
      takeOver(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker?.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver(worker);
        });
      });
    }, (error) => console.warn('velmora: no use offline: ' + error));
}
keepForOffline();

// velmora.js, loaded after this module, finds its settings here.
window.Module = {
  velmoraPage: {
    ...dialogCalls,
    // A score is saved between these two: under the scores lock, over the stored file.
    beginScoresSave,
    storeScores: () => storeScores(),
  },
  // The game's code as compiled while the page loaded (see index.html).
  instantiateWasm: (imports, receive) => {
    const compiled = window.velmoraWasm ??
      Promise.reject(new Error('the page was not loaded from a web server'));
    compiled.then((module) => WebAssembly.instantiate(module, imports)
        .then((instance) => receive(instance, module)))
      .catch((error) => window.velmoraStartFailure('wasm', String(error)));
    return {};
  },
  // The .wasm could not be fetched or compiled, or this browser runs no WebAssembly.
  onAbort: (what) => window.velmoraStartFailure(
    typeof WebAssembly === 'object' ? 'wasm' : 'nowasm', String(what)),
  onRuntimeInitialized: async () => {
    performance.mark('velmora-runtime');
    const module = window.Module;
    takeConstants(module);
    mountScores(module);
    const M = game.M;
    // The first picture does not wait for the browser's storage (on a first visit opening
    // it takes longer than the rest of the start): the game starts over an empty folder,
    // and takes no input until the stored table has been read and loaded as the start
    // would have loaded it.
    setBusy(true);
    M._velmora_start(startClock());
    resumeKeptGame();
    buildMenu();
    canvas.setAttribute('aria-label', M.UTF8ToString(M._velmora_board_text(0)));
    $('board-description').textContent = M.UTF8ToString(M._velmora_board_text(1));
    layout();
    showChanges(true);
    performance.mark('velmora-first-picture');
    loadDialogFonts();
    const scoresError = await syncScores(true);
    performance.mark('velmora-scores-read');
    if (!scoresError) M._velmora_load_start_scores();
    setBusy(false);
    keepGameUnderWay();
    setIcon();
    $('play-again').addEventListener('click', playAgain);
    askToKeepScores();
    document.body.dataset.ready = 'true';
    window.dispatchEvent(new Event('velmora-ready'));
  },
};

// After Exit: the program starts afresh, as a new start of the desktop's would, with the
// table as stored.
async function playAgain() {
  if (!game.ended) return;
  await syncScores(true);
  game.M._velmora_start(startClock());
  game.ended = false;
  $('ended').hidden = true;
  $('window').hidden = false;
  $('filebar').hidden = false;
  layout();
  repaintAll();
  showChanges(true);
  canvas.focus({ preventScroll: true });
}

// A change of the device pixel ratio (zoom, another screen) is a repaint.
const watchRatio = () => {
  matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)')
    .addEventListener('change', () => {
      if (game.M) {
        layout();
        repaintAll();
        showChanges(true);
      }
      watchRatio();
    }, { once: true });
};
watchRatio();
