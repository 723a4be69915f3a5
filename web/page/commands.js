// The menu's commands, carried out by the game; what it asks of the page in return (open or
// close the statistics box, end the program) is done here.
import { $, game, onChange, run } from './game.js';
import { closeMenus } from './menu.js';
import { closeStatistics, openStatistics } from './statistics.js';
import { forgetGame } from './storage.js';

export async function command(id) {
  closeMenus();
  if (game.busy || game.ended) return;
  await run('velmora_command', [id]);
}

// Exit ends the page's game: nothing of the window stays, only the way to play again.
function endGame() {
  game.ended = true;
  forgetGame();
  closeStatistics();
  $('window').hidden = true;
  $('filebar').hidden = true;
  $('ended').hidden = false;
}

onChange((changes) => {
  if (!changes.has('requested')) return;
  const request = changes.word('request');
  const { openStatistics: opens, closeStatistics: closes, exit } = game.C.request;
  // The mark is the record of the box; closing the box by its own close button leaves it.
  if (request === opens) openStatistics();
  else if (request === closes) closeStatistics();
  else if (request === exit) endGame();
});
