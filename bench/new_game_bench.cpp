// Starting a new game over a mid-game board: 90 cells cleared and drawn, six tiles dealt.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_boards.h"

namespace velmora::bench {
namespace {

void BM_NewGame(benchmark::State& state) {
  // On the heap: a picture this size on the stack measures where the stack happens to lie.
  const auto owned = std::make_unique<FixedClockSession>();
  FixedClockSession& session = *owned;
  Game& game = session.game;
  playToMidGame(game);
  const RulesState before = game.rules();
  for (auto _ : state) {
    newGame(game);
    benchmark::DoNotOptimize(game.board);
    game.rules() = before;
  }
}
BENCHMARK(BM_NewGame);

}  // namespace
}  // namespace velmora::bench
