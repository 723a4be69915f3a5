// The status line's two texts.
#include <gtest/gtest.h>

#include <climits>

#include "render/status_text.h"

namespace velmora {
namespace {

// A std::string rather than a literal, so that a label + gap + a level name joins; two bare
// literals cannot be added.
const std::string gap(16, ' ');

TEST(StatusLine, NamesTheLevelAfterSixteenBlanks) {
  struct Case {
    std::int16_t score, level;
    std::string text;
  };
  // Levels 4 and 6 are the neighbours of 5 and still give Expert, as do 0 and -5, so the name
  // depends on equality with 5, not on a range.
  const Case cases[] = {
      {0, 5, "You score : 0" + gap + "Beginner"},   {0, 6, "You score : 0" + gap + "Expert"},
      {123, 0, "You score : 123" + gap + "Expert"}, {7, -5, "You score : 7" + gap + "Expert"},
      {7, 4, "You score : 7" + gap + "Expert"},     {-1, 5, "You score : -1" + gap + "Beginner"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(statusLine(c.score, c.level), c.text);
  // The first case again with its blanks written out, so that one check does not depend on gap.
  EXPECT_EQ(statusLine(0, 5), "You score : 0                Beginner");
}

TEST(StatusLine, LongestLineFitsWhole) {
  const std::string longest = statusLine(SHRT_MIN, 5);
  EXPECT_EQ(longest, "You score : -32768" + gap + "Beginner");
  // 12 for the label, 6 for -32768, 16 blanks and 8 for Beginner.
  EXPECT_EQ(longest.size(), 42u);
  EXPECT_EQ(statusLine(SHRT_MAX, 6), "You score : 32767" + gap + "Expert");
}

TEST(ShortScoreText, IsTheScoreAloneAndAPrefixOfTheStatusLine) {
  EXPECT_EQ(shortScoreText(0), "You score : 0");
  EXPECT_EQ(shortScoreText(SHRT_MIN), "You score : -32768");
  EXPECT_EQ(shortScoreText(90), "You score : 90");
  for (std::int16_t score : {0, 9, -32768, 32767}) {
    const std::string line = statusLine(score, 5);
    // rfind from position 0 can match only at the start, so 0 means a prefix.
    EXPECT_EQ(line.rfind(shortScoreText(score), 0), 0u);
    EXPECT_GT(line.size(), shortScoreText(score).size());
  }
}

TEST(LevelName, BeginnerOnlyForFive) {
  EXPECT_STREQ(levelName(5), "Beginner");
  EXPECT_STREQ(levelName(6), "Expert");
  EXPECT_STREQ(levelName(1), "Expert");
}

}  // namespace
}  // namespace velmora
