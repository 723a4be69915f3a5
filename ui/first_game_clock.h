// The clock of a program started with a game number: that number first, the real clock after.
#pragma once

#include <cstdint>

#include "game/game.h"

namespace velmora {

// A clock whose first reading is `first` and whose later readings are `then`'s, so that the
// first game is the named one and every later game is dealt from the clock as usual.
MillisecondClock firstReadingThen(std::uint16_t first, MillisecondClock then);

}  // namespace velmora
