// Cell geometry and the quarter turn of tile lines.
#include <gtest/gtest.h>

#include "board/cell.h"
#include "board_fixture.h"

namespace velmora {
namespace {

using testing::turnedTile;

// Each side of a tile has two points: 1 and 2 at the top, 4 and 8 on the left, 7 and 11 on the
// right, 13 and 14 at the bottom. The inner points 5, 6, 9 and 10 give false, and so do 0, 3, 12
// and 15.
bool isEdgePoint(std::int16_t p) {
  return p == 1 || p == 2 || p == 4 || p == 8 || p == 7 || p == 11 || p == 13 || p == 14;
}

TEST(TurnTile, FourTurnsGiveTheTileBackForEveryKind) {
  for (int kind = 0; kind <= 8; ++kind) {
    Cell cell = TileCatalogue[kind];
    // The cell is turned in place, so the turns add up: an end at 1 passes through 8, 14 and 7
    // before it is back at 1.
    for (int t = 0; t < 4; ++t)
      EXPECT_EQ(turnTile(cell), TileCatalogue[kind].pointCount);
    EXPECT_EQ(cell, TileCatalogue[kind]) << "kind " << kind;
  }
}

TEST(TurnTile, EmptyTemplateStaysAndReturnsZero) {
  Cell cell = TileCatalogue[0];
  EXPECT_EQ(turnTile(cell), 0);
  EXPECT_EQ(cell, TileCatalogue[0]);
}

TEST(TurnTile, TurnsOnlyTheFirstPointCountEntriesAndKeepsStateAndCount) {
  // Points 1 and 2 become 8 and 4. The 4, 8 and 7 behind them are valid points too, and would turn
  // into 13, 14 and 1 if the count were ignored.
  Cell cell{2, 2, {1, 2, 4, 8, 7}};
  EXPECT_EQ(turnTile(cell), 2);
  EXPECT_EQ(cell, (Cell{2, 2, {8, 4, 4, 8, 7}}));
}

TEST(TurnTile, OneTurnOfKindThreeAndKindSeven) {
  EXPECT_EQ(turnedTile(3, 1), (Cell{1, 4, {13, 9, 5, 1, 0}}));
  EXPECT_EQ(turnedTile(7, 1), (Cell{1, 4, {8, 9, 5, 1, 0}}));
}

TEST(TurnTile, TheTurnIsCounterClockwiseOnScreen) {
  // Top edge goes left, left goes bottom, bottom goes right, right goes top.
  const std::array<std::pair<int, int>, 12> moves{{{1, 8},
                                                   {2, 4},
                                                   {4, 13},
                                                   {8, 14},
                                                   {13, 11},
                                                   {14, 7},
                                                   {7, 1},
                                                   {11, 2},
                                                   {5, 9},
                                                   {9, 10},
                                                   {10, 6},
                                                   {6, 5}}};
  for (auto [from, to] : moves)
    EXPECT_EQ(QuarterTurn[from], to) << from;
  // Offsets: (x, y) moves to (y, 30 - x).
  for (int p = 0; p < 16; ++p) {
    // This also covers 0, 3, 12 and 15, which the list above leaves out. For example, point 2 at
    // (22, 0) goes to (0, 8), which is point 4.
    const PixelOffset a = AnchorOffsets[p];
    const PixelOffset b = AnchorOffsets[QuarterTurn[p]];
    EXPECT_EQ(b.x, a.y) << p;
    EXPECT_EQ(b.y, 30 - a.x) << p;
  }
}

TEST(TurnTile, KindFourNeverReachesAnEdge) {
  for (int turns = 0; turns < 4; ++turns) {
    const Cell cell = turnedTile(4, turns);
    for (int k = 0; k < cell.pointCount; ++k)
      EXPECT_FALSE(isEdgePoint(cell.points[k]));
  }
}

TEST(TurnTile, EveryOtherKindKeepsItsEndsOnTwoDifferentEdges) {
  auto edgeOf = [](std::int16_t p) {
    if (p == 1 || p == 2) return 0;
    if (p == 4 || p == 8) return 1;
    if (p == 7 || p == 11) return 2;
    if (p == 13 || p == 14) return 3;
    return -1;
  };
  // Kind 4 has no end on an edge. Kind 0 has no points at all, so its last index would be -1.
  for (int kind : {1, 2, 3, 5, 6, 7, 8}) {
    for (int turns = 0; turns < 4; ++turns) {
      const Cell cell = turnedTile(kind, turns);
      const int a = edgeOf(cell.points[0]);
      const int b = edgeOf(cell.points[cell.pointCount - 1]);
      // An end inside the tile gives -1, which would differ from a real edge and pass the last
      // comparison unnoticed.
      EXPECT_GE(a, 0);
      EXPECT_GE(b, 0);
      EXPECT_NE(a, b) << "kind " << kind << " turns " << turns;
    }
  }
}

TEST(PixelToCell, MapsPixelsToCellsWithTruncation) {
  struct Case {
    std::int16_t x, y, column, row;
  };
  // The expected values follow (pixel - 5) / 31, rounded toward zero: 35 gives 30 / 31 = 0 and 36
  // gives 1. Cell 0 therefore reaches from -25 to 35. For -32768 the difference is -32773, which
  // needs more than 16 bits.
  const Case cases[] = {
      {0, 0, 0, 0},        {35, 35, 0, 0},        {36, 36, 1, 1},  {66, 66, 1, 1},
      {67, 67, 2, 2},      {314, 283, 9, 8},      {315, 5, 10, 0}, {5, 284, 0, 9},
      {-25, -25, 0, 0},    {-26, -26, -1, -1},    {-1, 4, 0, 0},   {319, 319, 10, 10},
      {32767, 5, 1056, 0}, {-32768, 5, -1057, 0},
  };
  for (const Case& c : cases) {
    const CellPosition cell = pixelToCell(c.x, c.y);
    EXPECT_EQ(cell.column, c.column) << c.x << "," << c.y;
    EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y;
  }
}

TEST(CellToPixel, GivesTheTopLeftPixelAndRoundTrips) {
  const PixelPosition last = cellToPixel(9, 8);
  EXPECT_EQ(last.x, 284);
  EXPECT_EQ(last.y, 253);
  const PixelPosition first = cellToPixel(0, 0);
  EXPECT_EQ(first.x, 5);
  EXPECT_EQ(first.y, 5);
  for (std::int16_t column = 0; column < BoardColumns; ++column) {
    for (std::int16_t row = 0; row < BoardRows; ++row) {
      const PixelPosition at = cellToPixel(column, row);
      // Offsets 0 and 30 are the first and last pixel of a 31-pixel cell; 31 would already belong
      // to the next one.
      for (int d : {0, 30}) {
        const CellPosition back =
            pixelToCell(static_cast<std::int16_t>(at.x + d), static_cast<std::int16_t>(at.y + d));
        EXPECT_EQ(back.column, column);
        EXPECT_EQ(back.row, row);
      }
    }
  }
}

TEST(IsOnBoard, AcceptsOnlyColumnsZeroToNineAndRowsZeroToEight) {
  EXPECT_TRUE(isOnBoard({0, 0}));
  EXPECT_TRUE(isOnBoard({9, 8}));
  // pixelToCell does not clamp, so a click at x = 315 yields column 10, which has to be refused
  // here.
  EXPECT_FALSE(isOnBoard({10, 0}));
  EXPECT_FALSE(isOnBoard({0, 9}));
  EXPECT_FALSE(isOnBoard({-1, 0}));
  EXPECT_FALSE(isOnBoard({0, -1}));
}

}  // namespace
}  // namespace velmora
