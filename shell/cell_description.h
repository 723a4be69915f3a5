// A board cell in words, for assistive technology.
#pragma once

#include <string>

#include "board/cell.h"
#include "game/game.h"

namespace velmora {

// "Column 3, row 1: empty", "Column 1, row 2: tile, line from the top edge near the left
// to the right edge near the bottom", or "selected tile, ..." for the selected one.
// Columns and rows are counted from 1, as a person counts them.
std::string describeCell(const Game& game, CellPosition cell);

}  // namespace velmora
