// The two levels' numbers, defined once for everything that numbers levels: the board's
// rules, the score table's blocks, the status text and the menu, whose level entries carry
// these numbers as their command ids (session/commands.h).
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr std::int16_t LevelBeginner = 5;
inline constexpr std::int16_t LevelExpert = 6;

}  // namespace velmora
