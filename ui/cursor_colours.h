// The keyboard cursor's two colours, as 0xAARRGGBB; plain C++, for every front end.
#pragma once

#include <cstdint>

namespace velmora {

// Neither colour is in the game's palette, so the outline shows on empty cells, tiles,
// the selected tile and red or black lines alike.
inline constexpr std::uint32_t CursorOuterColour = 0xFF0050FF;  // strong blue
inline constexpr std::uint32_t CursorInnerColour = 0xFFFFFFFF;  // white

}  // namespace velmora
