// The cell cursor's moves, and the press a key makes on its cell.
#include "ui/keyboard_cursor.h"

#include <algorithm>

namespace velmora {

std::optional<CursorPress> KeyboardCursor::onKey(BoardKey key, const Selection& selection) {
  if (!visible_) {
    visible_ = true;
    const bool selected = selection.flag != 0 && isOnBoard({selection.column, selection.row});
    cell_ = selected ? CellPosition{selection.column, selection.row} : CellPosition{0, 0};
    return std::nullopt;
  }
  if (key != BoardKey::LeftPress && key != BoardKey::RightPress) {
    const int columns = key == BoardKey::Left ? -1 : (key == BoardKey::Right ? 1 : 0);
    const int rows = key == BoardKey::Up ? -1 : (key == BoardKey::Down ? 1 : 0);
    cell_.column =
        static_cast<std::int16_t>(std::clamp(cell_.column + columns, 0, BoardColumns - 1));
    cell_.row = static_cast<std::int16_t>(std::clamp(cell_.row + rows, 0, BoardRows - 1));
    return std::nullopt;
  }
  // The cell's middle pixel: the same cell a mouse press anywhere on it names.
  const PixelPosition corner = cellToPixel(cell_.column, cell_.row);
  const std::int16_t middle = CellSize / 2;
  return CursorPress{
      static_cast<std::uint8_t>(key == BoardKey::LeftPress ? 0 : 1),
      {static_cast<std::int16_t>(corner.x + middle), static_cast<std::int16_t>(corner.y + middle)}};
}

}  // namespace velmora
