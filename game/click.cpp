// The player's press: select, move, drop or turn, then deal, remove a loop, and restart when full.
#include "game/game.h"
#include "render/cells.h"

namespace velmora {

namespace {

// Deals one tile and notes where it went in the press's record.
void dealFor(Game& game, PressRecord& record) {
  CellPosition at{};
  if (dealTile(game, &at) == 1 && record.dealtCount < record.dealt.size())
    record.dealt[record.dealtCount++] = at;
}

PressAction pressLeft(Game& game, std::int16_t column, std::int16_t row, PixelPosition at) {
  Cell& cell = game.board[column][row];
  Selection& selection = game.selection;
  if (selection.flag == 0) {
    if (cell.state != CellTile) return PressAction::NoTileToSelect;
    selection = {1, column, row};
    // The board keeps state 1; the selected look exists only in this one drawing.
    cell.state = CellSelected;
    drawCell(game.picture, at.x, at.y, cell);
    cell.state = CellTile;
    return PressAction::Selected;
  }
  if (cell.state == CellEmpty) {
    selection.flag = 0;
    Cell& source = game.board[selection.column][selection.row];
    drawCell(game.picture, at.x, at.y, source);
    cell = source;
    const PixelPosition from = cellToPixel(selection.column, selection.row);
    drawCell(game.picture, from.x, from.y, TileCatalogue[0]);
    source = TileCatalogue[0];
    return PressAction::Moved;
  }
  if (cell.state == CellTile && column == selection.column && row == selection.row) {
    selection.flag = 0;
    drawCell(game.picture, at.x, at.y, cell);
    return PressAction::PutDown;
  }
  return PressAction::CellTaken;
}

PressAction pressRight(Game& game, std::int16_t column, std::int16_t row, PixelPosition at,
                       PressRecord& record) {
  Cell& cell = game.board[column][row];
  if (cell.state == CellEmpty) return PressAction::NoTileToTurn;
  if (game.selection.flag != 0) return PressAction::TurnWhileSelected;
  turnTile(cell);
  drawCell(game.picture, at.x, at.y, cell);
  record.turned = cell;
  dealFor(game, record);
  return PressAction::Turned;
}

void removeLoopFor(Game& game, PressRecord& record) {
  const std::int16_t scoreBefore = game.score;
  removeLoop(game);
  record.loopRemoved = true;
  record.loopPoints = static_cast<std::uint16_t>(game.score - scoreBefore);
  record.scoreAfterLoop = game.score;
  const auto emptied = [&game](CellPosition cell) {
    return game.board[cell.column][cell.row].state == CellEmpty;
  };
  if (record.action == PressAction::Turned && emptied(record.cell))
    record.turned = TileCatalogue[0];
  for (std::uint8_t k = 0; k < record.dealtCount; ++k) {
    if (emptied(record.dealt[k])) record.dealtTileWentWithLoop = true;
  }
  // A removal can empty the selected tile's cell (a loop already on the board when
  // the tile was selected); a selection must always name a tile, so it is dropped.
  const Selection& selection = game.selection;
  if (selection.flag != 0 && emptied({selection.column, selection.row})) {
    game.selection.flag = 0;
    record.selectionWentWithLoop = true;
  }
}

}  // namespace

PressRecord handleClick(Game& game, std::uint8_t button, std::int16_t x, std::int16_t y) {
  PressRecord record;
  const CellPosition cell = pixelToCell(x, y);
  if (!isOnBoard(cell)) return record;
  record.cell = cell;
  record.selected = {game.selection.column, game.selection.row};
  const PixelPosition at = cellToPixel(cell.column, cell.row);

  if (button == 0) {
    record.action = pressLeft(game, cell.column, cell.row, at);
  } else if (button == 1) {
    record.action = pressRight(game, cell.column, cell.row, at, record);
  } else {
    record.action = PressAction::OtherButton;
  }

  if (findLoop(game) == 1) {
    removeLoopFor(game, record);
  } else if (record.action == PressAction::Moved) {
    dealFor(game, record);
    if (game.level == LevelExpert) dealFor(game, record);
  }

  if (!boardHasFreeCell(game.board)) {
    record.boardFull = true;
    record.finishedScore = game.score;
    newGame(game);
  }
  return record;
}

}  // namespace velmora
