// How the keyboard cursor looks: an outline over a board cell, drawn on the window.
#pragma once

#include <QColor>

#include "board/cell.h"

class QPainter;

namespace velmora {

// Neither colour is in the game's palette, so the outline shows on empty cells, tiles,
// the selected tile and red or black lines alike.
inline constexpr QRgb CursorOuterColour = 0xFF0050FF;  // strong blue
inline constexpr QRgb CursorInnerColour = 0xFFFFFFFF;  // white

// Draws the outline just inside the edges of board cell `cell`, in whole device pixels:
// a blue band two device-pixel units wide and a white one inside it, where a unit is the
// device-pixel ratio rounded to a whole number (at least one). The painter's own
// transform (scale factor, place in the window) decides which device pixels show the cell.
void drawCursorOutline(QPainter& painter, CellPosition cell);

}  // namespace velmora
