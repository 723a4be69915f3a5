// The program's side of the top-ten step of a new game: the name entry and the top ten.
#pragma once

#include <functional>

#include "game/game.h"
#include "shell/save_failure_notice.h"

class QWidget;

namespace velmora {

class WindowTopTenDialogs final : public TopTenDialogs {
 public:
  // `showMarks` runs before each dialog, so the menu shows the new game's marks while it is
  // open; `repaint` runs after each dialog, as the window's whole client is repainted then;
  // `beforeDialogs` runs before the first dialog of a game's end, which it may tell first.
  WindowTopTenDialogs(QWidget& owner, Game& game, std::function<void()> showMarks,
                      std::function<void()> repaint, std::function<void()> beforeDialogs = {});

  void askPlayerName() override;
  void showTopTen() override;

 private:
  QWidget& owner_;
  Game& game_;
  std::function<void()> showMarks_;
  std::function<void()> repaint_;
  std::function<void()> beforeDialogs_;
  SaveFailureNotice saveFailure_;
};

}  // namespace velmora
