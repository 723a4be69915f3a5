// Small helpers for core tests: a session with picture and table, placing catalogue tiles.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "game/game.h"
#include "render/cells.h"
#include "render/picture.h"
#include "scores/high_scores.h"
#include "session/session.h"

namespace velmora::testing {

// One session started as the program starts it, then with the rules' state cleared and
// the empty board drawn again, so a test places exactly the tiles it wants. The default
// score table is in memory only; the clock reads `clockValue`.
struct ClearedSession {
  velmora::Session core;
  Picture& picture = core.picture();
  HighScores& highScores = core.highScores();
  Game& game = core.game();
  std::uint16_t clockValue = 0;

  ClearedSession() {
    core.setClock([this] { return clockValue; });
    core.start({});
    game.rules() = RulesState{};
    redrawBoard(picture, game.board);
  }
  ClearedSession(const ClearedSession&) = delete;
  ClearedSession& operator=(const ClearedSession&) = delete;
};

inline Cell turnedTile(int kind, int turns) {
  Cell cell = TileCatalogue[kind];
  for (int t = 0; t < turns; ++t)
    turnTile(cell);
  return cell;
}

struct Placement {
  int column;
  int row;
  int kind;
  int turns;
};

// Puts the tile on the board and draws it, as dealing would.
inline void place(Game& game, int column, int row, int kind, int turns) {
  Cell& cell = game.board[column][row];
  cell = turnedTile(kind, turns);
  const PixelPosition at =
      cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
  drawCell(game.picture, at.x, at.y, cell);
}

inline void place(Game& game, const std::vector<Placement>& tiles, int dColumn = 0, int dRow = 0) {
  for (const Placement& p : tiles)
    place(game, p.column + dColumn, p.row + dRow, p.kind, p.turns);
}

inline int tileCount(const Board& board) {
  int count = 0;
  for (const auto& column : board) {
    for (const Cell& cell : column)
      count += cell.state != CellEmpty ? 1 : 0;
  }
  return count;
}

struct KindAndTurns {
  int kind;
  int turns;
};

// Which catalogue kind, turned how often, a board tile's points are; nullopt if none.
inline std::optional<KindAndTurns> kindOf(const Cell& cell) {
  for (int kind = 1; kind <= 8; ++kind) {
    for (int turns = 0; turns < 4; ++turns) {
      if (turnedTile(kind, turns) == cell) return KindAndTurns{kind, turns};
    }
  }
  return std::nullopt;
}

// Center pixel of a cell, for clicks.
inline PixelPosition centreOf(int column, int row) {
  const PixelPosition at =
      cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
  return {static_cast<std::int16_t>(at.x + 15), static_cast<std::int16_t>(at.y + 15)};
}

// Positions the generator so that its draw after `lead` others is `wanted`, searching
// seeds and the first draws after each; false if no seed reaches it within `depth` draws.
inline bool seedBeforeDraw(RandomGenerator& random, std::int16_t wanted, int lead = 0,
                           int depth = 64) {
  for (std::uint32_t seed = 0; seed <= 0xFFFF; ++seed) {
    RandomGenerator probe;
    probe.randomSeed(static_cast<std::uint16_t>(seed));
    for (int k = 0; k < depth; ++k) {
      if (probe.randomNext() != wanted || k < lead) continue;
      random.randomSeed(static_cast<std::uint16_t>(seed));
      for (int skip = 0; skip < k - lead; ++skip)
        random.randomNext();
      return true;
    }
  }
  return false;
}

// Fills every cell with kind 4, which never joins a loop.
inline void fillWithSquares(Game& game) {
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row)
      place(game, column, row, 4, 0);
  }
}

inline void makeEmpty(Game& game, int column, int row) {
  game.board[column][row] = TileCatalogue[0];
  const PixelPosition at =
      cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
  drawCell(game.picture, at.x, at.y, TileCatalogue[0]);
}

}  // namespace velmora::testing
