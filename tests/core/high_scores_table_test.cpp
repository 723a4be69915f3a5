// Which scores reach the top ten, where they go, and what the save then writes.
#include <array>
#include <string>

#include <gtest/gtest.h>

#include "high_scores_test_dir.h"
#include "scores/high_scores.h"

namespace velmora {
namespace {

// In these tests level 5 is ranked in table entries 0 to 9 and level 6 in entries 10 to 19, which
// is why expectBlock is given 0 for Beginner and 10 for Expert.
constexpr std::int16_t Beginner = 5;
constexpr std::int16_t Expert = 6;

std::string repeatLine(const std::string& line, int count) {
  std::string out;
  for (int i = 0; i < count; ++i)
    out += line;
  return out;
}

// A block "p1 100" .. "p10 10" for Beginner and "e1 1000" .. "e10 100" for Expert.
std::string rankedFile() {
  std::string text;
  for (int i = 1; i <= 10; ++i)
    text += "p" + std::to_string(i) + " " + std::to_string(110 - 10 * i) + "\r\n";
  for (int i = 1; i <= 10; ++i)
    text += "e" + std::to_string(i) + " " + std::to_string(1100 - 100 * i) + "\r\n";
  return text;
}

struct Entry {
  std::string name;
  std::uint32_t score;
};

// `first` is the table index where the level's ten entries begin. EXPECT rather than ASSERT lets
// the loop go on after a mismatch, so one run reports all the wrong places, numbered from 1.
void expectBlock(const HighScoreTable& table, int first, const std::array<Entry, 10>& expected) {
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(entryName(table, first + i), expected[i].name) << "place " << i + 1;
    EXPECT_EQ(table.scores[first + i], expected[i].score) << "place " << i + 1;
  }
}

using HighScoreTableTest = ScoresDirTest;

TEST_F(HighScoreTableTest, NoFileGivesTheDefaultsAndWritesNothing) {
  HighScores scores;
  loadHighScores(scores, dataFile);
  EXPECT_EQ(scores.table, defaultHighScores());
  // Comparing with defaultHighScores() alone would still pass if the defaults themselves changed,
  // so the loop pins them to "new" and 1.
  for (int i = 0; i < HighScoreEntries; ++i) {
    EXPECT_EQ(entryName(scores.table, i), "new");
    EXPECT_EQ(scores.table.scores[i], 1u);
  }
  // A missing file must not block later saves, and loading by itself must not create the file.
  EXPECT_TRUE(scores.saveAllowed);
  EXPECT_FALSE(std::filesystem::exists(dataFile));
}

TEST_F(HighScoreTableTest, OnlyAScoreAboveTheTenthQualifies) {
  struct Case {
    const char* file;
    std::int16_t score;
    bool qualifies;
  };
  // Twenty equal lines fill both levels' blocks, so the tenth score is the same for Beginner and
  // Expert and one expected result serves both.
  const std::string tenthIs500 = repeatLine("x 500\r\n", 20);
  // A -1 read from the file is held as 65535, so 32767 is not above it. A new score of -1 is
  // sign-extended to 4294967295 and -2 to 4294967294, so both beat 65535, even though -1 looks
  // equal to the stored text.
  const std::string tenthIsMinusOne = repeatLine("x -1\r\n", 20);
  const Case cases[] = {
      {nullptr, 0, false},
      {nullptr, 1, false},
      {nullptr, 2, true},
      // Sign-extended and compared unsigned, a negative score ranks above everything.
      {nullptr, -1, true},
      {tenthIs500.c_str(), 500, false},
      {tenthIs500.c_str(), 501, true},
      {tenthIs500.c_str(), 499, false},
      {tenthIsMinusOne.c_str(), 32767, false},
      {tenthIsMinusOne.c_str(), -1, true},
      {tenthIsMinusOne.c_str(), -2, true},
  };
  for (const Case& c : cases) {
    // The cases share one directory, so a file left by an earlier case would otherwise be loaded
    // by a case that expects none. Removing a file that does not exist is not an error.
    std::filesystem::remove(dataFile);
    if (c.file != nullptr) writeBytes(dataFile, c.file);
    HighScores scores;
    loadHighScores(scores, dataFile);
    for (const std::int16_t level : {Beginner, Expert})
      EXPECT_EQ(qualifiesForTopTen(scores, c.score, level), c.qualifies)
          << "score " << c.score << " level " << level << " file " << (c.file ? "yes" : "none");
  }
}

TEST_F(HighScoreTableTest, FirstQualifyingScoreCreatesTheTwentyLines) {
  HighScores scores;
  loadHighScores(scores, dataFile);
  setPlayerName(scores, "Ann");
  // The default tenth score is 1, so 2 is the lowest positive score that gets in.
  ASSERT_TRUE(qualifiesForTopTen(scores, 2, Beginner));
  insertHighScore(scores, 2, Beginner);
  // Ann takes the first Beginner place and one default drops out: 1 new line, 9 remaining Beginner
  // defaults and 10 Expert defaults make the twenty.
  EXPECT_EQ(readBytes(dataFile), "Ann 2\r\n" + repeatLine("new 1\r\n", 19));
  EXPECT_TRUE(strayFiles().empty());
}

// The beginner block of rankedFile() once "Bo" has entered at `place` (from 1) with `score`:
// the places below it move down one and the tenth drops out.
std::array<Entry, 10> beginnersWithBoAt(int place, std::uint32_t score) {
  std::array<Entry, 10> block;
  // `next` numbers the original player to place next and does not advance on Bo's turn. With place
  // 4, p1 to p3 keep their places, Bo is fourth, p4 (70) moves to fifth and p9 (20) to tenth, so
  // p10 is not reached.
  int next = 1;
  for (int i = 0; i < 10; ++i) {
    if (i + 1 == place) {
      block[i] = {"Bo", score};
    } else {
      block[i] = {"p" + std::to_string(next), static_cast<std::uint32_t>(110 - 10 * next)};
      ++next;
    }
  }
  return block;
}

TEST_F(HighScoreTableTest, InsertionGoesBelowEqualScoresAndDropsTheTenth) {
  struct Case {
    std::int16_t score;
    int place;
  };
  const Case cases[] = {
      {80, 4},   // equal to place 3 (p3, 80), above place 4
      {101, 1},  // above all
      {11, 10},  // below place 9, above the tenth, which drops out
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    const std::array<Entry, 10> expected =
        beginnersWithBoAt(c.place, static_cast<std::uint32_t>(c.score));
    // Rewriting the file undoes the previous case's insertion, which was saved to the same path.
    writeBytes(dataFile, rankedFile());
    HighScores scores;
    loadHighScores(scores, dataFile);
    const HighScoreTable before = scores.table;
    setPlayerName(scores, "Bo");
    insertHighScore(scores, c.score, Beginner);
    expectBlock(scores.table, 0, expected);
    // Entries 10 to 19 are the Expert block, whose names a Beginner insertion must leave in place.
    for (int i = 10; i < 20; ++i)
      EXPECT_EQ(scores.table.names[i], before.names[i]);
    // The file holds exactly the table in memory.
    HighScores reloaded;
    loadHighScores(reloaded, dataFile);
    EXPECT_EQ(reloaded.table, scores.table);
  }
}

TEST_F(HighScoreTableTest, ExpertInsertLeavesBeginnerAloneAndTheFileKeepsBoth) {
  const std::string original = rankedFile();
  writeBytes(dataFile, original);
  HighScores scores;
  loadHighScores(scores, dataFile);
  setPlayerName(scores, "Cy");
  // 950 falls between e1 (1000) and e2 (900), so Cy lands in entry 11 and e10 (100) drops out.
  insertHighScore(scores, 950, Expert);
  expectBlock(scores.table, 10,
              {{{"e1", 1000},
                {"Cy", 950},
                {"e2", 900},
                {"e3", 800},
                {"e4", 700},
                {"e5", 600},
                {"e6", 500},
                {"e7", 400},
                {"e8", 300},
                {"e9", 200}}});
  const std::string written = readBytes(dataFile).value_or("");
  // The space in "e1 " keeps the search from matching "e10 ". The offset found is the byte length
  // of the ten Beginner lines, and it also splits the written file because those lines must come
  // back byte for byte.
  const std::size_t beginnerEnd = original.find("e1 ");
  EXPECT_EQ(written.substr(0, beginnerEnd), original.substr(0, beginnerEnd));
  EXPECT_EQ(written.substr(beginnerEnd),
            "e1 1000\r\nCy 950\r\ne2 900\r\ne3 800\r\ne4 700\r\n"
            "e5 600\r\ne6 500\r\ne7 400\r\ne8 300\r\ne9 200\r\n");
}

TEST_F(HighScoreTableTest, MinusOneRanksAboveEveryPositiveScoreAndIsWrittenBack) {
  // Three lines leave 17 entries without one, and these are written back as "%00 0". The insertion
  // pushes one of them out of the Beginner block, so 6 remain there and 10 in the Expert block,
  // giving the 16 expected below.
  writeBytes(dataFile, "top -1\r\nmid 32767\r\nlow 0\r\n");
  HighScores scores;
  loadHighScores(scores, dataFile);
  // The file's -1 is kept as its 16-bit pattern, not widened to 4294967295, and the save turns it
  // back into -1.
  ASSERT_EQ(scores.table.scores[0], 65535u);
  setPlayerName(scores, "Di");
  // Equal to "mid", so Di goes below it at index 2 and "low" moves to index 3.
  insertHighScore(scores, 32767, Beginner);
  EXPECT_EQ(entryName(scores.table, 0), "top");
  EXPECT_EQ(entryName(scores.table, 2), "Di");
  EXPECT_EQ(readBytes(dataFile),
            "top -1\r\nmid 32767\r\nDi 32767\r\nlow 0\r\n" + repeatLine("%00 0\r\n", 16));
}

TEST_F(HighScoreTableTest, ANonQualifyingInsertChangesAndWritesNothing) {
  for (const bool withFile : {false, true}) {
    SCOPED_TRACE(withFile);
    std::filesystem::remove(dataFile);
    if (withFile) writeBytes(dataFile, rankedFile());
    HighScores scores;
    loadHighScores(scores, dataFile);
    const HighScoreTable before = scores.table;
    // Tenth Beginner score is 10 (or 1): 10 and 1 are not above it.
    setPlayerName(scores, "Ed");
    insertHighScore(scores, withFile ? 10 : 1, Beginner);
    insertHighScore(scores, 0, Beginner);
    EXPECT_EQ(scores.table, before);
    // readBytes gives nullopt when the file cannot be opened, so without a file this checks that
    // none was created, which an empty string could not tell apart from an empty file.
    EXPECT_EQ(readBytes(dataFile), withFile ? std::optional(rankedFile()) : std::nullopt);
    EXPECT_TRUE(strayFiles().empty());
  }
}

// A plain TEST is enough because nothing here is loaded or saved. The limit counts bytes: 13
// letters plus a two-byte character make 15, so the whole character is dropped and 13 bytes stay,
// while 12 letters plus the same character make exactly 14 and fit.
TEST(PlayerNameTest, KeepsAtMostFourteenBytesWithoutSplittingACharacter) {
  struct Case {
    const char* typed;
    const char* stored;
  };
  const Case cases[] = {
      {"abcdefghijklmn", "abcdefghijklmn"},
      {"abcdefghijklmnop", "abcdefghijklmn"},
      {"", ""},
      {"  ", "  "},
      // "é" is two bytes; the second would be the fifteenth.
      {"abcdefghijklm\xC3\xA9", "abcdefghijklm"},
      {"abcdefghijkl\xC3\xA9", "abcdefghijkl\xC3\xA9"},
      // A three-byte character cut after its first byte.
      {"abcdefghijklm\xE2\x82\xAC", "abcdefghijklm"},
  };
  for (const Case& c : cases) {
    HighScores scores;
    setPlayerName(scores, c.typed);
    EXPECT_EQ(playerNameText(scores), c.stored) << c.typed;
  }
}

TEST_F(HighScoreTableTest, AFourteenByteNameIsStoredAndWrittenWhole) {
  HighScores scores;
  loadHighScores(scores, dataFile);
  setPlayerName(scores, "abcdefghijklmn");
  // 7 beats the default 1, so the name takes the first Expert entry, index 10, which is the
  // eleventh line of the file.
  insertHighScore(scores, 7, Expert);
  EXPECT_EQ(entryName(scores.table, 10), "abcdefghijklmn");
  EXPECT_EQ(readBytes(dataFile),
            repeatLine("new 1\r\n", 10) + "abcdefghijklmn 7\r\n" + repeatLine("new 1\r\n", 9));
}

TEST_F(HighScoreTableTest, ThePlayerNameStaysForTheNextGame) {
  HighScores scores;
  loadHighScores(scores, dataFile);
  setPlayerName(scores, "Flo");
  insertHighScore(scores, 5, Beginner);
  // The name is not set again, so the second insertion must reuse it. 3 is below Flo's 5 and above
  // the default 1, which puts it at index 1.
  insertHighScore(scores, 3, Beginner);
  EXPECT_EQ(entryName(scores.table, 0), "Flo");
  EXPECT_EQ(entryName(scores.table, 1), "Flo");
  EXPECT_EQ(scores.table.scores[1], 3u);
}

}  // namespace
}  // namespace velmora
