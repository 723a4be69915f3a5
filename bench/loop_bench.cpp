// The loop search at its worst: a full board of one long chain that never closes.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_boards.h"

namespace velmora::bench {
namespace {

void BM_FindLoopWorstCase(benchmark::State& state) {
  const auto owned = sessionOnHeap();
  FixedClockSession& session = *owned;
  Game& game = session.game;
  game.board = longestChainBoard();
  if (findLoop(game) != 0) {
    state.SkipWithError("the chain board holds a loop");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(findLoop(game));
}
BENCHMARK(BM_FindLoopWorstCase);

void BM_FindLoopMidGame(benchmark::State& state) {
  const auto session = midGameSession();
  Game& game = session->game;
  for (auto _ : state)
    benchmark::DoNotOptimize(findLoop(game));
}
BENCHMARK(BM_FindLoopMidGame);

}  // namespace
}  // namespace velmora::bench
