// The scores file in the browser's IndexedDB, and its download and upload.
import { $, game, setBusy } from './game.js';

// Mounts the stored files where the game reads its scores file.
export function mountScores(module) {
  try {
    module.FS.mkdir(game.C.scoresFolder);
    module.FS.mount(module.IDBFS, {}, game.C.scoresFolder);
  } catch (error) {
    console.warn('velmora: no scores storage: ' + error);
  }
}

// `populate` true reads the stored files into the game's file system, false writes them.
export function syncScores(populate) {
  return new Promise((resolve) => {
    game.M.FS.syncfs(populate, (error) => {
      if (error) console.warn('velmora: scores storage: ' + error);
      resolve();
    });
  });
}

$('download').addEventListener('click', () => {
  const M = game.M;
  if (!M) return;
  // The file's bytes as they are: a name in an old code page is no UTF-8 and must not be
  // turned into replacement characters. The text holds no NUL (names never do).
  const start = M._velmora_scores_file();
  let end = start;
  while (M.HEAPU8[end] !== 0) ++end;
  const bytes = M.HEAPU8.slice(start, end);
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes], { type: 'application/octet-stream' }));
  link.download = 'velmora.dat';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
});

$('upload').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  const M = game.M;
  if (!file || !M || game.busy) return;
  const note = $('filenote');
  // Busy from the start: a press or command that began while the file is read could
  // pause in a dialog, and the table must not change under it.
  setBusy(true);
  let taken = 0;
  try {
    // The table file is a few kilobytes; the loader reads at most its first megabyte.
    const bytes = new Uint8Array(await file.slice(0, 1 << 20).arrayBuffer());
    M.FS.writeFile(game.C.uploadFile, bytes);
    // Saving can pause (its file sync waits for IndexedDB), so the call is awaited whole
    // before the stored files are synced.
    const result = M.ccall('velmora_load_scores', 'number', [], []);
    taken = result instanceof Promise ? await result : result;
  } catch (error) {
    console.warn('velmora: ' + file.name + ': ' + error);
  } finally {
    setBusy(false);
  }
  await syncScores(false);
  note.textContent = taken ? 'Scores loaded from ' + file.name : 'Could not read ' + file.name;
});
