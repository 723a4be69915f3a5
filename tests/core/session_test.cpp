// The session's commands as every front end uses them, and the region each one drew.
#include <gtest/gtest.h>

#include <memory>

#include "board_fixture.h"
#include "session/session.h"

namespace velmora {
namespace {

// Starts a session whose clock gives one fixed value, so the opening deal is repeatable from run
// to run. The clock goes in before start, because start already deals the first game.
std::unique_ptr<Session> startedSession(std::uint16_t clock = 1) {
  auto session = std::make_unique<Session>();
  session->setClock([clock] { return clock; });
  session->start({});
  return session;
}

// The region is half open: left and top belong to it, right and bottom do not. {0, 0, ImageWidth,
// ImageHeight} therefore holds the whole picture, and a region with left equal to right holds no
// pixel.
bool regionHolds(const PictureRegion& region, int x, int y) {
  return x >= region.left && x < region.right && y >= region.top && y < region.bottom;
}

// Every pixel that differs between two pictures lies inside `region`.
::testing::AssertionResult changesInside(const Picture& before, const Picture& after,
                                         const PictureRegion& region) {
  // The check runs one way: a region larger than the change passes, while an empty one fails on
  // the first pixel that differs.
  for (int y = 0; y < ImageHeight; ++y) {
    for (int x = 0; x < ImageWidth; ++x) {
      if (before.pixel(x, y) != after.pixel(x, y) && !regionHolds(region, x, y)) {
        return ::testing::AssertionFailure() << "pixel " << x << "," << y << " changed outside";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

TEST(Session, StartRunsTheWholeChain) {
  auto session = startedSession();
  const Game& game = session->game();
  EXPECT_EQ(session->highScores().table, defaultHighScores());
  EXPECT_EQ(testing::tileCount(game.board), 6);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.level, LevelBeginner);
  EXPECT_EQ(session->picture().palette.palNumEntries, PaletteSize);
  EXPECT_TRUE(session->colorsOn());
  EXPECT_EQ(session->statusLine(), "You score : 0                Beginner");
  EXPECT_EQ(session->shortStatusText(), "You score : 0");
  // Counts at indexes 1 to 8 must add up to the six tiles found on the board; index 0 is left out
  // of the sum.
  int dealt = 0;
  for (int kind = 1; kind <= 8; ++kind)
    dealt += session->statisticsCounts()[kind];
  EXPECT_EQ(dealt, 6);
  // The first present shows all of it.
  EXPECT_EQ(session->takeDirtyRegion(), (PictureRegion{0, 0, ImageWidth, ImageHeight}));
  // Taking the region also clears it, which the later tests rely on to isolate one step.
  EXPECT_TRUE(session->dirtyRegion().empty());
}

TEST(Session, SameClockSameOpening) {
  auto first = startedSession(7);
  auto second = startedSession(7);
  EXPECT_EQ(first->game().rules(), second->game().rules());
  EXPECT_EQ(first->picture().image.left, second->picture().image.left);
  EXPECT_EQ(first->picture().image.right, second->picture().image.right);
}

TEST(Session, PressesRecordOnlyTheCellsTheyDrew) {
  auto session = startedSession();
  Game& game = session->game();
  // Blanking the dealt board and placing one tile makes the outcome of each press below
  // independent of the deal.
  for (auto& column : game.board)
    column.fill(TileCatalogue[0]);
  testing::place(game, 2, 3, 2, 0);
  // Drops the full-picture region left by start; otherwise the first case, which must draw
  // nothing, would report it.
  session->takeDirtyRegion();

  struct Case {
    const char* what;
    std::uint8_t button;
    int column;
    int row;
    bool draws;
  };
  // The cases share one session and depend on their order: the third selects the tile at column 2,
  // row 3, and the fourth drops it by pressing there again. Column -1 stands for a press at pixel
  // (2, 100).
  const Case cases[] = {
      {"outside the board", 0, -1, 0, false},
      {"an empty cell with nothing selected", 0, 6, 6, false},
      {"selecting a tile", 0, 2, 3, true},
      {"dropping the selection", 0, 2, 3, true},
  };
  for (const Case& c : cases) {
    // The session draws into its own picture, so the image is copied before the press to have
    // something to compare with.
    const auto before = std::make_unique<Picture>();
    before->image = session->picture().image;
    const PixelPosition at =
        c.column < 0 ? PixelPosition{2, 100} : testing::centreOf(c.column, c.row);
    session->press(c.button, at.x, at.y);
    const PictureRegion region = session->takeDirtyRegion();
    EXPECT_EQ(!region.empty(), c.draws) << c.what;
    EXPECT_TRUE(changesInside(*before, session->picture(), region)) << c.what;
    if (c.draws) {
      // One cell and the pixel around it, no more.
      EXPECT_LE(region.right - region.left, CellSize + 2) << c.what;
      EXPECT_LE(region.bottom - region.top, CellSize + 2) << c.what;
    }
  }
}

TEST(Session, EveryCommandDrawsInsideItsRegion) {
  auto session = startedSession();
  using Command = void (*)(Session&);
  const Command commands[] = {
      [](Session& s) { s.press(1, 20, 20); },     [](Session& s) { s.command(CMD_COLORS); },
      [](Session& s) { s.command(CMD_RESTART); }, [](Session& s) { s.command(CMD_EXPERT); },
      [](Session& s) { s.press(0, 100, 100); },
  };
  for (Command command : commands) {
    // Each command starts from the state the previous one left, but with an empty region, so only
    // its own drawing is judged.
    session->takeDirtyRegion();
    const auto before = std::make_unique<Picture>();
    before->image = session->picture().image;
    command(*session);
    EXPECT_TRUE(changesInside(*before, session->picture(), session->dirtyRegion()));
  }
}

TEST(Session, ColorsTwiceRestoresThePictureAndLeavesTheRules) {
  auto session = startedSession();
  // Held by value, so the later commands cannot alter what the final comparison uses.
  const RulesState rules = session->game().rules();
  const OffscreenImage first = session->picture().image;
  session->command(CMD_COLORS);
  EXPECT_FALSE(session->colorsOn());
  EXPECT_EQ(session->picture().lineColour, LineColourOff);
  EXPECT_NE(session->picture().image.left, first.left);
  session->command(CMD_COLORS);
  EXPECT_TRUE(session->colorsOn());
  EXPECT_EQ(session->picture().image.left, first.left);
  EXPECT_EQ(session->picture().image.right, first.right);
  EXPECT_EQ(session->game().rules(), rules);
}

TEST(Session, ChoosingALevelOffersTheScoreToThatLevelsTable) {
  auto session = startedSession();
  session->game().score = 40;
  session->command(CMD_EXPERT);
  EXPECT_EQ(session->game().level, LevelExpert);
  EXPECT_EQ(session->game().score, 0);
  // The 40 points land at the start of the Expert block although the game ran at Beginner, whose
  // first entry reads 1: the level is switched before the score is offered.
  EXPECT_EQ(session->highScores().table.scores[blockStart(LevelExpert)], 40u);
  EXPECT_EQ(session->highScores().table.scores[blockStart(LevelBeginner)], 1u);
  EXPECT_EQ(session->statusLine(), "You score : 0                Expert");
}

TEST(Session, RulesStateIsAValueThatReplaysTheSameGame) {
  auto session = startedSession();
  const RulesState saved = session->game().rules();
  auto play = [&session] {
    for (int press = 0; press < 40; ++press) {
      // A fixed spread of cells with alternating buttons: press 0 is button 0 at column 0, row 0,
      // and press 1 is button 1 at column 1, row 7.
      const PixelPosition at = testing::centreOf(press % BoardColumns, (press * 7) % BoardRows);
      session->press(static_cast<std::uint8_t>(press % 2), at.x, at.y);
    }
    return session->game().rules();
  };
  const RulesState first = play();
  // Puts back the rules alone, random state included, so the same presses bring the same tiles.
  // The picture is not restored, hence only rules are compared.
  session->game().rules() = saved;
  EXPECT_EQ(play(), first);
}

}  // namespace
}  // namespace velmora
