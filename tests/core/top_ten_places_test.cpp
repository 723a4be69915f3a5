// The top-ten dialog's contents: each level's own block, names as stored, scores as the file
// holds them.
#include <gtest/gtest.h>

#include <cstring>

#include "base/level.h"
#include "ui/top_ten_places.h"

namespace velmora {
namespace {

TEST(TopTenShown, EachLevelShowsItsOwnBlockAsTheFileHoldsIt) {
  HighScores highScores;
  highScores.table = defaultHighScores();
  const auto put = [&](int entry, const char* name, std::uint32_t score) {
    highScores.table.names[entry] = {};
    std::memcpy(highScores.table.names[entry].data(), name, std::strlen(name));
    highScores.table.scores[entry] = score;
  };
  put(blockStart(LevelBeginner), "Ann", 300);
  put(blockStart(LevelBeginner) + 9, "last", 2);
  // Past 32767 the file holds the low 16 bits as a signed number, and so does the dialog.
  put(blockStart(LevelExpert), "J\xf6ns", 40000);
  put(blockStart(LevelExpert) + 1, "big", 0x12345);

  struct Case {
    std::int16_t level;
    const char* levelName;
    int place;
    const char* name;
    std::int16_t score;
  };
  const Case cases[] = {
      {LevelBeginner, "Beginner", 0, "Ann", 300},
      {LevelBeginner, "Beginner", 9, "last", 2},
      {LevelExpert, "Expert", 0, "J\xf6ns", -25536},
      {LevelExpert, "Expert", 1, "big", 0x2345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TopTenShown shown = topTenShown(highScores, c.level);
    EXPECT_STREQ(shown.levelName, c.levelName);
    EXPECT_EQ(shown.places[c.place].name, c.name);
    EXPECT_EQ(shown.places[c.place].score, c.score);
  }
}

}  // namespace
}  // namespace velmora
