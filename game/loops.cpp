// Finding a closed loop of tile lines and removing it with the cells it encloses per column.
#include "board/edge_links.h"
#include "game/game.h"
#include "render/cells.h"

namespace velmora {

namespace {

void clearMarks(LoopMarks& marks) {
  for (auto& column : marks)
    column.fill(0);
}

// Traces the line that leaves the start cell through its points[0]; true when it comes back.
bool traceFrom(Game& game, int startColumn, int startRow) {
  clearMarks(game.loopMarks);
  int column = startColumn;
  int row = startRow;
  AnchorPoint exit = game.board[column][row].points[0];
  game.loopMarks[column][row] = 1;
  // No cell is entered twice before the trace returns, so 90 steps always suffice.
  for (int step = 0; step < BoardColumns * BoardRows; ++step) {
    const std::optional<EdgeLink> next = edgeLink(exit);
    if (!next) return false;
    const EdgeLink& link = *next;
    const CellPosition to{static_cast<std::int16_t>(column + link.dColumn),
                          static_cast<std::int16_t>(row + link.dRow)};
    if (!isOnBoard(to)) return false;
    column = to.column;
    row = to.row;
    const Cell& cell = game.board[column][row];
    if (cell.pointCount <= 0 || cell.pointCount > 5) return false;
    const AnchorPoint first = cell.points[0];
    const AnchorPoint last = cell.points[cell.pointCount - 1];
    bool matched = false;
    if (first == link.entry) {
      exit = last;
      game.loopMarks[column][row] = 1;
      matched = true;
    }
    if (last == link.entry) {
      exit = first;
      game.loopMarks[column][row] = 1;
      matched = true;
    }
    if (!matched) return false;
    if (column == startColumn && row == startRow) return true;
  }
  return false;
}

}  // namespace

int findLoop(Game& game) {
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      if (game.board[column][row].state == CellEmpty) continue;
      if (traceFrom(game, column, row)) return 1;
    }
  }
  clearMarks(game.loopMarks);
  return 0;
}

void removeLoop(Game& game) {
  // Widening is vertical only: each column is filled between its outermost marks.
  for (auto& marks : game.loopMarks) {
    int top = -1;
    int bottom = -1;
    for (int row = 0; row < BoardRows; ++row) {
      if (marks[row] != 0) {
        if (top < 0) top = row;
        bottom = row;
      }
    }
    for (int row = top; top >= 0 && row <= bottom; ++row)
      marks[row] = 1;
  }
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      if (game.loopMarks[column][row] == 0) continue;
      game.board[column][row] = TileCatalogue[0];
      game.loopMarks[column][row] = 0;
      const PixelPosition at =
          cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
      drawCell(game.picture, at.x, at.y, game.board[column][row]);
      // 16-bit on purpose: the score wraps at 32767.
      game.score = static_cast<std::int16_t>(game.score + 1);
    }
  }
}

}  // namespace velmora
