// The program's icon, drawn in code: a miniature board with red tile lines.
#include "render/icon.h"

namespace velmora {

namespace {

// Colours of the 16-colour display palette the icon keeps to.
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t LightGrey = 0xC0C0C0;
constexpr std::uint32_t Red = 0xFF0000;

using Pixels = std::array<std::uint32_t, IconSize * IconSize>;

// Five cells of five pixels with one-pixel grey lines between them fill x and y 1..29;
// the frame takes column and row 0 and, as a shadow, 30 and 31.
constexpr int CellCount = 5;
constexpr int CellPitch = 6;
constexpr int GridStart = 1;
constexpr int GridEnd = 29;

void fill(Pixels& p, int x0, int y0, int x1, int y1, std::uint32_t colour) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      p[static_cast<std::size_t>(y * IconSize + x)] = colour;
}

// Left (or top) pixel of the two-pixel band through the middle of cell i.
constexpr int bandStart(int i) {
  return GridStart + i * CellPitch + 2;
}

// A tile line through the middles of the cells from (c0, r0) to (c1, r1), in one row or column.
void tileLine(Pixels& p, int c0, int r0, int c1, int r1) {
  const int x0 = bandStart(c0 < c1 ? c0 : c1);
  const int x1 = bandStart(c0 < c1 ? c1 : c0) + 1;
  const int y0 = bandStart(r0 < r1 ? r0 : r1);
  const int y1 = bandStart(r0 < r1 ? r1 : r0) + 1;
  fill(p, x0, y0, x1, y1, Red);
}

}  // namespace

std::array<std::uint32_t, IconSize * IconSize> iconPixels() {
  Pixels p{};
  fill(p, 0, 0, IconSize - 1, IconSize - 1, Black);
  fill(p, GridStart, GridStart, GridEnd, GridEnd, LightGrey);
  for (int c = 0; c < CellCount; ++c) {
    for (int r = 0; r < CellCount; ++r) {
      const int x = GridStart + c * CellPitch;
      const int y = GridStart + r * CellPitch;
      fill(p, x, y, x + 4, y + 4, White);
    }
  }
  // A closed loop over three by three cells, as the player builds them...
  tileLine(p, 1, 1, 3, 1);
  tileLine(p, 3, 1, 3, 3);
  tileLine(p, 1, 3, 3, 3);
  tileLine(p, 1, 1, 1, 3);
  // ...and an open line that enters from the top and leaves at the right.
  tileLine(p, 0, 0, 0, 4);
  fill(p, bandStart(0), GridStart, bandStart(0) + 1, bandStart(0), Red);
  tileLine(p, 0, 4, 4, 4);
  fill(p, bandStart(4), bandStart(4), GridEnd, bandStart(4) + 1, Red);
  return p;
}

}  // namespace velmora
