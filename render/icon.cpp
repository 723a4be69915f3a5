// The program's icon, drawn in code: a miniature board with red tile lines.
#include "render/icon.h"

#include <utility>

namespace velmora {

namespace {

// Colours of the 16-colour display palette the icon keeps to.
constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t LightGrey = 0xC0C0C0;
constexpr std::uint32_t Red = 0xFF0000;

constexpr int CellCount = 5;

// One drawing at one size: the black frame's width at the top and left (the rest of the
// size, at the bottom and right, is its shadow), the cells' width with a one-pixel grey line
// between two, and the red lines' width and place across a cell.
struct IconLayout {
  int size;
  int frame;
  int cell;
  int line;
  int lineOffset;
};

// 32 is the drawing itself: five-pixel cells fill 1..29, two-pixel lines, a two-pixel shadow.
constexpr IconLayout Layouts[] = {
    {16, 1, 2, 1, 1},
    {24, 2, 3, 1, 1},
    {32, 1, 5, 2, 2},
    {48, 1, 8, 3, 3},
};

class Drawing {
 public:
  explicit Drawing(const IconLayout& layout)
      : l_(layout), pixels_(static_cast<std::size_t>(layout.size * layout.size), Black) {}

  std::vector<std::uint32_t> draw() {
    fill(gridStart(), gridStart(), gridEnd(), gridEnd(), LightGrey);
    for (int c = 0; c < CellCount; ++c)
      for (int r = 0; r < CellCount; ++r)
        fill(cellStart(c), cellStart(r), cellStart(c) + l_.cell - 1, cellStart(r) + l_.cell - 1,
             White);
    // A closed loop over three by three cells, as the player builds them...
    tileLine(1, 1, 3, 1);
    tileLine(3, 1, 3, 3);
    tileLine(1, 3, 3, 3);
    tileLine(1, 1, 1, 3);
    // ...and an open line that enters from the top and leaves at the right.
    tileLine(0, 0, 0, 4);
    fill(bandStart(0), gridStart(), bandEnd(0), bandStart(0), Red);
    tileLine(0, 4, 4, 4);
    fill(bandStart(4), bandStart(4), gridEnd(), bandEnd(4), Red);
    return std::move(pixels_);
  }

 private:
  int gridStart() const { return l_.frame; }
  int gridEnd() const { return l_.frame + CellCount * (l_.cell + 1) - 2; }
  int cellStart(int i) const { return gridStart() + i * (l_.cell + 1); }
  // First and last pixel of the band through the middle of cell i.
  int bandStart(int i) const { return cellStart(i) + l_.lineOffset; }
  int bandEnd(int i) const { return bandStart(i) + l_.line - 1; }

  void fill(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        pixels_[static_cast<std::size_t>(y * l_.size + x)] = colour;
  }

  // A tile line through the middles of the cells from (c0, r0) to (c1, r1), in one row or column.
  void tileLine(int c0, int r0, int c1, int r1) {
    fill(bandStart(c0 < c1 ? c0 : c1), bandStart(r0 < r1 ? r0 : r1), bandEnd(c0 < c1 ? c1 : c0),
         bandEnd(r0 < r1 ? r1 : r0), Red);
  }

  const IconLayout& l_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace

std::vector<std::uint32_t> iconPixelsAt(int size) {
  for (const IconLayout& layout : Layouts)
    if (layout.size == size) return Drawing(layout).draw();
  return {};
}

std::array<std::uint32_t, IconSize * IconSize> iconPixels() {
  const std::vector<std::uint32_t> drawn = iconPixelsAt(IconSize);
  std::array<std::uint32_t, IconSize * IconSize> pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i)
    pixels[i] = drawn[i];
  return pixels;
}

}  // namespace velmora
