// One game session: the rules' state, its picture and score table, and the program's commands.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "game/game.h"
#include "render/picture.h"
#include "scores/high_scores.h"
#include "session/kept_game.h"
#include "session/session_update.h"

namespace velmora {

// Every front end drives the game through one of these: it turns its own events into
// these calls and shows what each hands back. The menu's commands, their check marks and
// the status rule are carried out here, once, for every front end.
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
  SessionUpdate press(std::uint8_t button, std::int16_t x, std::int16_t y);
  // Menu command `id` (1..9), all of it: its check marks (a level's old mark first, then
  // the new one's; Statistic's mark alone decides between opening and closing the window),
  // its work on the game (Restart and the levels end the game under way through the
  // top-ten step; Colors redraws the board) and the status rule. About, Help, Ten top,
  // Statistic and Exit come back as requests. Other ids do nothing.
  SessionUpdate command(std::uint16_t id);
  // The front end repainted its view on its own (shown again, after a dialog, exposed):
  // the full status line shows from then on.
  SessionUpdate viewRepainted();
  // Puts a kept game in place of the one under way and draws its board whole in the kept
  // colours, the selected tile included; the level's marks and the Colors mark follow it.
  // Nothing is offered to the table.
  SessionUpdate resume(const KeptGame& kept);

  // Whether the updates carry the screen reader's words (`announcement`). On unless the front
  // end turns it off: one that knows nobody listens spares the words' making.
  void setAnnouncing(bool on) { announcing_ = on; }
  bool announcing() const { return announcing_; }

  bool colorsOn() const { return picture_.lineColour == LineColourOn; }
  const CheckMarks& marks() const { return marks_; }

  // The status text to show now: after Colors the short form, until the next press,
  // repaint or command that shows the full line again.
  const std::string& statusText() const;
  // The status line: score and level; the short form has the score only.
  const std::string& statusLine() const;
  const std::string& shortStatusText() const;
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
  // The session's own operations, reached through command() only.
  void restart();
  void chooseLevel(std::int16_t level);
  void toggleColors();
  // Flips the mark of command `id`.
  void toggleMark(std::uint16_t id);
  SessionUpdate finish(Repaint repaint, FrontEndRequest request);

  Picture picture_;
  HighScores highScores_;
  Game game_;
  CheckMarks marks_;
  // After Colors the status shows the score only, until a press, repaint or command.
  bool shortStatus_ = false;
  bool announcing_ = true;
  // What the last update handed back; nothing before the first.
  std::optional<std::string> reportedStatus_;
  std::optional<CheckMarks> reportedMarks_;
  std::optional<KindCounts> reportedCounts_;
  // Each status text as last formatted, with the score (and level) it was formatted from:
  // every press asks for the text, and most change neither.
  struct FormattedText {
    std::int16_t score = 0;
    std::int16_t level = 0;
    bool valid = false;
    std::string text;
  };
  mutable FormattedText line_;
  mutable FormattedText short_;
};

}  // namespace velmora
