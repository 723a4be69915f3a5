// The player's press: select, drop, move and turn, the tiles each earns, loops and a full board.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "board_fixture.h"

namespace velmora {
namespace {

using testing::centreOf;
using testing::ClearedSession;
using testing::Placement;
using testing::turnedTile;

// Four tiles that close no loop between them.
const std::vector<Placement> baseTiles = {{1, 1, 3, 0}, {4, 4, 5, 0}, {0, 0, 7, 0}, {0, 3, 8, 0}};

// The smallest loop at columns 2..3, rows 5..6; its last tile is at (3, 6).
const std::vector<Placement> square = {{2, 5, 2, 0}, {3, 5, 2, 3}, {2, 6, 2, 1}, {3, 6, 2, 2}};

// The whole Cell is compared, so a cell with the right state but a leftover from an earlier tile
// fails too.
struct CellExpect {
  int column, row;
  Cell cell;
};

struct Corner {
  int column, row, colour;  // the cell's top-left pixel in the picture
};

// Holds the arguments of handleClick in pixels rather than as a cell, so that the table can also
// press at edges and at negative coordinates such as x -25.
struct Press {
  std::uint8_t button;
  std::int16_t x, y;
};

Press left(int column, int row) {
  return {0, centreOf(column, row).x, centreOf(column, row).y};
}
Press right(int column, int row) {
  return {1, centreOf(column, row).x, centreOf(column, row).y};
}
Press other(std::uint8_t button, int column, int row) {
  // For buttons beyond 0 and 1: such a press selects, moves and turns nothing, yet inside the
  // board it still lets a loop be removed.
  return {button, centreOf(column, row).x, centreOf(column, row).y};
}

// One row of the table. The expected values cover the tested press alone, because the counts they
// are compared with are taken after the selecting press.
struct ClickCase {
  const char* name;
  std::vector<Placement> tiles;             // besides the base tiles
  // Must name a tile, and the board must hold no loop yet, since the selecting press would already
  // remove it.
  std::optional<CellPosition> selectFirst;  // selected by a press before the one tested
  std::int16_t level;
  Press press;
  // What follows from the press.
  int deals;
  // Flag, column, row. Dropping a selection clears only the flag: after a move from (1, 1) the
  // expected value is {0, 1, 1}, not {0, 0, 0}.
  Selection selection;
  // In these cases each removed tile scores one, so this is also the number of tiles the press
  // took off the board.
  int score;
  std::vector<CellExpect> cells;
  std::vector<Corner> corners;
};

// Leaves out the tile at (3, 6) and puts one of the same kind elsewhere or turned otherwise. With
// (8, 0, 2) a move to (3, 6) closes the loop; with (3, 6, 1) one turn does.
std::vector<Placement> squareWithLastTileAt(int column, int row, int turns) {
  std::vector<Placement> tiles(square.begin(), square.end() - 1);
  tiles.push_back({column, row, 2, turns});
  return tiles;
}

const Cell empty = TileCatalogue[0];
const std::optional<CellPosition> none;
const CellPosition selected11{1, 1};

// Each case runs on its own session, and the random generator serves as the witness for dealing:
// its state shows exactly how many draws the press took, wherever the tiles landed.
TEST(HandleClick, TableOfPresses) {
  // clang-format off
  const ClickCase cases[] = {
      // name, extra tiles, selected first, level, press,
      //   deals, selection after, score, cells after, top-left pixels after
      {"left on a tile selects it", {}, none, 5, left(1, 1),
       0, {1, 1, 1}, 0, {{1, 1, turnedTile(3, 0)}}, {{1, 1, 50}}},
      {"left on an empty cell does nothing", {}, none, 5, left(5, 5),
       0, {0, 0, 0}, 0, {{5, 5, empty}}, {{5, 5, 25}}},
      {"left on the selected tile drops it", {}, selected11, 5, left(1, 1),
       0, {0, 1, 1}, 0, {{1, 1, turnedTile(3, 0)}}, {{1, 1, 34}}},
      {"left on another tile keeps the selection", {}, selected11, 5, left(4, 4),
       0, {1, 1, 1}, 0, {{4, 4, turnedTile(5, 0)}}, {{1, 1, 50}, {4, 4, 34}}},
      {"left on a tile in the same column keeps the selection", {{1, 7, 6, 0}}, selected11, 5,
       left(1, 7), 0, {1, 1, 1}, 0, {}, {{1, 1, 50}}},
      {"left on a tile in the same row keeps the selection", {{6, 1, 6, 0}}, selected11, 5,
       left(6, 1), 0, {1, 1, 1}, 0, {}, {{1, 1, 50}}},
      {"move to any free cell deals one", {}, selected11, 5, left(9, 8),
       1, {0, 1, 1}, 0, {{9, 8, turnedTile(3, 0)}, {1, 1, empty}}, {{9, 8, 34}, {1, 1, 25}}},
      {"move on Expert deals two", {}, selected11, 6, left(9, 0),
       2, {0, 1, 1}, 0, {{9, 0, turnedTile(3, 0)}, {1, 1, empty}}, {{9, 0, 34}}},
      {"right on a tile turns it and deals one", {}, none, 5, right(4, 4),
       1, {0, 0, 0}, 0, {{4, 4, turnedTile(5, 1)}}, {}},
      {"right on Expert still deals one", {}, none, 6, right(4, 4),
       1, {0, 0, 0}, 0, {{4, 4, turnedTile(5, 1)}}, {}},
      {"right on an empty cell does nothing", {}, none, 5, right(6, 6),
       0, {0, 0, 0}, 0, {{6, 6, empty}}, {}},
      {"right on the selected tile does nothing", {}, selected11, 5, right(1, 1),
       0, {1, 1, 1}, 0, {{1, 1, turnedTile(3, 0)}}, {{1, 1, 50}}},
      {"right on another tile while selected does nothing", {}, selected11, 5, right(4, 4),
       0, {1, 1, 1}, 0, {{4, 4, turnedTile(5, 0)}}, {}},
      {"button 2 does nothing", {}, none, 5, other(2, 4, 4),
       0, {0, 0, 0}, 0, {{4, 4, turnedTile(5, 0)}}, {}},
      {"button 255 does nothing", {}, selected11, 5, other(255, 9, 8),
       0, {1, 1, 1}, 0, {{9, 8, empty}}, {}},
      {"x 0 acts on column 0", {}, none, 5, {0, 0, 20},
       0, {1, 0, 0}, 0, {}, {{0, 0, 50}}},
      {"x 4, y 4 act on cell (0, 0)", {}, none, 5, {0, 4, 4},
       0, {1, 0, 0}, 0, {}, {}},
      {"y 0 acts on row 0", {}, none, 5, {0, 20, 0},
       0, {1, 0, 0}, 0, {}, {}},
      {"x 0 turns in column 0", {}, none, 5, {1, 0, 100},
       1, {0, 0, 0}, 0, {{0, 3, turnedTile(8, 1)}}, {}},
      {"x -25 still rounds to column 0", {}, none, 5, {0, -25, 10},
       0, {1, 0, 0}, 0, {}, {}},
      {"x 314, y 283 act on cell (9, 8)", {{9, 8, 6, 0}}, none, 5, {0, 314, 283},
       0, {1, 9, 8}, 0, {}, {}},
      {"move closing a loop removes it and deals nothing", squareWithLastTileAt(8, 0, 2),
       CellPosition{8, 0}, 5, left(3, 6),
       0, {0, 8, 0}, 4, {{3, 6, empty}, {8, 0, empty}, {2, 5, empty}}, {{3, 6, 25}}},
      {"move closing a loop on Expert deals nothing", squareWithLastTileAt(8, 0, 2),
       CellPosition{8, 0}, 6, left(3, 6),
       0, {0, 8, 0}, 4, {{3, 6, empty}, {8, 0, empty}}, {}},
      {"turn closing a loop deals first, then removes", squareWithLastTileAt(3, 6, 1), none, 5,
       right(3, 6), 1, {0, 0, 0}, 4, {{3, 6, empty}, {2, 6, empty}}, {{3, 6, 25}}},
      {"a loop on the board goes with any press inside", square, none, 5, left(9, 8),
       0, {0, 0, 0}, 4, {{9, 8, empty}, {3, 6, empty}}, {}},
      {"a loop on the board goes with a right press on nothing", square, none, 6, right(9, 8),
       0, {0, 0, 0}, 4, {{3, 6, empty}}, {}},
      {"a loop on the board goes with button 7", square, none, 5, other(7, 9, 8),
       0, {0, 0, 0}, 4, {{3, 6, empty}}, {}},
      {"selecting a loop tile removes the loop and drops the selection", square, none, 5,
       left(2, 5), 0, {0, 2, 5}, 4, {{2, 5, empty}}, {{2, 5, 25}}},
      {"a loop that keeps the selected tile keeps the selection", square, none, 5, left(4, 4),
       0, {1, 4, 4}, 4, {{4, 4, turnedTile(5, 0)}}, {{4, 4, 50}}},
  };
  // clang-format on
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.name);
    ClearedSession session;
    Game& game = session.game;
    game.level = c.level;
    // A fixed seed makes the dealt tiles the same on every run, so a dealt tile cannot fall on a
    // checked cell in one run and miss it in the next.
    game.random.randomSeed(4242);
    testing::place(game, baseTiles);
    testing::place(game, c.tiles);
    // The selection is made by a real press and not by setting the fields, so the selected tile is
    // also drawn as selected before the tested press.
    if (c.selectFirst) {
      const PixelPosition p = centreOf(c.selectFirst->column, c.selectFirst->row);
      handleClick(game, 0, p.x, p.y);
      ASSERT_EQ(game.selection.flag, 1);
    }
    // Taken after the selecting press, and as a copy, so that the tested press cannot advance it.
    const RandomGenerator random = game.random;
    const std::int16_t spawnTurns = game.spawnTurns;
    const int tiles = testing::tileCount(game.board);

    handleClick(game, c.press.button, c.press.x, c.press.y);

    // A deal takes two draws, one for the cell and one for the kind. A move on Expert deals two
    // tiles, so four draws must separate the two states; a press that deals none must leave the
    // state as it was.
    RandomGenerator expected = random;
    for (int k = 0; k < 2 * c.deals; ++k)
      expected.randomNext();
    EXPECT_EQ(game.random.state(), expected.state()) << "deals differ";
    // Every deal moves the turn counter on by one, and it wraps from 3 to 0.
    EXPECT_EQ(game.spawnTurns, (spawnTurns + c.deals) % 4);
    // Dealt tiles add and removed ones subtract. For the turn that closes the square: 4 base tiles
    // and 4 of the square, plus 1 dealt, minus 4 removed, leaves 5.
    EXPECT_EQ(testing::tileCount(game.board), tiles + c.deals - c.score);
    EXPECT_EQ(game.selection, c.selection);
    EXPECT_EQ(game.score, c.score);
    for (const CellExpect& e : c.cells) {
      EXPECT_EQ(game.board[e.column][e.row], e.cell) << e.column << "," << e.row;
    }
    // The corner pixel tells how a cell was last drawn: 25 for an empty cell, 34 for a tile, 50
    // for the selected tile. This catches a board that changed without being redrawn.
    for (const Corner& e : c.corners) {
      const PixelPosition p =
          cellToPixel(static_cast<std::int16_t>(e.column), static_cast<std::int16_t>(e.row));
      EXPECT_EQ(session.picture.pixel(p.x, p.y), e.colour) << e.column << "," << e.row;
    }
    // No other state value may be left behind on the board once the press is over.
    for (const auto& column : game.board) {
      for (const Cell& cell : column)
        EXPECT_TRUE(cell.state == 0 || cell.state == 1);
    }
  }
}

// Presses left of, above, right of or below the board: nothing runs, not even the
// removal of a loop that lies on the board.
TEST(HandleClick, PressesOutsideTheBoardChangeNothingAtAll) {
  // Cells are 31 pixels wide from pixel 5, so the board ends before x = 5 + 10 * 31 = 315 and y =
  // 5 + 9 * 31 = 284. On the other side, (-25 - 5) / 31 truncates to 0 and still hits column 0,
  // while (-26 - 5) / 31 is -1. The SHRT limits would show an offset subtracted in 16 bits, where
  // -32768 - 5 wraps to a large positive number.
  const std::pair<std::int16_t, std::int16_t> outside[] = {
      {315, 100},           {319, 100},           {100, 284},      {100, 319},
      {315, 284},           {-26, 100},           {100, -26},      {-26, -26},
      {SHRT_MIN, 100},      {100, SHRT_MIN},      {SHRT_MAX, 100}, {100, SHRT_MAX},
      {SHRT_MIN, SHRT_MIN}, {SHRT_MAX, SHRT_MAX}, {1000, 5},       {5, 1000},
  };
  for (std::uint8_t button : {0, 1, 2}) {
    for (auto [x, y] : outside) {
      ClearedSession session;
      Game& game = session.game;
      game.random.randomSeed(9);
      testing::place(game, baseTiles);
      testing::place(game, square);
      handleClick(game, 0, 0, 0);  // removes the square; the tile at (0, 0) is selected
      // The square is put back so that a loop is waiting: a press handled as inside would remove
      // it and change both board and score.
      testing::place(game, square);
      ASSERT_EQ(game.selection.flag, 1);
      // Differs from 0 and from the 4 points earned above, so a reset as well as an addition would
      // show.
      game.score = 17;
      const Board board = game.board;
      const Selection selection = game.selection;
      const std::uint32_t random = game.random.state();
      const std::int16_t spawnTurns = game.spawnTurns;
      const OffscreenImage image = session.picture.image;

      handleClick(game, button, x, y);

      // The button is converted to int because a std::uint8_t would be printed as a character.
      SCOPED_TRACE(::testing::Message() << "button " << int{button} << " at " << x << "," << y);
      EXPECT_EQ(game.board, board);
      EXPECT_EQ(game.selection, selection);
      EXPECT_EQ(game.random.state(), random);
      EXPECT_EQ(game.spawnTurns, spawnTurns);
      EXPECT_EQ(game.score, 17);
      // Equal picture contents mean that the press drew nothing that differs from before.
      EXPECT_EQ(session.picture.image.left, image.left);
      EXPECT_EQ(session.picture.image.right, image.right);
    }
  }
}

// The selection keeps column 3, row 5 after its flag is cleared. The second press must go by the
// flag, or it would move a tile out of a cell that is now empty.
TEST(HandleClick, AfterTheSelectedTileWentWithALoopAFreeCellPressMovesNothing) {
  ClearedSession session;
  Game& game = session.game;
  testing::place(game, square);
  const PixelPosition tile = centreOf(3, 5);
  handleClick(game, 0, tile.x, tile.y);
  ASSERT_EQ(game.score, 4);
  ASSERT_EQ(game.selection.flag, 0);
  const std::uint32_t random = game.random.state();
  const PixelPosition free = centreOf(6, 6);
  handleClick(game, 0, free.x, free.y);
  EXPECT_EQ(game.random.state(), random);  // no move, so nothing dealt
  EXPECT_EQ(testing::tileCount(game.board), 0);
}

// Covers the order within a turn: turn, deal, then remove. Removing before the deal would leave
// the new tile standing in the centre and score 8.
TEST(HandleClick, TileDealtByATurnIsRemovedWhenItLandsInsideTheWidenedLoop) {
  // The ring's left tile needs one more turn: a right press closes the ring after its
  // deal went to the empty centre, and the removal takes the new tile too.
  const std::vector<Placement> ring = {{4, 3, 5, 3}, {5, 3, 1, 1}, {6, 3, 2, 3}, {6, 4, 3, 1},
                                       {6, 5, 2, 2}, {5, 5, 3, 0}, {4, 5, 2, 1}, {4, 4, 6, 3}};
  ClearedSession session;
  Game& game = session.game;
  testing::place(game, ring);
  // Lies apart from the ring and must be the one tile left at the end.
  testing::place(game, 8, 8, 3, 0);
  game.spawnTurns = 2;

  // Free cells after the turn, in dealing order; choose a draw that picks the centre.
  std::vector<std::pair<int, int>> freeCells;
  // Columns outside, rows inside is the order in which dealing counts free cells. The turned tile
  // stays in its cell, so the list is the same before the press as at the deal.
  for (int c = 0; c < BoardColumns; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      if (game.board[c][r].state == CellEmpty) freeCells.push_back({c, r});
    }
  }
  const auto centre = std::find(freeCells.begin(), freeCells.end(), std::pair{5, 4});
  ASSERT_NE(centre, freeCells.end());
  // Four empty columns give 36 cells, column 4 adds 6 and column 5 adds rows 0 to 2, so the centre
  // has index 45 among 81 free cells.
  const int wanted = static_cast<int>(centre - freeCells.begin());
  std::optional<std::int16_t> draw;
  // Repeats the index calculation of dealTile, including the rounding to float, and takes the
  // first draw that yields the wanted index. Here 80 * 18432 / 32767 is just above 45.
  for (int d = 0; d < 32768 && !draw; ++d) {
    const float f = static_cast<float>(d * (1.0 / 32767.0));
    if (static_cast<int>((freeCells.size() - 1) * static_cast<double>(f)) == wanted) {
      draw = static_cast<std::int16_t>(d);
    }
  }
  ASSERT_TRUE(draw);
  ASSERT_TRUE(testing::seedBeforeDraw(game.random, *draw));

  const PixelPosition left = centreOf(4, 4);
  handleClick(game, 1, left.x, left.y);
  // Eight ring tiles and the dealt one.
  EXPECT_EQ(game.score, 9);
  EXPECT_EQ(game.board[5][4], TileCatalogue[0]);
  EXPECT_EQ(testing::tileCount(game.board), 1);
  EXPECT_EQ(game.spawnTurns, 3);
}

// Stands in for the dialogs and only counts the calls, so a test can tell that each was opened
// exactly once.
class CountingDialogs : public TopTenDialogs {
 public:
  void askPlayerName() override { ++asked; }
  void showTopTen() override { ++shown; }
  int asked = 0;
  int shown = 0;
};

TEST(HandleClick, ExpertMoveIntoTheLastFreeCellStartsANewGameInTheSameClick) {
  ClearedSession session;
  Game& game = session.game;
  CountingDialogs dialogs;
  game.dialogs = &dialogs;
  game.level = LevelExpert;
  // The next game takes its seed from this clock, which makes its six tiles predictable.
  session.clockValue = 77;
  testing::fillWithSquares(game);
  testing::makeEmpty(game, 9, 8);
  const PixelPosition source = centreOf(2, 3);
  handleClick(game, 0, source.x, source.y);
  ASSERT_EQ(game.selection.flag, 1);
  // A score above zero, so that there is something to offer to the high scores and to reset.
  game.score = 3;
  const std::int16_t spawnTurns = game.spawnTurns;

  const PixelPosition target = centreOf(9, 8);
  handleClick(game, 0, target.x, target.y);

  // One tile refilled the source cell, the second deal found no cell, and the full
  // board started the next game: six tiles from seed 77, the score offered and reset.
  EXPECT_EQ(testing::tileCount(game.board), 6);
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.selection.flag, 0);
  EXPECT_EQ(dialogs.asked, 1);
  EXPECT_EQ(dialogs.shown, 1);
  // The Expert score goes in at entry 10, while entry 0, where a Beginner winner would go, keeps
  // its value.
  EXPECT_EQ(session.highScores.table.scores[10], 3u);
  EXPECT_EQ(session.highScores.table.scores[0], 1u);
  // The counter runs on into the new game: one deal for the move, none for the deal that found no
  // cell, six for the new board.
  EXPECT_EQ(game.spawnTurns, (spawnTurns + 1 + 6) % 4);
  RandomGenerator expected;
  expected.randomSeed(77);
  // Six tiles at two draws each. The draws of the old game leave no trace, as the generator was
  // seeded again.
  for (int k = 0; k < 12; ++k)
    expected.randomNext();
  EXPECT_EQ(game.random.state(), expected.state());
}

// Here one deal is enough: the move frees the source cell and the deal fills it, so the board is
// full and restarts with six tiles.
TEST(HandleClick, BeginnerMoveIntoTheLastFreeCellAlsoFillsTheBoard) {
  ClearedSession session;
  Game& game = session.game;
  testing::fillWithSquares(game);
  testing::makeEmpty(game, 0, 0);
  const PixelPosition source = centreOf(5, 5);
  handleClick(game, 0, source.x, source.y);
  const PixelPosition target = centreOf(0, 0);
  handleClick(game, 0, target.x, target.y);
  EXPECT_EQ(testing::tileCount(game.board), 6);
}

// The board has 88 tiles, and the turn's deal makes 89. A restart would show as 6, so the count
// proves that one free cell keeps the game going.
TEST(HandleClick, ABoardLeftWithOneFreeCellGoesOn) {
  ClearedSession session;
  Game& game = session.game;
  testing::fillWithSquares(game);
  testing::makeEmpty(game, 0, 0);
  testing::makeEmpty(game, 0, 1);
  const PixelPosition tile = centreOf(5, 5);
  handleClick(game, 1, tile.x, tile.y);  // the turn's deal fills one of the two
  EXPECT_EQ(testing::tileCount(game.board), 89);
}

}  // namespace
}  // namespace velmora
