// Start-up and the script's actions, carried out in the order the program carries them out.
#include "tools/replay_session.h"

#include "render/cells.h"

namespace velmora {

ReplaySession::ReplaySession(const std::filesystem::path& scoresFile,
                             std::uint16_t clockMillisecond)
    : clockMillisecond_(clockMillisecond) {
  // newGame reads the clock exactly once, while Score still holds the points of the game
  // it ends, so the clock is where every finished game is seen, including the ones that
  // end inside a click because the board filled up.
  game_.clock = [this] {
    if (started_) finishedGames_.push_back(game_.score);
    return clockMillisecond_;
  };
  game_.dialogs = &dialogs_;
  loadHighScores(highScores_, scoresFile);
  createImage(picture_, ImageWidth, ImageHeight);
  newGame(game_);
  buildPalette(picture_);
  started_ = true;
}

void ReplaySession::play(const ScriptAction& action) {
  switch (action.kind) {
    case ScriptAction::Kind::Press:
      handleClick(game_, action.button, action.x, action.y);
      break;
    case ScriptAction::Kind::Clock:
      clockMillisecond_ = action.clock;
      break;
    case ScriptAction::Kind::Name:
      dialogs_.typedName = action.name;
      break;
    case ScriptAction::Kind::Restart:
      newGame(game_);
      break;
    // The level is set before the new game, so the abandoned score meets the new level's table.
    case ScriptAction::Kind::Beginner:
      game_.level = LevelBeginner;
      newGame(game_);
      break;
    case ScriptAction::Kind::Expert:
      game_.level = LevelExpert;
      newGame(game_);
      break;
    case ScriptAction::Kind::Colors:
      picture_.lineColour = picture_.lineColour == 50 ? 0 : 50;
      redrawBoard(picture_, game_.board);
      break;
  }
}

void ReplaySession::play(const std::vector<ScriptAction>& actions) {
  for (const ScriptAction& action : actions)
    play(action);
}

}  // namespace velmora
