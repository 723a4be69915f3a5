// Naming a cell's place and content.
#include "ui/cell_description.h"

namespace velmora {

std::string describeCell(const RulesState& game, CellPosition cell) {
  std::string text =
      "Column " + std::to_string(cell.column + 1) + ", row " + std::to_string(cell.row + 1) + ": ";
  // Must precede the board lookup, which would otherwise index outside the array; column -1 reads
  // as "Column 0".
  if (!isOnBoard(cell)) return text + "off the board";
  const Cell& record = game.board[cell.column][cell.row];
  if (record.state == CellEmpty) return text + "empty";
  // The position counts only while the flag is nonzero.
  const bool selected = game.selection.flag != 0 && game.selection.column == cell.column &&
                        game.selection.row == cell.row;
  text += selected ? "selected tile" : "tile";
  const std::string line = describeLine(record);
  // Without line words the text ends at "tile", with no dangling comma.
  if (!line.empty()) text += ", " + line;
  return text;
}

}  // namespace velmora
