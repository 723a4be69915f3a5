// Building the benchmarks' boards: a played mid-game and the worst case of the loop search.
#include "bench_boards.h"

#include <array>
#include <optional>
#include <stdexcept>
#include <vector>

#include "board/edge_links.h"
#include "render/cells.h"

namespace velmora::bench {

namespace {

struct Place {
  int column;
  int row;
};

// Row 0 left to right, row 1 right to left, and so on.
std::vector<Place> serpentine() {
  std::vector<Place> order;
  for (int row = 0; row < BoardRows; ++row) {
    for (int i = 0; i < BoardColumns; ++i) {
      order.push_back({row % 2 == 0 ? i : BoardColumns - 1 - i, row});
    }
  }
  return order;
}

std::vector<Cell> orientedTiles() {
  std::vector<Cell> tiles;
  for (int kind = 1; kind < static_cast<int>(TileCatalogue.size()); ++kind) {
    Cell tile = TileCatalogue[kind];
    for (int turn = 0; turn < 4; ++turn) {
      tiles.push_back(tile);
      turnTile(tile);
    }
  }
  return tiles;
}

AnchorPoint firstEnd(const Cell& cell) {
  return cell.points[0];
}
AnchorPoint lastEnd(const Cell& cell) {
  return cell.points[cell.pointCount - 1];
}

// Does `end` of the cell at `from` lead into `to`, arriving at `arrival`?
bool leadsTo(AnchorPoint end, Place from, Place to, AnchorPoint& arrival) {
  const std::optional<EdgeLink> link = edgeLink(end);
  if (!link) return false;
  arrival = link->entry;
  return from.column + link->dColumn == to.column && from.row + link->dRow == to.row;
}

bool leavesBoard(AnchorPoint end, Place from) {
  const std::optional<EdgeLink> link = edgeLink(end);
  if (!link) return true;
  const int column = from.column + link->dColumn;
  const int row = from.row + link->dRow;
  return column < 0 || column >= BoardColumns || row < 0 || row >= BoardRows;
}

// Each cell's first end faces the cell before it and its last end the cell after it.
bool extendChain(const std::vector<Place>& order, const std::vector<Cell>& tiles, std::size_t index,
                 AnchorPoint arrival, Board& board) {
  if (index == order.size()) return true;
  const Place here = order[index];
  for (const Cell& tile : tiles) {
    if (index == 0 ? !leavesBoard(firstEnd(tile), here) : firstEnd(tile) != arrival) continue;
    AnchorPoint next = 0;
    if (index + 1 < order.size()) {
      if (!leadsTo(lastEnd(tile), here, order[index + 1], next)) continue;
    } else if (!leavesBoard(lastEnd(tile), here)) {
      continue;
    }
    board[here.column][here.row] = tile;
    if (extendChain(order, tiles, index + 1, next, board)) return true;
  }
  return false;
}

}  // namespace

FixedClockSession::FixedClockSession() {
  core.setClock([] { return std::uint16_t{1}; });
  core.start({});
}

std::unique_ptr<FixedClockSession> sessionOnHeap() {
  return std::make_unique<FixedClockSession>();
}

std::unique_ptr<FixedClockSession> midGameSession() {
  auto session = sessionOnHeap();
  playToMidGame(session->game);
  return session;
}

int tileCount(const Board& board) {
  int tiles = 0;
  for (const auto& column : board) {
    for (const Cell& cell : column)
      tiles += cell.state != CellEmpty;
  }
  return tiles;
}

void playToMidGame(Game& game) {
  // Each move deals one tile on Beginner: take the last tile in scan order to the first
  // free cell, which spreads the tiles without aiming at loops.
  for (int press = 0; press < 200 && tileCount(game.board) < 45; ++press) {
    PixelPosition tile{};
    PixelPosition free{};
    bool haveFree = false;
    for (std::int16_t column = 0; column < BoardColumns; ++column) {
      for (std::int16_t row = 0; row < BoardRows; ++row) {
        const PixelPosition at = cellToPixel(column, row);
        if (game.board[column][row].state != CellEmpty) {
          tile = at;
        } else if (!haveFree) {
          free = at;
          haveFree = true;
        }
      }
    }
    handleClick(game, 0, static_cast<std::int16_t>(tile.x + 15),
                static_cast<std::int16_t>(tile.y + 15));
    handleClick(game, 0, static_cast<std::int16_t>(free.x + 15),
                static_cast<std::int16_t>(free.y + 15));
  }
}

Board longestChainBoard() {
  Board board{};
  if (!extendChain(serpentine(), orientedTiles(), 0, 0, board)) {
    throw std::logic_error("no chain of catalogue tiles fills the board");
  }
  return board;
}

}  // namespace velmora::bench
