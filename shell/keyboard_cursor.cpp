// Keys to board actions, and the cell cursor's moves.
#include "shell/keyboard_cursor.h"

#include <algorithm>

namespace velmora {

std::optional<BoardKey> boardKeyFor(QKeyCombination key) {
  // Qt marks keys from the numeric pad with KeypadModifier; dropping it lets the pad's arrows and
  // Enter count like the main ones. Shift is kept, since it picks the button below.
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
      // Shift+Enter is left to others, unlike Shift+Space. The explicit optional gives both arms
      // of the conditional a common type.
      return shift ? std::nullopt : std::optional(BoardKey::LeftPress);
    // Shift is not consulted here, so T and Shift+T both press right.
    case Qt::Key_T:
      return BoardKey::RightPress;
    default:
      return std::nullopt;
  }
}

std::optional<CursorPress> KeyboardCursor::onKey(BoardKey key, const Selection& selection) {
  if (!visible_) {
    visible_ = true;
    // A set flag alone is not enough: the selection's cell must also lie on the board, or the
    // cursor would start outside it.
    const bool selected = selection.flag != 0 && isOnBoard({selection.column, selection.row});
    cell_ = selected ? CellPosition{selection.column, selection.row} : CellPosition{0, 0};
    return std::nullopt;
  }
  if (key != BoardKey::LeftPress && key != BoardKey::RightPress) {
    const int columns = key == BoardKey::Left ? -1 : (key == BoardKey::Right ? 1 : 0);
    const int rows = key == BoardKey::Up ? -1 : (key == BoardKey::Down ? 1 : 0);
    // The sum is an int, so Left on column 0 gives -1, which clamps back to 0: the cursor stops
    // and never wraps.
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
