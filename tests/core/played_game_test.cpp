// A long seeded game of random presses and commands, checked after every step.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board_fixture.h"

namespace velmora {
namespace {

using testing::ClearedSession;

// Checks what must hold between two steps. An ASSERT only leaves this function, so the caller has
// to wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test.
void expectBoardInvariants(const Game& game) {
  int free = 0;
  for (int c = 0; c < BoardColumns; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      const Cell& cell = game.board[c][r];
      if (cell.state == CellEmpty) {
        // An empty cell has to equal the catalogue's first entry in every field, not just in its
        // state.
        ASSERT_EQ(cell, TileCatalogue[0]) << c << "," << r;
        ++free;
      } else {
        ASSERT_EQ(cell.state, CellTile) << c << "," << r;
        ASSERT_TRUE(testing::kindOf(cell).has_value()) << c << "," << r;
      }
      ASSERT_EQ(game.loopMarks[c][r], 0) << c << "," << r;
    }
  }
  // A full board ends the game within the same press, so a step never leaves one behind.
  ASSERT_GE(free, 1);
  ASSERT_TRUE(game.selection.flag == 0 || game.selection.flag == 1);
  if (game.selection.flag == 1) {
    ASSERT_TRUE(isOnBoard({game.selection.column, game.selection.row}));
    // The board keeps a selected tile as an ordinary CellTile; the selected look exists only in
    // the picture.
    ASSERT_EQ(game.board[game.selection.column][game.selection.row].state, CellTile);
  }
  ASSERT_EQ(game.kindCounts[0], 0);
}

TEST(PlayedGame, InvariantsHoldAndThePictureCanBeRebuiltAfterEveryStep) {
  ClearedSession session;
  Game& game = session.game;
  int clockReads = 0;
  // Gives each game its own seed (389, 778, 167 and so on) and counts the reads. A new game reads
  // the clock once, so reads beyond commandGames are games started by a full board.
  game.clock = [&clockReads] {
    ++clockReads;
    return static_cast<std::uint16_t>((clockReads * 389) % 1000);
  };
  newGame(game);

  Picture frame;
  createImage(frame, 320, 320);
  Picture rebuilt;

  std::mt19937 rng(20250101);
  // Gives 0 to n - 1. It divides by n, so n must be at least 1.
  auto roll = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  int commandGames = 1;
  int loopsRemoved = 0;
  int comparisons = 0;
  bool selectedLookShown = false;
  int planted = 0;

  for (int step = 0; step < 4000; ++step) {
    const int action = roll(3000);
    const std::int16_t scoreBefore = game.score;
    const std::int16_t flagBefore = game.selection.flag;
    if (action < 10) {  // Colors
      session.picture.lineColour = session.picture.lineColour == 50 ? 0 : 50;
      redrawBoard(session.picture, game.board);
      // A redraw shows every tile in its plain look, so a selected tile no longer looks selected
      // until another selecting press.
      selectedLookShown = false;
    } else if (action < 12) {  // a level command
      game.level = game.level == LevelBeginner ? LevelExpert : LevelBeginner;
      newGame(game);
      ++commandGames;
    } else if (action < 14) {  // Restart
      newGame(game);
      ++commandGames;
    } else if (action < 40) {
      // Closed loops are rare in random play; plant one in a free 2 x 2 block now and
      // then so that removals are played too. The next press inside the board takes it.
      const int blocks = (BoardColumns - 1) * (BoardRows - 1);
      const int first = roll(blocks);
      // Tries every 2 x 2 block once, starting at a random one and wrapping round; if none is
      // free, nothing is planted.
      for (int k = 0; k < blocks; ++k) {
        const int c0 = (first + k) % blocks / (BoardRows - 1);
        const int r0 = (first + k) % blocks % (BoardRows - 1);
        bool free = true;
        for (int dc = 0; dc < 2; ++dc) {
          for (int dr = 0; dr < 2; ++dr)
            free = free && game.board[c0 + dc][r0 + dr].state == 0;
        }
        // Four tiles on top of 85 make 89, which leaves one of the 90 cells free, as the
        // invariants demand.
        if (!free || testing::tileCount(game.board) > 85) continue;
        testing::place(game, {{0, 0, 2, 0}, {1, 0, 2, 3}, {0, 1, 2, 1}, {1, 1, 2, 2}}, c0, r0);
        ++planted;
        break;
      }
    } else {
      const int b = roll(20);
      // Of twenty rolls, eight press the left button, eleven the right, and one sends button 21,
      // which is neither.
      const std::uint8_t button = b < 8 ? 0 : (b < 19 ? 1 : static_cast<std::uint8_t>(2 + b));
      std::int16_t x;
      std::int16_t y;
      const int where = roll(10);
      if (where == 0) {
        // From -40 to 359, so some presses fall outside the board or even the picture.
        x = static_cast<std::int16_t>(roll(400) - 40);
        y = static_cast<std::int16_t>(roll(400) - 40);
      } else if (where < 6) {
        // Mostly on tiles, so that turns and selections happen often.
        std::vector<CellPosition> tiles;
        for (std::int16_t c = 0; c < BoardColumns; ++c) {
          for (std::int16_t r = 0; r < BoardRows; ++r) {
            if (game.board[c][r].state != CellEmpty) tiles.push_back({c, r});
          }
        }
        const CellPosition pick =
            tiles[static_cast<std::size_t>(roll(static_cast<int>(tiles.size())))];
        const PixelPosition at = cellToPixel(pick.column, pick.row);
        x = static_cast<std::int16_t>(at.x + roll(31));
        y = static_cast<std::int16_t>(at.y + roll(31));
      } else {
        x = static_cast<std::int16_t>(5 + roll(310));
        y = static_cast<std::int16_t>(5 + roll(279));
      }
      handleClick(game, button, x, y);
      // A press that ends the game sets the score back to 0 and is not counted here.
      if (game.score > scoreBefore) ++loopsRemoved;
      if (flagBefore == 0 && game.selection.flag == 1) selectedLookShown = true;
    }
    SCOPED_TRACE(::testing::Message() << "step " << step);
    ASSERT_NO_FATAL_FAILURE(expectBoardInvariants(game));

    // After a colour change the picture shows the selected tile plain, so the rebuilt one, which
    // draws it selected, would not match.
    if (game.selection.flag == 1 && !selectedLookShown) continue;
    // Starts from the bare frame each time, so nothing from an earlier step can hide a difference.
    rebuilt.image = frame.image;
    rebuilt.lineColour = session.picture.lineColour;
    redrawBoard(rebuilt, game.board);
    if (game.selection.flag == 1) {
      Cell shown = game.board[game.selection.column][game.selection.row];
      // Changes a copy only; the board itself must keep CellTile.
      shown.state = CellSelected;
      const PixelPosition at = cellToPixel(game.selection.column, game.selection.row);
      drawCell(rebuilt, at.x, at.y, shown);
    }
    ASSERT_EQ(rebuilt.image.left, session.picture.image.left);
    ASSERT_EQ(rebuilt.image.right, session.picture.image.right);
    ++comparisons;
  }
  // The run must have reached the paths it is meant to check.
  EXPECT_GE(clockReads - commandGames, 2) << "games ended by a full board";
  EXPECT_GE(planted, 5);
  // Fewer removals than plantings are allowed, since one press can take two loops and a new game
  // can wipe one out.
  EXPECT_GE(loopsRemoved, planted / 2);
  EXPECT_GE(comparisons, 2000);
}

}  // namespace
}  // namespace velmora
