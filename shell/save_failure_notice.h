// What the desktop does when a high score did not reach the scores file.
#pragma once

#include <QPointer>
#include <QTimer>
#include <string>

class QMessageBox;
class QWidget;

namespace velmora {

class HighScores;

// The table in memory keeps an entry that was not saved, and every later save carries it.
// After the top ten this tells the player, once per run, that the entry is not in the file,
// naming the file and the reason, in a small message over the window and on standard
// error. When only another copy's lock stood in the way (the window never waits for it),
// the save is tried again on a timer until it goes through or fails for another reason;
// should it go through while the message is still open, the message says so instead.
class SaveFailureNotice {
 public:
  SaveFailureNotice(QWidget& owner, HighScores& highScores);

  // Right after the save of a new entry, before the top ten is shown.
  void afterSave();
  // Once the top ten is closed.
  void afterTopTen();

 private:
  void retry();
  void tell(const std::string& reason);

  QWidget& owner_;
  HighScores& highScores_;
  QTimer retry_;
  bool told_ = false;
  QPointer<QMessageBox> box_;
};

}  // namespace velmora
