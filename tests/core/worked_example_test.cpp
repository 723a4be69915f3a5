// The first three deals after seed 1 on an empty board.
#include <gtest/gtest.h>

#include "game/game.h"
#include "render/picture.h"
#include "scores/high_scores.h"

namespace velmora {
namespace {

TEST(WorkedExample, ThreeDealsAfterSeedOne) {
  Picture picture;
  createImage(picture, 320, 320);
  HighScores scores;
  Game game(picture, scores);
  // The seed has to be set before the first deal, or the cells below would not be the expected
  // ones.
  game.random.randomSeed(1);
  // The board checks presume all three deals, so any other return value stops the test here.
  ASSERT_EQ(dealTile(game), 1);
  ASSERT_EQ(dealTile(game), 1);
  ASSERT_EQ(dealTile(game), 1);
  EXPECT_EQ(game.board[5][0], (Cell{1, 3, {14, 10, 11, 0, 0}}));
  EXPECT_EQ(game.board[3][0], (Cell{1, 5, {8, 9, 10, 6, 2}}));
  EXPECT_EQ(game.board[9][3], (Cell{1, 3, {1, 5, 4, 0, 0}}));
  // Two of one kind and one of another account for the three deals.
  EXPECT_EQ(game.kindCounts[2], 2);
  EXPECT_EQ(game.kindCounts[5], 1);
  EXPECT_EQ(game.spawnTurns, 3);
}

}  // namespace
}  // namespace velmora
