// The program's side of the top-ten step of a new game: the name entry and the top ten.
#pragma once

#include <functional>
#include <string>

#include "game/game.h"
#include "shell/save_failure_notice.h"

class QWidget;

namespace velmora {

class WindowTopTenDialogs final : public TopTenDialogs {
 public:
  // `showMarks` runs before each dialog, so the menu shows the new game's marks while it is
  // open; `repaint` runs after each dialog, as the window's whole client is repainted then;
  // `toldWithTheName` gives the words a screen reader hears with the name-entry dialog,
  // before its greeting: the end of the game that the dialog follows, or nothing.
  WindowTopTenDialogs(QWidget& owner, Game& game, std::function<void()> showMarks,
                      std::function<void()> repaint,
                      std::function<std::string()> toldWithTheName = {});

  void askPlayerName() override;
  void showTopTen() override;

 private:
  QWidget& owner_;
  Game& game_;
  std::function<void()> showMarks_;
  std::function<void()> repaint_;
  std::function<std::string()> toldWithTheName_;
  SaveFailureNotice saveFailure_;
};

}  // namespace velmora
