// Drawing into the picture: one cell of each look, and the whole board as Colors does.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_boards.h"
#include "render/cells.h"

namespace velmora::bench {
namespace {

void BM_DrawCell(benchmark::State& state, Cell cell) {
  const auto owned = sessionOnHeap();
  FixedClockSession& session = *owned;
  const PixelPosition at = cellToPixel(4, 4);
  for (auto _ : state) {
    drawCell(session.picture, at.x, at.y, cell);
    benchmark::DoNotOptimize(session.picture.image);
  }
}
BENCHMARK_CAPTURE(BM_DrawCell, Empty, TileCatalogue[0]);
// Kind 1 has the longest line: five points, four segments.
BENCHMARK_CAPTURE(BM_DrawCell, Tile, TileCatalogue[1]);
BENCHMARK_CAPTURE(BM_DrawCell, Selected, Cell{CellSelected, 5, {2, 6, 10, 9, 13}});

void BM_RedrawBoard(benchmark::State& state) {
  const auto owned = sessionOnHeap();
  FixedClockSession& session = *owned;
  const Board board = longestChainBoard();
  for (auto _ : state) {
    redrawBoard(session.picture, board);
    benchmark::DoNotOptimize(session.picture.image);
  }
}
BENCHMARK(BM_RedrawBoard);

}  // namespace
}  // namespace velmora::bench
