// What a press or a new game did, in words: what a screen reader says after each.
#pragma once

#include <cstdint>
#include <string>

#include "game/press_record.h"

namespace velmora {

// A press told from what the rules did. Sentences, in this order:
// - what the press did to its tile: "Tile selected.", "Tile put down.", "Tile moved.",
//   "Tile turned, line from ... to ...."; or why nothing happened: "No tile to select.",
//   "No tile to turn.", "No turn while a tile is selected.", "Cell taken: the selected tile
//   is at column 2, row 3.";
// - the tiles it earned: "New tile dealt at column 4, row 2." ("New tiles dealt at column 4,
//   row 2 and column 7, row 1." on Expert; without a place when the tile went with a loop);
// - a loop removed: "Loop removed, 4 points. Score 4." (with "The selected tile went with
//   it." when the selection's tile was part of it);
// - a full board: "Board full. Game over with score 12. New game." in place of the deals.
// Columns and rows count from 1. A press off the board does nothing and gives "".
std::string describePress(const PressRecord& press);

// "Board full. Game over with score 12.": the end of a game its full board ended, which a
// front end may tell with the dialogs of the new game, while the press is still under way.
std::string describeGameOver(std::int16_t score);

// The words of a press with the end of its game left out, where that was told already:
// "Tile turned. New game." for "Tile turned. Board full. Game over with score 12. New game.".
std::string withoutGameOver(const std::string& words, std::int16_t score);

// What a new game from a menu command is told as: "New game, Beginner."
std::string describeNewGame(std::int16_t level);

}  // namespace velmora
