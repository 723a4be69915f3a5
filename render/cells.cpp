// Drawing a cell's square and its three-pixel tile line.
#include "render/cells.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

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

// One row of a square, 31 pixels from x: its first pixel, the 29 between and its last. A
// row inside one half of the picture is stored straight; one that crosses into the other
// half or off the picture goes through storeRow's checks.
void storeSquareRow(Picture& picture, int x, int y, std::uint8_t first, std::uint8_t between,
                    std::uint8_t last) {
  const bool inLeft = x >= 0 && x + 31 <= HalfWidth;
  const bool inRight = x >= HalfWidth && x + 31 <= ImageWidth;
  if (y < 0 || y >= ImageHeight || !(inLeft || inRight)) {
    storeRow(picture, x, x + 1, y, first);
    storeRow(picture, x + 1, x + 30, y, between);
    storeRow(picture, x + 30, x + 31, y, last);
    return;
  }
  std::uint8_t* const row =
      (inLeft ? picture.image.left.data() + x : picture.image.right.data() + (x - HalfWidth)) +
      halfRowStart(y);
  row[0] = first;
  std::memset(row + 1, between, 29);
  row[30] = last;
}

// The squares are stored a row at a time; each pixel gets the colour it always got.
void drawEmpty(Picture& picture, int x, int y) {
  for (int j = 0; j <= 30; ++j) {
    const bool edgeRow = j == 0 || j == 30;
    storeSquareRow(picture, x, y + j, EmptyOutline, edgeRow ? EmptyOutline : EmptyInside,
                   EmptyOutline);
  }
}

// The top side is light to its right end but for the corner there, which the dark right
// side takes; the bottom side is dark but for its left corner, which the light left side
// takes.
void drawTile(Picture& picture, int x, int y, const Cell& cell, Look look) {
  for (int j = 0; j <= 30; ++j) {
    const std::uint8_t between = j == 0 ? look.topLeft : j == 30 ? look.bottomRight : look.inside;
    storeSquareRow(picture, x, y + j, look.topLeft, between, look.bottomRight);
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
