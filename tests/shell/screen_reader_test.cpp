// What assistive technology reads in the window: the board as a table, the words after each
// press, the status line as text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QStringList>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <string>

#include "session/commands.h"
#include "shell/announcer.h"
#include "shell/board_view.h"
#include "shell/status_line_text.h"
#include "shell_fixture.h"
#include "ui/cell_description.h"

namespace velmora {
namespace {

using test::cellPixel;
using test::pressAt;
using test::shownMainWindow;

// Qt's accessibility turned on, as an assistive technology does when it starts listening,
// while the object lives; off again at its end.
class ReaderListening {
 public:
  ReaderListening() { QAccessible::setActive(true); }
  ~ReaderListening() { QAccessible::setActive(false); }
  ReaderListening(const ReaderListening&) = delete;
  ReaderListening& operator=(const ReaderListening&) = delete;
};

// What a screen reader reads with a dialog as it opens, after its title: its texts that label
// nothing, those of three words or more (readers pass over shorter ones), or where there are
// none its description.
QString readWithTheDialog(QWidget& dialog) {
  QStringList texts;
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&dialog);
  for (int k = 0; k < read->childCount(); ++k) {
    QAccessibleInterface* child = read->child(k);
    const QString name = child->text(QAccessible::Name);
    if (child->role() == QAccessible::StaticText && child->relations().isEmpty() &&
        name.split(QLatin1Char(' '), Qt::SkipEmptyParts).size() >= 3)
      texts << name;
  }
  const QString description = read->text(QAccessible::Description);
  // Orca 48 reads a description with the texts, and twice.
  if (!texts.isEmpty() && !description.isEmpty())
    ADD_FAILURE() << "read by its texts and by its description: " << description.toStdString();
  return texts.isEmpty() ? description : texts.join(QLatin1Char(' '));
}

// The game of seed 123, the one the end-to-end tests play.
std::unique_ptr<MainWindow> seed123Window() {
  // The lambda is stored as a closure, not as a plain function pointer, so shownMainWindow finds
  // it to be the test's own clock and leaves it in place.
  return shownMainWindow({{}, [] { return std::uint16_t{123}; }});
}

// Walks a sample of cells in both directions, from the table to the cell and from the cell back to
// its index, row and column. The two must agree, or a reader would announce one cell while
// standing on another.
TEST(ScreenReader, TheBoardIsATableOfNineRowsOfTenNamedCells) {
  auto window = seed123Window();
  QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&window->view());
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->role(), QAccessible::Table);
  QAccessibleTableInterface* table = board->tableInterface();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->rowCount(), 9);
  EXPECT_EQ(table->columnCount(), 10);
  EXPECT_EQ(board->childCount(), 90);
  // Rows run 0 to 8 and columns 0 to 9. One past either end must give null, not wrap into a
  // neighbouring row.
  EXPECT_EQ(table->cellAt(9, 0), nullptr);
  EXPECT_EQ(table->cellAt(0, 10), nullptr);
  // Puts the selection on column 2, row 0 directly in the game, with no press or repaint. The
  // checks below therefore need an interface that reads the game when it is asked.
  window->game().selection = {1, 2, 0};
  // Corners, a tile of the first deal and the selected one; children row by row.
  const CellPosition cells[] = {{0, 0}, {9, 0}, {0, 8}, {9, 8}, {2, 0}, {7, 2}};
  for (const CellPosition cell : cells) {
    SCOPED_TRACE(describeCell(window->game(), cell));
    // cellAt takes the row first, while the positions in the list give the column first.
    QAccessibleInterface* at = table->cellAt(cell.row, cell.column);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->role(), QAccessible::Cell);
    EXPECT_EQ(at->text(QAccessible::Name).toStdString(), describeCell(window->game(), cell));
    // Column 7, row 2 is child 2 * 10 + 7 = 27, and the last corner, column 9, row 8, is child 89
    // of the 90.
    EXPECT_EQ(board->indexOfChild(at), cell.row * 10 + cell.column);
    QAccessibleTableCellInterface* place = at->tableCellInterface();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->rowIndex(), cell.row);
    EXPECT_EQ(place->columnIndex(), cell.column);
    EXPECT_EQ(place->rowExtent(), 1);
    EXPECT_EQ(place->columnExtent(), 1);
    EXPECT_EQ(place->table(), board);
    // True for just one of the six cells, so the other five show that nothing else is reported as
    // selected.
    const bool selected = cell.column == 2 && cell.row == 0;
    EXPECT_EQ(place->isSelected(), selected);
    EXPECT_EQ(bool(at->state().selected), selected);
  }
  EXPECT_EQ(table->selectedCellCount(), 1);
  ASSERT_EQ(table->selectedCells().size(), 1);
  // This compares pointers: both ways of asking must hand out the same interface object for a
  // cell, not two equal ones.
  EXPECT_EQ(table->selectedCells()[0], table->cellAt(0, 2));
}

// The description goes away only after two things in this order: it is read while the board has
// the focus, and then the focus leaves. The rounds below try the focus change without a read, then
// with one.
TEST(ScreenReader, TheBoardsLongDescriptionIsGivenUntilItHasBeenHeardOnce) {
  auto window = seed123Window();
  window->activateWindow();
  // A widget has the keyboard focus only in the active window, so the focus check has to wait for
  // this.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ASSERT_TRUE(window->view().hasFocus());
  QAccessibleInterface* board = QAccessible::queryAccessibleInterface(&window->view());
  ASSERT_NE(board, nullptr);
  // Declared after the window, so it is destroyed first and takes itself off its parent; the
  // window never deletes this stack object.
  QLineEdit elsewhere(window.get());
  // A hidden widget cannot take the focus.
  elsewhere.show();
  // The focus goes elsewhere, as to a menu or dialog, and comes back.
  const auto awayAndBack = [&] {
    elsewhere.setFocus();
    EXPECT_EVENTUALLY(elsewhere.hasFocus());
    window->view().setFocus();
    EXPECT_EVENTUALLY(window->view().hasFocus());
  };
  // Nobody asked for it during the first focus (no screen reader followed it yet): it is
  // still there after the focus came back.
  awayAndBack();
  // This read already counts as hearing it. The same read again right after shows that the text
  // stays whole until the focus moves.
  EXPECT_TRUE(board->text(QAccessible::Description).contains("arrow keys"));
  // Asked for while the board had the focus, it is heard once the focus leaves.
  EXPECT_TRUE(board->text(QAccessible::Description).contains("arrow keys"));
  awayAndBack();
  EXPECT_EQ(board->text(QAccessible::Description), "");
  awayAndBack();
  // A further round must not bring the description back.
  EXPECT_EQ(board->text(QAccessible::Description), "");
  EXPECT_EQ(board->text(QAccessible::Name), "Board");
}

TEST(ScreenReader, EachPressAndNewGameIsToldByANotification) {
  auto window = seed123Window();
  const ReaderListening listening;
  const Announcer& announcer = window->announcer();
  QAccessibleInterface* notification =
      QAccessible::queryAccessibleInterface(const_cast<Announcer*>(&announcer));
  ASSERT_NE(notification, nullptr);
  EXPECT_EQ(notification->role(), QAccessible::Notification);
  EXPECT_EQ(notification->parent(), QAccessible::queryAccessibleInterface(window.get()));
  // Nothing of it is on screen.
  EXPECT_TRUE(announcer.geometry().isEmpty());

  struct Step {
    const char* what;
    Qt::MouseButton button;  // NoButton: the command instead
    QPoint at;
    std::uint16_t command;
    std::string words;
  };
  const Step steps[] = {
      {"select", Qt::LeftButton, {82, 20}, 0, "Tile selected."},
      {"move", Qt::LeftButton, {237, 82}, 0, "Tile moved. New tile dealt at column 1, row 3."},
      {"a press off the board keeps the last words",
       Qt::LeftButton,
       {100, 300},
       0,
       "Tile moved. New tile dealt at column 1, row 3."},
      {"turn on an empty cell", Qt::RightButton, {20, 20}, 0, "No tile to turn."},
      {"restart", Qt::NoButton, {}, CMD_RESTART, "New game, Beginner."},
      {"expert", Qt::NoButton, {}, CMD_EXPERT, "New game, Expert."},
      {"select on Expert", Qt::LeftButton, {82, 20}, 0, "Tile selected."},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.button == Qt::NoButton) {
      window->dispatchCommand(step.command);
    } else {
      pressAt(*window, step.button, step.at);
    }
    EXPECT_EQ(announcer.words().toStdString(), step.words);
    EXPECT_EQ(notification->text(QAccessible::Name).toStdString(), step.words);
    EXPECT_TRUE(announcer.isVisible());
  }
}

// A game that a press ends is told with the name-entry dialog of the new game, before its
// greeting (in the dialog's own words, so no screen reader can take the dialog first), and
// the rest of the press's words after the dialogs; a new game a command starts is told after
// its dialogs.
TEST(ScreenReader, TheEndOfAGameIsToldBeforeItsDialogs) {
  auto window = seed123Window();
  const ReaderListening listening;
  const Announcer& announcer = window->announcer();
  // Each dialog as it opened: its title and what is read with it; each dialog ended with
  // Enter. The notification says nothing of the game's end meanwhile.
  QStringList toldAtDialogs;
  bool notifiedTheEnd = false;
  QTimer answerer;
  answerer.setInterval(0);
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    toldAtDialogs << modal->windowTitle() + ": " + readWithTheDialog(*modal);
    notifiedTheEnd = notifiedTheEnd || announcer.words().contains(QStringLiteral("Board full"));
    QTest::keyClick(modal, Qt::Key_Return);
  });
  answerer.start();

  window->game().score = 5;
  window->dispatchCommand(CMD_RESTART);
  ASSERT_EQ(toldAtDialogs.size(), 2);
  EXPECT_EQ(toldAtDialogs[0], "VELMORA: Congratulations !");
  EXPECT_TRUE(toldAtDialogs[1].startsWith("Ten top: ")) << toldAtDialogs[1].toStdString();
  EXPECT_EQ(announcer.words(), "New game, Beginner.");

  // The same tile turned until the board is full.
  toldAtDialogs.clear();
  window->game().score = 7;
  const QPoint tile = cellPixel(2, 0) + QPoint(10, 10);
  ASSERT_EQ(window->game().board[2][0].state, CellTile);
  for (int turns = 0; turns < 90 && toldAtDialogs.isEmpty(); ++turns)
    pressAt(*window, Qt::RightButton, tile);
  ASSERT_EQ(toldAtDialogs.size(), 2);
  EXPECT_EQ(toldAtDialogs[0], "VELMORA: Board full. Game over with score 7. Congratulations !");
  EXPECT_FALSE(toldAtDialogs[1].contains("Board full")) << toldAtDialogs[1].toStdString();
  EXPECT_FALSE(notifiedTheEnd);
  // "Tile turned, line from ... . New game.": the turn, and the new game, its end told before.
  const std::string last = announcer.words().toStdString();
  EXPECT_TRUE(last.starts_with("Tile turned")) << last;
  EXPECT_TRUE(last.ends_with(". New game.")) << last;
  EXPECT_EQ(last.find("Board full"), std::string::npos) << last;
}

// Every object a screen reader finds in the main window has a name: the menu bar, each popup
// by its item's name, each item. Only the lines between items are nameless, as lines are, and
// the notification while it is hidden and has told nothing yet.
TEST(ScreenReader, EveryObjectInTheMainWindowIsNamed) {
  auto window = seed123Window();
  const ReaderListening listening;
  QStringList unnamed;
  std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* node,
                                                                        const QString& path) {
    const QString name = node->text(QAccessible::Name);
    const bool quietNotification =
        node->role() == QAccessible::Notification && node->state().invisible;
    if (name.isEmpty() && node->role() != QAccessible::Separator && !quietNotification)
      unnamed << path + QStringLiteral(" (role %1)").arg(node->role());
    for (int k = 0; k < node->childCount(); ++k) {
      if (QAccessibleInterface* child = node->child(k))
        walk(child, path + "/" + (name.isEmpty() ? QString::number(k) : name));
    }
  };
  walk(QAccessible::queryAccessibleInterface(window.get()), "VELMORA");
  EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(", ").toStdString();
  QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(window->menuBar());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(QAccessible::Name), "Menu");
  QStringList popups;
  for (int k = 0; k < bar->childCount(); ++k) {
    QAccessibleInterface* item = bar->child(k);
    if (item->childCount() > 0) popups << item->child(0)->text(QAccessible::Name);
  }
  EXPECT_EQ(popups, (QStringList{"File", "Options", "Game"}));
}

TEST(ScreenReader, NothingIsToldWhileNoAssistiveTechnologyListensAndAllOnceOneDoes) {
  auto window = seed123Window();
  const Announcer& announcer = window->announcer();
  // Nobody listens: the presses play as ever, and no words are made or shown.
  EXPECT_FALSE(window->session().announcing());
  pressAt(*window, Qt::LeftButton, {82, 20});
  EXPECT_EQ(window->game().selection.flag, 1);
  window->dispatchCommand(CMD_RESTART);
  EXPECT_EQ(announcer.words(), "");
  EXPECT_FALSE(announcer.isVisible());
  {
    // One starts listening while the game is under way: the next press is told.
    const ReaderListening listening;
    EXPECT_TRUE(window->session().announcing());
    pressAt(*window, Qt::LeftButton, {82, 20});
    EXPECT_EQ(announcer.words().toStdString(), "Tile selected.");
    EXPECT_TRUE(announcer.isVisible());
  }
  // And stops again.
  EXPECT_FALSE(window->session().announcing());
  pressAt(*window, Qt::LeftButton, {82, 20});
  EXPECT_EQ(announcer.words().toStdString(), "Tile selected.");
}

// Compares the text in the view's band with the three ways of reading it: the widget's text, the
// text interface and the accessible name.
TEST(ScreenReader, TheStatusLineIsATextThatFollowsWhatTheBandShows) {
  auto window = seed123Window();
  const StatusLineText& line = window->statusLineText();
  QAccessibleInterface* status =
      QAccessible::queryAccessibleInterface(const_cast<StatusLineText*>(&line));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->role(), QAccessible::StatusBar);
  QAccessibleTextInterface* text = status->textInterface();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(line.geometry().isEmpty());

  struct Step {
    const char* what;
    std::uint16_t command;  // 0: a press off the board
    QString shown;
  };
  const QString full = QStringLiteral("You score : 0                Beginner");
  // Each step starts from what the one before left: the third shows the level again only because
  // Colors had just shortened the text.
  const Step steps[] = {
      {"at start", 0, full},
      {"after Colors the short text", CMD_COLORS, QStringLiteral("You score : 0")},
      {"a press brings the level back", 0, full},
      {"Expert", CMD_EXPERT, QStringLiteral("You score : 0                Expert")},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    if (step.command != 0) {
      window->dispatchCommand(step.command);
    } else {
      pressAt(*window, Qt::LeftButton, {100, 300});
    }
    // Only the band is waited for. The reads after it are made at once, so the accessible text may
    // not lag behind what is shown.
    EXPECT_EVENTUALLY(window->view().shownStatusText() == step.shown);
    EXPECT_EQ(line.text(), step.shown);
    // The end offset is exclusive, so the character count covers the whole text; below, 0 to 9
    // gives the nine characters of "You score".
    EXPECT_EQ(text->text(0, text->characterCount()), step.shown);
    EXPECT_EQ(status->text(QAccessible::Name), step.shown);
    EXPECT_EQ(text->text(0, 9), QStringLiteral("You score"));
  }
}

}  // namespace
}  // namespace velmora
