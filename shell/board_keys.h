// The desktop's keys for the board.
#pragma once

#include <QKeyCombination>
#include <optional>

#include "ui/keyboard_cursor.h"

namespace velmora {

// The board's key for a key press, or none for keys the board leaves to others (the
// menus' Alt mnemonics, anything with Ctrl, Alt or Meta). Arrows move the cursor; Space and
// Enter press the left button on its cell, T and Shift+Space the right one.
std::optional<BoardKey> boardKeyFor(QKeyCombination key);

}  // namespace velmora
