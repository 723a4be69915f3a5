// The desktop's keys for the board.
#include "shell/board_keys.h"

namespace velmora {

std::optional<BoardKey> boardKeyFor(QKeyCombination key) {
  const Qt::KeyboardModifiers modifiers = key.keyboardModifiers() & ~Qt::KeypadModifier;
  // With none, BoardView::keyPressEvent passes the event on to QWidget, so Ctrl+T does not become
  // a right press.
  if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return std::nullopt;
  const bool shift = modifiers & Qt::ShiftModifier;
  switch (key.key()) {
    // Shift is not looked at for the arrows: Shift+Left moves like Left.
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
      // Shift+Enter is no board key. The explicit std::optional is needed because std::nullopt and
      // a bare BoardKey have no common type.
      return shift ? std::nullopt : std::optional(BoardKey::LeftPress);
    case Qt::Key_T:
      return BoardKey::RightPress;
    default:
      return std::nullopt;
  }
}

}  // namespace velmora
