// Starting the next game: empty board, reseed, six deals, and the top-ten offer in between.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "board_fixture.h"

namespace velmora {
namespace {

using testing::ClearedSession;

// Records what the player would see when each dialog opens.
class RecordingDialogs : public TopTenDialogs {
 public:
  explicit RecordingDialogs(Game& game) : game_(game) {}
  void askPlayerName() override {
    // The calls are kept as a list because their order matters: the name has to be asked for
    // before the table is shown.
    calls.push_back("ask");
    scoreWhenAsked = game_.score;
    tilesWhenAsked = testing::tileCount(game_.board);
    // The tenth entry of the level's own block, read before the score goes in, so a test can tell
    // that the table was still the old one when the name was asked for.
    tenthWhenAsked = game_.highScores.table.scores[blockStart(game_.level) + 9];
    // Stores the typed name while newGame waits in this call, so that the score entered afterwards
    // carries it.
    setPlayerName(game_.highScores, name);
  }
  void showTopTen() override {
    calls.push_back("show");
    scoreWhenShown = game_.score;
    // A copy of the whole table, since the live one belongs to the session and can change after
    // the dialog.
    tableWhenShown = game_.highScores.table;
  }

  std::string name = "Tester";
  std::vector<std::string> calls;
  int scoreWhenAsked = -1;
  int tilesWhenAsked = -1;
  std::uint32_t tenthWhenAsked = 0;
  int scoreWhenShown = -1;
  HighScoreTable tableWhenShown{};

 private:
  Game& game_;
};

// Maps each occupied cell, as column and row, to its kind and leaves the orientation out, so two
// boards compare equal when only the turns differ. A cell that matches no known tile gets -1
// instead of being skipped.
std::map<std::pair<int, int>, int> kindsOnBoard(const Board& board) {
  std::map<std::pair<int, int>, int> kinds;
  for (int c = 0; c < BoardColumns; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      if (board[c][r].state == CellEmpty) continue;
      const auto kind = testing::kindOf(board[c][r]);
      kinds[{c, r}] = kind ? kind->kind : -1;
    }
  }
  return kinds;
}

TEST(NewGame, DialogsRunOverTheNewBoardWithTheOldScore) {
  ClearedSession session;
  Game& game = session.game;
  RecordingDialogs dialogs(game);
  game.dialogs = &dialogs;
  testing::fillWithSquares(game);
  testing::makeEmpty(game, 0, 0);
  game.score = 42;
  game.selection = {1, 3, 4};
  // The turn counter runs on through a new game: (2 + 6) % 4 = 0. A reset before dealing would
  // leave 2 instead.
  game.spawnTurns = 2;
  // Stale counts, unlike what six deals can give, so the recount below fails if newGame adds to
  // them instead of clearing them.
  game.kindCounts = {0, 5, 5, 5, 5, 5, 5, 5, 5};
  game.loopMarks[2][2] = 1;
  session.clockValue = 500;

  newGame(game);

  EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"ask", "show"}));
  EXPECT_EQ(dialogs.scoreWhenAsked, 42);
  // Six tiles while the score is still 42: the new board is dealt before the first dialog opens,
  // and the score is cleared only after the last.
  EXPECT_EQ(dialogs.tilesWhenAsked, 6);
  EXPECT_EQ(dialogs.tenthWhenAsked, 1u);
  // The score went in between the two dialogs, under the name just typed.
  EXPECT_EQ(dialogs.scoreWhenShown, 42);
  EXPECT_EQ(dialogs.tableWhenShown.scores[0], 42u);
  EXPECT_EQ(entryName(dialogs.tableWhenShown, 0), "Tester");

  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(testing::tileCount(game.board), 6);
  // Only the flag is cleared; the column and row of the old selection stay as they were.
  EXPECT_EQ(game.selection, (Selection{0, 3, 4}));
  EXPECT_EQ(game.spawnTurns, 0);  // six more deals after 2
  for (const auto& column : game.loopMarks) {
    for (std::uint8_t mark : column)
      EXPECT_EQ(mark, 0);
  }
  KindCounts counted{};
  for (const auto& [cell, kind] : kindsOnBoard(game.board)) {
    // Must stop the test here, because a kind of -1 would index before the start of the counts.
    ASSERT_GE(kind, 1);
    ++counted[kind];
  }
  EXPECT_EQ(game.kindCounts, counted);

  RandomGenerator expected;
  expected.randomSeed(500);
  // Two draws for each of the six deals, one of them for the kind. Equal states also show that
  // nothing else in newGame drew from the generator.
  for (int k = 0; k < 12; ++k)
    expected.randomNext();
  EXPECT_EQ(game.random.state(), expected.state());
}

TEST(NewGame, RedrawsEveryCellEmptyBeforeDealing) {
  ClearedSession session;
  Game& game = session.game;
  testing::fillWithSquares(game);
  session.clockValue = 3;
  newGame(game);
  // This picture never held another board, so any pixel left over from the old one would show as a
  // difference.
  Picture fresh;
  createImage(fresh, 320, 320);
  redrawBoard(fresh, game.board);
  EXPECT_EQ(session.picture.image.left, fresh.image.left);
  EXPECT_EQ(session.picture.image.right, fresh.image.right);
}

TEST(NewGame, TopTenOfferByScoreAndLevel) {
  struct Case {
    const char* name;
    std::int16_t level;
    std::int16_t score;
    std::uint32_t beginnerTenth, expertTenth;
    // Start of the block that should receive the score, 0 or 10, not the exact rank.
    int entryExpected;  // -1 when the score does not qualify
  };
  const Case cases[] = {
      {"zero never qualifies", 5, 0, 0, 0, -1},
      {"equal to the tenth does not qualify", 5, 1, 1, 1, -1},
      {"one more does", 5, 2, 1, 1, 0},
      {"Expert block", 6, 2, 1, 1, 10},
      {"any other level uses the Expert block", 9, 2, 1, 1, 10},
      {"the level's block decides: Beginner", 5, 50, 100, 1, -1},
      {"the level's block decides: Expert", 6, 50, 100, 1, 10},
      {"equal to a higher tenth", 6, 300, 1, 300, -1},
      {"a wrapped negative score ranks above all", 5, -1, 1000, 1000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearedSession session;
    Game& game = session.game;
    RecordingDialogs dialogs(game);
    game.dialogs = &dialogs;
    HighScoreTable& table = session.highScores.table;
    for (int i = 0; i < 10; ++i) {
      // Fills each block in falling order: a tenth of 100 gives 109 down to 100. A score has to be
      // greater than the last value to get in.
      table.scores[i] = c.beginnerTenth + static_cast<std::uint32_t>(9 - i);
      table.scores[10 + i] = c.expertTenth + static_cast<std::uint32_t>(9 - i);
    }
    // Copied before newGame, because table refers to the live scores.
    const HighScoreTable before = table;
    game.level = c.level;
    game.score = c.score;
    newGame(game);
    // The score is cleared whether or not it qualified.
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.level, c.level);
    if (c.entryExpected < 0) {
      EXPECT_TRUE(dialogs.calls.empty());
      EXPECT_EQ(table, before);
    } else {
      EXPECT_EQ(dialogs.calls, (std::vector<std::string>{"ask", "show"}));
      // Ranked at the bottom of its block, below the nine stronger ones.
      const int other = c.entryExpected == 0 ? 10 : 0;
      // The block of the other level must stay untouched.
      for (int i = other; i < other + 10; ++i)
        EXPECT_EQ(table.scores[i], before.scores[i]);
      EXPECT_NE(table, before);
      bool found = false;
      for (int i = c.entryExpected; i < c.entryExpected + 10; ++i) {
        // Scores are stored unsigned, so -1 is looked for as 4294967295, which is why it beats a
        // tenth of 1000.
        found = found || (table.scores[i] == static_cast<std::uint32_t>(std::int32_t{c.score}) &&
                          entryName(table, i) == "Tester");
      }
      EXPECT_TRUE(found);
    }
  }
}

TEST(NewGame, FirstGameOfTheProgramShowsNoDialog) {
  ClearedSession session;
  Game& game = session.game;
  RecordingDialogs dialogs(game);
  game.dialogs = &dialogs;
  const HighScoreTable before = session.highScores.table;
  newGame(game);
  EXPECT_TRUE(dialogs.calls.empty());
  EXPECT_EQ(session.highScores.table, before);
  EXPECT_EQ(testing::tileCount(game.board), 6);
}

// With no dialogs attached nothing is asked or shown, but the score still goes in, under the name
// set beforehand.
TEST(NewGame, WithoutDialogsAQualifyingScoreIsEnteredUnderTheCurrentName) {
  ClearedSession session;
  Game& game = session.game;
  setPlayerName(session.highScores, "Ann");
  game.score = 5;
  newGame(game);
  EXPECT_EQ(session.highScores.table.scores[0], 5u);
  EXPECT_EQ(entryName(session.highScores.table, 0), "Ann");
}

TEST(NewGame, SameMillisecondGivesTheSameKindsOnTheSameCells) {
  ClearedSession session;
  Game& game = session.game;
  session.clockValue = 321;
  newGame(game);
  const Board first = game.board;
  const auto firstKinds = kindsOnBoard(first);
  const KindCounts firstCounts = game.kindCounts;
  // Six deals from 0 leave 6 % 4 = 2, the offset by which the next game's tiles differ.
  ASSERT_EQ(game.spawnTurns, 2);

  newGame(game);
  EXPECT_EQ(kindsOnBoard(game.board), firstKinds);
  EXPECT_EQ(game.kindCounts, firstCounts);
  // Orientations run on: every tile is turned two more times than last game.
  for (const auto& [cell, kind] : firstKinds) {
    const auto a = testing::kindOf(first[cell.first][cell.second]);
    const auto b = testing::kindOf(game.board[cell.first][cell.second]);
    ASSERT_TRUE(a && b);
    // The same deal comes six turns later in the second game, so a tile with 3 turns now has (3 +
    // 2) % 4 = 1.
    EXPECT_EQ(b->turns, (a->turns + 2) % 4);
  }

  session.clockValue = 322;
  newGame(game);
  EXPECT_NE(kindsOnBoard(game.board), firstKinds);
}

}  // namespace
}  // namespace velmora
