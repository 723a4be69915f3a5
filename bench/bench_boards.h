// Boards and saved rules' state shared by the benchmarks.
#pragma once

#include "game/game.h"
#include "render/picture.h"
#include "scores/high_scores.h"

namespace velmora::bench {

// A complete session as the program holds one: table, picture, rules.
struct Session {
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  Picture picture;
  HighScores highScores;
  Game game{picture, highScores};
};

// Everything a click may change in the rules, so that each iteration starts alike.
struct RulesState {
  Board board{};
  std::int16_t score = 0;
  std::int16_t level = LevelBeginner;
  Selection selection{};
  KindCounts kindCounts{};
  LoopMarks loopMarks{};
  std::int16_t spawnTurns = 0;
  RandomGenerator random{};
};

RulesState saveRules(const Game& game);
void restoreRules(Game& game, const RulesState& state);

// Plays moves from the opening board until about half the cells hold tiles.
void playToMidGame(Game& game);

// A full board whose tiles form one chain through all 90 cells that ends at the board's
// edge on both sides: no loop, and a trace from any cell runs back to the chain's start,
// which is the longest search findLoop can be given.
Board longestChainBoard();

int tileCount(const Board& board);

}  // namespace velmora::bench
