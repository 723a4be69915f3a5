// The words a session hands back with each call, and none when it is told that nobody
// listens, while it plays the same.
#include <gtest/gtest.h>

#include <string>

#include "session/commands.h"
#include "session/session.h"

namespace velmora {
namespace {

struct Step {
  std::uint16_t command;  // 0: the press instead
  std::int16_t x, y;
  std::string words;
};

// Seed 123: a select, a move that deals, the colours, both levels, a restart, a dialog and
// a press below the board; the words each call of the session hands back.
const Step steps[] = {
    {0, 82, 20, "Tile selected."},
    {0, 237, 82, "Tile moved. New tile dealt at column 1, row 3."},
    {CMD_COLORS, 0, 0, ""},
    {CMD_EXPERT, 0, 0, "New game, Expert."},
    {0, 20, 20, "No tile to select."},
    {CMD_RESTART, 0, 0, "New game, Expert."},
    {CMD_BEGINNER, 0, 0, "New game, Beginner."},
    {CMD_TENTOP, 0, 0, ""},
    {0, 100, 300, ""},
};

void startSeed123(Session& session) {
  session.setClock([] { return std::uint16_t{123}; });
  session.start({});
}

SessionUpdate play(Session& session, const Step& step) {
  return step.command == 0 ? session.press(0, step.x, step.y) : session.command(step.command);
}

TEST(Announcing, IsOnUnlessTheFrontEndTurnsItOff) {
  Session session;
  EXPECT_TRUE(session.announcing());
  session.setAnnouncing(false);
  EXPECT_FALSE(session.announcing());
}

// The calls the front ends make, each with its words; a session told that nobody listens
// gives none and plays the same.
TEST(Announcing, EveryCallHasItsWordsAndOffNoneWithTheGameTheSame) {
  Session told, untold;
  startSeed123(told);
  startSeed123(untold);
  untold.setAnnouncing(false);
  for (const Step& step : steps) {
    SCOPED_TRACE(testing::Message() << "step " << &step - steps << ": " << step.words);
    const SessionUpdate heard = play(told, step);
    const SessionUpdate unheard = play(untold, step);
    EXPECT_EQ(heard.announcement, step.words);
    EXPECT_EQ(unheard.announcement, "");
    EXPECT_TRUE(told.game().rules() == untold.game().rules());
    EXPECT_EQ(heard.status, unheard.status);
    EXPECT_EQ(heard.repaint, unheard.repaint);
    EXPECT_EQ(heard.picture.left, unheard.picture.left);
    EXPECT_EQ(heard.picture.top, unheard.picture.top);
    EXPECT_EQ(heard.picture.right, unheard.picture.right);
    EXPECT_EQ(heard.picture.bottom, unheard.picture.bottom);
  }
  EXPECT_TRUE(told.picture().image.left == untold.picture().image.left);
  EXPECT_TRUE(told.picture().image.right == untold.picture().image.right);
}

TEST(Announcing, TurnedOnAgainTheNextEventHasItsWords) {
  Session session;
  startSeed123(session);
  session.setAnnouncing(false);
  EXPECT_EQ(play(session, steps[0]).announcement, "");
  session.setAnnouncing(true);
  EXPECT_EQ(play(session, steps[1]).announcement, steps[1].words);
}

}  // namespace
}  // namespace velmora
