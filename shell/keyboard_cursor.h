// The keyboard's cell cursor: which keys play, where the cursor stands, which press a key makes.
#pragma once

#include <QKeyCombination>
#include <cstdint>
#include <optional>

#include "board/cell.h"
#include "game/game.h"

namespace velmora {

// What a key does on the board.
enum class BoardKey { Left, Right, Up, Down, LeftPress, RightPress };

// The board's key for a key press, or none for keys the board leaves to others (the
// menus' Alt mnemonics, anything with Ctrl, Alt or Meta). Arrows move the cursor; Space and
// Enter press the left button on its cell, T and Shift+Space the right one.
std::optional<BoardKey> boardKeyFor(QKeyCombination key);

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
