// The menu and its commands: the bar as built, every command of the table, and Exit.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "render/cells.h"
#include "render/picture.h"
#include "render/status_text.h"
#include "session/commands.h"
#include "shell/board_view.h"
#include "shell/command_menu.h"
#include "shell/statistics_window.h"
#include "shell/status_font.h"
#include "shell/status_line_text.h"
#include "shell_fixture.h"

namespace velmora::test {
namespace {

struct MenuMarks {
  bool statistic, colors, beginner, expert;
  friend bool operator==(const MenuMarks&, const MenuMarks&) = default;
};

MenuMarks marks(const MainWindow& window) {
  const CommandMenu& menu = window.menu();
  return {menu.isChecked(CMD_STATISTIC), menu.isChecked(CMD_COLORS), menu.isChecked(CMD_BEGINNER),
          menu.isChecked(CMD_EXPERT)};
}

std::ostream& operator<<(std::ostream& out, const MenuMarks& m) {
  return out << "statistic " << m.statistic << " colors " << m.colors << " beginner " << m.beginner
             << " expert " << m.expert;
}

int entryScore(const MainWindow& window, int entry) {
  return static_cast<int>(const_cast<MainWindow&>(window).highScores().table.scores[entry]);
}

TEST(Menu, BarHoldsTheTableEntriesWithTheirIdsAndFirstMarks) {
  auto window = shownMainWindow();
  struct Expected {
    const char* text;
    int id;  // 0 for a separator
    bool checkable;
    bool checked;
  };
  const std::vector<std::pair<QString, std::vector<Expected>>> expected{
      {"&File",
       {{"&Restart", 3, false, false},
        {"&About", 1, false, false},
        {"&Ten top", 8, false, false},
        {"", 0, false, false},
        {"&Exit", 4, false, false}}},
      {"&Options", {{"&Statistic", 9, true, false}, {"&Colors", 2, true, true}}},
      {"&Game", {{"&Beginner", 5, true, true}, {"&Expert", 6, true, false}}},
  };
  // The popups, then the separator that sends what follows to the right end, then Help.
  const QList<QAction*> bar = window->menuBar()->actions();
  ASSERT_EQ(bar.size(), static_cast<qsizetype>(expected.size()) + 2);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(expected[i].first.toStdString());
    EXPECT_EQ(bar[i]->text(), expected[i].first);
    ASSERT_NE(bar[i]->menu(), nullptr);
    const QList<QAction*> entries = bar[i]->menu()->actions();
    ASSERT_EQ(entries.size(), static_cast<qsizetype>(expected[i].second.size()));
    for (qsizetype k = 0; k < entries.size(); ++k) {
      const Expected& e = expected[i].second[static_cast<std::size_t>(k)];
      EXPECT_EQ(entries[k]->isSeparator(), e.id == 0);
      if (e.id == 0) continue;
      EXPECT_EQ(entries[k]->text(), e.text);
      EXPECT_EQ(entries[k]->data().toInt(), e.id);
      EXPECT_EQ(entries[k], window->menu().action(static_cast<std::uint16_t>(e.id)));
      EXPECT_EQ(entries[k]->isCheckable(), e.checkable);
      EXPECT_EQ(entries[k]->isChecked(), e.checked);
      EXPECT_TRUE(entries[k]->isEnabled());
    }
  }
  EXPECT_TRUE(bar[3]->isSeparator());
  // Help is a command of the bar itself, at its right end, level with the other titles.
  QAction* help = bar[4];
  EXPECT_EQ(help, window->menu().action(CMD_HELP));
  EXPECT_EQ(help->text(), "&Help");
  EXPECT_EQ(help->menu(), nullptr);
  EXPECT_EQ(help->data().toInt(), CMD_HELP);
  const QMenuBar& menuBar = *window->menuBar();
  const QRect helpAt = menuBar.actionGeometry(help);
  const QRect gameAt = menuBar.actionGeometry(bar[2]);
  EXPECT_GT(helpAt.left(), gameAt.right() + 50);
  EXPECT_GE(helpAt.right(), menuBar.width() - 8);
  EXPECT_LT(helpAt.right(), menuBar.width());
  EXPECT_EQ(helpAt.top(), gameAt.top());
  EXPECT_EQ(helpAt.height(), gameAt.height());
  EXPECT_EQ(menuBar.cornerWidget(Qt::TopRightCorner), nullptr);
}

// What the popup shows where an entry's mark goes: the first pixels of its row, up to where
// the text begins. Shown as the player sees it, opened and painted.
struct MarkArea {
  bool uniform;  // one colour: no mark, not even an empty box
  bool dark;     // holds a dark pixel: a drawn mark
};

MarkArea markAreaOf(QMenu& popup, QAction* entry) {
  const QImage image = popup.grab().toImage();
  const QRect row = popup.actionGeometry(entry);
  const QRect area(row.left() + 2, row.top() + 2, 22, row.height() - 4);
  const QRgb first = image.pixel(area.topLeft());
  MarkArea result{true, false};
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      result.uniform = result.uniform && image.pixel(x, y) == first;
      result.dark = result.dark || qGray(image.pixel(x, y)) < 128;
    }
  }
  return result;
}

TEST(Menu, OnlyCheckedEntriesShowAMark) {
  auto window = shownMainWindow();
  const QList<QAction*> bar = window->menuBar()->actions();
  QMenu& options = *bar[1]->menu();
  QMenu& game = *bar[2]->menu();
  const auto shows = [](QMenu& popup, QAction* entry) {
    popup.popup(QPoint(400, 300));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&popup));
    const MarkArea area = markAreaOf(popup, entry);
    popup.hide();
    return area;
  };
  const auto unmarked = [&](QMenu& popup, std::uint16_t id) {
    const MarkArea area = shows(popup, window->menu().action(id));
    return area.uniform && !area.dark;
  };
  const auto marked = [&](QMenu& popup, std::uint16_t id) {
    return shows(popup, window->menu().action(id)).dark;
  };

  EXPECT_TRUE(unmarked(options, CMD_STATISTIC));
  EXPECT_TRUE(marked(options, CMD_COLORS));
  EXPECT_TRUE(marked(game, CMD_BEGINNER));
  EXPECT_TRUE(unmarked(game, CMD_EXPERT));

  window->dispatchCommand(CMD_STATISTIC);
  window->dispatchCommand(CMD_COLORS);
  window->dispatchCommand(CMD_EXPERT);
  EXPECT_TRUE(marked(options, CMD_STATISTIC));
  EXPECT_TRUE(unmarked(options, CMD_COLORS));
  EXPECT_TRUE(unmarked(game, CMD_BEGINNER));
  EXPECT_TRUE(marked(game, CMD_EXPERT));
  // The entries keep their marks as state: only the look changed.
  EXPECT_TRUE(window->menu().action(CMD_COLORS)->isCheckable());
  EXPECT_FALSE(window->menu().isChecked(CMD_COLORS));
}

TEST(Commands, MarksFollowTheLevelSwitchAndEachSwitchStartsAGame) {
  // (command, Beginner mark, Expert mark, Level, the finished game's score) for each step,
  // from the start. A score that enters the table brings the name entry and the top ten,
  // and the menu shows the new level's marks while they are open.
  struct Step {
    std::uint16_t command;
    bool beginner, expert;
    std::int16_t level;
    std::int16_t score;
  };
  const Step steps[] = {
      {CMD_BEGINNER, true, false, 5, 1},  // the level in force: the same mark flipped twice
      {CMD_EXPERT, false, true, 6, 1},    {CMD_EXPERT, false, true, 6, 1},
      {CMD_BEGINNER, true, false, 5, 1},  {CMD_EXPERT, false, true, 6, 30},  // enters the table
      {CMD_BEGINNER, true, false, 5, 30},
  };
  auto window = shownMainWindow();
  std::vector<MenuMarks> inDialogs;
  QTimer answer;
  answer.setInterval(0);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    inDialogs.push_back(marks(*window));
    QTest::keyClick(modal, Qt::Key_Return);
  });
  answer.start();
  for (const Step& step : steps) {
    SCOPED_TRACE(step.command);
    SCOPED_TRACE(step.score);
    inDialogs.clear();
    window->game().score = step.score;  // a new game sets it back to 0
    window->dispatchCommand(step.command);
    const MenuMarks expected{false, true, step.beginner, step.expert};
    EXPECT_EQ(marks(*window), expected);
    const std::vector<MenuMarks> dialogsMarks =
        step.score > 1 ? std::vector<MenuMarks>{expected, expected} : std::vector<MenuMarks>{};
    EXPECT_EQ(inDialogs, dialogsMarks);
    EXPECT_EQ(window->game().level, step.level);
    EXPECT_EQ(window->game().score, 0);
    EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(0, step.level)));
  }
}

TEST(Commands, AbandonedScoreGoesToTheTableOfTheChosenLevel) {
  auto window = shownMainWindow();
  DialogAnswerer answerer;
  window->game().score = 40;
  window->dispatchCommand(CMD_EXPERT);
  EXPECT_EQ(entryScore(*window, 10), 40);
  EXPECT_EQ(entryScore(*window, 0), 1);
  EXPECT_EQ(answerer.answered(), (QStringList{"VELMORA", "Ten top"}));

  window->game().score = 30;
  window->dispatchCommand(CMD_BEGINNER);
  EXPECT_EQ(entryScore(*window, 0), 30);
  window->game().score = 20;
  window->dispatchCommand(CMD_BEGINNER);
  EXPECT_EQ(entryScore(*window, 1), 20);
  EXPECT_EQ(answerer.answered().size(), 6);
}

TEST(Commands, RestartDealsANewGameAndOffersTheScore) {
  auto window = shownMainWindow();
  DialogAnswerer answerer;
  window->game().score = 1;  // equal to the tenth entry: not offered
  window->dispatchCommand(CMD_RESTART);
  EXPECT_TRUE(answerer.answered().isEmpty());
  EXPECT_EQ(window->game().score, 0);
  window->game().score = 2;
  window->dispatchCommand(CMD_RESTART);
  EXPECT_EQ(entryScore(*window, 0), 2);
  EXPECT_EQ(answerer.answered(), (QStringList{"VELMORA", "Ten top"}));
  EXPECT_TRUE(boardInvariantsHold(*window));
  EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(0, 5)));
}

// The last paint of the client showed the picture as it is now.
TEST(TopTenSeam, PaintsDuringItsDialogsShowTheNewTilesAndTheOldScore) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  StatisticsWindow* statistics = window->statisticsWindow();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
  Game& game = window->game();
  // A game well under way: far more than the six tiles a new game deals.
  for (int column = 0; column < BoardColumns; ++column)
    game.board[column][0] = TileCatalogue[3];
  redrawBoard(game.picture, game.board);
  game.score = 25;

  QStringList seen;
  std::uint64_t statisticPaints = 0;
  QTimer timer;
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) return;
    seen << modal->windowTitle();
    if (modal->windowTitle() == "VELMORA") {
      // The window system's paint of the client while the name is asked for.
      window->view().repaint();
      EXPECT_EQ(tileCount(game), 6);
      EXPECT_TRUE(viewShowsThePicture(*window));
      EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(25, 5)));
      statisticPaints = statistics->paintCount();
    } else {
      // The repaint after the name entry refreshed the statistics window with the new
      // game's counts, and the entry is in the table already.
      EXPECT_TRUE(QTest::qWaitFor([&] { return statistics->paintCount() > statisticPaints; }));
      EXPECT_EQ(game.highScores.table.scores[0], 25u);
      EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(25, 5)));
    }
    QTest::keyClick(modal, Qt::Key_Return);
  });
  timer.start();
  window->dispatchCommand(CMD_RESTART);
  timer.stop();
  EXPECT_EQ(seen, (QStringList{"VELMORA", "Ten top"}));
  EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(0, 5)));
}

TEST(Commands, ColorsTwiceRestoresTheLookAndTouchesNoGameState) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_STATISTIC);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window->statisticsWindow()));
  Game& game = window->game();
  game.score = 7;
  const Board board = game.board;
  const KindCounts counts = game.kindCounts;
  const OffscreenImage first = window->picture().image;
  const auto statisticPaints = window->statisticsWindow()->paintCount();

  window->dispatchCommand(CMD_COLORS);
  EXPECT_FALSE(window->menu().isChecked(CMD_COLORS));
  EXPECT_EQ(window->picture().lineColour, 0);
  EXPECT_NE(window->picture().image.left, first.left);
  // Only the short text until the window's next paint.
  EXPECT_EQ(window->view().shownStatusText(), "You score : 7");
  EXPECT_EQ(window->statisticsWindow()->paintCount(), statisticPaints);

  window->dispatchCommand(CMD_COLORS);
  EXPECT_TRUE(window->menu().isChecked(CMD_COLORS));
  EXPECT_EQ(window->picture().lineColour, 50);
  EXPECT_EQ(window->picture().image.left, first.left);
  EXPECT_EQ(window->picture().image.right, first.right);
  EXPECT_EQ(game.board, board);
  EXPECT_EQ(game.kindCounts, counts);
  EXPECT_EQ(game.score, 7);
  EXPECT_EQ(window->statisticsWindow()->paintCount(), statisticPaints);

  window->view().repaint();
  EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(7, 5)));
}

TEST(Commands, ShortTextLastsUntilTheNextClickOrGameCommand) {
  auto window = shownMainWindow();
  window->dispatchCommand(CMD_COLORS);
  EXPECT_EQ(window->view().shownStatusText(), "You score : 0");
  pressAt(*window, Qt::LeftButton, QPoint(319, 0));
  EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(0, 5)));
  window->dispatchCommand(CMD_COLORS);
  window->dispatchCommand(CMD_RESTART);
  EXPECT_EQ(window->view().shownStatusText(), QString::fromStdString(statusLine(0, 5)));
}

// Only a paint of the window over the status band brings the full line back, on screen and
// for a screen reader alike; a paint elsewhere leaves the band as it shows.
TEST(Commands, ShortTextLastsThroughAPaintAwayFromTheStatusBand) {
  const QString shortText = QStringLiteral("You score : 0");
  const QString full = QString::fromStdString(statusLine(0, 5));
  auto window = shownMainWindow();
  // Inside the full line's rectangle, right of where the short text ends.
  const int pastShort =
      StatusOrigin.x() + QFontMetrics(window->view().statusFont()).horizontalAdvance(shortText) + 2;
  struct Case {
    const char* what;
    QRect painted;
    const QString& text;
  };
  const Case cases[] = {
      {"the top left corner", QRect(0, 0, 20, 20), shortText},
      {"the board above the band", QRect(0, 0, 320, StatusOrigin.y()), shortText},
      {"the band past the short text", QRect(pastShort, StatusOrigin.y(), 4, 4), full},
      {"the whole client", QRect(0, 0, 320, 320), full},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    window->dispatchCommand(CMD_COLORS);
    ASSERT_EQ(window->view().shownStatusText(), shortText);
    window->view().repaint(c.painted);
    EXPECT_EQ(window->view().paintedRegion(), QRegion(c.painted));
    EXPECT_EQ(window->view().shownStatusText().toStdString(), c.text.toStdString());
    EXPECT_EQ(window->statusLineText().text().toStdString(), c.text.toStdString());
    EXPECT_EQ(window->session().statusText(), c.text.toStdString());
    window->view().update();
    EXPECT_EVENTUALLY(window->view().shownStatusText() == full);
    EXPECT_EQ(window->statusLineText().text().toStdString(), full.toStdString());
  }
}

TEST(Commands, InfoAndTopTenDialogsRunAndTheClientIsRepaintedAfter) {
  const std::pair<std::uint16_t, const char*> cases[] = {
      {CMD_ABOUT, "About"}, {CMD_HELP, "Help"}, {CMD_TENTOP, "Ten top"}};
  auto window = shownMainWindow();
  for (auto [command, title] : cases) {
    SCOPED_TRACE(title);
    DialogAnswerer answerer;
    const Board board = window->game().board;
    window->dispatchCommand(command);
    EXPECT_EQ(answerer.answered(), QStringList{title});
    const auto paints = window->view().paintCount();
    EXPECT_EVENTUALLY(window->view().paintCount() > paints);
    EXPECT_EQ(window->game().board, board);
  }
}

TEST(Commands, IdsOutsideTheTableDoNothing) {
  auto window = shownMainWindow();
  const Board board = window->game().board;
  const auto paints = window->view().paintCount();
  for (std::uint16_t id : {0, 10, 11, 255, 65535})
    window->dispatchCommand(id);
  QApplication::processEvents();
  EXPECT_EQ(window->game().board, board);
  EXPECT_EQ(marks(*window), (MenuMarks{false, true, true, false}));
  EXPECT_EQ(window->picture().lineColour, 50);
  EXPECT_EQ(window->statisticsWindow(), nullptr);
  EXPECT_EQ(window->view().paintCount(), paints);
}

TEST(Commands, ChosenEntriesFlipTheirMarksOnce) {
  auto window = shownMainWindow();
  window->menu().action(CMD_COLORS)->trigger();
  EXPECT_EQ(marks(*window), (MenuMarks{false, false, true, false}));
  EXPECT_EQ(window->picture().lineColour, 0);
  window->menu().action(CMD_EXPERT)->trigger();
  EXPECT_EQ(marks(*window), (MenuMarks{false, false, false, true}));
  window->menu().action(CMD_EXPERT)->trigger();
  EXPECT_EQ(marks(*window), (MenuMarks{false, false, false, true}));
  window->menu().action(CMD_STATISTIC)->trigger();
  EXPECT_EQ(marks(*window), (MenuMarks{true, false, false, true}));
  EXPECT_NE(window->statisticsWindow(), nullptr);
}

// Help is an item of the bar: it is reached and chosen the ways the bar's other items are.
TEST(Commands, HelpRunsThroughTheBarsOwnKeyboardAndMouseHandling) {
  auto window = shownMainWindow();
  QMenuBar& bar = *window->menuBar();
  QAction* help = window->menu().action(CMD_HELP);
  QAction* game = bar.actions()[2];
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  const auto openGame = [&] {
    bar.setActiveAction(game);
    EXPECT_TRUE(QTest::qWaitFor([&] { return game->menu()->isVisible(); }));
  };

  {
    SCOPED_TRACE("Right from the open Game popup, then Enter");
    DialogAnswerer answerer;
    openGame();
    QTest::keyClick(game->menu(), Qt::Key_Right);
    EXPECT_EQ(bar.activeAction(), help);
    EXPECT_FALSE(game->menu()->isVisible());
    EXPECT_TRUE(answerer.answered().isEmpty()) << "Right alone chose Help";
    // The bar holds the keyboard now; on the offscreen platform the closed popup hands the
    // focus back to the board, so the key goes to the bar directly (the end-to-end scenario
    // under a window manager presses it as a player does).
    QTest::keyClick(&bar, Qt::Key_Return);
    EXPECT_EVENTUALLY(answerer.answered() == QStringList{"Help"});
  }
  {
    SCOPED_TRACE("Alt tapped alone, then H");
    DialogAnswerer answerer;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_Alt);
    ASSERT_EQ(QApplication::focusWidget(), &bar) << "Alt did not put the bar in keyboard mode";
    QTest::keyClick(&bar, Qt::Key_H);
    EXPECT_EVENTUALLY(answerer.answered() == QStringList{"Help"});
    EXPECT_NE(QApplication::focusWidget(), &bar) << "the bar kept the keyboard";
  }
  {
    SCOPED_TRACE("Alt+H");
    DialogAnswerer answerer;
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
    EXPECT_EVENTUALLY(answerer.answered() == QStringList{"Help"});
  }
  {
    SCOPED_TRACE("one click on Help while a popup is open");
    DialogAnswerer answerer;
    openGame();
    // The press reaches the open popup, which hands presses on the bar to the bar.
    const QPoint onHelp = bar.actionGeometry(help).center();
    QTest::mousePress(game->menu(), Qt::LeftButton, {},
                      game->menu()->mapFromGlobal(bar.mapToGlobal(onHelp)));
    EXPECT_FALSE(game->menu()->isVisible());
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, onHelp);
    EXPECT_EVENTUALLY(answerer.answered() == QStringList{"Help"});
  }
}

// A key as a player types it: to the window, whose popup or focus widget takes it.
void typeKey(MainWindow& window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  QTest::keyClick(window.windowHandle(), key, modifiers);
}

// The bar is worked round by its keys however its first popup was opened: from File the
// arrows reach Help and go on past it both ways, and Enter on Help chooses it without ever
// reaching the board.
TEST(Menu, ArrowsWorkTheBarAllTheWayRoundHoweverItWasOpened) {
  struct Opening {
    const char* label;
    std::function<void(MainWindow&)> open;
  };
  const Opening openings[] = {
      {"click on File",
       [](MainWindow& w) {
         QMenuBar& bar = *w.menuBar();
         const QPoint onFile = bar.actionGeometry(bar.actions()[0]).center();
         QTest::mouseClick(&bar, Qt::LeftButton, {}, onFile);
       }},
      {"Alt+F", [](MainWindow& w) { typeKey(w, Qt::Key_F, Qt::AltModifier); }},
  };
  // From File: the keys that reach Help.
  const std::pair<const char*, std::vector<Qt::Key>> routes[] = {
      {"Left", {Qt::Key_Left}},
      {"Right three times", {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}},
  };
  for (const Opening& opening : openings) {
    for (const auto& [routeLabel, route] : routes) {
      SCOPED_TRACE(std::string(opening.label) + ", " + routeLabel);
      auto window = shownMainWindow();
      window->activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
      QMenuBar& bar = *window->menuBar();
      const QList<QAction*> items = bar.actions();
      QAction* help = window->menu().action(CMD_HELP);
      const auto popupOf = [&](int item) { return items[item]->menu(); };
      const Game before = window->game();

      opening.open(*window);
      ASSERT_TRUE(QTest::qWaitFor([&] { return popupOf(0)->isVisible(); }));
      for (Qt::Key key : route)
        typeKey(*window, key);
      EXPECT_EQ(bar.activeAction(), help);
      EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
      // On past Help and back: Left opens Options, Right comes back, Right again wraps to File.
      typeKey(*window, Qt::Key_Left);
      EXPECT_TRUE(QTest::qWaitFor([&] { return popupOf(2)->isVisible(); }));
      typeKey(*window, Qt::Key_Right);
      EXPECT_EQ(bar.activeAction(), help);
      typeKey(*window, Qt::Key_Right);
      EXPECT_TRUE(QTest::qWaitFor([&] { return popupOf(0)->isVisible(); }));
      typeKey(*window, Qt::Key_Left);
      EXPECT_EQ(bar.activeAction(), help);

      DialogAnswerer answerer;
      typeKey(*window, Qt::Key_Return);
      EXPECT_EVENTUALLY(answerer.answered() == QStringList{"Help"});
      EXPECT_EQ(answerer.answered().size(), 1);
      // Nothing reached the board: no press, no cursor.
      EXPECT_EQ(window->game().board, before.board);
      EXPECT_EQ(window->game().selection.flag, 0);
      EXPECT_FALSE(window->view().keyboardCursor().visible());
      // The board has the keys again once the bar let go.
      EXPECT_EVENTUALLY(window->view().hasFocus());
    }
  }
}

// The bar item that the keys act on is drawn lit, as an open one is, whenever the bar holds
// the keyboard; under the mouse alone an item looks as it always did.
TEST(Menu, TheArmedItemIsDrawnLit) {
  auto window = shownMainWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QMenuBar& bar = *window->menuBar();
  QAction* file = bar.actions()[0];
  const QImage plain = bar.grab().toImage();
  typeKey(*window, Qt::Key_F, Qt::AltModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return file->menu()->isVisible(); }));
  const QImage open = bar.grab().toImage();
  ASSERT_NE(open, plain);

  struct Case {
    const char* label;
    std::function<void()> arm;
  };
  const Case cases[] = {
      {"Esc out of the popup", [&] { typeKey(*window, Qt::Key_Escape); }},
      {"a lone Alt",
       [&] {
         // Out of the bar first, then Alt alone.
         typeKey(*window, Qt::Key_Escape);
         typeKey(*window, Qt::Key_Escape);
         ASSERT_TRUE(QTest::qWaitFor([&] { return window->view().hasFocus(); }));
         ASSERT_EQ(bar.grab().toImage(), plain);
         typeKey(*window, Qt::Key_Alt);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    c.arm();
    ASSERT_FALSE(file->menu()->isVisible());
    ASSERT_EQ(bar.activeAction(), file);
    ASSERT_TRUE(bar.hasFocus());
    EXPECT_EQ(bar.grab().toImage(), open) << "the armed item is not drawn lit";
  }
  typeKey(*window, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->view().hasFocus(); }));

  // The pointer resting on File, the keyboard on the board: drawn as before.
  QMouseEvent move(QEvent::MouseMove, QPointF(bar.actionGeometry(file).center()),
                   bar.mapToGlobal(QPointF(bar.actionGeometry(file).center())), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar, &move);
  ASSERT_EQ(bar.activeAction(), file);
  EXPECT_EQ(bar.grab().toImage(), plain);
}

// An item of the bar left lit by the mouse moving onto it from an open popup takes the keys
// as one reached by an arrow does.
TEST(Menu, AnItemLitFromAnOpenPopupTakesTheKeys) {
  auto window = shownMainWindow();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  QMenuBar& bar = *window->menuBar();
  QAction* help = window->menu().action(CMD_HELP);
  QAction* file = bar.actions()[0];
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.actionGeometry(file).center());
  ASSERT_TRUE(QTest::qWaitFor([&] { return file->menu()->isVisible(); }));
  // The pointer over Help on the bar, as the open popup hands such moves to the bar.
  QMouseEvent move(QEvent::MouseMove, QPointF(bar.actionGeometry(help).center()),
                   bar.mapToGlobal(QPointF(bar.actionGeometry(help).center())), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&bar, &move);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !file->menu()->isVisible(); }));
  ASSERT_EQ(bar.activeAction(), help);
  QApplication::processEvents();
  const Board board = window->game().board;
  DialogAnswerer answerer;
  typeKey(*window, Qt::Key_Return);
  EXPECT_EVENTUALLY(answerer.answered() == QStringList{"Help"});
  EXPECT_EQ(window->game().board, board);
  EXPECT_FALSE(window->view().keyboardCursor().visible());
}

TEST(Commands, ExitEndsTheEventLoopWithCodeZeroAtOnce) {
  for (bool withStatistics : {false, true}) {
    SCOPED_TRACE(withStatistics);
    auto window = shownMainWindow();
    if (withStatistics) window->dispatchCommand(CMD_STATISTIC);
    const Board board = window->game().board;
    // Triggered through its menu entry once the loop runs; the fallback ends a loop that
    // Exit failed to end with a code the test can tell apart.
    QTimer::singleShot(0, window.get(), [&window] { window->menu().action(CMD_EXIT)->trigger(); });
    QTimer fallback;
    fallback.setSingleShot(true);
    QObject::connect(&fallback, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    fallback.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->game().board, board);
    EXPECT_EQ(window->statisticsWindow() != nullptr, withStatistics);
  }
}

}  // namespace
}  // namespace velmora::test
