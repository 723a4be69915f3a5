// Drawing cell records and tile lines into the picture.
#pragma once

#include <cstdint>

#include "board/cell.h"

namespace velmora {

class Picture;

void drawCell(Picture& picture, std::int16_t x, std::int16_t y, const Cell& cell);
void drawSegment(Picture& picture, std::int16_t originX, std::int16_t originY, AnchorPoint a,
                 AnchorPoint b, std::uint8_t colour);
void redrawBoard(Picture& picture, const Board& board);

}  // namespace velmora
