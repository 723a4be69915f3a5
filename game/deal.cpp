// Dealing one tile onto a random free cell.
#include <array>

#include "game/game.h"
#include "render/cells.h"

namespace velmora {

TileKind chooseKind(Game& game) {
  const float fraction = game.random.randomFraction();
  const int k = static_cast<int>(static_cast<double>(fraction) * 8.0);
  const int n = k + 1;
  // The draw 32767 gives 9: it deals kind 8 without counting it.
  if (n < 1) return 1;
  if (n > 8) return 8;
  ++game.kindCounts[n];
  return static_cast<TileKind>(n);
}

int dealTile(Game& game, CellPosition* dealtAt) {
  // Codes are row * BoardColumns + column, listed column by column.
  std::array<std::int16_t, BoardColumns * BoardRows> freeCells{};
  int count = 0;
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      if (game.board[column][row].state == CellEmpty) {
        freeCells[count++] = static_cast<std::int16_t>(row * BoardColumns + column);
      }
    }
  }
  if (count == 0) return 0;

  // count - 1, not count: the last free cell is reached only by the draw 32767.
  const float fraction = game.random.randomFraction();
  const int index =
      static_cast<int>(static_cast<double>(count - 1) * static_cast<double>(fraction));
  const std::int16_t code = freeCells[index];
  const int row = code / BoardColumns;
  const int column = code % BoardColumns;

  Cell tile = TileCatalogue[chooseKind(game)];
  for (int turn = 0; turn < game.spawnTurns; ++turn)
    turnTile(tile);
  game.board[column][row] = tile;
  const PixelPosition at =
      cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
  drawCell(game.picture, at.x, at.y, tile);
  if (dealtAt != nullptr)
    *dealtAt = {static_cast<std::int16_t>(column), static_cast<std::int16_t>(row)};

  ++game.spawnTurns;
  if (game.spawnTurns > 3) game.spawnTurns = 0;
  return 1;
}

bool boardHasFreeCell(const Board& board) {
  for (const auto& column : board) {
    for (const Cell& cell : column) {
      if (cell.state == CellEmpty) return true;
    }
  }
  return false;
}

}  // namespace velmora
