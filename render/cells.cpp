// Drawing a cell's square and its three-pixel tile line.
#include "render/cells.h"

#include <algorithm>
#include <cstdlib>

#include "render/picture.h"

namespace velmora {

namespace {

// Palette indices of a tile's square: light top and left sides, dark bottom and right
// sides, and the inside.
struct Look {
  std::uint8_t topLeft;
  std::uint8_t bottomRight;
  std::uint8_t inside;
};

// An empty cell: a grey outline around white.
constexpr std::uint8_t EmptyOutline = 25;
constexpr std::uint8_t EmptyInside = 52;
// A tile stands out from the board; a selected tile shows raised, with red sides.
constexpr Look TileLook{34, 24, 29};
constexpr Look SelectedLook{50, 50, 32};

// The callers below record their area first.
void plot(Picture& picture, int x, int y, std::uint8_t colour) {
  storePixel(picture, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), colour);
}

void drawEmpty(Picture& picture, int x, int y) {
  for (int i = 0; i <= 30; ++i) {
    for (int j = 0; j <= 30; ++j) {
      const bool edge = i == 0 || j == 0 || i == 30 || j == 30;
      plot(picture, x + i, y + j, edge ? EmptyOutline : EmptyInside);
    }
  }
}

void drawTile(Picture& picture, int x, int y, const Cell& cell, Look look) {
  for (int i = 0; i <= 30; ++i) {
    plot(picture, x + i, y, look.topLeft);
    plot(picture, x + i, y + 30, look.bottomRight);
  }
  for (int j = 0; j <= 30; ++j) {
    plot(picture, x, y + j, look.topLeft);
    plot(picture, x + 30, y + j, look.bottomRight);
  }
  for (int i = 1; i <= 29; ++i) {
    for (int j = 1; j <= 29; ++j)
      plot(picture, x + i, y + j, look.inside);
  }
  const int count = std::min<int>(cell.pointCount, 5);
  for (int k = 0; k < count - 1; ++k) {
    drawSegment(picture, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), cell.points[k],
                cell.points[k + 1], picture.lineColour);
  }
}

}  // namespace

void drawCell(Picture& picture, std::int16_t x, std::int16_t y, const Cell& cell) {
  // The square, and a line along its edge, which reaches one pixel past it.
  picture.dirty.add(x - 1, y - 1, CellSize + 2, CellSize + 2);
  switch (static_cast<std::uint16_t>(cell.state)) {
    case CellEmpty:
      drawEmpty(picture, x, y);
      break;
    case CellTile:
      drawTile(picture, x, y, cell, TileLook);
      break;
    case CellSelected:
      drawTile(picture, x, y, cell, SelectedLook);
      break;
    default:
      break;
  }
}

void drawSegment(Picture& picture, std::int16_t originX, std::int16_t originY, AnchorPoint a,
                 AnchorPoint b, std::uint8_t colour) {
  if (a < 0 || a > 15 || b < 0 || b > 15) return;
  const PixelOffset pa = AnchorOffsets[a];
  const PixelOffset pb = AnchorOffsets[b];
  picture.dirty.add(originX + std::min(pa.x, pb.x) - 1, originY + std::min(pa.y, pb.y) - 1,
                    std::abs(pa.x - pb.x) + 3, std::abs(pa.y - pb.y) + 3);
  // With Colors off the centre is 0 - 2, which wraps to 254 on purpose.
  const auto centre = static_cast<std::uint8_t>(colour - 2);
  // Each range stops one short of the larger end, so lines reaching the bottom or right
  // edge leave that edge pixel alone.
  if (pa.y == pb.y) {
    const int row = originY + pa.y;
    for (int px = originX + std::min(pa.x, pb.x); px < originX + std::max(pa.x, pb.x); ++px) {
      plot(picture, px, row, centre);
      plot(picture, px, row + 1, colour);
      plot(picture, px, row - 1, colour);
    }
  }
  if (pa.x == pb.x) {
    const int column = originX + pa.x;
    for (int py = originY + std::min(pa.y, pb.y); py < originY + std::max(pa.y, pb.y); ++py) {
      plot(picture, column, py, centre);
      plot(picture, column + 1, py, colour);
      plot(picture, column - 1, py, colour);
    }
  }
}

void redrawBoard(Picture& picture, const Board& board) {
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      const PixelPosition at =
          cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
      drawCell(picture, at.x, at.y, board[column][row]);
    }
  }
}

}  // namespace velmora
