// The main window: start-up state, presses on the picture, and what its paint shows.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QCursor>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QtTest/QTest>
#include <map>
#include <vector>

#include "render/cells.h"
#include "render/picture.h"
#include "render/status_text.h"
#include "session/commands.h"
#include "shell/board_view.h"
#include "shell/command_menu.h"
#include "shell/window_frame.h"
#include "shell_fixture.h"

namespace velmora::test {
namespace {

QRgb shown(const Picture& picture, int x, int y) {
  return 0xFF000000u | displayColour(picture.palette, picture.pixel(x, y));
}

// Puts tiles of the given kinds on an otherwise empty board and draws it anew.
void setBoard(MainWindow& window, std::initializer_list<std::tuple<int, int, int>> tiles) {
  Game& game = window.game();
  for (auto& column : game.board)
    column.fill(TileCatalogue[0]);
  for (auto [column, row, kind] : tiles)
    game.board[column][row] = TileCatalogue[kind];
  game.selection.flag = 0;
  redrawBoard(game.picture, game.board);
}

TEST(MainWindowStartUp, WindowIsTheFixedCaptionedClientUnderItsMenu) {
  auto window = shownMainWindow();
  EXPECT_EQ(window->windowTitle(), "VELMORA");
  const Qt::WindowFlags flags = window->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(10, 10));
  EXPECT_FALSE(window->windowIcon().isNull());

  const BoardView& view = window->view();
  EXPECT_EQ(view.size(), QSize(320, 320));
  EXPECT_EQ(view.geometry().top(), window->menuBar()->geometry().bottom() + 1);
  EXPECT_EQ(window->size(), QSize(320, window->menuBar()->height() + 320));
}

// Shown, the window takes the keyboard itself (no window manager may be there to give it),
// and takes it back from every dialog it runs.
TEST(MainWindowStartUp, TakesTheKeyboardAtStartAndAfterEveryDialog) {
  // Another window holds the keyboard first, as a terminal that started the game would.
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  auto window = shownMainWindow();
  EXPECT_EVENTUALLY(window->view().hasFocus());
  for (std::uint16_t command : {CMD_ABOUT, CMD_HELP, CMD_TENTOP}) {
    SCOPED_TRACE(command);
    DialogAnswerer answerer;
    window->dispatchCommand(command);
    ASSERT_EQ(answerer.answered().size(), 1);
    EXPECT_EVENTUALLY(window->view().hasFocus());
  }
}

TEST(MainWindowStartUp, FirstGameIsDealtAndShown) {
  auto window = shownMainWindow();
  const Game& game = window->game();
  EXPECT_EQ(game.score, 0);
  EXPECT_EQ(game.level, LevelBeginner);
  EXPECT_EQ(tileCount(game), 6);
  int counted = 0;
  for (int kind = 1; kind <= 8; ++kind)
    counted += game.kindCounts[kind];
  EXPECT_EQ(counted, 6);
  EXPECT_EQ(window->view().shownStatusText(), "You score : 0                Beginner");

  // What the window shows is the core's picture through the palette, row for row; only
  // the status text covers part of the white band.
  const QImage grabbed = window->view().grab().toImage();
  ASSERT_EQ(grabbed.size(), QSize(320, 320));
  int differing = 0;
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 320; ++x)
      differing += grabbed.pixel(x, y) != shown(window->picture(), x, y);
  EXPECT_EQ(differing, 0);
  // The frame's inner line is dark at the top and light at the bottom: a picture shown
  // upside down would fail here, and in the rows compared above.
  EXPECT_NE(window->picture().pixel(3, 3), window->picture().pixel(316, 316));
  EXPECT_EQ(grabbed.pixel(3, 3), shown(window->picture(), 3, 3));
  EXPECT_EQ(grabbed.pixel(316, 316), shown(window->picture(), 316, 316));
}

TEST(MainWindowPaint, ScalesByWholePixelsWithoutSmoothing) {
  auto window = shownMainWindow();
  QImage doubled(640, 640, QImage::Format_RGB32);
  doubled.setDevicePixelRatio(2.0);
  window->view().render(&doubled);
  int blurred = 0;
  for (int y = 0; y < 280; ++y) {
    for (int x = 0; x < 320; ++x) {
      const QRgb expected = shown(window->picture(), x, y);
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
          blurred += doubled.pixel(2 * x + dx, 2 * y + dy) != expected;
    }
  }
  EXPECT_EQ(blurred, 0);
}

// The status line fits the client at any system font: the default font is used as it is,
// a large one at the largest size that holds the whole line, level name included.
TEST(MainWindowPaint, StatusLineFitsAtLargeSystemFonts) {
  const QFont applicationFont = QApplication::font();
  struct Case {
    const char* label;
    double points;  // 0: the default font
  };
  const Case cases[] = {{"default", 0}, {"16 pt", 16}, {"24 pt", 24}, {"48 pt", 48}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    QFont font = applicationFont;
    if (c.points > 0) font.setPointSizeF(c.points);
    QApplication::setFont(font);
    auto window = shownMainWindow();
    BoardView& view = window->view();
    if (c.points == 0) {
      EXPECT_EQ(view.statusFont(), view.font()) << "the default font was changed";
    }
    // The widest line, on Expert with a long score, and the one shown now.
    window->game().score = -32768;
    window->game().level = LevelExpert;
    window->showStatus();
    ASSERT_EQ(view.shownStatusText().toStdString(), statusLine(-32768, LevelExpert));
    const QString line = QString::fromStdString(statusLine(-32768, LevelExpert));
    const QFontMetrics metrics(view.statusFont());
    EXPECT_LE(10 + metrics.horizontalAdvance(line), 320);
    EXPECT_LE(290 + metrics.height(), 320);
    if (c.points >= 16) {
      // No smaller than it must be: one pixel more and the line no longer fits.
      QFont larger = view.statusFont();
      larger.setPixelSize(QFontMetrics(view.statusFont()).height() + 1);
      const QFontMetrics big(larger);
      EXPECT_TRUE(10 + big.horizontalAdvance(line) > 320 || 290 + big.height() > 320);
    }
    // What is painted ends inside the client: the level name's last letter shows.
    const QImage grabbed = view.grab().toImage();
    int rightmostDark = -1;
    for (int y = 290; y < 320; ++y) {
      for (int x = 10; x < 320; ++x) {
        if (qGray(grabbed.pixel(x, y)) < 128) rightmostDark = std::max(rightmostDark, x);
      }
    }
    EXPECT_GT(rightmostDark, 10);
    EXPECT_LT(rightmostDark, 319);
  }
  QApplication::setFont(applicationFont);
}

TEST(MainWindowPaint, StatusTextIsBlackOnWhiteAtItsOrigin) {
  auto window = shownMainWindow();
  const QImage grabbed = window->view().grab().toImage();
  const QFontMetrics metrics(window->view().font());
  const int width = metrics.horizontalAdvance(window->view().shownStatusText());
  int dark = 0;
  for (int y = 290; y < 290 + metrics.height(); ++y) {
    for (int x = 10; x < 10 + width; ++x) {
      const QColor c = grabbed.pixelColor(x, y);
      // Glyphs may be smoothed against the white; nothing of another hue shows.
      EXPECT_EQ(c.red(), c.green());
      EXPECT_EQ(c.green(), c.blue());
      dark += c.lightness() < 100;
    }
  }
  EXPECT_GT(dark, 50);
  // Left of the origin the band stays as the picture has it.
  EXPECT_EQ(grabbed.pixel(9, 295), shown(window->picture(), 9, 295));
}

TEST(MainWindowPresses, ActOnTheCellUnderThePressAndRewriteTheStatus) {
  auto window = shownMainWindow();
  setBoard(*window, {{2, 3, 3}, {4, 4, 7}});
  Game& game = window->game();

  pressAt(*window, Qt::LeftButton, cellPixel(2, 3) + QPoint(15, 15));
  EXPECT_EQ(game.selection, (Selection{1, 2, 3}));

  pressAt(*window, Qt::LeftButton, cellPixel(6, 1) + QPoint(30, 30));
  EXPECT_EQ(game.selection.flag, 0);
  EXPECT_EQ(game.board[6][1].points, TileCatalogue[3].points);
  EXPECT_EQ(game.board[2][3].state, CellEmpty);
  EXPECT_EQ(tileCount(game), 3);  // the move earned one tile

  Cell turned = game.board[4][4];
  turnTile(turned);
  pressAt(*window, Qt::RightButton, cellPixel(4, 4));
  EXPECT_EQ(game.board[4][4], turned);
  EXPECT_EQ(tileCount(game), 4);  // the turn earned one tile
  EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(game.score, 5)));
  EXPECT_TRUE(boardInvariantsHold(*window));
}

// A press repaints the cells it drew, and the status text only when it changed; the window
// then shows the whole picture as it is, as a full repaint would.
TEST(MainWindowPresses, RepaintOnlyWhatChanged) {
  auto window = shownMainWindow();
  setBoard(*window, {{2, 3, 3}, {8, 7, 5}});
  BoardView& view = window->view();
  view.repaint();  // shows the board set up here
  // The status text lies in the picture's white strip at the bottom.
  const QRect statusStrip(4, 289, 312, 27);

  struct Case {
    const char* what;
    std::uint16_t command;  // run before the press; 0 for none
    Qt::MouseButton button;
    QPoint at;
    QRect drawn;  // the cells the press draws, with the pixel around them
    bool statusChanges;
  };
  const QRect cell23(cellPixel(2, 3) - QPoint(1, 1), QSize(33, 33));
  const Case cases[] = {
      {"outside the board", 0, Qt::LeftButton, QPoint(315, 100), QRect(), false},
      {"selecting", 0, Qt::LeftButton, cellPixel(2, 3) + QPoint(15, 15), cell23, false},
      {"dropping", 0, Qt::LeftButton, cellPixel(2, 3) + QPoint(15, 15), cell23, false},
      // Colors leaves the short status text; the next press shows the level name again.
      {"outside the board after Colors", CMD_COLORS, Qt::LeftButton, QPoint(315, 100), QRect(),
       true},
  };
  const auto onScreen = [&] { return window->screen()->grabWindow(window->winId()).toImage(); };
  for (const Case& c : cases) {
    if (c.command != 0) window->dispatchCommand(c.command);
    const std::uint64_t paints = view.paintCount();
    pressAt(*window, c.button, c.at);
    if (c.drawn.isNull() && !c.statusChanges) {
      EXPECT_EQ(view.paintCount(), paints) << c.what << ": nothing changed, nothing is painted";
    } else {
      EXPECT_EQ(view.paintCount(), paints + 1) << c.what;
      const QRect painted = view.paintedRegion().boundingRect();
      const QRect allowed = c.statusChanges ? (c.drawn | statusStrip) : c.drawn;
      EXPECT_TRUE(allowed.contains(painted))
          << c.what << ": painted " << painted.x() << "," << painted.y() << " " << painted.width()
          << "x" << painted.height();
      EXPECT_EQ(view.paintedRegion().intersects(statusStrip), c.statusChanges) << c.what;
    }
    if (!c.drawn.isNull()) {
      EXPECT_TRUE(view.paintedRegion().contains(c.drawn.center())) << c.what;
    }
    EXPECT_EQ(view.shownStatusText(), QString::fromStdString(window->session().statusText()))
        << c.what;
    EXPECT_TRUE(viewShowsThePicture(*window)) << c.what;
    // What is on screen equals a paint of everything. The screen's grab reads what the
    // window put on it; the widget's own grab would paint it all afresh.
    const QImage partial = onScreen();
    view.repaint();
    EXPECT_EQ(onScreen(), partial) << c.what;
  }
}

// Outside the board a press changes nothing, so nothing is painted either: the status text
// on screen is already the one the press would show.
TEST(MainWindowPresses, OutsideTheBoardChangesAndPaintsNothing) {
  auto window = shownMainWindow();
  const Board before = window->game().board;
  const QString status = window->view().shownStatusText();
  for (QPoint at : {QPoint(315, 100), QPoint(100, 284), QPoint(319, 319)}) {
    const auto paints = window->view().paintCount();
    pressAt(*window, Qt::LeftButton, at);
    pressAt(*window, Qt::RightButton, at);
    EXPECT_EQ(window->view().paintCount(), paints);
  }
  EXPECT_EQ(window->game().board, before);
  EXPECT_EQ(window->view().shownStatusText(), status);
}

TEST(MainWindowPresses, OtherButtonsAndReleasesDoNothing) {
  auto window = shownMainWindow();
  setBoard(*window, {{0, 0, 1}});
  const auto paints = window->view().paintCount();
  BoardView& view = window->view();
  QCursor::setPos(view.mapToGlobal(QPoint(10, 10)));
  QTest::mousePress(&view, Qt::MiddleButton, {}, QPoint(10, 10));
  QTest::mouseRelease(&view, Qt::MiddleButton, {}, QPoint(10, 10));
  QTest::mouseMove(&view, QPoint(40, 40));
  // Keys that are no board keys do nothing either.
  QTest::keyClick(&view, Qt::Key_A);
  QTest::keyClick(&view, Qt::Key_Escape);
  EXPECT_EQ(window->game().selection.flag, 0);
  EXPECT_EQ(view.paintCount(), paints);
}

TEST(MainWindowPresses, UseTheCursorWhereItIsWhenHandled) {
  auto window = shownMainWindow();
  setBoard(*window, {{1, 1, 2}, {7, 7, 2}});
  BoardView& view = window->view();
  // The press was reported over (7, 7), but the cursor has moved on to (1, 1).
  QCursor::setPos(view.mapToGlobal(cellPixel(1, 1) + QPoint(3, 3)));
  QTest::mousePress(&view, Qt::LeftButton, {}, cellPixel(7, 7) + QPoint(3, 3));
  EXPECT_EQ(window->game().selection, (Selection{1, 1, 1}));
}

TEST(MainWindowPresses, FractionalPositionsTakeTheFloor) {
  auto window = shownMainWindow();
  // Column 0 ends at x 35 and column 1 starts at x 36.
  setBoard(*window, {{1, 0, 2}});
  BoardView& view = window->view();
  const QPointF local(35.6, 10.2);
  const QPointF global = view.mapToGlobal(local);
  QCursor::setPos(QPoint(qRound(global.x()), qRound(global.y())));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(&view, &press);
  EXPECT_EQ(window->game().selection.flag, 0) << "rounded into column 1";

  // A cursor reading away from the press wins, and is floored in the same way.
  const QPoint cursorAt = view.mapToGlobal(QPoint(36, 7));
  window->setCursorReader([cursorAt] { return cursorAt; });
  QApplication::sendEvent(&view, &press);
  EXPECT_EQ(window->game().selection, (Selection{1, 1, 0}));
}

TEST(MainWindowPresses, QuickSecondPressCountsAsAPress) {
  auto window = shownMainWindow();
  setBoard(*window, {{3, 3, 5}});
  BoardView& view = window->view();
  const QPoint at = cellPixel(3, 3) + QPoint(4, 4);
  QCursor::setPos(view.mapToGlobal(at));
  // Select and drop again: two presses. A double click counted once more would select.
  QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {}, view.mapTo(window.get(), at));
  EXPECT_EQ(window->game().selection.flag, 0);
  EXPECT_TRUE(boardInvariantsHold(*window));
}

// One axis of a scan across the shown picture: device pixels along x through the middle
// of row 4, or along y through the middle of column 5.
struct ScanAxis {
  bool vertical;
};

// Every device pixel along the two scans is pressed, and the press must land in the cell of
// the picture pixel the paint put on that device pixel. ctest runs it once more for each
// scale factor, as its own entry with QT_SCALE_FACTOR in its environment.
TEST(HighDpi, PressesLandInTheCellTheDevicePixelShows) {
  auto window = shownMainWindow();
  std::vector<std::tuple<int, int, int>> tiles;
  for (int column = 0; column < BoardColumns; ++column)
    tiles.emplace_back(column, 4, 3);
  for (int row = 0; row < BoardRows; ++row)
    if (row != 4) tiles.emplace_back(5, row, 3);
  Game& game = window->game();
  for (auto& column : game.board)
    column.fill(TileCatalogue[0]);
  for (auto [column, row, kind] : tiles)
    game.board[column][row] = TileCatalogue[kind];
  redrawBoard(game.picture, game.board);

  // Palette values of distinct colours, so that a shown colour tells a pixel's place.
  std::vector<std::uint8_t> values;
  std::map<QRgb, int> codeOf;
  for (int value = 0; value < PaletteSize; ++value) {
    const QRgb rgb =
        0xFF000000u | displayColour(game.picture.palette, static_cast<std::uint8_t>(value));
    if (codeOf.emplace(rgb, static_cast<int>(values.size())).second)
      values.push_back(static_cast<std::uint8_t>(value));
  }
  const int codes = static_cast<int>(values.size());
  ASSERT_GE(codes, 3);

  BoardView& view = window->view();
  const double ratio = view.devicePixelRatioF();
  // The factor ctest asked for is the one in force.
  if (const QByteArray factor = qgetenv("QT_SCALE_FACTOR"); !factor.isEmpty()) {
    ASSERT_DOUBLE_EQ(ratio, factor.toDouble());
  }
  const QPoint origin = view.mapTo(window.get(), QPoint(0, 0));
  int pressed = 0;
  for (const ScanAxis axis : {ScanAxis{false}, ScanAxis{true}}) {
    SCOPED_TRACE(axis.vertical ? "vertical" : "horizontal");
    // The picture coded by position along the axis, shown and grabbed, then put back.
    const OffscreenImage board = game.picture.image;
    for (int y = 0; y < ImageHeight; ++y)
      for (int x = 0; x < ImageWidth; ++x)
        plotPixel(game.picture, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                  values[static_cast<std::size_t>((axis.vertical ? y : x) % codes)]);
    view.repaint();
    const QImage grabbed = window->grab().toImage();
    game.picture.image = board;
    view.repaint();

    const int along = axis.vertical ? origin.y() : origin.x();
    const int across = (axis.vertical ? origin.x() : origin.y()) +
                       (axis.vertical ? 5 + 31 * 5 + 15 : 5 + 31 * 4 + 15);
    const int fixedDevice = static_cast<int>(std::floor(across * ratio));
    int failures = 0;
    for (int device = static_cast<int>(std::ceil(along * ratio));
         device < static_cast<int>((along + 289) * ratio); ++device) {
      const QPoint at = axis.vertical ? QPoint(fixedDevice, device) : QPoint(device, fixedDevice);
      const auto code = codeOf.find(grabbed.pixel(at));
      ASSERT_NE(code, codeOf.end()) << "device pixel " << device << " shows no picture colour";
      // The shown pixel is within one of the floor of the logical position.
      const double logical = device / ratio - along;
      int shownPixel = static_cast<int>(std::floor(logical)) - 1;
      while (((shownPixel % codes) + codes) % codes != code->second)
        ++shownPixel;

      const QPointF local = axis.vertical ? QPointF(fixedDevice / ratio - origin.x(), logical)
                                          : QPointF(logical, fixedDevice / ratio - origin.y());
      const QPointF global = view.mapToGlobal(local);
      QCursor::setPos(QPoint(qRound(global.x()), qRound(global.y())));
      QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      QApplication::sendEvent(&view, &press);
      ++pressed;

      // The cell the game takes that pixel to be in; on the other axis the scan runs
      // through the middle of a cell, a pixel either way making no difference.
      const int middle = axis.vertical ? 5 + 31 * 5 + 15 : 5 + 31 * 4 + 15;
      const CellPosition cell = axis.vertical ? pixelToCell(static_cast<std::int16_t>(middle),
                                                            static_cast<std::int16_t>(shownPixel))
                                              : pixelToCell(static_cast<std::int16_t>(shownPixel),
                                                            static_cast<std::int16_t>(middle));
      const bool onBoard = isOnBoard(cell);
      const Selection expected{1, cell.column, cell.row};
      const Selection got = game.selection;
      const bool landed = onBoard ? got == expected : got.flag == 0;
      if (!landed && ++failures <= 5) {
        ADD_FAILURE() << "ratio " << ratio << ": device pixel " << device << " shows picture pixel "
                      << shownPixel << " but the press selected " << got.flag << " (" << got.column
                      << ", " << got.row << ")";
      }
      game.selection.flag = 0;
    }
    EXPECT_EQ(failures, 0);
  }
  EXPECT_GT(pressed, 2 * 280);
}

// A right press inside the first tile's cell turns that tile: a press lands on the cell
// under it.
void expectATurnOnTheFirstTile(MainWindow& window) {
  const Game& game = window.game();
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      if (game.board[column][row].state == 0) continue;
      const Cell before = game.board[column][row];
      pressAt(window, Qt::RightButton, cellPixel(column, row) + QPoint(15, 15));
      EXPECT_NE(game.board[column][row].points, before.points)
          << "column " << column << ", row " << row;
      return;
    }
  }
  ADD_FAILURE() << "no tile on the board";
}

// The main window shown with the statistics window open: the two windows a window system
// may size.
class WindowSystemSizes : public ::testing::Test {
 protected:
  void SetUp() override {
    window = shownMainWindow();
    window->dispatchCommand(CMD_STATISTIC);
    statistics = window->statisticsWindow();
    ASSERT_NE(statistics, nullptr);
  }

  std::unique_ptr<MainWindow> window;
  StatisticsWindow* statistics = nullptr;
};

// Where the window system sizes windows itself, a window keeps its fixed size for its whole
// life (tiling compositors float such windows); a maximise or full screen forced on it anyway
// leaves its content as it was and makes it a normal window of its size again.
TEST_F(WindowSystemSizes, ForcedMaximisedWindowsComeBackToTheirFixedSize) {
  struct Case {
    const char* name;
    QWidget* widget;
    Qt::WindowState forced;
  };
  const Case cases[] = {
      {"main window maximised", window.get(), Qt::WindowMaximized},
      {"main window full screen", window.get(), Qt::WindowFullScreen},
      {"statistics window maximised", statistics, Qt::WindowMaximized},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget& w = *c.widget;
    const QSize normal = w.size();
    keepFixedSize(w);
    EXPECT_EQ(w.minimumSize(), normal);
    EXPECT_EQ(w.maximumSize(), normal);
    const QImage before = w.grab().toImage();

    w.setWindowState(c.forced);
    EXPECT_EVENTUALLY(w.windowState() == Qt::WindowNoState);
    EXPECT_EQ(w.size(), normal);
    EXPECT_EQ(w.minimumSize(), normal);
    EXPECT_EQ(w.maximumSize(), normal);
    EXPECT_EQ(w.grab().toImage(), before);
    // A window made larger at its edge goes back to its size.
    w.resize(normal + QSize(40, 30));
    EXPECT_EVENTUALLY(w.size() == normal);
  }
  // It still plays.
  expectATurnOnTheFirstTile(*window);
}

// Where the window system sizes windows itself (a Wayland compositor maximises any window),
// a fixed-size window takes the size it is given while maximised, its content where it was
// and white around the picture, and is its own size again as a normal window.
TEST_F(WindowSystemSizes, MaximisedWindowsTakeTheGivenSizeAndComeBack) {
  struct Case {
    const char* name;
    QWidget* widget;
    // What stays as it was (a menu bar spreads over a wider window).
    QRect content;
  };
  const Case cases[] = {
      {"main window", window.get(), QRect(window->view().geometry().topLeft(), QSize(320, 320))},
      {"statistics window", statistics, statistics->rect()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget& w = *c.widget;
    const QSize normal = w.size();
    acceptWindowSystemSizes(w);
    const QImage before = w.grab().toImage();

    w.setWindowState(Qt::WindowMaximized);
    EXPECT_EVENTUALLY(w.width() > normal.width() && w.height() > normal.height());
    const QImage big = w.grab().toImage();
    EXPECT_EQ(big.copy(c.content), before.copy(c.content));
    EXPECT_EQ(big.pixel(big.width() - 1, big.height() / 2), qRgb(255, 255, 255));
    EXPECT_EQ(big.pixel(normal.width() / 2, big.height() - 1), qRgb(255, 255, 255));

    w.setWindowState(Qt::WindowNoState);
    EXPECT_EVENTUALLY(w.size() == normal);
    // A normal window dragged larger at its edge goes back to its size.
    w.resize(normal + QSize(40, 30));
    EXPECT_EVENTUALLY(w.size() == normal);
  }
  // The maximised main window still plays.
  window->setWindowState(Qt::WindowMaximized);
  EXPECT_EVENTUALLY(window->width() > 320);
  expectATurnOnTheFirstTile(*window);
}

}  // namespace
}  // namespace velmora::test
