// The player's press: select, move, drop or turn, then deal, remove a loop, and restart when full.
#include "game/game.h"
#include "render/cells.h"

namespace velmora {

namespace {

void pressLeft(Game& game, std::int16_t column, std::int16_t row, PixelPosition at, bool& moved) {
  Cell& cell = game.board[column][row];
  Selection& selection = game.selection;
  if (selection.flag == 0) {
    if (cell.state != CellTile) return;
    selection = {1, column, row};
    // The board keeps state 1; the selected look exists only in this one drawing.
    cell.state = CellSelected;
    drawCell(game.picture, at.x, at.y, cell);
    cell.state = CellTile;
    return;
  }
  if (cell.state == CellEmpty) {
    selection.flag = 0;
    Cell& source = game.board[selection.column][selection.row];
    drawCell(game.picture, at.x, at.y, source);
    cell = source;
    const PixelPosition from = cellToPixel(selection.column, selection.row);
    drawCell(game.picture, from.x, from.y, TileCatalogue[0]);
    source = TileCatalogue[0];
    moved = true;
  } else if (cell.state == CellTile && column == selection.column && row == selection.row) {
    selection.flag = 0;
    drawCell(game.picture, at.x, at.y, cell);
  }
}

void pressRight(Game& game, std::int16_t column, std::int16_t row, PixelPosition at) {
  Cell& cell = game.board[column][row];
  if (cell.state == CellEmpty || game.selection.flag != 0) return;
  turnTile(cell);
  drawCell(game.picture, at.x, at.y, cell);
  dealTile(game);
}

}  // namespace

void handleClick(Game& game, std::uint8_t button, std::int16_t x, std::int16_t y) {
  const CellPosition cell = pixelToCell(x, y);
  if (!isOnBoard(cell)) return;
  const PixelPosition at = cellToPixel(cell.column, cell.row);
  bool moved = false;

  if (button == 0) {
    pressLeft(game, cell.column, cell.row, at, moved);
  } else if (button == 1) {
    pressRight(game, cell.column, cell.row, at);
  }

  if (findLoop(game) == 1) {
    removeLoop(game);
    // A removal can empty the selected tile's cell (a loop already on the board when
    // the tile was selected); a selection must always name a tile, so it is dropped.
    const Selection& selection = game.selection;
    if (selection.flag != 0 && game.board[selection.column][selection.row].state == CellEmpty) {
      game.selection.flag = 0;
    }
  } else if (moved) {
    dealTile(game);
    if (game.level == LevelExpert) dealTile(game);
  }

  if (!boardHasFreeCell(game.board)) newGame(game);
}

}  // namespace velmora
