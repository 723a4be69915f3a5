// The texts a screen reader reads for the statistics counts, the top-ten places and a new game.
#include <gtest/gtest.h>

#include <string>

#include "base/level.h"
#include "session/press_words.h"
#include "ui/reader_texts.h"

namespace velmora {
namespace {

// The singular "tile" is expected for a count of exactly 1; 0 and -1 both take "tiles", and a
// negative count keeps its sign. Kind 9 still yields a full sentence, with "unknown" in place of
// the shape.
TEST(ReaderTexts, NameEachKindsPictogramWithItsCount) {
  const std::pair<std::string, std::string> cases[] = {
      {describeKindCount(1, 0), "Kind 1, a step down: 0 tiles"},
      {describeKindCount(2, 1), "Kind 2, a short corner from the bottom to the right: 1 tile"},
      {describeKindCount(4, 2), "Kind 4, a small square: 2 tiles"},
      {describeKindCount(8, -1), "Kind 8, a corner from the left to the bottom: -1 tiles"},
      {describeKindCount(9, 3), "Kind 9, unknown: 3 tiles"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each wrong text.
  for (const auto& [got, wanted] : cases)
    EXPECT_EQ(got, wanted);
}

// A name with letters keeps its blanks exactly, so " Ann  Lee " leaves two blanks after the comma
// before it. An empty name becomes "no name", one blank "blank", and three "3 blanks".
TEST(ReaderTexts, ReadAPlaceAsOneLineAndTheLevelAndNewGameByName) {
  const std::pair<std::string, std::string> cases[] = {
      {describePlace(1, "Anonimus", 4), "Place 1, Anonimus, score 4"},
      {describePlace(10, "", 0), "Place 10, no name, score 0"},
      {describePlace(2, " Ann  Lee ", -1), "Place 2,  Ann  Lee , score -1"},
      // Blanks alone would be read as nothing.
      {describePlace(3, " ", 4), "Place 3, blank, score 4"},
      {describePlace(4, "   ", 4), "Place 4, 3 blanks, score 4"},
      {describeTopTenLevel(LevelBeginner), "Current level : Beginner"},
      {describeTopTenLevel(LevelExpert), "Current level : Expert"},
      {describeNewGame(LevelExpert), "New game, Expert."},
  };
  for (const auto& [got, wanted] : cases)
    EXPECT_EQ(got, wanted);
}

}  // namespace
}  // namespace velmora
