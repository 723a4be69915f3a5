// The game under way kept with the Colors choice: both choices come back, a text kept
// before the choice was kept loads with Colors on, a damaged field is refused, and a
// resumed session shows the kept colours and mark and plays on from them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "session/commands.h"
#include "session/kept_game.h"
#include "session/saved_rules.h"
#include "session/session.h"

namespace velmora {
namespace {

std::unique_ptr<Session> playedSession(std::uint16_t clock, bool colorsOff) {
  auto session = std::make_unique<Session>();
  session->setClock([clock] { return clock; });
  session->start({});
  for (int c = 0; c < BoardColumns; ++c) {
    session->press(1, static_cast<std::int16_t>(31 * c + 20), 20);
  }
  if (colorsOff) session->command(CMD_COLORS);
  return session;
}

int differingPixels(const Session& a, const Session& b) {
  int differ = 0;
  for (int y = 0; y < ImageHeight; ++y) {
    for (int x = 0; x < ImageWidth; ++x)
      differ += a.picture().pixel(x, y) != b.picture().pixel(x, y);
  }
  return differ;
}

TEST(KeptGame, BothColorsChoicesComeBack) {
  const RulesState rules = playedSession(35, false)->game().rules();
  for (const bool colorsOn : {true, false}) {
    const std::string text = encodeKeptGame({rules, colorsOn});
    EXPECT_EQ(text, encodeRulesState(rules) + (colorsOn ? ";colors=1" : ";colors=0"));
    const auto back = decodeKeptGame(text);
    ASSERT_TRUE(back.has_value()) << colorsOn;
    EXPECT_EQ(*back, (KeptGame{rules, colorsOn}));
  }
}

// What the page kept before the choice was kept with the game: the rules' text alone.
TEST(KeptGame, ARulesTextAloneLoadsWithColorsOn) {
  const RulesState rules = playedSession(35, false)->game().rules();
  const auto back = decodeKeptGame(encodeRulesState(rules));
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->rules, rules);
  EXPECT_TRUE(back->colorsOn);
}

TEST(KeptGame, ADamagedTextIsRefused) {
  const std::string rules = encodeRulesState(playedSession(35, false)->game().rules());
  std::string damagedRules = rules;
  damagedRules[20] = damagedRules[20] == 'A' ? 'B' : 'A';
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"damaged rules before a sound field", damagedRules + ";colors=0"},
      {"no field after the separator", rules + ";"},
      {"no value", rules + ";colors="},
      {"a value of 2", rules + ";colors=2"},
      {"a longer value", rules + ";colors=10"},
      {"an unknown field", rules + ";colours=1"},
      {"the field twice", rules + ";colors=1;colors=0"},
      {"an empty field after it", rules + ";colors=1;"},
      {"the field alone", ";colors=1"},
  };
  for (const auto& c : cases)
    EXPECT_FALSE(decodeKeptGame(c.text).has_value()) << c.what;
}

// A session resumed from a game kept after Colors shows that game in the other colours
// with the mark cleared, as the kept session does, and Colors then brings both back.
TEST(KeptGame, AResumedSessionShowsTheKeptColours) {
  for (const bool colorsOff : {false, true}) {
    SCOPED_TRACE(colorsOff ? "after Colors" : "colours as started");
    auto kept = playedSession(35, colorsOff);
    auto resumed = playedSession(1, false);  // another game in the first colours
    const auto back = decodeKeptGame(encodeKeptGame({kept->game().rules(), kept->colorsOn()}));
    ASSERT_TRUE(back.has_value());
    const SessionUpdate update = resumed->resume(*back);
    EXPECT_EQ(resumed->colorsOn(), !colorsOff);
    EXPECT_EQ(update.marks.colors, !colorsOff);
    if (colorsOff) {
      EXPECT_TRUE(update.marksChanged) << "the menu is told of the mark";
    }
    EXPECT_EQ(differingPixels(*resumed, *kept), 0);
    kept->command(CMD_COLORS);
    resumed->command(CMD_COLORS);
    EXPECT_EQ(resumed->marks().colors, kept->marks().colors);
    EXPECT_EQ(differingPixels(*resumed, *kept), 0) << "after a further Colors";
  }
  // The fixture's two colourings differ.
  EXPECT_GT(differingPixels(*playedSession(35, true), *playedSession(35, false)), 0);
}

}  // namespace
}  // namespace velmora
