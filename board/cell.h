// The board's data: one cell record, the tile catalogue, anchor points and quarter turns.
#pragma once

#include <array>
#include <cstdint>

namespace velmora {

// A cell record is seven signed 16-bit fields; catalogue entries use the same record.
enum CellState : std::int16_t { CellEmpty = 0, CellTile = 1, CellSelected = 2 };

struct Cell {
  std::int16_t state = 0;
  std::int16_t pointCount = 0;
  std::array<std::int16_t, 5> points{};

  friend bool operator==(const Cell&, const Cell&) = default;
};

inline constexpr int BoardColumns = 10;
inline constexpr int BoardRows = 9;
inline constexpr int CellSize = 31;
inline constexpr int BoardOrigin = 5;

// Addressed as board[column][row]; every walk takes columns in the outer loop.
using Board = std::array<std::array<Cell, BoardRows>, BoardColumns>;

using TileKind = std::int16_t;     // 1..8; 0 is the empty template
using AnchorPoint = std::int16_t;  // 0..15 on a 4 x 4 grid, row by row

struct PixelOffset {
  std::int16_t x;
  std::int16_t y;
};

inline constexpr std::array<Cell, 9> TileCatalogue{{
    {0, 0, {0, 0, 0, 0, 0}},
    {1, 5, {2, 6, 10, 9, 13}},
    {1, 3, {14, 10, 11, 0, 0}},
    {1, 4, {4, 5, 6, 7, 0}},
    {1, 5, {5, 6, 10, 9, 5}},
    {1, 5, {1, 5, 9, 10, 11}},
    {1, 5, {1, 5, 9, 10, 14}},
    {1, 4, {1, 5, 6, 7, 0}},
    {1, 4, {2, 6, 5, 4, 0}},
}};

inline constexpr std::array<PixelOffset, 16> AnchorOffsets{{
    {0, 0},
    {8, 0},
    {22, 0},
    {30, 0},  //
    {0, 8},
    {8, 8},
    {22, 8},
    {30, 8},  //
    {0, 22},
    {8, 22},
    {22, 22},
    {30, 22},  //
    {0, 30},
    {8, 30},
    {22, 30},
    {30, 30},  //
}};

// Entry p is the point that p becomes after one quarter turn (counter-clockwise on screen).
inline constexpr std::array<std::int16_t, 16> QuarterTurn{12, 8,  4, 0, 13, 9,  5, 1,
                                                          14, 10, 6, 2, 15, 11, 7, 3};

struct CellPosition {
  std::int16_t column;
  std::int16_t row;
};

struct PixelPosition {
  std::int16_t x;
  std::int16_t y;
};

PixelPosition cellToPixel(std::int16_t column, std::int16_t row);
// Not range-checked: the caller decides what lies on the board.
CellPosition pixelToCell(std::int16_t x, std::int16_t y);
bool isOnBoard(CellPosition cell);
// One quarter turn of the first pointCount points, in place; returns pointCount.
std::int16_t turnTile(Cell& cell);

}  // namespace velmora
