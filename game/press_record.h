// What one press did, as the rules carried it out: the record a front end tells the player from.
#pragma once

#include <array>
#include <cstdint>

#include "board/cell.h"

namespace velmora {

// What the press did to the cell it landed on, or why it did nothing.
enum class PressAction : std::uint8_t {
  OffBoard,           // outside the board: nothing at all happened, no loop check either
  Selected,           // left on a tile, none selected before
  PutDown,            // left on the selected tile: the selection is dropped
  Moved,              // left on a free cell: the selected tile went there
  Turned,             // right on a tile: a quarter turn
  NoTileToSelect,     // left on a free cell, no tile selected
  CellTaken,          // left on another tile while one is selected
  NoTileToTurn,       // right on a free cell
  TurnWhileSelected,  // right on a tile while one is selected
  OtherButton,        // a button the rules do not use
};

struct PressRecord {
  PressAction action = PressAction::OffBoard;
  // The cell pressed; meaningless when off the board.
  CellPosition cell{};
  // CellTaken: where the selected tile is.
  CellPosition selected{};
  // Turned: the tile as the turn left it; empty when the loop it closed took it.
  Cell turned{};

  // The tiles the press earned, in the order dealt: one for a turn, one or two for a move.
  std::array<CellPosition, 2> dealt{};
  std::uint8_t dealtCount = 0;
  // A tile dealt by a turn can go again with the loop it closed.
  bool dealtTileWentWithLoop = false;

  bool loopRemoved = false;
  // 16-bit on purpose: the score wraps at 32767, and the points are the difference.
  std::uint16_t loopPoints = 0;
  std::int16_t scoreAfterLoop = 0;
  // The loop emptied the selected tile's cell, and the selection went with it.
  bool selectionWentWithLoop = false;

  // No free cell was left: the game ended with `finishedScore` and a new one started. The
  // tiles the new game dealt are not among `dealt`.
  bool boardFull = false;
  std::int16_t finishedScore = 0;
};

}  // namespace velmora
