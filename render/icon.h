// The program's icon: a miniature board, 32 x 32 pixels in 16 colours.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace velmora {

inline constexpr int IconSize = 32;

// Each pixel as 0xRRGGBB, row by row from the top; every pixel is opaque.
std::array<std::uint32_t, IconSize * IconSize> iconPixels();

// The same drawing laid out anew for the small sizes a desktop shows (16, 24 and 48 pixels,
// and 32, the icon itself), with whole-pixel lines at each; empty at any other size, which is
// the 32-pixel icon scaled by a whole factor.
std::vector<std::uint32_t> iconPixelsAt(int size);

}  // namespace velmora
