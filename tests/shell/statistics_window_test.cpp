// The statistics window: its three states with the check mark, its place, and its drawing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QtTest/QTest>
#include <cmath>

#include "session/commands.h"
#include "shell/board_view.h"
#include "shell/command_menu.h"
#include "shell/fitting_font.h"
#include "shell/statistics_window.h"
#include "shell_fixture.h"
#include "ui/reader_texts.h"
#include "ui/statistics_drawing.h"
#include "ui/statistics_layout.h"

namespace velmora::test {
namespace {

bool statisticMark(const MainWindow& window) {
  return window.menu().isChecked(CMD_STATISTIC);
}

// A close through the window's close box: the window system's close request.
void closeByItsCloseBox(QWidget* window) {
  window->windowHandle()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(StatisticsWindow, OpensAsAnOwnedToolWindowAtItsPlace) {
  auto window = shownMainWindow();
  window->move(200, 150);  // the window's place does not follow the main window
  window->dispatchCommand(CMD_STATISTIC);
  StatisticsWindow* statistics = window->statisticsWindow();
  ASSERT_NE(statistics, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
  EXPECT_TRUE(statisticMark(*window));
  EXPECT_TRUE(statistics->isVisible());
  EXPECT_EQ(statistics->windowTitle(), "Statistic");
  EXPECT_EQ(statistics->windowType(), Qt::Tool);
  EXPECT_EQ(statistics->parentWidget(), window.get());
  EXPECT_TRUE(statistics->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(statistics->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(statistics->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_EQ(statistics->frameGeometry().topLeft(), QPoint(335, 10));
  EXPECT_EQ(statistics->size(), QSize(148, 229));
  EXPECT_EQ(statistics->minimumSize(), statistics->maximumSize());
  EXPECT_GT(statistics->paintCount(), 0u);
}

TEST(StatisticsWindow, ClosedOpenAndLeftOverFollowTheMark) {
  auto window = shownMainWindow();
  EXPECT_FALSE(statisticMark(*window));
  EXPECT_EQ(window->statisticsWindow(), nullptr);

  window->dispatchCommand(CMD_STATISTIC);  // Closed -> Open
  ASSERT_NE(window->statisticsWindow(), nullptr);
  window->dispatchCommand(CMD_STATISTIC);  // Open -> Closed
  EXPECT_FALSE(statisticMark(*window));
  EXPECT_EQ(window->statisticsWindow(), nullptr);

  window->dispatchCommand(CMD_STATISTIC);
  QPointer<StatisticsWindow> opened = window->statisticsWindow();
  closeByItsCloseBox(opened);  // Open -> Left over
  EXPECT_TRUE(opened.isNull());
  EXPECT_TRUE(statisticMark(*window));
  EXPECT_EQ(window->statisticsWindow(), nullptr);
  // The refresh finds no window and touches nothing.
  pressAt(*window, Qt::LeftButton, QPoint(100, 100));
  window->dispatchCommand(CMD_RESTART);

  window->dispatchCommand(CMD_STATISTIC);  // Left over -> Closed: only the mark goes
  EXPECT_FALSE(statisticMark(*window));
  EXPECT_EQ(window->statisticsWindow(), nullptr);
  window->dispatchCommand(CMD_STATISTIC);  // and the next one opens it again
  EXPECT_TRUE(statisticMark(*window));
  EXPECT_NE(window->statisticsWindow(), nullptr);
}

// While marked, the window is refreshed after every press and game command, and after the
// main window's own paint, whenever the counts it shows are out of date; a refresh that
// would draw the same counts again is left out.
TEST(StatisticsWindow, RepaintsWhenItsCountsChangeWhileMarked) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  StatisticsWindow* statistics = window->statisticsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
  Game& game = window->game();
  ASSERT_TRUE(statistics->showsCurrentCounts());

  struct Step {
    const char* what;
    std::function<void()> run;
  };
  const std::vector<Step> steps{
      {"a press outside the board", [&] { pressAt(*window, Qt::RightButton, QPoint(318, 2)); }},
      {"a turn, which deals a tile",
       [&] {
         for (int c = 0; c < BoardColumns; ++c)
           for (int r = 0; r < BoardRows; ++r)
             if (game.board[c][r].state == CellTile && game.selection.flag == 0) {
               pressAt(*window, Qt::RightButton, cellPixel(c, r) + QPoint(15, 15));
               return;
             }
       }},
      {"Restart", [&] { window->dispatchCommand(CMD_RESTART); }},
      {"Expert", [&] { window->dispatchCommand(CMD_EXPERT); }},
      {"Colors", [&] { window->dispatchCommand(CMD_COLORS); }},
      {"showStatus with the same counts", [&] { window->showStatus(); }},
      {"showStatus with changed counts",
       [&] {
         ++game.kindCounts[3];
         window->showStatus();
       }},
  };
  int refreshes = 0;
  for (const Step& step : steps) {
    const KindCounts before = game.kindCounts;
    const auto paints = statistics->paintCount();
    step.run();
    // Colors never refreshes it; everything else does when the counts moved.
    const bool changed = game.kindCounts != before && std::string(step.what) != "Colors";
    EXPECT_EQ(statistics->paintCount(), paints + (changed ? 1 : 0)) << step.what;
    refreshes += changed;
    if (std::string(step.what) != "Colors") {
      EXPECT_TRUE(statistics->showsCurrentCounts()) << step.what;
    }
    // A screen reader reads the eight counts of the game as it is, kind by kind.
    QAccessibleInterface* texts = QAccessible::queryAccessibleInterface(statistics);
    ASSERT_NE(texts, nullptr);
    ASSERT_EQ(texts->childCount(), 8) << step.what;
    for (int kind = 1; kind <= 8; ++kind) {
      QAccessibleInterface* text = texts->child(kind - 1);
      EXPECT_EQ(text->role(), QAccessible::StaticText);
      EXPECT_EQ(text->text(QAccessible::Name).toStdString(),
                describeKindCount(kind, game.kindCounts[static_cast<std::size_t>(kind)]))
          << step.what;
      EXPECT_EQ(texts->indexOfChild(text), kind - 1);
    }
    // The window itself is described by the same counts, read with its title when the
    // window is reached from another.
    std::string described;
    for (int kind = 1; kind <= 8; ++kind)
      described += (kind > 1 ? ". " : "") +
                   describeKindCount(kind, game.kindCounts[static_cast<std::size_t>(kind)]);
    EXPECT_EQ(texts->text(QAccessible::Description).toStdString(), described + ".") << step.what;
  }
  EXPECT_GE(refreshes, 2) << "the steps changed the counts too seldom to show anything";

  // Colors leaves the counts alone, so it had nothing to refresh either.
  ++game.kindCounts[5];
  window->dispatchCommand(CMD_COLORS);
  EXPECT_FALSE(statistics->showsCurrentCounts()) << "Colors does not refresh it";
  // The main window's own paint, as after a dialog or an expose, refreshes it then.
  auto paints = statistics->paintCount();
  window->view().repaint();
  EXPECT_EVENTUALLY(statistics->paintCount() > paints);
  EXPECT_TRUE(statistics->showsCurrentCounts());
  paints = statistics->paintCount();
  window->view().repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(statistics->paintCount(), paints) << "the same counts again";

  // Left over: the main window's paint finds no window and touches nothing.
  statistics->windowHandle()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(window->statisticsWindow(), nullptr);
  window->view().repaint();
  QCoreApplication::processEvents();
  EXPECT_TRUE(statisticMark(*window));
}

// A paint of part of the window, as when something moved off a corner of it while a
// name-entry dialog was up, draws the new counts there only; the rest still shows the old
// ones, so the next refresh must still repaint the whole window.
TEST(StatisticsWindow, APartialPaintLeavesTheWholeWindowToRefresh) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  StatisticsWindow* statistics = window->statisticsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
  ASSERT_TRUE(statistics->showsCurrentCounts());

  struct Case {
    const char* what;
    QRect exposed;
    bool countsChanged;
    bool refreshed;
  };
  const Case cases[] = {
      {"a corner, counts changed", QRect(0, 0, 20, 20), true, true},
      {"a corner, counts the same", QRect(0, 0, 20, 20), false, false},
      {"the whole window, counts changed",
       QRect(0, 0, StatisticsWindow::ClientWidth, StatisticsWindow::ClientHeight), true, false},
  };
  for (const Case& c : cases) {
    if (c.countsChanged) ++window->game().kindCounts[1];
    statistics->repaint(c.exposed);
    const auto paints = statistics->paintCount();
    window->showStatus();
    EXPECT_EQ(statistics->paintCount(), paints + (c.refreshed ? 1 : 0)) << c.what;
    EXPECT_TRUE(statistics->showsCurrentCounts()) << c.what;
  }
}

TEST(StatisticsWindow, CountTextIsColonBlankCount) {
  EXPECT_EQ(statisticCountText(0), ": 0");
  EXPECT_EQ(statisticCountText(17), ": 17");
  EXPECT_EQ(statisticCountText(-32768), ": -32768");
}

TEST(StatisticsWindow, DrawsBoxesPictogramsAndCountsAtTheirPlaces) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  const QImage image = window->statisticsWindow()->grab().toImage();
  auto black = [&image](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
  auto white = [&image](int x, int y) { return image.pixel(x, y) == qRgb(255, 255, 255); };

  for (int kind = 1; kind <= 8; ++kind) {
    SCOPED_TRACE(kind);
    const StatisticsRow& row = StatisticsLayout[kind - 1];
    const int l = row.boxLeft, t = row.boxTop;
    // The outline takes pixels l..l+29 and t..t+29; nothing lies just outside it.
    for (int i = 0; i < 30; ++i) {
      EXPECT_TRUE(black(l + i, t) && black(l + i, t + 29) && black(l, t + i) &&
                  black(l + 29, t + i));
      EXPECT_TRUE(white(l + i, t + 30) && white(l + 30, t + i));
    }
    // Every point of the pictogram but the last is drawn, one pixel up and left.
    const auto& points = KindPictograms[kind - 1];
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      if (points[i].x == points[i + 1].x && points[i].y == points[i + 1].y) continue;
      EXPECT_TRUE(black(l + points[i].x - 1, t + points[i].y - 1)) << "point " << i;
    }
    // Count text: something dark starts at its origin, right of the box.
    int dark = 0;
    for (int y = row.textY; y < row.textY + 14; ++y)
      for (int x = row.textX; x < row.textX + 12; ++x)
        dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 0);
  }
  // The inside of a box away from its pictogram stays white: kind 3 is one level line.
  EXPECT_TRUE(white(5 + 15, 72 + 20));
  EXPECT_TRUE(black(5 + 15, 72 + 9));
  // Lines end before their last point: kind 7 runs up to y -1 and stops at the outline.
  EXPECT_TRUE(black(5 + 9, 172));
  EXPECT_TRUE(white(5 + 9, 171));
  // Kind 4 is a closed square of side 10 inside its box.
  for (int i = 0; i <= 10; ++i) {
    EXPECT_TRUE(black(75 + 9 + i, 72 + 9));
    EXPECT_TRUE(black(75 + 19, 72 + 9 + i));
  }
  EXPECT_TRUE(white(75 + 14, 72 + 14));
}

// The counts are written in the program's default font, the one the page carries for them
// with these figures: the same face, size, base line and line height.
TEST(StatisticsWindow, CountsAreWrittenInTheFontThePageCarries) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  const QWidget* statistics = window->statisticsWindow();
  ASSERT_NE(statistics, nullptr);
  const QFontInfo face(statistics->font());
  const QFontMetrics metrics(statistics->font());
  EXPECT_EQ(face.family(), "DejaVu Sans");
  EXPECT_EQ(face.pixelSize(), StatisticsFontPixels);
  EXPECT_EQ(metrics.ascent(), StatisticsFontAscent);
  EXPECT_EQ(metrics.height(), StatisticsFontHeight);
}

// The counts fit at any system font, as the status line does: the default font is used as it
// is, a large one at the largest size that keeps a three-digit count off the boxes beside it.
TEST(StatisticsWindow, CountsFitAtLargeSystemFonts) {
  const QFont applicationFont = QApplication::font();
  // The window as the default font paints it, every count three digits long.
  auto paintedWith = [](double points) {
    QFont font = QApplication::font();
    if (points > 0) font.setPointSizeF(points);
    QApplication::setFont(font);
    auto window = shownMainWindow();
    window->game().kindCounts.fill(888);
    window->dispatchCommand(CMD_STATISTIC);
    StatisticsWindow* statistics = window->statisticsWindow();
    statistics->repaint();
    return std::pair{statistics->grab().toImage(), statistics->countFont()};
  };
  const auto [usual, usualFont] = paintedWith(0);
  EXPECT_EQ(usualFont, QApplication::font()) << "the default font was changed";
  const QString widest = QStringLiteral(": 888");
  for (double points : {16.0, 24.0, 48.0}) {
    SCOPED_TRACE(points);
    const auto [image, font] = paintedWith(points);
    const QFontMetrics metrics(font);
    EXPECT_LE(metrics.horizontalAdvance(widest), 35);
    // No smaller than it must be: one pixel more and a count of the widest digits is too wide.
    QFont larger = font;
    larger.setPixelSize(metrics.height() + 1);
    EXPECT_GT(QFontMetrics(larger).horizontalAdvance(QStringLiteral(": ") +
                                                     QString(3, widestDigit(QFontMetrics(larger)))),
              35);
    // Every box and its pictogram is painted as at the default font: no count runs into one.
    for (const StatisticsRow& row : StatisticsLayout) {
      for (int y = row.boxTop; y < row.boxTop + StatisticsBoxSize; ++y) {
        for (int x = row.boxLeft; x < row.boxLeft + StatisticsBoxSize; ++x)
          ASSERT_EQ(image.pixel(x, y), usual.pixel(x, y)) << "at " << x << ", " << y;
      }
    }
    // And the right column's counts end inside the window.
    int rightmost = -1;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = StatisticsLayout[1].textX; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) rightmost = std::max(rightmost, x);
    }
    EXPECT_LT(rightmost, image.width() - 1);
  }
  QApplication::setFont(applicationFont);
}

// Keys typed in the statistics window are its own: neither the main window's mnemonics nor
// its board take them.
TEST(StatisticsWindow, KeysTypedInItReachOnlyIt) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  StatisticsWindow& statistics = *window->statisticsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&statistics));
  statistics.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&statistics));
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_F, Qt::AltModifier}, {Qt::Key_G, Qt::AltModifier}, {Qt::Key_H, Qt::AltModifier},
      {Qt::Key_Down, {}},           {Qt::Key_Space, {}},          {Qt::Key_T, {}}};
  const Board board = window->game().board;
  for (const auto& [key, modifiers] : keys) {
    SCOPED_TRACE(QKeySequence(QKeyCombination(modifiers, key)).toString().toStdString());
    QTest::keyClick(statistics.windowHandle(), key, modifiers);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  EXPECT_EQ(window->game().board, board);
  EXPECT_FALSE(window->view().keyboardCursor().visible());
}

// The window drawn into an image of `ratio` device pixels per logical pixel.
QImage statisticsAt(StatisticsWindow& statistics, double ratio) {
  return renderedAt(statistics,
                    QSize(StatisticsWindow::ClientWidth, StatisticsWindow::ClientHeight), ratio);
}

// Boxes and pictograms scale as the board does: each logical pixel of a line is a block of
// whole device pixels, never a hairline; at scale 1 they are the one-pixel lines and boxes
// a one-pixel pen draws.
TEST(StatisticsWindow, LinesAreWholeDevicePixelsAtEveryScale) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  StatisticsWindow& statistics = *window->statisticsWindow();

  // Scale 1 against a one-pixel pen on the same figures.
  const QImage one = statisticsAt(statistics, 1.0);
  QImage pen(one.size(), QImage::Format_RGB32);
  pen.fill(Qt::white);
  {
    QPainter painter(&pen);
    painter.setPen(QPen(Qt::black, 0));
    painter.setBrush(Qt::white);
    for (const StatisticsKindFigures& kind :
         statisticsFigures(window->session().statisticsCounts())) {
      painter.drawRect(kind.box.left, kind.box.top, kind.box.size - 1, kind.box.size - 1);
      for (const StatisticsLine& line : kind.lines)
        painter.drawLine(line.x0, line.y0, line.x1, line.y1);
    }
  }
  for (const StatisticsRow& row : StatisticsLayout) {
    for (int y = row.boxTop; y < row.boxTop + StatisticsBoxSize; ++y) {
      for (int x = row.boxLeft; x < row.boxLeft + StatisticsBoxSize; ++x)
        ASSERT_EQ(one.pixel(x, y), pen.pixel(x, y)) << x << "," << y;
    }
  }

  for (double ratio : {1.5, 2.0, 3.0}) {
    SCOPED_TRACE(ratio);
    const QImage image = statisticsAt(statistics, ratio);
    // Device pixel d shows logical pixel floor(d / ratio) at whole ratios, and a line of one
    // logical pixel is round(ratio) or so device pixels at fractional ones: never just one.
    const auto isBlack = [&](int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); };
    for (const StatisticsRow& row : StatisticsLayout) {
      // Down the middle of each box's left edge: a band of black device pixels as wide as one
      // logical pixel, then white.
      const int middle = row.boxTop + StatisticsBoxSize / 2;
      const int y = static_cast<int>(middle * ratio);
      const int x0 = static_cast<int>(std::ceil(row.boxLeft * ratio));
      int width = 0;
      while (isBlack(x0 + width, y))
        ++width;
      EXPECT_GE(width, static_cast<int>(std::floor(ratio))) << "box at " << row.boxLeft;
      EXPECT_LE(width, static_cast<int>(std::ceil(ratio)));
      if (ratio == std::floor(ratio)) {
        // At whole ratios the image is the scale-1 one, each pixel a ratio x ratio block.
        for (int dy = 0; dy < StatisticsBoxSize * ratio; ++dy) {
          for (int dx = 0; dx < StatisticsBoxSize * ratio; ++dx) {
            const int lx = row.boxLeft + static_cast<int>(dx / ratio);
            const int ly = row.boxTop + static_cast<int>(dy / ratio);
            ASSERT_EQ(image.pixel(static_cast<int>(row.boxLeft * ratio) + dx,
                                  static_cast<int>(row.boxTop * ratio) + dy),
                      one.pixel(lx, ly))
                << lx << "," << ly;
          }
        }
      }
    }
  }
}

TEST(StatisticsWindow, GoesWithTheMainWindow) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  QPointer<StatisticsWindow> statistics = window->statisticsWindow();
  window.reset();
  EXPECT_TRUE(statistics.isNull());
}

}  // namespace
}  // namespace velmora::test
