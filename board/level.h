// The two levels. Their numbers are also the menu ids of their entries.
#pragma once

#include <cstdint>

namespace velmora {

inline constexpr std::int16_t LevelBeginner = 5;
inline constexpr std::int16_t LevelExpert = 6;

}  // namespace velmora
