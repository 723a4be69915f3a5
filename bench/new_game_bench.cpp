// Starting a new game over a mid-game board: 90 cells cleared and drawn, six tiles dealt.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_boards.h"

namespace velmora::bench {
namespace {

void BM_NewGame(benchmark::State& state) {
  const auto session = midGameSession();
  Game& game = session->game;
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
