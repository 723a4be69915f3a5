// Reading and writing the data file's text: numbers, line breaks, long words and escaped names.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "high_scores_test_dir.h"
#include "scores/high_scores.h"

namespace velmora {
namespace {

using namespace std::string_literals;

// Starts from a zeroed table, so entries that the text does not reach stay empty with score 0.
HighScoreTable parsed(std::string_view text) {
  HighScoreTable table{};
  parseHighScores(text, table);
  return table;
}

// Clears the old name first, since tables are compared with all bytes of a name, not just up to
// the zero. The name may have at most 63 bytes, so that a terminating zero remains.
void setName(HighScoreTable& table, int entry, std::string_view name) {
  table.names[entry].fill(0);
  std::copy(name.begin(), name.end(), table.names[entry].begin());
}

// Twenty distinct entries, one per line with CR LF.
std::string validFile(const char* lineEnd) {
  // Scores fall from 1000 to 981, so every entry differs in both name and score and a swapped or
  // skipped one shows.
  std::string text;
  for (int i = 0; i < HighScoreEntries; ++i)
    text += "n" + std::to_string(i) + " " + std::to_string(1000 - i) + lineEnd;
  return text;
}

// 70000 - 65536 is 4464, and -1 becomes 65535. The 21-digit numbers do not fit in 64 bits, so they
// must be reduced while their digits are read.
TEST(HighScoreTextTest, NumbersAreKeptModulo65536) {
  struct Case {
    const char* text;
    std::uint32_t score;
  };
  const Case cases[] = {
      {"0", 0},
      {"32767", 32767},
      {"70000", 4464},
      {"-1", 65535},
      {"-32768", 32768},
      {"-32769", 32767},
      {"65536", 0},
      {"-65536", 0},
      {"+5", 5},
      {"007", 7},
      {"123456789012345678901", 27701},
      {"-123456789012345678901", 37835},
  };
  for (const Case& c : cases) {
    const HighScoreTable table = parsed("a "s + c.text + "\r\n");
    EXPECT_EQ(table.scores[0], c.score) << c.text;
    // The number must be taken whole; digits left over would turn up as the name of the second
    // entry.
    EXPECT_EQ(entryName(table, 1), "") << c.text;
  }
}

// The counterpart of reading: 32768 is written as -32768, which reads back as 32768. From 0x12345
// only 0x2345 remains, which is 9029.
TEST(HighScoreTextTest, ScoresAreWrittenAsTheirLowSixteenBitsSigned) {
  struct Case {
    std::uint32_t score;
    const char* written;
  };
  const Case cases[] = {{0, "0"},      {1, "1"},     {32767, "32767"},   {32768, "-32768"},
                        {65535, "-1"}, {65536, "0"}, {0xFFFFFFFF, "-1"}, {0x12345, "9029"}};
  for (const Case& c : cases) {
    HighScoreTable table = defaultHighScores();
    table.scores[0] = c.score;
    const std::string text = formatHighScores(table);
    // Compares the first line only, up to its CR; "new" is the name in the default table.
    EXPECT_EQ(text.substr(0, text.find('\r')), "new "s + c.written) << c.score;
  }
}

TEST(HighScoreTextTest, LineBreaksCarryNoMeaning) {
  const HighScoreTable expected = parsed(validFile("\r\n"));
  // Makes sure the reference was really read, as two empty tables would also be equal.
  ASSERT_EQ(entryName(expected, 19), "n19");
  ASSERT_EQ(expected.scores[19], 981u);
  std::string oneLine = validFile(" ");
  std::string oddSpacing;
  // Swaps each space for tab, space and vertical tab, and each line feed for form feed, CR and LF,
  // so runs of mixed blanks must separate words just as one blank does.
  for (const char c : validFile("\n"))
    oddSpacing += c == ' ' ? "\t \v"s : c == '\n' ? "\f\r\n"s : std::string(1, c);
  for (const std::string& text :
       {validFile("\n"), oneLine, oddSpacing, "\n\n  " + validFile("\r\n")}) {
    EXPECT_EQ(parsed(text), expected) << text;
  }
}

// Repeats the check through real files, where loading could treat line ends differently from the
// parser.
TEST_F(ScoresDirTest, LfAndOneLineFilesLoadLikeCrLf) {
  HighScores crlf;
  writeBytes(dataFile, validFile("\r\n"));
  loadHighScores(crlf, dataFile);
  for (const char* lineEnd : {"\n", " "}) {
    writeBytes(dataFile, validFile(lineEnd));
    HighScores other;
    loadHighScores(other, dataFile);
    EXPECT_EQ(other.table, crlf.table);
  }
}

// The entries are not sorted on reading: 3 stays ahead of 900. The text may also end right after a
// name, which then gets score 0.
TEST(HighScoreTextTest, AShortFileFillsItsEntriesInOrderAndLeavesTheRestEmpty) {
  const HighScoreTable table = parsed("zed 3\r\namy 900\r\nbob");
  EXPECT_EQ(entryName(table, 0), "zed");
  EXPECT_EQ(table.scores[0], 3u);
  EXPECT_EQ(entryName(table, 1), "amy");
  EXPECT_EQ(table.scores[1], 900u);
  EXPECT_EQ(entryName(table, 2), "bob");
  EXPECT_EQ(table.scores[2], 0u);
  for (int i = 3; i < HighScoreEntries; ++i) {
    EXPECT_EQ(entryName(table, i), "");
    EXPECT_EQ(table.scores[i], 0u);
  }
}

// Reading expects a name and a number in turn. After "a" comes "b", so "a" gets 0 and "b" is the
// next name. In "+-9" only the plus is taken as a sign, which leaves "-9" as a name with score 5.
TEST(HighScoreTextTest, TextWhereANumberBelongsBecomesTheNextName) {
  // "-x": the sign is taken, "x" is the next name.
  const HighScoreTable table = parsed("a b -x 7 c +-9 5 d 4");
  const std::vector<std::pair<std::string, std::uint32_t>> expected = {
      {"a", 0}, {"b", 0}, {"x", 7}, {"c", 0}, {"-9", 5}, {"d", 4}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(entryName(table, static_cast<int>(i)), expected[i].first) << i;
    EXPECT_EQ(table.scores[i], expected[i].second) << i;
  }
}

TEST(HighScoreTextTest, TextAfterTheTwentiethEntryIsIgnored) {
  EXPECT_EQ(parsed(validFile("\r\n") + "extra 5\r\nmore"), parsed(validFile("\r\n")));
}

// The rest of an overlong word is skipped up to the next blank. Otherwise its tail would become
// another name and 42 would go to the wrong entry.
TEST(HighScoreTextTest, ALongWordKeepsSixtyThreeBytesAndReadingGoesOn) {
  std::string word;
  for (int i = 0; i < 200; ++i)
    word += static_cast<char>('A' + i % 26);
  const HighScoreTable table = parsed(word + " 42\r\nnext 7\r\n");
  EXPECT_EQ(entryName(table, 0), word.substr(0, 63));
  EXPECT_EQ(table.names[0][63], '\0');
  EXPECT_EQ(table.scores[0], 42u);
  EXPECT_EQ(entryName(table, 1), "next");
  EXPECT_EQ(table.scores[1], 7u);
  // Escapes count as the one byte they stand for.
  std::string escaped;
  // 210 characters in the file stand for 70 spaces, of which 63 are kept.
  for (int i = 0; i < 70; ++i)
    escaped += "%20";
  EXPECT_EQ(entryName(parsed(escaped + " 1"), 0), std::string(63, ' '));
}

TEST(HighScoreTextTest, ALongNameIsCutBetweenUtf8CharactersAndAsBytesOtherwise) {
  const std::string a62(62, 'a');
  // With 62 bytes taken, a two-byte character would end at byte 64, so it is left out whole and 62
  // remain; after 61 bytes it just fits. Bytes that form no UTF-8 character are cut at 63.
  const struct {
    const char* what;
    std::string word;
    std::string kept;
  } cases[] = {
      {"two-byte character across the end", a62 + "\xC3\xB6", a62},
      {"two-byte character just inside", std::string(61, 'a') + "\xC3\xB6z",
       std::string(61, 'a') + "\xC3\xB6"},
      {"four-byte character across the end", std::string(60, 'a') + "\xF0\x9F\x98\x80",
       std::string(60, 'a')},
      {"escaped UTF-8 across the end", a62 + "%C3%B6", a62},
      // Windows-1252 bytes form no UTF-8 sequence: cut at 63 bytes, as ever.
      {"Windows-1252 bytes", a62 + "\xF6\xE4\xFC", a62 + "\xF6"},
      {"a lone lead byte", a62 + "\xC3" + "b", a62 + "\xC3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const HighScoreTable table = parsed(c.word + " 9\r\nnext 7\r\n");
    EXPECT_EQ(entryName(table, 0), c.kept);
    EXPECT_EQ(table.scores[0], 9u);
    EXPECT_EQ(entryName(table, 1), "next");
    // What was kept reads back the same.
    EXPECT_EQ(parsed(formatHighScores(table)), table);
  }
}

// Blanks, control characters and percent signs would split or change a name if written raw. Names
// such as "-5" or "12" look like numbers but stay names because of their place in the line.
TEST(HighScoreTextTest, EscapedNamesReadBackIntoTheirOwnPlace) {
  const std::vector<std::string> names = {
      ""s,
      " "s,
      "  two  blanks  "s,
      "\t"s,
      "tab\there"s,
      "%"s,
      "%41"s,
      "100%"s,
      "\x01\x1f\x7f"s,
      "\r\n\v\f"s,
      "-5"s,
      "+"s,
      "12"s,
      "Zo\xC3\xAB"s,
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"s,
      "caf\xE9 \xFF\x80"s,
      "abcdefghijklmn"s,
      " %\t%%  \x7f%20 x"s,
      std::string(63, '%'),
      std::string(63, ' '),
  };
  ASSERT_LE(names.size(), static_cast<std::size_t>(HighScoreEntries));
  HighScoreTable table{};
  for (std::size_t i = 0; i < names.size(); ++i) {
    setName(table, static_cast<int>(i), names[i]);
    // The largest is 19 * 3000 = 57000, below 65536, so no score is changed by the reduction. From
    // entry 11 on they exceed 32767 and are written as negative numbers.
    table.scores[i] = static_cast<std::uint32_t>(i * 3000);
  }
  const HighScoreTable back = parsed(formatHighScores(table));
  for (std::size_t i = 0; i < names.size(); ++i)
    EXPECT_EQ(entryName(back, static_cast<int>(i)), names[i]) << "entry " << i;
  // Also compares the bytes behind each name's end, which the check by name does not see.
  EXPECT_EQ(back, table);
}

TEST(HighScoreTextTest, TheEscapeFormIsPercentAndTwoHexDigits) {
  HighScoreTable table = defaultHighScores();
  // An empty name needs a word of its own, written as %00. Without it the line would begin with
  // the score, which would be read as the name.
  setName(table, 0, "");
  setName(table, 1, " a%\t\x7f\x01\xC3\xA9");
  setName(table, 2, "plain-name!");
  const std::string text = formatHighScores(table);
  // Cuts the text at the first default entry, so just the three names set above are compared.
  EXPECT_EQ(text.substr(0, text.find("new")),
            "%00 1\r\n%20a%25%09%7F%01\xC3\xA9 1\r\nplain-name! 1\r\n");
}

// A percent sign without two hex digits after it stands for itself. In "%%25" the first one is
// therefore kept and %25 gives the second, while "a%2ab" takes 2a as the digits and leaves the b.
TEST(HighScoreTextTest, OldFilesWithPercentSignsStillLoad) {
  struct Case {
    std::string word;
    std::string name;
  };
  const Case cases[] = {
      {"50%", "50%"},
      {"%zz", "%zz"},
      {"%4", "%4"},
      {"a%2ab", "a*b"},
      {"%%25", "%%"},
      {"ab%00cd", "ab"},
      {"%00", ""},
      // A NUL byte ends the name, raw or escaped, and takes the rest of the word along.
      {"ab\0cd"s, "ab"},
  };
  for (const Case& c : cases) {
    const HighScoreTable table = parsed(c.word + " 9\r\nnext 8"s);
    EXPECT_EQ(entryName(table, 0), c.name) << c.word;
    EXPECT_EQ(table.scores[0], 9u) << c.word;
    EXPECT_EQ(entryName(table, 1), "next") << c.word;
  }
}

// The table any bytes give is written and read back unchanged.
TEST(HighScoreTextTest, AnyBytesReadWriteReadBackTheSameTable) {
  // A fixed seed gives the same 300 inputs on every run, so a failing round can be repeated.
  std::mt19937 generator(12345);
  for (int round = 0; round < 300; ++round) {
    std::string bytes(generator() % 700, '\0');
    // Mostly a few characters, so words, numbers, signs and escapes turn up often.
    static constexpr char alphabet[] = " \t\r\n%0123456789+-aF\xC3\xA9\x7f";
    // One byte in four can have any value, and the others come from the alphabet, without the zero
    // that ends the array.
    for (char& c : bytes)
      c = generator() % 4 == 0 ? static_cast<char>(generator())
                               : alphabet[generator() % (sizeof alphabet - 1)];
    const HighScoreTable first = parsed(bytes);
    // Whatever the input, each name keeps its terminating zero and each score stays within 16
    // bits.
    for (const auto& name : first.names)
      ASSERT_EQ(name.back(), '\0');
    for (const std::uint32_t score : first.scores)
      ASSERT_LE(score, 65535u);
    // Only the tables are compared: the written text may well differ from the input, which can
    // hold odd spacing or raw bytes.
    ASSERT_EQ(parsed(formatHighScores(first)), first) << round;
  }
}

// A file that can be read allows saving, however senseless its contents, and the table taken from
// it must survive the way through the disk.
TEST_F(ScoresDirTest, BinaryGarbageLoadsSavesAndLoadsTheSame) {
  std::mt19937 generator(99);
  std::string garbage(5000, '\0');
  for (char& c : garbage)
    c = static_cast<char>(generator());
  writeBytes(dataFile, garbage);
  HighScores first;
  loadHighScores(first, dataFile);
  EXPECT_TRUE(first.saveAllowed);
  ASSERT_TRUE(saveHighScores(first));
  HighScores second;
  loadHighScores(second, dataFile);
  EXPECT_EQ(second.table, first.table);
}

}  // namespace
}  // namespace velmora
