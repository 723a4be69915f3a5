// Keyboard play: the key map, the cell cursor's moves and edges, presses equal to the mouse's,
// the cursor drawn over the window only, keys while a dialog or menu is up, and what
// assistive technology is told.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QtTest/QTest>
#include <set>
#include <vector>

#include "render/picture.h"
#include "render/status_text.h"
#include "session/commands.h"
#include "shell/board_accessible.h"
#include "shell/board_keys.h"
#include "shell/board_view.h"
#include "shell/cursor_outline.h"
#include "shell_fixture.h"
#include "ui/cell_description.h"
#include "ui/first_game_clock.h"
#include "ui/keyboard_cursor.h"

namespace velmora::test {
namespace {

// Checks keyboard play from the bottom up: first the key map and the cursor as plain values, then
// whole windows that are sent key events, then the pixels drawn and the accessibility reports. In
// the window tests activeMainWindow gives a window that can take keys, typeInto sends them, and
// the cursor, game, picture and paint count are read back through the window. A hidden cursor
// spends its first board key on appearing, so a test types one key before arrowsTo can steer it
// from a known cell.
QKeyCombination combo(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  return QKeyCombination(modifiers, key);
}

// A key is judged together with its modifiers. The keypad flag makes no difference for Down and
// Enter, while Shift turns Space from a left press into a right one and takes Return away from the
// board altogether.
TEST(BoardKeys, MapArrowsSpaceEnterAndTAndLeaveTheRestToOthers) {
  struct Case {
    QKeyCombination key;
    std::optional<BoardKey> board;
  };
  const Case cases[] = {
      {combo(Qt::Key_Left), BoardKey::Left},
      {combo(Qt::Key_Right), BoardKey::Right},
      {combo(Qt::Key_Up), BoardKey::Up},
      {combo(Qt::Key_Down), BoardKey::Down},
      {combo(Qt::Key_Down, Qt::KeypadModifier), BoardKey::Down},
      {combo(Qt::Key_Space), BoardKey::LeftPress},
      {combo(Qt::Key_Return), BoardKey::LeftPress},
      {combo(Qt::Key_Enter, Qt::KeypadModifier), BoardKey::LeftPress},
      {combo(Qt::Key_T), BoardKey::RightPress},
      {combo(Qt::Key_T, Qt::ShiftModifier), BoardKey::RightPress},
      {combo(Qt::Key_Space, Qt::ShiftModifier), BoardKey::RightPress},
      // The menus' mnemonics and shortcuts stay theirs.
      {combo(Qt::Key_F, Qt::AltModifier), std::nullopt},
      {combo(Qt::Key_Left, Qt::AltModifier), std::nullopt},
      {combo(Qt::Key_Space, Qt::ControlModifier), std::nullopt},
      {combo(Qt::Key_T, Qt::ControlModifier), std::nullopt},
      {combo(Qt::Key_Return, Qt::ShiftModifier), std::nullopt},
      {combo(Qt::Key_Tab), std::nullopt},
      {combo(Qt::Key_A), std::nullopt},
      {combo(Qt::Key_Escape), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QKeySequence(c.key).toString().toStdString());
    EXPECT_EQ(boardKeyFor(c.key), c.board);
  }
}

TEST(KeyboardCursor, AppearsOnTheSelectionOrTheFirstCellThenStopsAtTheEdges) {
  KeyboardCursor cursor;
  // Flag 0 means nothing is selected, so the 4, 4 beside it must be ignored and the cursor has to
  // appear on column 0, row 0.
  const Selection none{0, 4, 4};
  EXPECT_FALSE(cursor.visible());
  // The first key only shows it, whichever key it is.
  EXPECT_EQ(cursor.onKey(BoardKey::LeftPress, none), std::nullopt);
  EXPECT_TRUE(cursor.visible());
  EXPECT_EQ(cursor.cell().column, 0);
  EXPECT_EQ(cursor.cell().row, 0);
  cursor.onKey(BoardKey::Left, none);
  cursor.onKey(BoardKey::Up, none);
  EXPECT_EQ(cursor.cell().column, 0);
  EXPECT_EQ(cursor.cell().row, 0);
  // Fifteen steps each way are more than the nine columns and eight rows left to cross, so the
  // surplus ones push against the edge.
  for (int i = 0; i < 15; ++i) {
    cursor.onKey(BoardKey::Right, none);
    cursor.onKey(BoardKey::Down, none);
  }
  EXPECT_EQ(cursor.cell().column, 9);
  EXPECT_EQ(cursor.cell().row, 8);
  // One step back must reach column 8 at once. Had the surplus steps been counted past the edge,
  // say to 15, a clamped column would still read 9 here.
  cursor.onKey(BoardKey::Left, none);
  EXPECT_EQ(cursor.cell().column, 8);

  // Hidden by a mouse press, it comes back on the selected tile.
  cursor.hide();
  // Down shows the cursor without also moving it, so the row is the selection's 7 and not 8.
  cursor.onKey(BoardKey::Down, Selection{1, 3, 7});
  EXPECT_TRUE(cursor.visible());
  EXPECT_EQ(cursor.cell().column, 3);
  EXPECT_EQ(cursor.cell().row, 7);
}

// Walks the cursor over all 90 cells, column by column, and turns the position in each press back
// into a cell with pixelToCell. That must be the cursor's own cell, with button 0 for a left press
// and 1 for a right one.
TEST(KeyboardCursor, PressesNameTheCursorsCellWithTheRightButton) {
  KeyboardCursor cursor;
  // Spends the key that only shows the cursor; without it the first press below would return
  // nothing.
  cursor.onKey(BoardKey::Down, {});
  for (int column = 0; column < BoardColumns; ++column) {
    for (int row = 0; row < BoardRows; ++row) {
      for (BoardKey key : {BoardKey::LeftPress, BoardKey::RightPress}) {
        const std::optional<CursorPress> press = cursor.onKey(key, {});
        ASSERT_TRUE(press);
        EXPECT_EQ(press->button, key == BoardKey::LeftPress ? 0 : 1);
        const CellPosition cell = pixelToCell(press->at.x, press->at.y);
        EXPECT_EQ(cell.column, column);
        EXPECT_EQ(cell.row, row);
      }
      cursor.onKey(BoardKey::Down, {});
    }
    // Nine Ups are one more than the way from row 8 to row 0 needs. The edge swallows the last, so
    // the next column starts at row 0.
    for (int row = 0; row < BoardRows; ++row)
      cursor.onKey(BoardKey::Up, {});
    cursor.onKey(BoardKey::Right, {});
  }
}

// The keys that take a shown cursor from `from` to `to`.
std::vector<Qt::Key> arrowsTo(CellPosition from, CellPosition to) {
  // At most one loop of each pair runs: from column 0, row 0 to column 2, row 1 the keys are
  // Right, Right, Down. Equal cells give an empty list. A hidden cursor would spend the first
  // arrow on appearing and end one step short.
  std::vector<Qt::Key> keys;
  for (int c = from.column; c < to.column; ++c)
    keys.push_back(Qt::Key_Right);
  for (int c = from.column; c > to.column; --c)
    keys.push_back(Qt::Key_Left);
  for (int r = from.row; r < to.row; ++r)
    keys.push_back(Qt::Key_Down);
  for (int r = from.row; r > to.row; --r)
    keys.push_back(Qt::Key_Up);
  return keys;
}

// Lists cells column by column, each from row 0 down, so equal boards give equal lists. With tile
// false it lists the cells whose state is not CellTile.
std::vector<CellPosition> cellsHolding(const Game& game, bool tile) {
  std::vector<CellPosition> cells;
  for (int c = 0; c < BoardColumns; ++c) {
    for (int r = 0; r < BoardRows; ++r) {
      if ((game.board[c][r].state == CellTile) == tile)
        cells.push_back({static_cast<std::int16_t>(c), static_cast<std::int16_t>(r)});
    }
  }
  return cells;
}

// Keys typed into the main window as the window system delivers them to its focus widget.
void typeInto(MainWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  // The event goes to the window and not to a widget, so Qt picks the receiver itself: an open
  // popup, the focus widget, or nobody while a modal dialog blocks the window.
  QTest::keyClick(window.windowHandle(), key, modifiers);
}

// Activation comes from the window system some time after it is asked for, hence the wait; before
// that, keys may not reach the board. The wait is checked with EXPECT because gtest's ASSERT works
// only in functions that return void.
std::unique_ptr<MainWindow> activeMainWindow(MainWindowOptions options = {}) {
  auto window = shownMainWindow(std::move(options));
  window->activateWindow();
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
  return window;
}

// The picture is left out of the comparison, so a caller that cares about it compares the images
// separately.
bool sameGame(const Game& a, const Game& b) {
  return a.board == b.board && a.score == b.score && a.selection == b.selection &&
         a.kindCounts == b.kindCounts && a.spawnTurns == b.spawnTurns;
}

TEST(KeyboardPlay, KeysMakeTheMousesPressesOnTheCursorsCell) {
  // The two windows play the same game side by side, one by keys and one by mouse, so a difference
  // after a step lies in how the press was made. That holds only if both start alike, which is
  // asserted first.
  auto mouse = shownMainWindow();
  auto keys = activeMainWindow();
  ASSERT_TRUE(sameGame(keys->game(), mouse->game()));
  ASSERT_TRUE(keys->view().hasFocus());

  // Both lists keep the cells of the starting board, although presses add tiles later. The first
  // game deals six tiles, which leaves 84 free cells, so free[40] exists.
  const std::vector<CellPosition> tiles = cellsHolding(keys->game(), true);
  const std::vector<CellPosition> free = cellsHolding(keys->game(), false);
  // Select a tile with Space, move it with Enter, turn another with T and Shift+Space.
  struct Step {
    CellPosition cell;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    Qt::MouseButton button;
  };
  // The steps form three pairs whose order matters: select a tile and move it, turn another one
  // twice, then select a third and drop it where it is.
  const Step steps[] = {
      {tiles[0], Qt::Key_Space, {}, Qt::LeftButton},
      {free[40], Qt::Key_Return, {}, Qt::LeftButton},
      {tiles[1], Qt::Key_T, {}, Qt::RightButton},
      {tiles[1], Qt::Key_Space, Qt::ShiftModifier, Qt::RightButton},
      {tiles[2], Qt::Key_Enter, Qt::KeypadModifier, Qt::LeftButton},
      {tiles[2], Qt::Key_Space, {}, Qt::LeftButton},
  };
  typeInto(*keys, Qt::Key_Down);  // shows the cursor on column 0, row 0
  CellPosition at{0, 0};
  for (const Step& step : steps) {
    // Each walk starts where the last step ended, so the tracked cell must match the cursor. The
    // assertions below stop the test before a press on a wrong cell could blur the comparison.
    for (Qt::Key arrow : arrowsTo(at, step.cell))
      typeInto(*keys, arrow);
    at = step.cell;
    ASSERT_EQ(keys->view().keyboardCursor().cell().column, at.column);
    ASSERT_EQ(keys->view().keyboardCursor().cell().row, at.row);
    // Moving the cursor changes nothing of the game.
    EXPECT_TRUE(sameGame(keys->game(), mouse->game()));
    typeInto(*keys, step.key, step.modifiers);
    // The mouse presses the far corner of the cell. Cells repeat every 31 pixels, so one pixel
    // further would be the next cell.
    pressAt(*mouse, step.button, cellPixel(at.column, at.row) + QPoint(30, 30));
    EXPECT_TRUE(sameGame(keys->game(), mouse->game()));
    EXPECT_EQ(keys->picture().image.left, mouse->picture().image.left);
    EXPECT_EQ(keys->picture().image.right, mouse->picture().image.right);
    EXPECT_EQ(keys->view().shownStatusText(), mouse->view().shownStatusText());
  }
  // More tiles than the six dealt show that the steps really played, and that the windows did not
  // stay equal by doing nothing.
  EXPECT_GT(tileCount(keys->game()), 6);
  EXPECT_TRUE(boardInvariantsHold(*keys));
  EXPECT_TRUE(viewShowsThePicture(*keys));
}

TEST(KeyboardPlay, AMousePressHidesTheCursorAndTheNextKeyShowsItAgain) {
  auto window = activeMainWindow();
  // The first Right only shows the cursor on column 0, the second takes it to column 1. It must
  // leave column 0, or the check after the mouse press could not tell a fresh start from a cursor
  // that stayed.
  typeInto(*window, Qt::Key_Right);
  typeInto(*window, Qt::Key_Right);
  typeInto(*window, Qt::Key_Down);
  ASSERT_TRUE(window->view().keyboardCursor().visible());
  const auto paints = window->view().paintCount();
  // The middle button plays nothing but still hides it, with a paint.
  QTest::mouseClick(&window->view(), Qt::MiddleButton, {}, QPoint(100, 300));
  EXPECT_FALSE(window->view().keyboardCursor().visible());
  EXPECT_EQ(window->view().paintCount(), paints + 1);
  typeInto(*window, Qt::Key_Right);
  ASSERT_TRUE(window->view().keyboardCursor().visible());
  // No selection: back on the first cell, not where it was.
  EXPECT_EQ(window->view().keyboardCursor().cell().column, 0);
  // Height 300 lies below the board, whose last row ends at 283, so the press hides the cursor
  // without touching a cell.
  pressAt(*window, Qt::LeftButton, QPoint(100, 300));
  EXPECT_FALSE(window->view().keyboardCursor().visible());
}

bool covers(const QRegion& region, QRect rect) {
  // QRegion::contains with a rectangle is already true when the two merely overlap. Full cover is
  // tested by cutting the region to the rectangle and comparing what is left with the whole of it.
  return region.intersected(rect) == QRegion(rect);
}

QRect cellRect(int column, int row) {
  return {cellPixel(column, row), QSize(CellSize, CellSize)};
}

TEST(KeyboardPlay, EachPaintCoversWhereTheCursorWasAndWhereItIs) {
  auto window = activeMainWindow();
  const BoardView& view = window->view();
  typeInto(*window, Qt::Key_Down);
  EXPECT_TRUE(covers(view.paintedRegion(), cellRect(0, 0)));
  typeInto(*window, Qt::Key_Right);
  EXPECT_TRUE(covers(view.paintedRegion(), cellRect(0, 0)));
  EXPECT_TRUE(covers(view.paintedRegion(), cellRect(1, 0)));
  // Rules out a paint of the whole view, which would pass the two checks above as well.
  EXPECT_FALSE(covers(view.paintedRegion(), cellRect(2, 0)));
  // At the edge nothing moves, and nothing is painted.
  typeInto(*window, Qt::Key_Up);
  const auto paints = view.paintCount();
  typeInto(*window, Qt::Key_Up);
  EXPECT_EQ(view.paintCount(), paints);
  // A press elsewhere that hides it repaints its cell too.
  pressAt(*window, Qt::LeftButton, QPoint(100, 300));
  EXPECT_TRUE(covers(view.paintedRegion(), cellRect(1, 0)));
}

TEST(KeyboardPlay, MovingTheCursorKeepsTheShortTextAfterColors) {
  auto window = activeMainWindow();
  window->dispatchCommand(CMD_COLORS);
  ASSERT_EQ(window->view().shownStatusText(), "You score : 0");
  const auto paints = window->view().paintCount();
  typeInto(*window, Qt::Key_Down);
  typeInto(*window, Qt::Key_Down);
  // One paint for showing the cursor and one for moving it.
  EXPECT_EQ(window->view().paintCount(), paints + 2);
  EXPECT_EQ(window->view().shownStatusText(), "You score : 0");
  // Nor does the board repaint when it loses or regains the focus, as when a menu closes.
  window->view().clearFocus();
  window->view().setFocus();
  // Qt may put off a requested paint until events are processed, so a stray one would go uncounted
  // without this.
  QApplication::processEvents();
  EXPECT_EQ(window->view().paintCount(), paints + 2);
  EXPECT_EQ(window->view().shownStatusText(), "You score : 0");
  // A press, from a key as from the mouse, writes the whole line again.
  typeInto(*window, Qt::Key_Space);
  EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(0, 5)));
}

TEST(KeyboardPlay, KeysDoNothingWhileADialogIsOpen) {
  auto window = activeMainWindow();
  for (std::uint16_t command : {CMD_ABOUT, CMD_TENTOP}) {
    SCOPED_TRACE(command);
    const Board board = window->game().board;
    bool typed = false;
    // The keys are queued before the command, because dispatchCommand returns only after the
    // dialog has closed. The timer fires inside the dialog's own event loop, and the final Return
    // closes the dialog while the locals the lambda refers to still exist.
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      // Through the window system, as a player types, and handed to the board directly.
      for (Qt::Key key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Space, Qt::Key_T}) {
        typeInto(*window, key);
        QTest::keyClick(&window->view(), key);
      }
      // Set after the board keys, so it stays false if the lambda never ran or left at its
      // assertion. Otherwise a dialog that never opened would pass the checks below.
      typed = true;
      QTest::keyClick(dialog, Qt::Key_Return);
    });
    window->dispatchCommand(command);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(window->view().keyboardCursor().visible());
    EXPECT_EQ(window->game().board, board);
    EXPECT_EQ(window->game().selection.flag, 0);
  }
  // Afterwards the board has the keys again, with nothing done to give them back.
  EXPECT_EVENTUALLY(window->view().hasFocus());
  typeInto(*window, Qt::Key_Down);
  EXPECT_TRUE(window->view().keyboardCursor().visible());
}

TEST(KeyboardPlay, KeysGoToAnOpenMenuAndAltStillOpensTheMenus) {
  auto window = activeMainWindow();
  typeInto(*window, Qt::Key_F, Qt::AltModifier);
  // The popup opens through events, so the test polls for it. Before it is up, the Down and Space
  // that follow could reach the board.
  QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
  typeInto(*window, Qt::Key_Down);
  typeInto(*window, Qt::Key_Space);
  EXPECT_FALSE(window->view().keyboardCursor().visible());
  QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
  QTRY_VERIFY(QApplication::activePopupWidget() == nullptr);
  // Leaves the bar's own keyboard mode, which the closed popup keeps on.
  typeInto(*window, Qt::Key_Escape);
  QTRY_VERIFY(window->view().hasFocus());
  typeInto(*window, Qt::Key_Down);
  EXPECT_TRUE(window->view().keyboardCursor().visible());
}

QImage renderAt(BoardView& view, double ratio) {
  return renderedAt(view, QSize(ImageWidth, ImageWidth), ratio);
}

// Renders the view at six ratios under two sets of colours and sorts the device pixels above the
// status text into the picture's, the cursor's and neither. The chosen cell has neighbours on all
// four sides, so a spill in any direction lands on another cell.
TEST(KeyboardCursorLook, DrawnOverTheWindowOnWholeDevicePixelsAtEveryScaleAndColour) {
  auto window = activeMainWindow();
  typeInto(*window, Qt::Key_Down);  // shows it on column 0, row 0
  for (int i = 0; i < 3; ++i)
    typeInto(*window, Qt::Key_Right);
  typeInto(*window, Qt::Key_Down);
  ASSERT_EQ(window->view().keyboardCursor().cell().column, 3);
  ASSERT_EQ(window->view().keyboardCursor().cell().row, 1);
  ASSERT_TRUE(window->view().keyboardCursor().visible());
  // The picture and its shown copy stay the game's.
  EXPECT_TRUE(boardInvariantsHold(*window));
  EXPECT_TRUE(viewShowsThePicture(*window));

  for (bool colorsOn : {true, false}) {
    // Sent once, at the start of the second pass. The expected colours follow the change, since
    // colourAt reads the window's palette at each call.
    if (!colorsOn) window->dispatchCommand(CMD_COLORS);
    for (double ratio : {1.0, 1.25, 1.5, 1.75, 2.0, 3.0}) {
      SCOPED_TRACE(testing::Message() << "ratio " << ratio << ", colors " << colorsOn);
      const QImage image = renderAt(window->view(), ratio);
      // Which picture pixel a device pixel shows, as the unsmoothed scaling fills it: the
      // one whose span holds the device pixel's centre, the lower one on a border. Every
      // device pixel is held to it, so the rule is the one the paint really follows.
      auto shows = [ratio](int device) {
        // At ratio 1.5, device pixels 0 to 5 show picture pixels 0, 0, 1, 2, 2, 3. The centre of
        // device pixel 1 falls exactly on a border, 1.5 / 1.5 = 1, and ceil(1) - 1 gives the lower
        // pixel 0 where a plain floor would give 1.
        return static_cast<int>(std::ceil((device + 0.5) / ratio)) - 1;
      };
      const auto colourAt = [&](int x, int y) {
        // The top byte is set because QImage::pixel reports the pixels of an RGB32 image as fully
        // opaque.
        return 0xFF000000u | displayColour(window->picture().palette,
                                           window->picture().pixel(shows(x), shows(y)));
      };
      // The cursor's cell, picture pixels 98..128 by 36..66, and its device pixels.
      const QRect cellPixels(98, 36, CellSize, CellSize);
      // The bounds start inside out, so the first pixel found in the cell sets all four. They are
      // measured from the scan because the cell's size in device pixels depends on where the
      // scaling rounds.
      int left = image.width(), top = image.height(), right = -1, bottom = -1;
      std::set<QRgb> cursorSeen;
      int outside = 0;
      int wrong = 0;
      // Stops before picture row 289, as the status text is painted over the picture further down.
      for (int y = 0; y < image.height() && shows(y) < 289; ++y) {
        for (int x = 0; x < image.width() && shows(x) < ImageWidth; ++x) {
          const bool inCell = cellPixels.contains(shows(x), shows(y));
          if (inCell) {
            left = std::min(left, x), right = std::max(right, x);
            top = std::min(top, y), bottom = std::max(bottom, y);
          }
          const QRgb pixel = image.pixel(x, y);
          const bool cursorColour = pixel == CursorOuterColour || pixel == CursorInnerColour;
          // Recorded before the comparison with the picture, so a cursor pixel that happens to
          // equal the picture's colour still counts as seen.
          if (cursorColour && inCell) cursorSeen.insert(pixel);
          if (pixel == colourAt(x, y)) continue;
          if (cursorColour) {
            outside += !inCell;
          } else {
            ++wrong;
          }
        }
      }
      const QRect cell(QPoint(left, top), QPoint(right, bottom));
      EXPECT_EQ(outside, 0) << "cursor pixels over picture pixels of other cells";
      EXPECT_EQ(wrong, 0) << "pixels that are neither the picture's nor the cursor's";
      EXPECT_EQ(cursorSeen.size(), 2u);
      // The blue band runs all round the cell, 2 units wide, on the cell's outermost pixels.
      const int unit = std::max(1, static_cast<int>(std::lround(ratio)));
      for (int k = 0; k < 2 * unit; ++k) {
        EXPECT_EQ(image.pixel(cell.left() + k, cell.center().y()), CursorOuterColour);
        EXPECT_EQ(image.pixel(cell.right() - k, cell.center().y()), CursorOuterColour);
        EXPECT_EQ(image.pixel(cell.center().x(), cell.top() + k), CursorOuterColour);
        EXPECT_EQ(image.pixel(cell.center().x(), cell.bottom() - k), CursorOuterColour);
      }
      // The first pixel past the band, at offset 4 for ratio 1.5, must already have the inner
      // colour, so no picture shows between the two.
      EXPECT_EQ(image.pixel(cell.left() + 2 * unit, cell.center().y()), CursorInnerColour);
    }
  }
  // Hidden, the client shows the picture alone again.
  pressAt(*window, Qt::LeftButton, QPoint(100, 300));
  const QImage image = renderAt(window->view(), 1.0);
  for (int y = 0; y < 284; ++y) {
    for (int x = 0; x < ImageWidth; ++x) {
      ASSERT_EQ(image.pixel(x, y), 0xFF000000u | displayColour(window->picture().palette,
                                                               window->picture().pixel(x, y)))
          << x << "," << y;
    }
  }
}

// What Qt's accessibility was told, while a test listens.
std::vector<std::pair<QAccessible::Event, QString>> accessibilityEvents;

// Records each report as its type and the name its interface gives at that moment. The name is
// kept as text because the same cell is described differently once the game changes.
class Listening : public ::testing::Test {
 protected:
  void SetUp() override {
    accessibilityEvents.clear();
    observeCursorReports([](const QAccessibleEvent& event) {
      QAccessibleInterface* iface = event.accessibleInterface();
      accessibilityEvents.emplace_back(
          event.type(), iface != nullptr ? iface->text(QAccessible::Name) : QString());
    });
  }
  // An empty observer takes the place of the recording one, so windows of later tests no longer
  // write to the list.
  void TearDown() override { observeCursorReports({}); }
};

TEST_F(Listening, TheBoardIsNamedAndACursorMoveIsReportedWithItsCell) {
  auto window = activeMainWindow();
  QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&window->view());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->text(QAccessible::Name), "Board");
  EXPECT_TRUE(board->text(QAccessible::Description).contains("arrow keys"));
  EXPECT_EQ(board->childCount(), 90);
  EXPECT_EQ(board->focusChild(), nullptr);

  const std::vector<CellPosition> tiles = cellsHolding(window->game(), true);
  const CellPosition tile = tiles[0];
  typeInto(*window, Qt::Key_Down);
  for (Qt::Key arrow : arrowsTo({0, 0}, tile))
    typeInto(*window, arrow);
  // Drops the reports of the walk, so that the one looked for below comes from Space.
  accessibilityEvents.clear();
  typeInto(*window, Qt::Key_Space);  // selects the tile
  const std::string cellName = describeCell(window->game(), tile);
  ASSERT_NE(cellName.find("selected tile"), std::string::npos) << cellName;
  bool told = false;
  for (auto& [type, name] : accessibilityEvents)
    told |= type == QAccessible::NameChanged && name.toStdString() == cellName;
  EXPECT_TRUE(told) << "the selected cell under the cursor was not reported";

  accessibilityEvents.clear();
  // The neighbour on the right, or on the left from the last column: a tile in column 4 leads to
  // 5, one in column 9 to 8. Right from column 9 would leave the cursor where it is.
  const CellPosition next{static_cast<std::int16_t>(tile.column == 9 ? 8 : tile.column + 1),
                          tile.row};
  typeInto(*window, tile.column == 9 ? Qt::Key_Left : Qt::Key_Right);
  ASSERT_FALSE(accessibilityEvents.empty());
  EXPECT_EQ(accessibilityEvents.back().first, QAccessible::Focus);
  EXPECT_EQ(accessibilityEvents.back().second.toStdString(), describeCell(window->game(), next));
  QAccessibleInterface* focused = board->focusChild();
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->role(), QAccessible::Cell);
  EXPECT_TRUE(focused->state().focused);
  // Children are numbered row by row, so column 3, row 2 is child 23. The game's board is indexed
  // the other way, column first.
  EXPECT_EQ(board->indexOfChild(focused), next.row * 10 + next.column);
  EXPECT_EQ(focused->parent(), board);
}

TEST(CellDescription, SaysColumnRowAndWhatTheCellHolds) {
  auto window = shownMainWindow();
  Game& game = window->game();
  // Empties the dealt board, so the descriptions depend only on the cells and the selection set
  // below.
  for (auto& column : game.board)
    column.fill(TileCatalogue[0]);
  game.board[0][0] = TileCatalogue[1];
  game.board[4][2] = TileCatalogue[4];
  game.board[9][8] = TileCatalogue[3];
  game.selection = {1, 9, 8};
  // Positions count from 0 in the game and from 1 in the text, so cell 4, 2 reads as column 5, row
  // 3.
  const std::pair<CellPosition, std::string> cases[] = {
      {{0, 0},
       "Column 1, row 1: tile, line from the top edge near the right to the bottom edge "
       "near the left"},
      {{4, 2}, "Column 5, row 3: tile, line inside the cell"},
      {{9, 8},
       "Column 10, row 9: selected tile, line from the left edge near the top to the "
       "right edge near the top"},
      {{3, 3}, "Column 4, row 4: empty"},
  };
  for (const auto& [cell, text] : cases)
    EXPECT_EQ(describeCell(game, cell), text);
}

TEST(FirstGameClock, AnswersTheGameNumberOnceThenTheClock) {
  std::uint16_t next = 500;
  // The wrapped clock must not be read for the first answer. It counts its own readings, so 500 as
  // the second answer shows it was left alone until then.
  MillisecondClock clock = firstReadingThen(7, [&next] { return next++; });
  EXPECT_EQ(clock(), 7);
  EXPECT_EQ(clock(), 500);
  EXPECT_EQ(clock(), 501);

  // The first game of a window on it is game 7's; Restart reads the clock.
  auto named = shownMainWindow({{}, firstReadingThen(7, [] { return std::uint16_t{900}; })});
  auto seven = shownMainWindow({{}, [] { return std::uint16_t{7}; }});
  auto nine = shownMainWindow({{}, [] { return std::uint16_t{900}; }});
  EXPECT_EQ(named->game().board, seven->game().board);
  // Shows that 7 and 900 deal different boards; without that, the equal boards before and after
  // Restart would prove nothing.
  EXPECT_NE(named->game().board, nine->game().board);
  // Both have dealt six tiles, so their orientation cycles stand alike.
  named->dispatchCommand(CMD_RESTART);
  nine->dispatchCommand(CMD_RESTART);
  EXPECT_EQ(named->game().board, nine->game().board);
}

}  // namespace
}  // namespace velmora::test
