// Start-up and the script's actions, carried out in the order the program carries them out.
#include "tools/replay_session.h"

namespace velmora {

ReplaySession::ReplaySession(const std::filesystem::path& scoresFile,
                             std::uint16_t clockMillisecond)
    : clockMillisecond_(clockMillisecond) {
  // newGame reads the clock exactly once, while Score still holds the points of the game
  // it ends, so the clock is where every finished game is seen, including the ones that
  // end inside a click because the board filled up.
  session_.setClock([this] {
    if (started_) finishedGames_.push_back(session_.game().score);
    return clockMillisecond_;
  });
  session_.setDialogs(&dialogs_);
  session_.start(scoresFile);
  started_ = true;
}

void ReplaySession::play(const ScriptAction& action) {
  switch (action.kind) {
    case ScriptAction::Kind::Press:
      session_.press(action.button, action.x, action.y);
      break;
    case ScriptAction::Kind::Clock:
      clockMillisecond_ = action.clock;
      break;
    case ScriptAction::Kind::Name:
      dialogs_.typedName = action.name;
      break;
    case ScriptAction::Kind::Command:
      session_.command(action.command);
      break;
  }
}

void ReplaySession::play(const std::vector<ScriptAction>& actions) {
  for (const ScriptAction& action : actions)
    play(action);
}

}  // namespace velmora
