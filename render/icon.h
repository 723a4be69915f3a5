// The program's icon: a miniature board, 32 x 32 pixels in 16 colours.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

inline constexpr int IconSize = 32;

// Each pixel as 0xRRGGBB, row by row from the top; every pixel is opaque.
std::array<std::uint32_t, IconSize * IconSize> iconPixels();

}  // namespace velmora
