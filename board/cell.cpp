// Cell geometry and the quarter turn.
#include "board/cell.h"

namespace velmora {

PixelPosition cellToPixel(std::int16_t column, std::int16_t row) {
  return {static_cast<std::int16_t>(CellSize * column + BoardOrigin),
          static_cast<std::int16_t>(CellSize * row + BoardOrigin)};
}

// Division truncates toward zero, so the five pixels left of and above the board
// still count as column 0 and row 0.
CellPosition pixelToCell(std::int16_t x, std::int16_t y) {
  return {static_cast<std::int16_t>((x - BoardOrigin) / CellSize),
          static_cast<std::int16_t>((y - BoardOrigin) / CellSize)};
}

bool isOnBoard(CellPosition cell) {
  return cell.column >= 0 && cell.column < BoardColumns && cell.row >= 0 && cell.row < BoardRows;
}

std::int16_t turnTile(Cell& cell) {
  const int count = cell.pointCount < 0 ? 0 : (cell.pointCount > 5 ? 5 : cell.pointCount);
  for (int k = 0; k < count; ++k) {
    const std::int16_t p = cell.points[k];
    if (p >= 0 && p < 16) cell.points[k] = QuarterTurn[p];
  }
  return cell.pointCount;
}

}  // namespace velmora
