// The name-entry and top-ten dialogs as a new game runs them.
#include "shell/top_ten_seam.h"

#include <utility>

#include "shell/dialogs.h"

namespace velmora {

WindowTopTenDialogs::WindowTopTenDialogs(QWidget& owner, Game& game,
                                         std::function<void()> showMarks,
                                         std::function<void()> repaint,
                                         std::function<std::string()> toldWithTheName)
    : owner_(owner),
      game_(game),
      showMarks_(std::move(showMarks)),
      repaint_(std::move(repaint)),
      toldWithTheName_(std::move(toldWithTheName)),
      saveFailure_(owner, game.highScores) {}

void WindowTopTenDialogs::askPlayerName() {
  const std::string toldFirst = toldWithTheName_ ? toldWithTheName_() : std::string();
  if (showMarks_) showMarks_();
  runNameEntryDialog(&owner_, game_.highScores, toldFirst);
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
