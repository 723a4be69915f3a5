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
    if (box_ != nullptr)
      box_->setText(QStringLiteral("The high score has now been saved in %1.")
                        .arg(QString::fromStdString(highScores_.path.string())));
    return;
  }
  highScores_.saveError = reason;
  if (highScores_.lockBusy) return;
  retry_.stop();
  // Failed for another reason meanwhile: the player is told now, not at the next game.
  tell(reason);
}

void SaveFailureNotice::afterTopTen() {
  // A save left unfinished has nothing unsaved, and is told all the same.
  if (highScores_.saveError.empty()) return;
  tell(highScores_.saveError);
}

void SaveFailureNotice::tell(const std::string& reason) {
  if (told_) return;
  told_ = true;
  std::fprintf(stderr, "velmora: the high score was not saved: %s\n", reason.c_str());
  const QString later =
      highScores_.unsaved.empty()
          ? QStringLiteral("The new table is in the file, and the next save finishes it.")
      : highScores_.lockBusy
          ? QStringLiteral(
                "It stays in this game's table, and saving it is tried again until the lock "
                "is free. Should the game end first, it is kept in your own data directory "
                "and saved at the next start.")
          : QStringLiteral(
                "It stays in this game's table, and the next save tries again. Should the "
                "game end first, it is kept in your own data directory and saved at the "
                "next start.");
  const QString text = QStringLiteral("The high score was not saved:\n%1\n\n%2")
                           .arg(QString::fromStdString(reason), later);
  QMessageBox box(QMessageBox::Warning, QStringLiteral("VELMORA"), text, QMessageBox::Ok, &owner_);
  box_ = &box;
  box.exec();
}

}  // namespace velmora
