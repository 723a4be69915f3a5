// The name-entry and top-ten dialogs as a new game runs them.
#include "shell/top_ten_seam.h"

#include <utility>

#include "shell/dialogs.h"

namespace velmora {

WindowTopTenDialogs::WindowTopTenDialogs(QWidget& owner, Game& game,
                                         std::function<void()> showMarks,
                                         std::function<void()> repaint,
                                         std::function<void()> beforeDialogs)
    : owner_(owner),
      game_(game),
      showMarks_(std::move(showMarks)),
      repaint_(std::move(repaint)),
      beforeDialogs_(std::move(beforeDialogs)),
      saveFailure_(owner, game.highScores) {}

void WindowTopTenDialogs::askPlayerName() {
  if (beforeDialogs_) beforeDialogs_();
  if (showMarks_) showMarks_();
  runNameEntryDialog(&owner_, game_.highScores);
  if (repaint_) repaint_();
}

// The entry was inserted and its save tried just before this.
void WindowTopTenDialogs::showTopTen() {
  saveFailure_.afterSave();
  if (showMarks_) showMarks_();
  runTopTenDialog(&owner_, game_.highScores, game_.level);
  if (repaint_) repaint_();
  saveFailure_.afterTopTen();
  if (repaint_) repaint_();
}

}  // namespace velmora
