// Drawing cell records, tile lines and the whole board into the picture.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace velmora {
namespace {

// Cells are 31 pixels apart after a margin of 5, so X is 3 * 31 + 5 and Y is 2 * 31 + 5. The
// probes below are offsets from this corner.
constexpr std::int16_t X = 98;  // top left of cell (3, 2)
constexpr std::int16_t Y = 67;

struct Probe {
  int dx, dy, colour;
};

void expectPixels(const Picture& picture, std::initializer_list<Probe> probes) {
  for (const Probe& p : probes) {
    EXPECT_EQ(picture.pixel(X + p.dx, Y + p.dy), p.colour) << "offset " << p.dx << "," << p.dy;
  }
}

// Every pixel outside the square at (X, Y) is as it was.
void expectOnlySquareChanged(const OffscreenImage& before, const Picture& after) {
  // The saved image is wrapped in a Picture so that both sides are read through the same pixel()
  // call.
  Picture reference;
  reference.image = before;
  for (int x = 0; x < ImageWidth; ++x) {
    for (int y = 0; y < ImageHeight; ++y) {
      // Both ends are inclusive: a cell's square is 31 pixels wide and high, its rim included.
      const bool inside = x >= X && x <= X + 30 && y >= Y && y <= Y + 30;
      if (inside) continue;
      ASSERT_EQ(after.pixel(x, y), reference.pixel(x, y)) << x << "," << y;
    }
  }
}

// The test framework builds a new fixture for each test, so a changed line colour or a drawn tile
// does not carry over. On the blank picture an untouched pixel reads 29, the same as the face of
// an unselected tile.
class DrawCellTest : public ::testing::Test {
 protected:
  void SetUp() override { createImage(picture, 320, 320); }
  Picture picture;
  // In pixel offsets the line runs (22, 0), (22, 8), (22, 22), (8, 22), (8, 30): down, left and
  // down again.
  const Cell step = TileCatalogue[1];  // 2, 6, 10, 9, 13
};

TEST_F(DrawCellTest, TileWithRedLine) {
  const OffscreenImage before = picture.image;
  drawCell(picture, X, Y, step);
  // The line is three pixels wide, 50 at its sides and 48 in the middle. It covers the top rim at
  // (22, 0) but stops before the bottom rim at (8, 30), which stays 24. The bend at (22, 22) stays
  // 29, because both segments that meet there end one pixel short of it.
  expectPixels(picture, {{22, 0, 48},
                         {21, 0, 50},
                         {23, 0, 50},
                         {8, 29, 48},
                         {8, 30, 24},
                         {22, 22, 29},
                         {23, 23, 29},
                         {8, 22, 48},
                         {7, 21, 29},
                         {30, 30, 24},
                         {0, 0, 34},
                         {30, 0, 24},
                         {0, 30, 34},
                         {15, 15, 29},
                         {22, 5, 48},
                         {15, 22, 48},
                         {15, 21, 50},
                         {15, 23, 50}});
  expectOnlySquareChanged(before, picture);
}

TEST_F(DrawCellTest, TileWithBlackLineUsesTheWrappedCentre) {
  picture.lineColour = 0;
  drawCell(picture, X, Y, step);
  // The middle of a line is its colour minus 2, kept within a byte: 50 gives 48, while 0 wraps
  // round to 254.
  expectPixels(picture, {{22, 5, 254}, {21, 5, 0}, {23, 5, 0}, {8, 29, 254}, {8, 30, 24}});
}

TEST_F(DrawCellTest, SelectedLook) {
  Cell selected = step;
  selected.state = CellSelected;
  drawCell(picture, X, Y, selected);
  // Selection changes the face to 32 and the whole rim to 50, without the light and dark sides of
  // a plain tile. The line keeps its colours.
  expectPixels(picture,
               {{0, 0, 50}, {30, 30, 50}, {15, 15, 32}, {8, 30, 50}, {30, 0, 50}, {22, 5, 48}});
}

TEST_F(DrawCellTest, EmptyLookIgnoresPoints) {
  // The points are those of a full tile, so a line would show at (22, 5) if the state did not
  // decide first.
  drawCell(picture, X, Y, Cell{0, 5, {2, 6, 10, 9, 13}});
  expectPixels(picture,
               {{0, 0, 25}, {30, 15, 25}, {1, 1, 52}, {29, 29, 52}, {15, 30, 25}, {22, 5, 52}});
  for (int i = 1; i < 30; ++i) {
    for (int j = 1; j < 30; ++j)
      ASSERT_EQ(picture.pixel(X + i, Y + j), 52);
  }
}

TEST_F(DrawCellTest, UnknownStatesDrawNothing) {
  // A tile is drawn first, so that clearing or repainting the square would show up as well as
  // drawing a new one.
  drawCell(picture, X, Y, step);
  const OffscreenImage before = picture.image;
  for (std::int16_t state : {3, 4, 100, -1, -32768}) {
    Cell odd = step;
    odd.state = state;
    drawCell(picture, X, Y, odd);
    EXPECT_EQ(picture.image.left, before.left) << state;
    EXPECT_EQ(picture.image.right, before.right) << state;
  }
}

TEST_F(DrawCellTest, PointCountBelowTwoDrawsNoLine) {
  // A line needs two points for its first segment, and a negative count must not start the loop
  // either. At (22, 0) the rim then shows 34 where the full tile has 48.
  for (std::int16_t count : {0, 1, -3}) {
    drawCell(picture, X, Y, Cell{1, count, {2, 6, 10, 9, 13}});
    for (int i = 1; i < 30; ++i) {
      for (int j = 1; j < 30; ++j)
        ASSERT_EQ(picture.pixel(X + i, Y + j), 29) << count;
    }
    expectPixels(picture, {{22, 0, 34}, {0, 0, 34}, {30, 30, 24}});
  }
}

TEST_F(DrawCellTest, DiagonalOrEqualPointsGiveNoSegment) {
  const OffscreenImage before = picture.image;
  drawSegment(picture, X, Y, 0, 5, 50);
  // Points 1 at (8, 0) and 6 at (22, 8) differ in both directions, so no straight segment joins
  // them.
  drawSegment(picture, X, Y, 1, 6, 50);
  drawSegment(picture, X, Y, 6, 6, 50);
  EXPECT_EQ(picture.image.left, before.left);
  EXPECT_EQ(picture.image.right, before.right);
}

TEST_F(DrawCellTest, SegmentStopsOneShortOfItsLargerEnd) {
  drawSegment(picture, X, Y, 5, 6, 50);  // (8, 8) to (22, 8)
  expectPixels(picture, {{8, 8, 48},
                         {21, 8, 48},
                         {22, 8, 29},
                         {8, 7, 50},
                         {8, 9, 50},
                         {7, 8, 29},
                         {21, 7, 50},
                         {21, 9, 50}});
  // The points come in reverse order here, yet the end left out is still the one with the larger
  // coordinate: y runs from 8 to 21. The colour is the argument, not the picture's line colour.
  drawSegment(picture, X, Y, 10, 6, 0);  // (22, 22) up to (22, 8), black
  expectPixels(picture, {{22, 8, 254}, {22, 21, 254}, {22, 22, 29}, {21, 15, 0}, {23, 15, 0}});
}

TEST_F(DrawCellTest, SquaresAtThePictureBorderAreClipped) {
  const OffscreenImage before = picture.image;
  // Far outside: nothing at all is written.
  drawCell(picture, 320, 320, step);
  drawCell(picture, -40, -40, step);
  // Adding the square's 30 pixels to 32767 leaves the 16-bit range, so this covers the arithmetic
  // as well as the clipping.
  drawCell(picture, 32767, 32767, step);
  drawCell(picture, -32768, -32768, step);
  EXPECT_EQ(picture.image.left, before.left);
  EXPECT_EQ(picture.image.right, before.right);
  // Partly outside: only the visible part is drawn.
  drawCell(picture, 300, 300, TileCatalogue[0]);
  // The square would reach to 330. Pixel 300 is its rim, and 319, at offset 19, is its inside.
  EXPECT_EQ(picture.pixel(300, 300), 25);
  EXPECT_EQ(picture.pixel(319, 319), 52);
  drawCell(picture, -15, -15, TileCatalogue[0]);
  // With the corner at -15, pixel 0 is offset 15, inside the square, and pixel 15 is offset 30,
  // its far rim.
  EXPECT_EQ(picture.pixel(0, 0), 52);
  EXPECT_EQ(picture.pixel(15, 15), 25);
}

TEST(RedrawBoard, DrawsEachCellByItsStoredState) {
  testing::ClearedSession session;
  Game& game = session.game;
  testing::place(game, 2, 1, 5, 1);
  testing::place(game, 6, 7, 3, 0);
  // Select the tile at (2, 1) the way a press does: the board keeps state 1.
  const PixelPosition centre = testing::centreOf(2, 1);
  handleClick(game, 0, centre.x, centre.y);
  // Stops the test here if nothing was selected, since the change of look checked below would then
  // prove nothing.
  ASSERT_EQ(game.selection.flag, 1);
  const int sx = 2 * 31 + 5;
  const int sy = 31 + 5;
  EXPECT_EQ(session.picture.pixel(sx, sy), 50);
  EXPECT_EQ(session.picture.pixel(sx + 15, sy + 3), 32);

  session.picture.lineColour = 0;
  // The function is given the board but not the selection. It paints the tile by its stored state
  // 1, so the selected look goes while the selection itself stays.
  redrawBoard(session.picture, game.board);
  EXPECT_EQ(game.selection.flag, 1);
  EXPECT_EQ(session.picture.pixel(sx, sy), 34);
  EXPECT_EQ(session.picture.pixel(sx + 15, sy + 3), 29);

  // Every cell equals a fresh drawing of that cell alone.
  Picture fresh;
  createImage(fresh, 320, 320);
  fresh.lineColour = 0;
  for (std::int16_t c = 0; c < BoardColumns; ++c) {
    for (std::int16_t r = 0; r < BoardRows; ++r) {
      const PixelPosition at = cellToPixel(c, r);
      drawCell(fresh, at.x, at.y, game.board[c][r]);
    }
  }
  // Comparing the whole images also covers the margins and the gaps outside the cells, which must
  // look as in a new picture.
  EXPECT_EQ(session.picture.image.left, fresh.image.left);
  EXPECT_EQ(session.picture.image.right, fresh.image.right);
  EXPECT_EQ(session.picture.pixel(6 * 31 + 5 + 15, 7 * 31 + 5 + 8), 254);
}

TEST(RedrawBoard, OnlyRedrawnCellsTakeANewLineColour) {
  testing::ClearedSession session;
  Game& game = session.game;
  testing::place(game, 0, 0, 3, 0);  // horizontal line at y offset 8
  testing::place(game, 1, 0, 3, 0);
  session.picture.lineColour = 0;
  const PixelPosition second = cellToPixel(1, 0);
  // The colour is taken at the moment of drawing and stays in the pixels: the tile at (0, 0) keeps
  // 48 until the whole board is drawn again.
  drawCell(session.picture, second.x, second.y, game.board[1][0]);
  EXPECT_EQ(session.picture.pixel(5 + 15, 5 + 8), 48);
  EXPECT_EQ(session.picture.pixel(second.x + 15, second.y + 8), 254);
  redrawBoard(session.picture, game.board);
  EXPECT_EQ(session.picture.pixel(5 + 15, 5 + 8), 254);
}

}  // namespace
}  // namespace velmora
