// A tile's line in words, for what a screen reader says about a cell or a turn.
#pragma once

#include <string>

#include "board/cell.h"

namespace velmora {

// "line from the top edge near the left to the right edge near the bottom", or "line inside
// the cell"; "" for an empty cell.
std::string describeLine(const Cell& record);

}  // namespace velmora
