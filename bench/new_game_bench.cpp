// Starting a new game over a mid-game board: 90 cells cleared and drawn, six tiles dealt.
#include <benchmark/benchmark.h>

#include "bench_boards.h"

namespace velmora::bench {
namespace {

void BM_NewGame(benchmark::State& state) {
  Session session;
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
