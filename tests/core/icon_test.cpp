// The icon's look: frame, white cells on grey lines, two-pixel red lines, few colours.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "render/icon.h"

namespace velmora {
namespace {

constexpr std::uint32_t Black = 0x000000;
constexpr std::uint32_t White = 0xFFFFFF;
constexpr std::uint32_t LightGrey = 0xC0C0C0;
constexpr std::uint32_t Red = 0xFF0000;

class IconTest : public ::testing::Test {
 protected:
  std::uint32_t at(int x, int y) const {
    if (x < 0 || y < 0 || x >= IconSize || y >= IconSize) return Black;
    return pixels[static_cast<std::size_t>(y * IconSize + x)];
  }
  bool redBlock(int x0, int y0, int size) const {
    for (int y = y0; y < y0 + size; ++y)
      for (int x = x0; x < x0 + size; ++x)
        if (at(x, y) != Red) return false;
    return true;
  }
  // Cells are five pixels with a one-pixel grid line after each; the grid fills 1..29.
  static bool onGridLine(int v) { return v >= 1 && v <= 29 && v % 6 == 0; }

  std::array<std::uint32_t, IconSize* IconSize> pixels = iconPixels();
};

TEST_F(IconTest, FrameIsBlackAllRound) {
  for (int i = 0; i < IconSize; ++i) {
    for (int edge : {0, 30, 31}) {
      EXPECT_EQ(at(i, edge), Black) << i << "," << edge;
      EXPECT_EQ(at(edge, i), Black) << edge << "," << i;
    }
  }
  for (int i = 1; i <= 29; ++i) {
    EXPECT_NE(at(i, 1), Black);
    EXPECT_NE(at(1, i), Black);
    EXPECT_NE(at(i, 29), Black);
    EXPECT_NE(at(29, i), Black);
  }
}

TEST_F(IconTest, FiveByFiveWhiteCellsOnGreyLines) {
  int greyLinePixels = 0;
  for (int y = 1; y <= 29; ++y) {
    for (int x = 1; x <= 29; ++x) {
      const std::uint32_t p = at(x, y);
      if (onGridLine(x) || onGridLine(y)) {
        EXPECT_TRUE(p == LightGrey || p == Red) << x << "," << y;
        greyLinePixels += p == LightGrey;
      } else {
        EXPECT_TRUE(p == White || p == Red) << x << "," << y;
      }
    }
  }
  EXPECT_GT(greyLinePixels, 4 * 29 / 2);
  // Every one of the 25 cells shows white around whatever crosses it.
  for (int c = 0; c < 5; ++c) {
    for (int r = 0; r < 5; ++r) {
      int white = 0;
      for (int y = 1 + 6 * r; y < 6 + 6 * r; ++y)
        for (int x = 1 + 6 * c; x < 6 + 6 * c; ++x)
          white += at(x, y) == White;
      EXPECT_GE(white, 9) << "cell " << c << "," << r;
    }
  }
}

TEST_F(IconTest, RedLinesAreTwoPixelsWideAndRunAcrossGridLines) {
  int red = 0;
  int redOnGridLines = 0;
  for (int y = 0; y < IconSize; ++y) {
    for (int x = 0; x < IconSize; ++x) {
      if (at(x, y) != Red) continue;
      ++red;
      redOnGridLines += onGridLine(x) || onGridLine(y);
      // Two pixels wide: every red pixel is in a red 2 x 2 block and in no red 3 x 3 one.
      const bool inPair = redBlock(x - 1, y - 1, 2) || redBlock(x, y - 1, 2) ||
                          redBlock(x - 1, y, 2) || redBlock(x, y, 2);
      EXPECT_TRUE(inPair) << x << "," << y;
      for (int dy = -2; dy <= 0; ++dy)
        for (int dx = -2; dx <= 0; ++dx)
          EXPECT_FALSE(redBlock(x + dx, y + dy, 3)) << x << "," << y;
    }
  }
  EXPECT_GT(red, 60);
  // Lines continue from cell to cell, so they cross the grey lines.
  EXPECT_GE(redOnGridLines, 8);
}

TEST_F(IconTest, KeepsToSixteenOpaqueColours) {
  std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
  EXPECT_LE(colours.size(), 16u);
  for (std::uint32_t c : colours)
    EXPECT_EQ(c & 0xFF000000u, 0u) << std::hex << c;
}

// The small sizes are the same drawing laid out anew: the frame, five by five white cells on
// grey lines, and red lines through the same cells as at 32, at every size.
TEST_F(IconTest, SmallSizesAreTheSameDrawing) {
  struct Layout {
    int size, frame, cell;
  };
  // The cells a red line crosses, read at each cell's middle row and column.
  const auto crossed = [](const std::vector<std::uint32_t>& p, Layout l) {
    std::set<std::pair<int, int>> cells;
    for (int c = 0; c < 5; ++c) {
      for (int r = 0; r < 5; ++r) {
        const int x0 = l.frame + c * (l.cell + 1), y0 = l.frame + r * (l.cell + 1);
        for (int i = 0; i < l.cell; ++i)
          for (int j = 0; j < l.cell; ++j)
            if (p[static_cast<std::size_t>((y0 + j) * l.size + x0 + i)] == Red)
              cells.insert({c, r});
      }
    }
    return cells;
  };
  const std::vector<std::uint32_t> full(pixels.begin(), pixels.end());
  const auto atFull = crossed(full, {32, 1, 5});
  EXPECT_EQ(atFull.size(), 17u);
  for (Layout l : {Layout{16, 1, 2}, Layout{24, 2, 3}, Layout{48, 1, 8}}) {
    SCOPED_TRACE(l.size);
    const std::vector<std::uint32_t> p = iconPixelsAt(l.size);
    ASSERT_EQ(p.size(), static_cast<std::size_t>(l.size * l.size));
    EXPECT_EQ(std::set<std::uint32_t>(p.begin(), p.end()),
              (std::set<std::uint32_t>{Black, White, LightGrey, Red}));
    for (int i = 0; i < l.size; ++i) {
      EXPECT_EQ(p[static_cast<std::size_t>(i)], Black);                          // top
      EXPECT_EQ(p[static_cast<std::size_t>(i * l.size)], Black);                 // left
      EXPECT_EQ(p[static_cast<std::size_t>((l.size - 1) * l.size + i)], Black);  // bottom
      EXPECT_EQ(p[static_cast<std::size_t>(i * l.size + l.size - 1)], Black);    // right
    }
    // Every cell's first pixel is white, every grid line grey where no line crosses it.
    for (int c = 0; c < 5; ++c) {
      const int x = l.frame + c * (l.cell + 1);
      EXPECT_EQ(p[static_cast<std::size_t>((l.frame + 4 * (l.cell + 1)) * l.size + x)], White);
      if (c < 4) {
        EXPECT_EQ(p[static_cast<std::size_t>((l.frame + 3 * (l.cell + 1)) * l.size + x + l.cell)],
                  LightGrey);
      }
    }
    EXPECT_EQ(crossed(p, l), atFull);
  }
  for (int size : {8, 31, 64})
    EXPECT_TRUE(iconPixelsAt(size).empty()) << size;
}

}  // namespace
}  // namespace velmora
