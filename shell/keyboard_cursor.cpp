// Keys to board actions, and the cell cursor's moves.
#include "shell/keyboard_cursor.h"

#include <algorithm>

namespace velmora {

std::optional<BoardKey> boardKeyFor(QKeyCombination key) {
  const Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  const bool shift = modifiers & Qt::ShiftModifier;
  switch (key.key()) {
    case Qt::Key_Left:
      return BoardKey::Left;
    case Qt::Key_Right:
      return BoardKey::Right;
    case Qt::Key_Up:
      return BoardKey::Up;
    case Qt::Key_Down:
      return BoardKey::Down;
    case Qt::Key_Space:
      return shift ? BoardKey::RightPress : BoardKey::LeftPress;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return shift ? std::nullopt : std::optional(BoardKey::LeftPress);
    case Qt::Key_T:
      return BoardKey::RightPress;
    default:
      return std::nullopt;
  }
}

std::optional<CursorPress> KeyboardCursor::onKey(BoardKey key, const Selection& selection) {
  if (!visible_) {
    visible_ = true;
    const bool selected = selection.flag != 0 && isOnBoard({selection.column, selection.row});
    cell_ = selected ? CellPosition{selection.column, selection.row} : CellPosition{0, 0};
    return std::nullopt;
  }
  auto step = [](std::int16_t at, int by, int size) {
    return static_cast<std::int16_t>(std::clamp(at + by, 0, size - 1));
  };
  switch (key) {
    case BoardKey::Left:
      cell_.column = step(cell_.column, -1, BoardColumns);
      return std::nullopt;
    case BoardKey::Right:
      cell_.column = step(cell_.column, 1, BoardColumns);
      return std::nullopt;
    case BoardKey::Up:
      cell_.row = step(cell_.row, -1, BoardRows);
      return std::nullopt;
    case BoardKey::Down:
      cell_.row = step(cell_.row, 1, BoardRows);
      return std::nullopt;
    case BoardKey::LeftPress:
    case BoardKey::RightPress: {
      // The cell's middle pixel: the same cell a mouse press anywhere on it names.
      const PixelPosition corner = cellToPixel(cell_.column, cell_.row);
      const std::int16_t middle = CellSize / 2;
      return CursorPress{static_cast<std::uint8_t>(key == BoardKey::LeftPress ? 0 : 1),
                         {static_cast<std::int16_t>(corner.x + middle),
                          static_cast<std::int16_t>(corner.y + middle)}};
    }
  }
  return std::nullopt;
}

}  // namespace velmora
