// How the keyboard cursor looks: an outline over a board cell, drawn on the window.
#pragma once

#include "board/cell.h"
#include "ui/cursor_colours.h"

class QPainter;

namespace velmora {

// Draws the outline just inside the edges of board cell `cell`, in whole device pixels:
// a blue band two device-pixel units wide and a white one inside it, where a unit is the
// device-pixel ratio rounded to a whole number (at least one). The painter's own
// transform (scale factor, place in the window) decides which device pixels show the cell.
void drawCursorOutline(QPainter& painter, CellPosition cell);

}  // namespace velmora
