// One game session: the rules' state, its picture and score table, and the program's commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "game/game.h"
#include "render/picture.h"
#include "scores/high_scores.h"

namespace velmora {

// Every front end drives the game through one of these: it turns its own events into
// these calls and shows the picture, the status text and the counts it is given.
class Session {
 public:
  Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The start-up chain, in its order: load the table from `scoresFile` (empty: a fresh
  // table kept in memory), make the picture, start a game, build the palette. It draws
  // into the picture only.
  void start(const std::filesystem::path& scoresFile);

  // A button press (0 left, 1 right) at picture pixel (x, y).
  void press(std::uint8_t button, std::int16_t x, std::int16_t y);
  // Puts a kept game in place of the one under way and draws its board whole, the
  // selected tile included. Nothing is offered to the table.
  void resume(const RulesState& rules);
  // Ends the game under way, offering its score to the table, and deals a new one.
  void restart();
  // Sets the level, then restarts: the abandoned score meets the new level's table.
  void chooseLevel(std::int16_t level);
  // Switches the tile lines between red and black and redraws the board.
  void toggleColors();
  bool colorsOn() const { return picture_.lineColour == LineColourOn; }

  // The status line: score and level; the short form has the score only.
  std::string statusLine() const;
  std::string shortStatusText() const;
  // The tiles of each kind (1..8) dealt in the game under way.
  const KindCounts& statisticsCounts() const { return game_.kindCounts; }

  // The part of the picture drawn since the last call of takeDirtyRegion.
  const PictureRegion& dirtyRegion() const { return picture_.dirty; }
  PictureRegion takeDirtyRegion();

  // The millisecond clock that seeds each new game; the real clock by default.
  void setClock(MillisecondClock clock) { game_.clock = std::move(clock); }
  // The name-entry and top-ten step of a new game; none asks nothing and shows nothing.
  void setDialogs(TopTenDialogs* dialogs) { game_.dialogs = dialogs; }

  Game& game() { return game_; }
  const Game& game() const { return game_; }
  Picture& picture() { return picture_; }
  const Picture& picture() const { return picture_; }
  HighScores& highScores() { return highScores_; }
  const HighScores& highScores() const { return highScores_; }

 private:
  Picture picture_;
  HighScores highScores_;
  Game game_;
};

}  // namespace velmora
