// Helpers of the shell tests: a shown main window, presses at picture pixels, dialogs
// answered from a timer, and the board's invariants.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPoint>
#include <QSize>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdint>
#include <memory>

#include "shell/main_window.h"

// Runs the event loop until `condition` holds, for up to five seconds; a test failure if it
// never does. (QtTest's QTRY_ macros report to QtTest, which a GoogleTest run never reads.)
#define EXPECT_EVENTUALLY(condition)                                         \
  EXPECT_TRUE(QTest::qWaitFor([&] { return static_cast<bool>(condition); })) \
      << "never came true: " #condition

namespace velmora::test {

// A main window on a fixed clock and an in-memory score table, shown and exposed.
std::unique_ptr<MainWindow> shownMainWindow(MainWindowOptions options = {});

// A press (and release) of `button` at picture pixel `at`, with the cursor put there first.
void pressAt(MainWindow& window, Qt::MouseButton button, QPoint at);
// The top-left pixel of board cell (column, row).
QPoint cellPixel(int column, int row);

// `widget` drawn into an image of `ratio` device pixels per logical pixel and `logical`
// logical pixels, magenta wherever it draws nothing.
QImage renderedAt(QWidget& widget, QSize logical, double ratio);

// While it lives, every modal dialog that opens is ended with Enter; the titles of the
// dialogs it ended are kept in order.
class DialogAnswerer {
 public:
  DialogAnswerer();
  ~DialogAnswerer();
  const QStringList& answered() const { return answered_; }
  // The texts of the message boxes among them.
  const QStringList& messages() const { return messages_; }

 private:
  QTimer timer_;
  QStringList answered_;
  QStringList messages_;
};

// Board cells hold 0 or 1, some cell is free, loop marks are clear, a selection names a
// tile, and the picture is what drawing the board from scratch gives.
::testing::AssertionResult boardInvariantsHold(const MainWindow& window);

// The last paint showed the picture as it is now.
::testing::AssertionResult viewShowsThePicture(const MainWindow& window);

// How many board cells hold a tile.
int tileCount(const Game& game);

}  // namespace velmora::test
