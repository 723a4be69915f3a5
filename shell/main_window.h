// The main window: the game's start-up, its client, its menu commands and the statistics window.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>

#include "session/session.h"
#include "shell/statistics_window.h"
#include "shell/top_ten_seam.h"

namespace velmora {

class Announcer;
class BoardView;
class CommandMenu;
class ReaderPresence;
class StatusLineText;

struct MainWindowOptions {
  // The data file; empty keeps the table in memory only.
  std::filesystem::path scoresFile;
  MillisecondClock clock = realClockMillisecond;
};

class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  explicit MainWindow(MainWindowOptions options);
  ~MainWindow() override;

  // Hands menu command `id` to the session and shows what it reports; ids outside 1..9
  // do nothing.
  void dispatchCommand(std::uint16_t id);
  // The picture with the session's status text; refreshes an open statistics window.
  void showStatus();

  // Where a press reads the cursor, in global logical pixels; QCursor::pos by default.
  void setCursorReader(std::function<QPoint()> reader);

  Session& session() { return session_; }
  Game& game() { return session_.game(); }
  const Picture& picture() const { return session_.picture(); }
  HighScores& highScores() { return session_.highScores(); }
  BoardView& view() const { return *view_; }
  CommandMenu& menu() const { return *menu_; }
  // What a screen reader was last told, and the status line as it reads it.
  const Announcer& announcer() const { return *announcer_; }
  const StatusLineText& statusLineText() const { return *statusLineText_; }
  // Null while no statistics window exists, also after its own close box destroyed it.
  StatisticsWindow* statisticsWindow() const { return statistics_.data(); }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void handlePress(std::uint8_t button, QPointF pressLocal, QPointF pressGlobal);
  // The one way a press reaches the game, from the mouse and from the keyboard alike.
  void pressPicturePixel(std::uint8_t button, std::int16_t x, std::int16_t y);
  // Shows what an event changed: the menu's marks, the picture and status, and whatever
  // the session asks the window to show.
  void showUpdate(const SessionUpdate& update);
  // The end of a game a press filled the board of, told with the name-entry dialog of the
  // new game (and then left out of the press's words); "" when there is nothing to tell.
  std::string gameOverToldWithTheName();
  // The statistics window while the mark is on and the window is there, else null.
  StatisticsWindow* markedStatistics() const;
  void refreshStatisticsLater();

  Session session_;
  MainWindowOptions options_;
  WindowTopTenDialogs topTen_;
  BoardView* view_ = nullptr;
  CommandMenu* menu_ = nullptr;
  Announcer* announcer_ = nullptr;
  StatusLineText* statusLineText_ = nullptr;
  QPointer<StatisticsWindow> statistics_;
  std::function<QPoint()> cursorReader_;
  bool shownOnce_ = false;
  // The session's words are made while an assistive technology listens, and only then.
  std::unique_ptr<ReaderPresence> readerPresence_;
  // While a press is under way; and whether the end of its game was told already.
  bool pressing_ = false;
  bool toldGameOver_ = false;
};

}  // namespace velmora
