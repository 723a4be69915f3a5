// The rules' state of one game session and the operations that play it.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/level.h"
#include "board/cell.h"
#include "game/press_record.h"
#include "game/random.h"

namespace velmora {

class Picture;
class HighScores;

struct Selection {
  std::int16_t flag = 0;
  std::int16_t column = 0;
  std::int16_t row = 0;
  friend bool operator==(const Selection&, const Selection&) = default;
};

using KindCounts = std::array<std::int16_t, 9>;
using LoopMarks = std::array<std::array<std::uint8_t, BoardRows>, BoardColumns>;

// What newGame runs when a finished game's score reaches the top ten. The program
// shows dialogs; without one, asking leaves the player name as it is.
class TopTenDialogs {
 public:
  virtual ~TopTenDialogs() = default;
  virtual void askPlayerName() = 0;
  virtual void showTopTen() = 0;
};

// The millisecond part (0..999) of the time of day; replaced by tests and the replay tool.
using MillisecondClock = std::function<std::uint16_t()>;
std::uint16_t realClockMillisecond();

// The rules' state: everything a replay reproduces, a plain value that can be copied,
// saved and restored. Scores and counters are 16-bit on purpose: a score wraps at 32767.
struct RulesState {
  Board board{};
  std::int16_t score = 0;
  std::int16_t level = LevelBeginner;
  Selection selection{};
  KindCounts kindCounts{};
  LoopMarks loopMarks{};
  std::int16_t spawnTurns = 0;
  RandomGenerator random{};

  friend bool operator==(const RulesState&, const RulesState&) = default;
};

// The rules' state with what it is drawn into, saved through and seeded from.
struct Game : RulesState {
  Game(Picture& picture, HighScores& highScores) : picture(picture), highScores(highScores) {}

  RulesState& rules() { return *this; }
  const RulesState& rules() const { return *this; }

  Picture& picture;
  HighScores& highScores;
  TopTenDialogs* dialogs = nullptr;
  MillisecondClock clock = realClockMillisecond;
};

// Dealing.
TileKind chooseKind(Game& game);
// 1 when a tile was dealt (onto *dealtAt when given), 0 when the board had no free cell.
int dealTile(Game& game, CellPosition* dealtAt = nullptr);

// Loops.
int findLoop(Game& game);
void removeLoop(Game& game);

// The player's press: button 0 left, 1 right, at client pixel (x, y); returns what it did.
PressRecord handleClick(Game& game, std::uint8_t button, std::int16_t x, std::int16_t y);

// The tiles a new game deals before the first press.
inline constexpr int OpeningDeals = 6;
void newGame(Game& game);

bool boardHasFreeCell(const Board& board);

}  // namespace velmora
