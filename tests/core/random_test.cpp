// The game's random generator, its single-precision fraction and the choice of kind.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "game/random.h"

namespace velmora {
namespace {

TEST(RandomGenerator, FirstDrawsAfterSeedOne) {
  RandomGenerator random;
  random.randomSeed(1);
  const std::int16_t expected[] = {16838, 5758, 10113, 17515, 31051, 5627};
  for (std::int16_t draw : expected)
    EXPECT_EQ(random.randomNext(), draw);
}

TEST(RandomGenerator, SeedSetsTheWholeStateAndDrawsStayInRange) {
  RandomGenerator random;
  for (int k = 0; k < 10; ++k)
    random.randomNext();
  random.randomSeed(0xFFFF);
  EXPECT_EQ(random.state(), 0xFFFFu);
  // One step of the reference recurrence, modulo 2^32.
  const std::uint32_t next = 0xFFFFu * 1103515245u + 12345u;
  EXPECT_EQ(random.randomNext(), static_cast<std::int16_t>((next >> 16) & 0x7FFF));
  EXPECT_EQ(random.state(), next);
  for (int k = 0; k < 100000; ++k) {
    const std::int16_t draw = random.randomNext();
    ASSERT_GE(draw, 0);
    ASSERT_LE(draw, 32767);
  }
}

TEST(RandomFraction, ZeroForDrawZeroAndExactlyOneForTheLargestDraw) {
  RandomGenerator random;
  ASSERT_TRUE(testing::seedBeforeDraw(random, 0));
  EXPECT_EQ(random.randomFraction(), 0.0f);
  ASSERT_TRUE(testing::seedBeforeDraw(random, 32767));
  EXPECT_EQ(random.randomFraction(), 1.0f);
}

TEST(RandomFraction, IsTheDoubleProductRoundedToSinglePrecision) {
  RandomGenerator random;
  random.randomSeed(1);
  const float f = random.randomFraction();  // draw 16838
  EXPECT_EQ(f, static_cast<float>(16838.0 * 3.0518509475997192e-05));
  EXPECT_NE(static_cast<double>(f), 16838.0 * 3.0518509475997192e-05);
}

// A single rounding from the double product: multiplying in single precision would
// differ for hundreds of draws, and with it the cells that dealing picks.
TEST(RandomFraction, EveryDrawIsRoundedOnceFromTheDoubleProduct) {
  RandomGenerator walk;
  walk.randomSeed(11);
  for (int k = 0; k < 400000; ++k) {
    RandomGenerator copy = walk;
    const std::int16_t draw = walk.randomNext();
    const float expected = static_cast<float>(draw * 3.0518509475997192e-05);
    ASSERT_EQ(copy.randomFraction(), expected) << "draw " << draw;
    ASSERT_LE(copy.randomFraction(), 1.0f);
  }
}

// Walks many draws and checks every kind against the integer rule: 4096 draws per
// kind, and the largest draw gives an uncounted kind 8.
TEST(ChooseKind, FollowsTheDrawForEveryValueSeen) {
  testing::ClearedSession session;
  Game& game = session.game;
  RandomGenerator walk;
  walk.randomSeed(7);
  bool sawLargest = false;
  for (int k = 0; k < 400000; ++k) {
    const RandomGenerator before = walk;
    const int draw = walk.randomNext();
    game.random = before;
    game.kindCounts = {};
    const TileKind kind = chooseKind(game);
    KindCounts expectedCounts{};
    if (draw == 32767) {
      sawLargest = true;
      ASSERT_EQ(kind, 8);
    } else {
      ASSERT_EQ(kind, 8 * draw / 32767 + 1) << "draw " << draw;
      ++expectedCounts[kind];
    }
    ASSERT_EQ(game.kindCounts, expectedCounts) << "draw " << draw;
    ASSERT_EQ(game.random.state(), walk.state());
  }
  EXPECT_TRUE(sawLargest);
}

}  // namespace
}  // namespace velmora
