// Finding a closed loop on the board and removing it with the cells it encloses.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "board_fixture.h"

namespace velmora {
namespace {

using testing::ClearedSession;
using testing::Placement;
using CellSet = std::set<std::pair<int, int>>;

// The smallest loop, as (column, row, kind, turns) relative to its top-left cell.
const std::vector<Placement> square2x2 = {{0, 0, 2, 0}, {1, 0, 2, 3}, {0, 1, 2, 1}, {1, 1, 2, 2}};

// Eight tiles round an empty centre, clockwise from the top-left cell.
const std::vector<Placement> ringOfEight = {{0, 0, 5, 3}, {1, 0, 1, 1}, {2, 0, 2, 3}, {2, 1, 3, 1},
                                            {2, 2, 2, 2}, {1, 2, 3, 0}, {0, 2, 2, 1}, {0, 1, 6, 0}};

// 4 x 5 block without the two cells (2, 2) and (3, 2): a notch from the right.
const std::vector<Placement> notchedBlock = {
    {0, 0, 2, 0}, {1, 0, 3, 2}, {2, 0, 3, 2}, {3, 0, 2, 3}, {3, 1, 2, 2}, {2, 1, 3, 0},
    {1, 1, 5, 3}, {1, 2, 3, 1}, {1, 3, 5, 0}, {2, 3, 3, 2}, {3, 3, 2, 3}, {3, 4, 2, 2},
    {2, 4, 3, 0}, {1, 4, 3, 0}, {0, 4, 2, 1}, {0, 3, 3, 3}, {0, 2, 3, 3}, {0, 1, 3, 3}};

// 6 x 4 U opening upward: the notch is columns 2..3, rows 0..1.
const std::vector<Placement> notchUp = {{0, 0, 2, 0}, {0, 1, 1, 0}, {0, 2, 3, 1}, {0, 3, 5, 0},
                                        {1, 3, 3, 2}, {2, 3, 3, 2}, {3, 3, 3, 2}, {4, 3, 3, 2},
                                        {5, 3, 5, 1}, {5, 2, 3, 3}, {5, 1, 3, 3}, {5, 0, 5, 2},
                                        {4, 0, 5, 3}, {4, 1, 3, 1}, {4, 2, 2, 2}, {3, 2, 3, 0},
                                        {2, 2, 3, 0}, {1, 2, 2, 1}, {1, 1, 3, 3}, {1, 0, 7, 2}};

// The same U opening downward: the notch is columns 2..3, rows 2..3.
const std::vector<Placement> notchDown = {{0, 3, 2, 1}, {0, 2, 3, 3}, {0, 1, 3, 3}, {0, 0, 2, 0},
                                          {1, 0, 3, 2}, {2, 0, 3, 2}, {3, 0, 3, 2}, {4, 0, 3, 2},
                                          {5, 0, 2, 3}, {5, 1, 3, 1}, {5, 2, 3, 1}, {5, 3, 2, 2},
                                          {4, 3, 2, 1}, {4, 2, 3, 3}, {4, 1, 5, 2}, {3, 1, 3, 0},
                                          {2, 1, 3, 0}, {1, 1, 5, 3}, {1, 2, 3, 1}, {1, 3, 2, 2}};

std::vector<Placement> boardRim() {
  std::vector<Placement> rim;
  rim.push_back({0, 0, 2, 0});
  for (int c = 1; c <= 8; ++c)
    rim.push_back({c, 0, 3, 2});
  rim.push_back({9, 0, 2, 3});
  for (int r = 1; r <= 7; ++r)
    rim.push_back({9, r, 3, 1});
  rim.push_back({9, 8, 2, 2});
  for (int c = 1; c <= 8; ++c)
    rim.push_back({c, 8, 3, 0});
  rim.push_back({0, 8, 2, 1});
  for (int r = 1; r <= 7; ++r)
    rim.push_back({0, r, 3, 3});
  return rim;
}

CellSet cellsOf(const std::vector<Placement>& tiles, int dColumn = 0, int dRow = 0) {
  CellSet cells;
  for (const Placement& p : tiles)
    cells.insert({p.column + dColumn, p.row + dRow});
  return cells;
}

CellSet markedCells(const Game& game) {
  CellSet cells;
  for (int c = 0; c < BoardColumns; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      if (game.loopMarks[c][r] != 0) cells.insert({c, r});
    }
  }
  return cells;
}

CellSet tileCells(const Game& game) {
  CellSet cells;
  for (int c = 0; c < BoardColumns; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      if (game.board[c][r].state != CellEmpty) cells.insert({c, r});
    }
  }
  return cells;
}

struct LoopCase {
  const char* name;
  std::vector<Placement> tiles;
  int dColumn, dRow;
  // Tiles that are not part of the loop, placed after it.
  std::vector<Placement> extras;
  int score;
  CellSet remaining;  // tiles left after the removal
};

TEST(FindLoop, FindsAndRemovesLoopsOfEveryShape) {
  const LoopCase cases[] = {
      {"2x2", square2x2, 3, 4, {}, 4, {}},
      {"2x2 with a neighbour", square2x2, 0, 0, {{2, 0, 3, 0}, {0, 2, 1, 0}}, 4, {{2, 0}, {0, 2}}},
      {"ring, empty centre", ringOfEight, 4, 3, {}, 9, {}},
      {"ring, tile in centre", ringOfEight, 4, 3, {{5, 4, 4, 0}}, 9, {}},
      {"ring, tile below", ringOfEight, 4, 3, {{5, 6, 4, 0}}, 9, {{5, 6}}},
      {"notch from the right", notchedBlock, 5, 2, {{7, 4, 4, 0}, {8, 4, 1, 2}}, 20, {}},
      {"notch upward", notchUp, 2, 3, {{4, 3, 4, 0}, {5, 4, 4, 1}}, 20, {{4, 3}, {5, 4}}},
      {"notch downward", notchDown, 1, 5, {{3, 7, 4, 0}, {4, 8, 1, 0}}, 20, {{3, 7}, {4, 8}}},
      {"along the board's rim", boardRim(), 0, 0, {{4, 4, 4, 0}, {7, 2, 3, 0}}, 90, {}},
      {"corner, bottom right", square2x2, 8, 7, {{0, 0, 3, 0}}, 4, {{0, 0}}},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearedSession session;
    Game& game = session.game;
    testing::place(game, c.tiles, c.dColumn, c.dRow);
    testing::place(game, c.extras);
    const Board before = game.board;

    ASSERT_EQ(findLoop(game), 1);
    EXPECT_EQ(markedCells(game), cellsOf(c.tiles, c.dColumn, c.dRow));
    EXPECT_EQ(game.board, before);

    game.score = 5;
    removeLoop(game);
    EXPECT_EQ(game.score, 5 + c.score);
    EXPECT_EQ(tileCells(game), c.remaining);
    EXPECT_TRUE(markedCells(game).empty());
    EXPECT_EQ(findLoop(game), 0);

    // Every removed cell is drawn empty.
    for (int col = 0; col < BoardColumns; ++col) {
      for (int row = 0; row < BoardRows; ++row) {
        if (game.board[col][row].state != CellEmpty) continue;
        const PixelPosition at =
            cellToPixel(static_cast<std::int16_t>(col), static_cast<std::int16_t>(row));
        EXPECT_EQ(session.picture.pixel(at.x, at.y), 25);
        EXPECT_EQ(session.picture.pixel(at.x + 15, at.y + 15), 52);
      }
    }
  }
}

TEST(FindLoop, ChainsThatDoNotCloseAreNoLoop) {
  std::vector<Placement> topRow;
  for (int c = 0; c < 10; ++c)
    topRow.push_back({c, 0, 3, 0});
  std::vector<Placement> openCorner = square2x2;
  openCorner.pop_back();
  std::vector<Placement> wrongPoint = square2x2;
  wrongPoint.back() = {1, 1, 8, 0};  // its top end faces 13 at the other offset
  std::vector<Placement> kindFour = square2x2;
  kindFour.back() = {1, 1, 4, 0};
  std::vector<Placement> rimGap = boardRim();
  rimGap.erase(rimGap.begin() + 15);
  std::vector<Placement> ringTurned = ringOfEight;
  ringTurned[3].turns = 3;  // same cells, its line at the other offset

  struct Case {
    const char* name;
    std::vector<Placement> tiles;
    int dColumn, dRow;
  };
  const Case cases[] = {
      {"row of ten leaving the board", topRow, 0, 0},
      {"ends off the board's left", square2x2, -1, 0},
      {"into an empty cell", openCorner, 2, 2},
      {"into a wrong facing point", wrongPoint, 2, 2},
      {"into a closed square", kindFour, 2, 2},
      {"rim with a gap", rimGap, 0, 0},
      {"ring with one tile reversed", ringTurned, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ClearedSession session;
    Game& game = session.game;
    for (const Placement& p : c.tiles) {
      const int col = p.column + c.dColumn;
      if (col < 0) continue;  // that tile would lie off the board
      testing::place(game, col, p.row + c.dRow, p.kind, p.turns);
    }
    const Board before = game.board;
    game.loopMarks[9][8] = 1;  // stale marks are cleared on failure
    EXPECT_EQ(findLoop(game), 0);
    EXPECT_TRUE(markedCells(game).empty());
    EXPECT_EQ(game.board, before);
  }
}

TEST(FindLoop, OnlyTheEndsOfANeighbourDecideNotItsState) {
  ClearedSession session;
  Game& game = session.game;
  testing::place(game, square2x2, 2, 2);
  // A record with state 0 but the right points still closes the loop; it is only
  // never the start of a trace.
  game.board[3][3].state = CellEmpty;
  ASSERT_EQ(findLoop(game), 1);
  EXPECT_EQ(markedCells(game), cellsOf(square2x2, 2, 2));
}

TEST(FindLoop, TwoLoopsGoOneClickAtATimeInScanOrder) {
  ClearedSession session;
  Game& game = session.game;
  // Row by row the first would come first; column by column the second does.
  testing::place(game, square2x2, 5, 0);
  testing::place(game, ringOfEight, 1, 6);
  const PixelPosition empty = testing::centreOf(9, 4);

  handleClick(game, 0, empty.x, empty.y);
  EXPECT_EQ(game.score, 9);
  EXPECT_EQ(tileCells(game), cellsOf(square2x2, 5, 0));

  handleClick(game, 0, empty.x, empty.y);
  EXPECT_EQ(game.score, 13);
  EXPECT_TRUE(tileCells(game).empty());
}

TEST(RemoveLoop, WideningIsPerColumnAndCountsEmptyCells) {
  ClearedSession session;
  Game& game = session.game;
  testing::place(game, 1, 6, 3, 0);
  testing::place(game, 2, 2, 3, 0);
  game.loopMarks[1][1] = 1;
  game.loopMarks[1][7] = 1;
  game.loopMarks[2][4] = 1;
  removeLoop(game);
  EXPECT_EQ(game.score, 8);  // rows 1..7 of column 1 and row 4 of column 2
  EXPECT_EQ(game.board[1][6], TileCatalogue[0]);
  EXPECT_EQ(game.board[2][2].state, CellTile);
  EXPECT_TRUE(markedCells(game).empty());
}

TEST(RemoveLoop, ScoreWrapsAtSixteenBits) {
  ClearedSession session;
  Game& game = session.game;
  testing::place(game, square2x2, 0, 0);
  game.score = 32766;
  ASSERT_EQ(findLoop(game), 1);
  removeLoop(game);
  EXPECT_EQ(game.score, -32766);
}

}  // namespace
}  // namespace velmora
