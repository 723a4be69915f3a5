// The words a screen reader says after a press, from real presses on real positions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board_fixture.h"
#include "session/commands.h"
#include "session/press_words.h"

namespace velmora {
namespace {

using testing::centreOf;
using testing::Placement;

struct Press {
  std::uint8_t button;
  int column, row;
};

// Presses the cell's centre and tells what it did.
std::string pressAndTell(velmora::Session& session, Press press) {
  const PixelPosition at = centreOf(press.column, press.row);
  return session.press(press.button, at.x, at.y).announcement;
}

// Four tiles that close no loop between them.
const std::vector<Placement> baseTiles = {{1, 1, 3, 0}, {4, 4, 5, 0}, {0, 0, 7, 0}, {0, 3, 8, 0}};
// The smallest loop at columns 3..4, rows 6..7 (counted from 1).
const std::vector<Placement> square = {{2, 5, 2, 0}, {3, 5, 2, 3}, {2, 6, 2, 1}, {3, 6, 2, 2}};

std::vector<Placement> squareWithLastTile(Placement last) {
  std::vector<Placement> tiles(square.begin(), square.end() - 1);
  tiles.push_back(last);
  return tiles;
}

enum class Board { Few, Full };

struct WordsCase {
  const char* name;
  Board board;  // Few: the base tiles; Full: kind 4 everywhere
  std::vector<Placement> tiles;
  std::vector<CellPosition> emptied;  // cells made empty after the tiles are placed
  std::int16_t score;
  std::vector<Press> first;  // presses before the one told
  Press press;
  std::string words;
};

TEST(PressWords, TellWhatEachPressDid) {
  // clang-format off
  const WordsCase cases[] = {
      {"select", Board::Few, {}, {}, 0, {}, {0, 1, 1}, "Tile selected."},
      {"put down", Board::Few, {}, {}, 0, {{0, 1, 1}}, {0, 1, 1}, "Tile put down."},
      {"left on an empty cell", Board::Few, {}, {}, 0, {}, {0, 5, 5}, "No tile to select."},
      {"left on another tile while one is selected", Board::Few, {}, {}, 0, {{0, 1, 1}},
       {0, 4, 4}, "Cell taken: the selected tile is at column 2, row 2."},
      {"right on an empty cell", Board::Few, {}, {}, 0, {}, {1, 5, 5}, "No tile to turn."},
      {"right while a tile is selected", Board::Few, {}, {}, 0, {{0, 1, 1}}, {1, 4, 4},
       "No turn while a tile is selected."},
      {"a move that closes a loop deals nothing", Board::Few,
       squareWithLastTile({7, 7, 2, 2}), {}, 0, {{0, 7, 7}}, {0, 3, 6},
       "Tile moved. Loop removed, 4 points. Score 4."},
      // Every cell but the loop's and one holds a square, so the turn's tile can only go
      // to column 9, row 9.
      {"a turn deals first, then its loop goes", Board::Full,
       squareWithLastTile({3, 6, 2, 1}), {{8, 8}}, 3, {}, {1, 3, 6},
       "Tile turned. New tile dealt at column 9, row 9. Loop removed, 4 points. Score 7."},
      {"the score wraps at 32767", Board::Few, squareWithLastTile({7, 7, 2, 2}), {}, 32766,
       {{0, 7, 7}}, {0, 3, 6}, "Tile moved. Loop removed, 4 points. Score -32766."},
      // A loop left on the board goes with the selecting press, and its tile with it.
      {"selecting a tile of a loop already there", Board::Few, square, {}, 0, {}, {0, 2, 5},
       "Tile selected. Loop removed, 4 points. Score 4. The selected tile went with it."},
      {"a press that does nothing still removes a loop", Board::Few, square, {}, 0, {},
       {1, 8, 8}, "No tile to turn. Loop removed, 4 points. Score 4."},
      // One free cell: the moved tile's own cell takes the deal and the board is full.
      {"a move that fills the board", Board::Full, {}, {{5, 5}}, 12, {{0, 0, 0}}, {0, 5, 5},
       "Tile moved. Board full. Game over with score 12. New game."},
      // The turned tile is told as the turn left it, not as the new game's board holds it.
      {"a turn that fills the board", Board::Full, {}, {{8, 8}}, 5, {}, {1, 6, 5},
       "Tile turned, line inside the cell. Board full. Game over with score 5. New game."},
      {"a turn on a square", Board::Full, {}, {{5, 5}, {6, 6}}, 0, {}, {1, 6, 5},
       "Tile turned, line inside the cell. New tile dealt at column 6, row 6."},
  };
  // clang-format on
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(c.name);
    testing::ClearedSession s;
    if (c.board == Board::Full) {
      testing::fillWithSquares(s.game);
    } else {
      testing::place(s.game, baseTiles);
    }
    testing::place(s.game, c.tiles);
    for (const CellPosition& cell : c.emptied)
      testing::makeEmpty(s.game, cell.column, cell.row);
    // As in a played game: every tile on the board was dealt and counted.
    s.game.kindCounts[4] = static_cast<std::int16_t>(testing::tileCount(s.game.board));
    s.game.score = c.score;
    for (const Press& p : c.first)
      pressAndTell(s.core, p);
    EXPECT_EQ(pressAndTell(s.core, c.press), c.words);
  }
}

// The end of a game told early leaves the rest of the press's words to follow, and only the
// end of a game with that score is left out.
TEST(PressWords, LeaveOutAGameOverToldAlready) {
  const std::pair<std::string, std::string> cases[] = {
      {withoutGameOver("Tile moved. Board full. Game over with score 12. New game.", 12),
       "Tile moved. New game."},
      {withoutGameOver("Tile moved. Board full. Game over with score 12. New game.", 1),
       "Tile moved. Board full. Game over with score 12. New game."},
      {withoutGameOver("Tile selected.", 12), "Tile selected."},
      {describeGameOver(-3), "Board full. Game over with score -3."},
  };
  for (const auto& [got, wanted] : cases)
    EXPECT_EQ(got, wanted);
}

TEST(PressWords, SayNothingForAPressOffTheBoard) {
  testing::ClearedSession s;
  testing::place(s.game, baseTiles);
  for (const auto& [x, y] : {std::pair{315, 100}, {100, 284}, {400, 400}}) {
    const auto px = static_cast<std::int16_t>(x);
    const auto py = static_cast<std::int16_t>(y);
    const SessionUpdate update = s.core.press(0, px, py);
    EXPECT_EQ(update.press.action, PressAction::OffBoard) << x << "," << y;
    EXPECT_EQ(update.announcement, "") << x << "," << y;
  }
}

// The draw 32767 deals a kind 8 that the statistics do not count; the words still tell
// where it went, since they come from the press and not from the counts.
TEST(PressWords, TellATileDealtOfAnUncountedKind) {
  testing::ClearedSession s;
  testing::fillWithSquares(s.game);
  testing::makeEmpty(s.game, 8, 7);
  testing::makeEmpty(s.game, 8, 8);
  // The cell draw comes first and takes the first free cell; the kind draw is 32767.
  ASSERT_TRUE(testing::seedBeforeDraw(s.game.random, 32767, /*lead=*/1));
  const KindCounts counts = s.game.kindCounts;
  EXPECT_EQ(pressAndTell(s.core, {1, 6, 5}),
            "Tile turned, line inside the cell. New tile dealt at column 9, row 8.");
  EXPECT_EQ(s.game.kindCounts, counts);
  EXPECT_EQ(s.game.board[8][7], TileCatalogue[8]);
}

// The game of seed 123 that the end-to-end tests play: the moves that close its first loop,
// two turns after it, then the same first game on Expert, where a move deals two tiles.
TEST(PressWords, TellAPlayedGame) {
  velmora::Session session;
  session.setClock([] { return std::uint16_t{123}; });
  session.start({});
  struct Step {
    bool expert;  // chooses Expert first
    std::uint8_t button;
    std::int16_t x, y;
    std::string words;
  };
  // clang-format off
  const Step steps[] = {
      {false, 0, 82, 20, "Tile selected."},
      {false, 0, 237, 82, "Tile moved. New tile dealt at column 1, row 3."},
      {false, 0, 206, 175, "Tile selected."},
      {false, 0, 206, 51, "Tile moved. New tile dealt at column 5, row 3."},
      {false, 0, 144, 82, "Tile selected."},
      {false, 0, 175, 113, "Tile moved. New tile dealt at column 7, row 5."},
      {false, 0, 20, 82, "Tile selected."},
      {false, 0, 175, 20, "Tile moved. New tile dealt at column 8, row 1."},
      {false, 0, 175, 113, "Tile selected."},
      {false, 0, 113, 206, "Tile moved. New tile dealt at column 10, row 2."},
      {false, 0, 175, 20, "Tile selected."},
      {false, 0, 268, 113, "Tile moved. New tile dealt at column 1, row 5."},
      {false, 0, 113, 206, "Tile selected."},
      {false, 0, 144, 144, "Tile moved. New tile dealt at column 2, row 5."},
      {false, 0, 206, 144, "Tile selected."},
      {false, 0, 144, 175, "Tile moved. New tile dealt at column 6, row 5."},
      {false, 0, 299, 51, "Tile selected."},
      {false, 0, 175, 175, "Tile moved. Loop removed, 4 points. Score 4."},
      {false, 1, 268, 113, "Tile turned, line from the right edge near the bottom to the top edge "
                           "near the right. New tile dealt at column 4, row 4."},
      {false, 1, 268, 113, "Tile turned, line from the top edge near the right to the left edge "
                           "near the top. New tile dealt at column 7, row 4."},
      {true, 0, 82, 20, "Tile selected."},
      {true, 0, 237, 82, "Tile moved. New tiles dealt at column 1, row 3 and column 5, row 3."},
  };
  // clang-format on
  for (const Step& step : steps) {
    SCOPED_TRACE(step.words);
    if (step.expert && session.game().level != LevelExpert) session.command(CMD_EXPERT);
    EXPECT_EQ(session.press(step.button, step.x, step.y).announcement, step.words);
  }
}

}  // namespace
}  // namespace velmora
