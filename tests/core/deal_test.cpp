// Dealing a tile: which free cell, which kind, how turned, and a full board.
#include <gtest/gtest.h>

#include "board_fixture.h"

namespace velmora {
namespace {

using testing::ClearedSession;

// Free cells are counted column by column, nine to a column, so index 45 on the empty board is (5,
// 0). The counter starts at 0, which gives the three tiles 0, 1 and 2 turns.
TEST(DealTile, WorkedExampleOfThreeDealsAfterSeedOne) {
  ClearedSession session;
  Game& game = session.game;
  game.random.randomSeed(1);
  ASSERT_EQ(dealTile(game), 1);
  ASSERT_EQ(dealTile(game), 1);
  ASSERT_EQ(dealTile(game), 1);
  EXPECT_EQ(game.board[5][0], (Cell{1, 3, {14, 10, 11, 0, 0}}));
  EXPECT_EQ(game.board[3][0], (Cell{1, 5, {8, 9, 10, 6, 2}}));
  // The same kind as the first tile, two turns further: on the 4 x 4 grid that takes point p to 15
  // - p, so 14, 10, 11 become 1, 5, 4.
  EXPECT_EQ(game.board[9][3], (Cell{1, 3, {1, 5, 4, 0, 0}}));
  EXPECT_EQ(testing::tileCount(game.board), 3);
  EXPECT_EQ(game.kindCounts, (KindCounts{0, 0, 2, 0, 0, 1, 0, 0, 0}));
  EXPECT_EQ(game.spawnTurns, 3);
  // Each dealt cell is drawn at once: its raised tile edge is there.
  EXPECT_EQ(session.picture.pixel(5 * 31 + 5, 5), 34);
  // The far corner of the third tile, 30 pixels right of and below its first one; the next line
  // checks that a cell without a tile kept the empty colour.
  EXPECT_EQ(session.picture.pixel(9 * 31 + 5 + 30, 3 * 31 + 5 + 30), 24);
  EXPECT_EQ(session.picture.pixel(4 * 31 + 5, 5), 25);
}

// The turn used is the counter's value before the deal, and only then does it step from 3 to 0.
TEST(DealTile, OrientationCyclesThroughFourTurnsAcrossDeals) {
  ClearedSession session;
  Game& game = session.game;
  game.spawnTurns = 3;
  ASSERT_TRUE(testing::seedBeforeDraw(game.random, 0));  // cell draw 0: cell (0, 0)
  const RandomGenerator before = game.random;
  // Works on a copy, so that looking ahead at the kind does not use up the game's own draws.
  RandomGenerator probe = before;
  probe.randomNext();
  // The second draw picks the kind by integer division: 16384 gives 131072 / 32767 = 4, hence kind
  // 5.
  const int kind = 8 * probe.randomNext() / 32767 + 1;
  ASSERT_EQ(dealTile(game), 1);
  EXPECT_EQ(game.board[0][0], testing::turnedTile(kind, 3));
  EXPECT_EQ(game.spawnTurns, 0);
}

// The index is the draw divided by 32767, rounded to float, times the free cells less one, cut to
// an integer. Calculating in double or in integers would put draw 1057 at index 1 instead of 0.
TEST(DealTile, IndexComesFromTheSinglePrecisionFraction) {
  // 32 free cells: columns 0..2 and rows 0..4 of column 3, listed column by column.
  struct Case {
    std::int16_t draw;
    int column, row;
  };
  // 1057 / 32767 is exactly 1/31; rounded to float and times 31 it lies just below 1.
  const Case cases[] = {{1057, 0, 0}, {1058, 0, 1}, {0, 0, 0}, {32766, 3, 3}, {32767, 3, 4}};
  for (const Case& c : cases) {
    ClearedSession session;
    Game& game = session.game;
    testing::fillWithSquares(game);
    for (int column = 0; column < 3; ++column) {
      for (int row = 0; row < 9; ++row)
        testing::makeEmpty(game, column, row);
    }
    for (int row = 0; row < 5; ++row)
      testing::makeEmpty(game, 3, row);
    ASSERT_TRUE(testing::seedBeforeDraw(game.random, c.draw));
    ASSERT_EQ(dealTile(game), 1);
    EXPECT_EQ(game.board[c.column][c.row].state, CellTile) << "draw " << c.draw;
    // 58 filled cells and the new tile make 59.
    EXPECT_EQ(testing::tileCount(game.board), 90 - 31) << "draw " << c.draw;
  }
}

// With 90 free cells, 89 * 32766 / 32767 is about 88.997 and is cut to 88, which is (9, 7). Only
// 32767 gives 89, which is (9, 8).
TEST(DealTile, LastFreeCellIsReachedOnlyByTheLargestDraw) {
  struct Case {
    std::int16_t draw;
    int column, row;
  };
  const Case cases[] = {{32767, 9, 8}, {32766, 9, 7}, {0, 0, 0}};
  for (const Case& c : cases) {
    ClearedSession session;
    ASSERT_TRUE(testing::seedBeforeDraw(session.game.random, c.draw));
    ASSERT_EQ(dealTile(session.game), 1);
    EXPECT_EQ(session.game.board[c.column][c.row].state, CellTile) << "draw " << c.draw;
  }
}

// For 32767 the kind formula gives 8 + 1 = 9, one step past the range that other draws reach. The
// tile is then TileCatalogue[8], and no count changes.
TEST(DealTile, KindDrawOfTheLargestValueDealsAnUncountedKindEight) {
  ClearedSession session;
  Game& game = session.game;
  // The lead of one skips the cell draw, so the fixed value becomes the draw for the kind.
  ASSERT_TRUE(testing::seedBeforeDraw(game.random, 32767, /*lead=*/1));
  ASSERT_EQ(dealTile(game), 1);
  EXPECT_EQ(testing::tileCount(game.board), 1);
  EXPECT_EQ(game.kindCounts, KindCounts{});
  // The cell draw was left open, so the tile has to be searched for.
  bool found = false;
  for (const auto& column : game.board) {
    for (const Cell& cell : column) {
      if (cell.state != CellTile) continue;
      found = true;
      EXPECT_EQ(cell, TileCatalogue[8]);
    }
  }
  EXPECT_TRUE(found);
}

// One free cell makes the factor 1 - 1 = 0, so every draw gives index 0.
TEST(DealTile, TheOnlyFreeCellGetsTheTileWhateverTheDraw) {
  for (std::int16_t draw : {0, 1, 1057, 16383, 32766, 32767}) {
    ClearedSession session;
    Game& game = session.game;
    testing::fillWithSquares(game);
    testing::makeEmpty(game, 4, 6);
    ASSERT_TRUE(testing::seedBeforeDraw(game.random, draw));
    ASSERT_EQ(dealTile(game), 1);
    EXPECT_EQ(game.board[4][6].state, CellTile) << "draw " << draw;
    EXPECT_NE(game.board[4][6], TileCatalogue[4]) << "draw " << draw;
  }
}

// The check for a full board must come before the first draw: a draw taken there would shift all
// later deals.
TEST(DealTile, FullBoardTakesNoDrawAndChangesNothing) {
  ClearedSession full;
  testing::fillWithSquares(full.game);
  full.game.random.randomSeed(321);
  full.game.spawnTurns = 2;
  const Board board = full.game.board;
  const RandomGenerator random = full.game.random;
  const OffscreenImage image = full.picture.image;
  EXPECT_EQ(dealTile(full.game), 0);
  EXPECT_EQ(full.game.board, board);
  EXPECT_EQ(full.game.random.state(), random.state());
  EXPECT_EQ(full.game.spawnTurns, 2);
  EXPECT_EQ(full.game.kindCounts, KindCounts{});
  EXPECT_EQ(full.picture.image.left, image.left);
  EXPECT_EQ(full.picture.image.right, image.right);

  // The next deal is the one it would have been without the call on the full board.
  ClearedSession untouched;
  // The twin has the same seed and counter but never saw the failed call. Equal boards and counts
  // after one deal each show that the call left no hidden change.
  testing::fillWithSquares(untouched.game);
  untouched.game.random.randomSeed(321);
  untouched.game.spawnTurns = 2;
  testing::makeEmpty(full.game, 7, 1);
  testing::makeEmpty(untouched.game, 7, 1);
  ASSERT_EQ(dealTile(full.game), 1);
  ASSERT_EQ(dealTile(untouched.game), 1);
  EXPECT_EQ(full.game.board, untouched.game.board);
  EXPECT_EQ(full.game.kindCounts, untouched.game.kindCounts);
}

// A test for "not a tile" instead of "state 0" would accept the values 2 and -1 and deal into one
// of these cells.
TEST(DealTile, OnlyStateZeroCountsAsFree) {
  ClearedSession session;
  Game& game = session.game;
  testing::fillWithSquares(game);
  // A cell holding some other state is not free, even with no points.
  game.board[0][0] = Cell{2, 0, {}};
  game.board[1][0] = Cell{-1, 0, {}};
  EXPECT_EQ(dealTile(game), 0);
}

}  // namespace
}  // namespace velmora
