// Boards and saved rules' state shared by the benchmarks.
#pragma once

#include <memory>

#include "game/game.h"
#include "render/picture.h"
#include "scores/high_scores.h"
#include "session/session.h"

namespace velmora::bench {

// A session started as the program starts one, with the clock fixed so that every run
// deals the same opening. Each iteration copies the rules' state back (game.rules()).
struct FixedClockSession {
  FixedClockSession();
  FixedClockSession(const FixedClockSession&) = delete;
  FixedClockSession& operator=(const FixedClockSession&) = delete;

  velmora::Session core;
  Picture& picture = core.picture();
  HighScores& highScores = core.highScores();
  Game& game = core.game();
};

// A fresh session on the heap: a picture this size on the stack measures where the stack
// happens to lie.
std::unique_ptr<FixedClockSession> sessionOnHeap();
// The same after playToMidGame.
std::unique_ptr<FixedClockSession> midGameSession();

// Plays moves from the opening board until about half the cells hold tiles.
void playToMidGame(Game& game);

// A full board whose tiles form one chain through all 90 cells that ends at the board's
// edge on both sides: no loop, and a trace from any cell runs back to the chain's start,
// which is the longest search findLoop can be given.
Board longestChainBoard();

int tileCount(const Board& board);

}  // namespace velmora::bench
