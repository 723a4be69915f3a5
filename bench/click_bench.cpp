// The player's press on a mid-game board: a turn and a move, drawing and dealing included.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_boards.h"

namespace velmora::bench {
namespace {

struct Press {
  std::int16_t x;
  std::int16_t y;
};

Press centreOf(int column, int row) {
  const PixelPosition at =
      cellToPixel(static_cast<std::int16_t>(column), static_cast<std::int16_t>(row));
  return {static_cast<std::int16_t>(at.x + 15), static_cast<std::int16_t>(at.y + 15)};
}

// A press worth measuring leaves a loop and a full board alone: neither path would be
// the ordinary one.
bool isOrdinary(Game& game, const RulesState& before, std::uint8_t button, Press press) {
  game.rules() = before;
  handleClick(game, button, press.x, press.y);
  const bool ordinary =
      game.score == before.score && tileCount(game.board) > tileCount(before.board);
  game.rules() = before;
  return ordinary;
}

void BM_ClickTurn(benchmark::State& state) {
  // On the heap: a picture this size on the stack measures where the stack happens to lie.
  const auto owned = std::make_unique<FixedClockSession>();
  FixedClockSession& session = *owned;
  Game& game = session.game;
  playToMidGame(game);
  const RulesState before = game.rules();
  Press press{};
  bool found = false;
  for (int column = 0; column < BoardColumns && !found; ++column) {
    for (int row = 0; row < BoardRows && !found; ++row) {
      if (before.board[column][row].state == CellEmpty) continue;
      press = centreOf(column, row);
      found = isOrdinary(game, before, 1, press);
    }
  }
  if (!found) {
    state.SkipWithError("no turn on the board goes without a loop");
    return;
  }
  for (auto _ : state) {
    session.core.press(1, press.x, press.y);
    benchmark::DoNotOptimize(game.board);
    game.rules() = before;
  }
  state.counters["tiles"] = tileCount(before.board);
}
BENCHMARK(BM_ClickTurn);

void BM_ClickMove(benchmark::State& state) {
  // On the heap: a picture this size on the stack measures where the stack happens to lie.
  const auto owned = std::make_unique<FixedClockSession>();
  FixedClockSession& session = *owned;
  Game& game = session.game;
  playToMidGame(game);
  RulesState before = game.rules();
  Press target{};
  bool found = false;
  for (int column = 0; column < BoardColumns && !found; ++column) {
    for (int row = 0; row < BoardRows && !found; ++row) {
      if (before.board[column][row].state != CellEmpty) continue;
      // Select the first tile, then measure the press that moves it here.
      for (int c = 0; c < BoardColumns && before.selection.flag == 0; ++c) {
        for (int r = 0; r < BoardRows; ++r) {
          if (before.board[c][r].state != CellEmpty) {
            before.selection = {1, static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
            break;
          }
        }
      }
      target = centreOf(column, row);
      found = isOrdinary(game, before, 0, target);
    }
  }
  if (!found) {
    state.SkipWithError("no move on the board goes without a loop");
    return;
  }
  for (auto _ : state) {
    session.core.press(0, target.x, target.y);
    benchmark::DoNotOptimize(game.board);
    game.rules() = before;
  }
  state.counters["tiles"] = tileCount(before.board);
}
BENCHMARK(BM_ClickMove);

}  // namespace
}  // namespace velmora::bench
