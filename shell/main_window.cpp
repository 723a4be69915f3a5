// The main window: start-up chain, presses, the command table and the statistics window.
#include "shell/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QLayout>
#include <QMenuBar>
#include <QShowEvent>
#include <algorithm>
#include <cmath>
#include <utility>

#include "session/commands.h"
#include "session/press_words.h"
#include "shell/announcer.h"
#include "shell/app_icon.h"
#include "shell/board_view.h"
#include "shell/command_menu.h"
#include "shell/device_pixels.h"
#include "shell/dialogs.h"
#include "shell/reader_presence.h"
#include "shell/reading_lines.h"
#include "shell/statistics_window.h"
#include "shell/status_line_text.h"
#include "shell/window_focus.h"
#include "shell/window_frame.h"
#include "ui/placements.h"

namespace velmora {

namespace {

constexpr QPoint MainWindowFrameAt{MainWindowAt.x, MainWindowAt.y};
constexpr QPoint StatisticsFrameAt{StatisticsWindowAt.x, StatisticsWindowAt.y};

// The picture pixel shown under a press, on one axis. `logical` is the press in the
// client's logical pixels, `origin` the client's place in its window and `ratio` the
// device-pixel ratio. The press lies on one device pixel, and the paint gave that pixel the
// picture pixel shownPicturePixel names. A floor of the logical position alone would take
// the pixel under the device pixel's left edge, one off at some cell borders at 1.25. At
// whole ratios both are the floor of the logical position.
std::int16_t picturePixel(double logical, int origin, double ratio) {
  // The small allowance keeps a device position that came back as 56.9999999 on 57.
  const double device = std::floor((logical + origin) * ratio + 1e-6);
  const double clamped = std::clamp(device, -1e9, 1e9);
  const int pixel = shownPicturePixel(static_cast<int>(clamped), origin * ratio, ratio);
  return static_cast<std::int16_t>(std::clamp(pixel, -32768, 32767));
}

}  // namespace

MainWindow::MainWindow(MainWindowOptions options)
    : options_(std::move(options)),
      // The session set the new level's marks before the game whose dialogs these are.
      topTen_(
          *this, session_.game(), [this] { menu_->showMarks(session_.marks()); },
          [this] { view_->update(); }, [this] { return gameOverToldWithTheName(); }),
      cursorReader_([] { return QCursor::pos(); }) {
  session_.setClock(options_.clock);
  session_.setDialogs(&topTen_);
  readerPresence_ = std::make_unique<ReaderPresence>(
      [this](bool listening) { session_.setAnnouncing(listening); });

  installReadingLines();
  setWindowTitle(QStringLiteral("VELMORA"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setWindowIcon(programIcon());
  setContextMenuPolicy(Qt::NoContextMenu);

  session_.start(options_.scoresFile);

  menu_ = new CommandMenu(*menuBar());
  menu_->showMarks(session_.marks());
  view_ = new BoardView(session_, this);
  view_->takePalette();
  setCentralWidget(view_);
  // For assistive technology only: neither has a size nor paints.
  statusLineText_ = new StatusLineText(this);
  announcer_ = new Announcer(this);
  // The client is the picture's 320 x 320 under the menu bar, and the window keeps that.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  requestDecorations(*this, WindowDecorations::MainWindow);
  placeFrameAt(*this, MainWindowFrameAt);

  connect(menu_, &CommandMenu::commandChosen, this, &MainWindow::dispatchCommand);
  connect(view_, &BoardView::pressed, this, &MainWindow::handlePress);
  connect(view_, &BoardView::keyPressed, this, &MainWindow::pressPicturePixel);
  menu_->passKeysWhileLit(*view_);
  connect(view_, &BoardView::statusTextShown, statusLineText_, &StatusLineText::setText);
  view_->setFocus();
  connect(view_, &BoardView::windowPainted, this, &MainWindow::refreshStatisticsLater);
}

MainWindow::~MainWindow() = default;

void MainWindow::setCursorReader(std::function<QPoint()> reader) {
  cursorReader_ = std::move(reader);
}

void MainWindow::handlePress(std::uint8_t button, QPointF pressLocal, QPointF pressGlobal) {
  // The click goes where the cursor is now. Qt reads the cursor in whole logical
  // pixels, rounded, and at fractional scale factors the window's own place on the screen
  // is rounded too, so a cursor that has not moved can read up to a pixel away from the
  // press. Within that, the press's own fractional position is the same point, unrounded.
  const QPoint cursor = cursorReader_();
  const bool unmoved =
      std::abs(pressGlobal.x() - cursor.x()) < 1.0 && std::abs(pressGlobal.y() - cursor.y()) < 1.0;
  const QPointF local = unmoved ? pressLocal : view_->mapFromGlobal(QPointF(cursor));
  // Read now: the window may have moved to a screen of another ratio since the last paint.
  const double ratio = view_->devicePixelRatioF();
  const QPoint origin = view_->mapTo(view_->window(), QPoint(0, 0));
  pressPicturePixel(button, picturePixel(local.x(), origin.x(), ratio),
                    picturePixel(local.y(), origin.y(), ratio));
}

void MainWindow::pressPicturePixel(std::uint8_t button, std::int16_t x, std::int16_t y) {
  pressing_ = true;
  toldGameOver_ = false;
  const std::int16_t score = session_.game().score;
  SessionUpdate update = session_.press(button, x, y);
  pressing_ = false;
  if (toldGameOver_) update.announcement = withoutGameOver(update.announcement, score);
  showUpdate(update);
}

std::string MainWindow::gameOverToldWithTheName() {
  // A new game that a command starts is told after its dialogs, as the command's words.
  if (!pressing_ || toldGameOver_ || !session_.announcing()) return {};
  toldGameOver_ = true;
  return describeGameOver(session_.game().score);
}

void MainWindow::showStatus() {
  view_->presentStatus();
  // The statistics window is refreshed when what it shows is out of date.
  StatisticsWindow* statistics = markedStatistics();
  if (statistics != nullptr && !statistics->showsCurrentCounts()) statistics->repaint();
}

StatisticsWindow* MainWindow::markedStatistics() const {
  // The mark alone decides; a window its close box destroyed is gone from the pointer,
  // and one that is closed but not yet deleted is no longer visible.
  if (!session_.marks().statistic || statistics_ == nullptr || !statistics_->isVisible())
    return nullptr;
  return statistics_.data();
}

void MainWindow::refreshStatisticsLater() {
  // The client's own paint refreshes the statistics window too. Painting another window
  // from inside a paint is asking for trouble, so it is queued: it follows at once.
  StatisticsWindow* statistics = markedStatistics();
  if (statistics != nullptr && !statistics->showsCurrentCounts()) statistics->update();
}

void MainWindow::dispatchCommand(std::uint16_t id) {
  showUpdate(session_.command(id));
}

void MainWindow::showUpdate(const SessionUpdate& update) {
  // Every mark as it stands: a paint inside a dialog the command ran may have taken the
  // update that saw them change.
  menu_->showMarks(update.marks);
  switch (update.repaint) {
    case Repaint::Nothing:
      break;
    case Repaint::View:
      view_->presentStatus();
      break;
    case Repaint::ViewAndStatistics:
      showStatus();
      break;
  }
  switch (update.request) {
    case FrontEndRequest::None:
      break;
    case FrontEndRequest::ShowAbout:
      runInfoDialog(this, InfoDialog::About);
      view_->update();
      break;
    case FrontEndRequest::ShowHelp:
      runInfoDialog(this, InfoDialog::Help);
      view_->update();
      break;
    case FrontEndRequest::ShowTopTen:
      runTopTenDialog(this, session_.highScores(), session_.game().level);
      view_->update();
      break;
    case FrontEndRequest::OpenStatistics:
      statistics_ =
          new StatisticsWindow(session_, this, StatisticsFrameAt, QStringLiteral("Statistic"));
      statistics_->show();
      statistics_->repaint();
      break;
    case FrontEndRequest::CloseStatistics:
      // A window already closed by its close box is not there to destroy.
      delete statistics_.data();
      break;
    case FrontEndRequest::Exit:
      // Ends the event loop at once; nothing is asked, saved or closed first.
      QCoreApplication::exit(0);
      break;
  }
  announcer_->announce(QString::fromStdString(update.announcement));
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // The keyboard comes here at start. A window manager would give it; without one nobody
  // does, and keys would be lost until a click.
  if (!event->spontaneous() && !shownOnce_) {
    shownOnce_ = true;
    takeKeyboard(*this);
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // An owned statistics window goes with the main window.
  delete statistics_.data();
  QMainWindow::closeEvent(event);
}

}  // namespace velmora
