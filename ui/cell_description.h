// A board cell in words, for assistive technology.
#pragma once

#include <string>

#include "board/cell.h"
#include "game/game.h"
#include "session/line_words.h"

namespace velmora {

// The board's accessible name and description: what it is and how the keys play on it.
inline constexpr const char* BoardAccessibleName = "Board";
inline constexpr const char* BoardAccessibleDescription =
    "Ten columns by nine rows of cells. The arrow keys move the cell cursor; Space or "
    "Enter acts as the left button on its cell, T or Shift+Space as the right button.";

// "Column 3, row 1: empty", "Column 1, row 2: tile, line from the top edge near the left
// to the right edge near the bottom", or "selected tile, ..." for the selected one.
// Columns and rows are counted from 1, as a person counts them.
std::string describeCell(const RulesState& game, CellPosition cell);

}  // namespace velmora
