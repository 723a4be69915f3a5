// Telling the player about a save that failed, and trying again while a lock is busy.
#include "shell/save_failure_notice.h"

#include <QMessageBox>
#include <QString>
#include <cstdio>

#include "scores/high_scores.h"

namespace velmora {

namespace {

// Often enough that a copy saving for a moment is soon out of the way.
constexpr int RetryMilliseconds = 500;

}  // namespace

SaveFailureNotice::SaveFailureNotice(QWidget& owner, HighScores& highScores)
    : owner_(owner), highScores_(highScores) {
  // The window's thread never waits for another copy: one try, then the timer.
  highScores_.lockPatienceMilliseconds = 0;
  retry_.setInterval(RetryMilliseconds);
  QObject::connect(&retry_, &QTimer::timeout, [this] { retry(); });
}

void SaveFailureNotice::afterSave() {
  if (highScores_.lockBusy && !highScores_.unsaved.empty()) retry_.start();
}

void SaveFailureNotice::retry() {
  std::string reason;
  if (highScores_.unsaved.empty() || saveHighScores(highScores_, &reason)) {
    highScores_.saveError.clear();
    retry_.stop();
    return;
  }
  highScores_.saveError = reason;
  if (highScores_.lockBusy) return;
  retry_.stop();
  // Failed for another reason meanwhile: the player is told now, not at the next game.
  tell(reason);
}

void SaveFailureNotice::afterTopTen() {
  if (highScores_.unsaved.empty() || highScores_.saveError.empty()) return;
  tell(highScores_.saveError);
}

void SaveFailureNotice::tell(const std::string& reason) {
  if (told_) return;
  told_ = true;
  std::fprintf(stderr, "velmora: the high score was not saved: %s\n", reason.c_str());
  const QString later = highScores_.lockBusy
                            ? QStringLiteral(
                                  "It stays in this game's table, and saving it is "
                                  "tried again until the other copy lets go.")
                            : QStringLiteral(
                                  "It stays in this game's table, and the next save "
                                  "tries again.");
  const QString text = QStringLiteral("The high score was not saved:\n%1\n\n%2")
                           .arg(QString::fromStdString(reason), later);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("VELMORA"), text, QMessageBox::Ok, &owner_);
  box.exec();
}

}  // namespace velmora
