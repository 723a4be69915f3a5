// The shell tests' helpers.
#include "shell_fixture.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QtTest/QTest>
#include <cmath>

#include "render/cells.h"
#include "render/picture.h"
#include "shell/board_view.h"

namespace velmora::test {

// The window comes back shown and exposed, so a test can press or compare pixels at once; a failed
// wait is reported as a test failure, but the window is still returned.
std::unique_ptr<MainWindow> shownMainWindow(MainWindowOptions options) {
  // Games start from known seeds unless the test brings its own clock.
  auto* const plain = options.clock.target<std::uint16_t (*)()>();
  // target() gives null when the clock holds anything but a plain function pointer, so a test's
  // own lambda is kept; an empty clock and the real one are replaced.
  if (!options.clock || (plain != nullptr && *plain == &realClockMillisecond)) {
    // Each call steps on by 131 modulo 1000: the first gives 548, then 679, 810, 941, 72. The tick
    // lives in the lambda, so each window starts the same sequence.
    options.clock = [tick = std::uint16_t{417}]() mutable {
      tick = static_cast<std::uint16_t>((tick + 131) % 1000);
      return tick;
    };
  }
  auto window = std::make_unique<MainWindow>(std::move(options));
  window->show();
  EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  return window;
}

// A point 5 pixels inside the cell's corner on the 31-pixel grid: column 2, row 0 gives (67, 5).
QPoint cellPixel(int column, int row) {
  return {31 * column + 5, 31 * row + 5};
}

// The point is in the view's own coordinates, not the window's.
void pressAt(MainWindow& window, Qt::MouseButton button, QPoint at) {
  BoardView& view = window.view();
  // QTest's events carry their own position and leave the real cursor where it was, so it is moved
  // as well.
  QCursor::setPos(view.mapToGlobal(at));
  QTest::mousePress(&view, button, {}, at);
  QTest::mouseRelease(&view, button, {}, at);
}

DialogAnswerer::DialogAnswerer() {
  timer_.setInterval(0);
  // A modal dialog runs its own event loop, in which this timer still fires, so the dialog is
  // answered while the test's call is blocked in it.
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    // Title and text are noted before Return, which may close the dialog.
    answered_ << modal->windowTitle();
    if (const auto* box = qobject_cast<QMessageBox*>(modal)) messages_ << box->text();
    QTest::keyClick(modal, Qt::Key_Return);
  });
  timer_.start();
}

DialogAnswerer::~DialogAnswerer() {
  timer_.stop();
}

::testing::AssertionResult boardInvariantsHold(const MainWindow& constWindow) {
  auto& window = const_cast<MainWindow&>(constWindow);
  const Game& game = window.game();
  bool free = false;
  for (int c = 0; c < BoardColumns; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      const Cell& cell = game.board[c][r];
      if (cell.state != CellEmpty && cell.state != CellTile) {
        return ::testing::AssertionFailure() << "cell " << c << "," << r << " state " << cell.state;
      }
      if (cell.state == CellEmpty) {
        free = true;
        // The whole cell is compared, not only its state, so nothing of a removed tile may stay
        // behind.
        if (!(cell == TileCatalogue[0])) {
          return ::testing::AssertionFailure() << "empty cell " << c << "," << r << " keeps points";
        }
      }
      if (game.loopMarks[c][r] != 0) {
        return ::testing::AssertionFailure() << "loop mark left at " << c << "," << r;
      }
    }
  }
  if (!free) return ::testing::AssertionFailure() << "the board is full";
  const Selection& s = game.selection;
  if (s.flag != 0) {
    // The range checks come first, as the board is indexed with these values last.
    if (s.flag != 1 || s.column < 0 || s.column >= BoardColumns || s.row < 0 ||
        s.row >= BoardRows || game.board[s.column][s.row].state != CellTile) {
      return ::testing::AssertionFailure() << "the selection names no tile";
    }
  }

  // The incremental drawing must equal a drawing from scratch. The selected tile shows
  // raised, unless Colors redrew the board since it was selected.
  auto fresh = std::make_unique<Picture>();
  createImage(*fresh, ImageWidth, ImageHeight);
  fresh->lineColour = window.picture().lineColour;
  redrawBoard(*fresh, game.board);
  // Compared before the raised tile is drawn over the fresh picture below.
  const bool plain = fresh->image.left == window.picture().image.left &&
                     fresh->image.right == window.picture().image.right;
  bool raised = false;
  if (s.flag != 0) {
    Cell cell = game.board[s.column][s.row];
    cell.state = CellSelected;
    const PixelPosition at = cellToPixel(s.column, s.row);
    drawCell(*fresh, at.x, at.y, cell);
    raised = fresh->image.left == window.picture().image.left &&
             fresh->image.right == window.picture().image.right;
  }
  if (!plain && !raised) {
    return ::testing::AssertionFailure() << "the picture differs from the board drawn anew";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult viewShowsThePicture(const MainWindow& window) {
  const BoardView& view = window.view();
  const QImage& shown = view.shownImage();
  for (int y = 0; y < ImageHeight; ++y) {
    // Reading the line as QRgb relies on an image of 32 bits per pixel.
    const auto* line = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
    for (int x = 0; x < ImageWidth; ++x) {
      if (line[x] != view.colourOf(window.picture().pixel(x, y))) {
        return ::testing::AssertionFailure() << "shown pixel " << x << "," << y << " is stale";
      }
    }
  }
  return ::testing::AssertionSuccess();
}

QImage renderedAt(QWidget& widget, QSize logical, double ratio) {
  // Rounded up so that a fractional edge still fits: 101 wide at 1.5 gives 152 pixels.
  QImage image(static_cast<int>(std::ceil(logical.width() * ratio)),
               static_cast<int>(std::ceil(logical.height() * ratio)), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  // Pixels the widget leaves unpainted stay magenta and show up in comparisons.
  image.fill(Qt::magenta);
  widget.render(&image);
  return image;
}

int tileCount(const Game& game) {
  int count = 0;
  for (const auto& column : game.board) {
    for (const Cell& cell : column)
      count += cell.state == CellTile;
  }
  return count;
}

}  // namespace velmora::test
