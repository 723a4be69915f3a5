// One headless run of the game: the program's start-up, then script actions as the shell does them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "session/session.h"
#include "tools/script.h"

namespace velmora {

// The name-entry dialog without a display: it ends with the latest scripted name, or with
// its starting text when the script has named nobody yet. The top ten shows nothing.
class ScriptedDialogs : public TopTenDialogs {
 public:
  explicit ScriptedDialogs(HighScores& highScores) : highScores_(highScores) {}
  void askPlayerName() override { setPlayerName(highScores_, typedName); }
  void showTopTen() override {}

  std::string typedName = "Anonimus";

 private:
  HighScores& highScores_;
};

class ReplaySession {
 public:
  // Starts like the program: load the table, make the picture, new game, palette.
  ReplaySession(const std::filesystem::path& scoresFile, std::uint16_t clockMillisecond);
  ReplaySession(const ReplaySession&) = delete;
  ReplaySession& operator=(const ReplaySession&) = delete;

  void play(const ScriptAction& action);
  void play(const std::vector<ScriptAction>& actions);

  const Game& game() const { return session_.game(); }
  const Picture& picture() const { return session_.picture(); }
  const HighScores& highScores() const { return session_.highScores(); }
  HighScores& highScores() { return session_.highScores(); }
  // The final Score of every game that ended after start-up, in order.
  const std::vector<std::int16_t>& finishedGames() const { return finishedGames_; }

 private:
  Session session_;
  ScriptedDialogs dialogs_{session_.highScores()};
  std::uint16_t clockMillisecond_ = 0;
  bool started_ = false;
  std::vector<std::int16_t> finishedGames_;
};

}  // namespace velmora
