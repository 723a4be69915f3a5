// A long random session: presses anywhere, board keys and menu commands, with the invariants
// after each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <cstdlib>
#include <random>

#include "render/picture.h"
#include "session/commands.h"
#include "shell/board_view.h"
#include "shell/command_menu.h"
#include "shell/statistics_window.h"
#include "shell_fixture.h"

namespace velmora::test {
namespace {

int soakSteps() {
  const QByteArray steps = qgetenv("VELMORA_SOAK_STEPS");
  return steps.isEmpty() ? 20000 : steps.toInt();
}

int dealtTiles(const Game& game) {
  int dealt = 0;
  for (std::int16_t count : game.kindCounts)
    dealt += count;
  return dealt;
}

TEST(Soak, RandomPressesAndCommandsKeepTheGameSound) {
  QTemporaryDir directory;
  ASSERT_TRUE(directory.isValid());
  MainWindowOptions options;
  options.scoresFile = std::filesystem::path(directory.filePath("velmora.dat").toStdString());
  auto window = shownMainWindow(std::move(options));
  DialogAnswerer answerer;

  std::mt19937 random(20240611);
  auto below = [&random](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Every command but Exit, which would end the test's own event loops, plus ids
  // outside the table.
  const std::uint16_t commands[] = {0, 1, 2, 3, 5, 6, 7, 8, 9, 10};
  int games = 0, statisticCloses = 0, keyPresses = 0;
  // The board's keys, and two it leaves alone.
  const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
      {Qt::Key_Left, {}},  {Qt::Key_Right, {}},
      {Qt::Key_Up, {}},    {Qt::Key_Down, {}},
      {Qt::Key_Space, {}}, {Qt::Key_Return, {}},
      {Qt::Key_T, {}},     {Qt::Key_Space, Qt::ShiftModifier},
      {Qt::Key_A, {}},     {Qt::Key_Escape, {}},
  };

  const int steps = soakSteps();
  for (int step = 0; step < steps; ++step) {
    const int roll = below(1000);
    if (roll < 960 && below(4) == 0) {
      const auto [key, modifiers] = keys[below(std::size(keys))];
      const int dealt = dealtTiles(window->game());
      QTest::keyClick(&window->view(), key, modifiers);
      games += dealtTiles(window->game()) < dealt;
      keyPresses += key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_T;
    } else if (roll < 960) {
      // Mostly on the board, sometimes on its frame, band or outside the client.
      const QPoint at(below(340) - 10, below(340) - 10);
      const Qt::MouseButton button =
          roll < 600 ? Qt::LeftButton : (roll < 955 ? Qt::RightButton : Qt::MiddleButton);
      const int dealt = dealtTiles(window->game());
      pressAt(*window, button, at);
      // A new game sets the counts back to its six opening tiles.
      games += dealtTiles(window->game()) < dealt;
    } else if (roll < 970) {
      // As if the game so far had gone well: the next new game offers this score.
      window->game().score = static_cast<std::int16_t>(below(300));
    } else if (roll < 995) {
      window->dispatchCommand(commands[below(std::size(commands))]);
    } else if (StatisticsWindow* statistics = window->statisticsWindow()) {
      // Its own close box: the mark stays on with no window left.
      statistics->windowHandle()->close();
      ++statisticCloses;
    }
    QApplication::processEvents();

    ASSERT_TRUE(boardInvariantsHold(*window)) << "after step " << step;
    ASSERT_TRUE(viewShowsThePicture(*window)) << "after step " << step;
    ASSERT_GE(window->game().score, 0) << "after step " << step;
    const CommandMenu& menu = window->menu();
    ASSERT_NE(menu.isChecked(CMD_BEGINNER), menu.isChecked(CMD_EXPERT));
    ASSERT_EQ(menu.isChecked(CMD_EXPERT), window->game().level == LevelExpert);
    ASSERT_EQ(menu.isChecked(CMD_COLORS), window->picture().lineColour == 50);
    if (!menu.isChecked(CMD_STATISTIC)) {
      ASSERT_EQ(window->statisticsWindow(), nullptr);
    }
  }
  // The session went through the paths worth soaking.
  EXPECT_GT(games, 0);
  EXPECT_GT(statisticCloses, 0);
  EXPECT_GT(keyPresses, 0);
  EXPECT_TRUE(answerer.answered().contains("VELMORA"));
  EXPECT_TRUE(answerer.answered().contains("Ten top"));
}

}  // namespace
}  // namespace velmora::test
