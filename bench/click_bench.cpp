// The player's press on a mid-game board: a turn and a move, drawing and dealing included.
#include <benchmark/benchmark.h>

#include <optional>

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

// The same press again and again, each from the same rules' state.
void measurePress(benchmark::State& state, FixedClockSession& session, std::uint8_t button,
                  Press at, const RulesState& before) {
  Game& game = session.game;
  for (auto _ : state) {
    session.core.press(button, at.x, at.y);
    benchmark::DoNotOptimize(game.board);
    game.rules() = before;
  }
  state.counters["tiles"] = tileCount(before.board);
}

// The first cell, column by column, that `wanted` takes and where a press of `button`
// on the cell's centre is an ordinary one.
template <typename Wanted>
std::optional<Press> firstOrdinaryPress(Game& game, const RulesState& before, std::uint8_t button,
                                        Wanted wanted) {
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      if (!wanted(before.board[column][row])) continue;
      const Press press = centreOf(column, row);
      if (isOrdinary(game, before, button, press)) return press;
    }
  }
  return std::nullopt;
}

void BM_ClickTurn(benchmark::State& state) {
  const auto session = midGameSession();
  const RulesState before = session->game.rules();
  const std::optional<Press> press = firstOrdinaryPress(
      session->game, before, 1, [](const Cell& cell) { return cell.state != CellEmpty; });
  if (!press) {
    state.SkipWithError("no turn on the board goes without a loop");
    return;
  }
  measurePress(state, *session, 1, *press, before);
}
BENCHMARK(BM_ClickTurn);

void BM_ClickMove(benchmark::State& state) {
  const auto session = midGameSession();
  RulesState before = session->game.rules();
  // Select the first tile, then measure the press that moves it to an empty cell.
  for (int c = 0; c < BoardColumns && before.selection.flag == 0; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      if (before.board[c][r].state != CellEmpty) {
        before.selection = {1, static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)};
        break;
      }
    }
  }
  const std::optional<Press> target = firstOrdinaryPress(
      session->game, before, 0, [](const Cell& cell) { return cell.state == CellEmpty; });
  if (!target) {
    state.SkipWithError("no move on the board goes without a loop");
    return;
  }
  measurePress(state, *session, 0, *target, before);
}
BENCHMARK(BM_ClickMove);

}  // namespace
}  // namespace velmora::bench
