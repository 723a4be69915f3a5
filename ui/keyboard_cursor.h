// The keyboard's cell cursor: where it stands and which press a board key makes. Plain C++,
// shared by the desktop window and the web page; each maps its own key events onto BoardKey.
#pragma once

#include <cstdint>
#include <optional>

#include "board/cell.h"
#include "game/game.h"

namespace velmora {

// What a key does on the board. Numbered: the web page passes these numbers.
enum class BoardKey { Left = 0, Right = 1, Up = 2, Down = 3, LeftPress = 4, RightPress = 5 };

// A button press as the mouse would make it: button 0 left, 1 right, at a client pixel.
struct CursorPress {
  std::uint8_t button;
  PixelPosition at;
};

class KeyboardCursor {
 public:
  bool visible() const { return visible_; }
  CellPosition cell() const { return cell_; }

  // Carries out one key. While the cursor is hidden, any board key only shows it, on the
  // selected tile if there is one, else on column 0, row 0, so that a key never acts on a
  // cell the player cannot see. An arrow then moves it one cell, stopping at the board's
  // edges; a press key gives the press to make on the cursor's cell.
  std::optional<CursorPress> onKey(BoardKey key, const Selection& selection);
  // The next mouse press hides it; the next key shows it again.
  void hide() { visible_ = false; }

 private:
  bool visible_ = false;
  CellPosition cell_{0, 0};
};

}  // namespace velmora
