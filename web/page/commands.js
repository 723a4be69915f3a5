// The menu's commands: Exit and Statistic change the page, the rest run in the game.
import { $, game, run, showChanges } from './game.js';
import { closeMenus, marks } from './menu.js';
import { closeStatistics, openStatistics } from './statistics.js';
import { forgetGame } from './storage.js';

const CMD = { ABOUT: 1, COLORS: 2, RESTART: 3, EXIT: 4, BEGINNER: 5, EXPERT: 6, HELP: 7,
              TENTOP: 8, STATISTIC: 9 };

export async function command(id) {
  closeMenus();
  if (game.busy || game.ended) return;
  if (id === CMD.EXIT) {
    game.ended = true;
    forgetGame();
    closeStatistics();
    $('window').hidden = true;
    $('filebar').hidden = true;
    $('ended').hidden = false;
    return;
  }
  if (id === CMD.STATISTIC) {
    const wasMarked = marks() & (1 << CMD.STATISTIC);
    game.M._velmora_command(id);
    // The mark is the record of the box; closing the box by its own close button leaves it.
    if (wasMarked) closeStatistics();
    else openStatistics();
    showChanges();
    return;
  }
  await run('velmora_command', [id]);
}
