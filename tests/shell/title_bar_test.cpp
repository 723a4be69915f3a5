// The windows' own title bar, where they draw one: its buttons, the content's place below it,
// and what its buttons and a press on it do.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QStringList>
#include <QWindow>
#include <QtTest/QTest>
#include <memory>
#include <vector>

#include "shell/board_view.h"
#include "shell/dialog_window.h"
#include "shell/fixed_places_layout.h"
#include "shell/statistics_window.h"
#include "shell/title_bar.h"
#include "shell_fixture.h"
#include "ui/dialog_tables.h"

namespace velmora::test {
namespace {

QAbstractButton* barButton(QWidget& window, const QString& name) {
  for (auto* button : window.findChildren<QAbstractButton*>()) {
    if (button->accessibleName() == name && button->parentWidget() != &window) return button;
  }
  return nullptr;
}

QStringList barButtonNames(QWidget& window) {
  QStringList names;
  for (auto* button : window.findChildren<QAbstractButton*>())
    names << button->accessibleName();
  return names;
}

TEST(TitleBar, OffersTheButtonsAskedForAndNeverMaximise) {
  struct Case {
    WindowDecorations decorations;
    bool canMinimise;
    QStringList buttons;
  };
  const Case cases[] = {
      {WindowDecorations::MainWindow, true, {"Minimise", "Close"}},
      // Where the window system has no way back to a minimised window.
      {WindowDecorations::MainWindow, false, {"Close"}},
      {WindowDecorations::ToolWindow, true, {"Close"}},
      {WindowDecorations::ToolWindow, false, {"Close"}},
      {WindowDecorations::Dialog, true, {}},
  };
  for (const Case& c : cases) {
    QWidget window(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    window.setWindowTitle("A title of some length");
    auto* places = new FixedPlacesLayout(window, QSize(120, 80));
    auto* content = new QWidget(&window);
    places->addWidgetAt(content, QRect(10, 0, 50, 20));
    const int titleWidth = addTitleBar(window, c.decorations, c.canMinimise);
    places->activate();
    SCOPED_TRACE(c.buttons.join(",").toStdString());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(barButtonNames(window).join(",").toStdString(), c.buttons.join(",").toStdString());
    // The bar takes the window's top margin: the content starts below it, and the window
    // grows by as much.
    const int height = window.contentsMargins().top();
    EXPECT_GE(height, QFontMetrics(window.font()).height());
    EXPECT_EQ(window.contentsMargins(), QMargins(0, height, 0, 0));
    EXPECT_EQ(window.size(), QSize(120, 80 + height));
    EXPECT_EQ(content->geometry(), QRect(10, height, 50, 20));
    // The title and every button fit side by side.
    EXPECT_GT(titleWidth, QFontMetrics(window.font()).horizontalAdvance(window.windowTitle()) +
                              c.buttons.size() * (height - 6));
    for (const QString& name : c.buttons) {
      QAbstractButton* button = barButton(window, name);
      EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
      EXPECT_LE(button->mapTo(&window, QPoint(0, button->height())).y(), height)
          << name.toStdString();
    }
  }
}

// A screen reader reads a window's children in order: the bar, at the top, comes first.
TEST(TitleBar, IsReadFirst) {
  auto owner = shownMainWindow();
  MainWindow main(MainWindowOptions{});
  addTitleBar(main, WindowDecorations::MainWindow);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&main);
  ASSERT_NE(window, nullptr);
  ASSERT_GT(window->childCount(), 1);
  // Read as the window's title bar, by the window's title.
  EXPECT_EQ(window->child(0)->role(), QAccessible::TitleBar);
  EXPECT_EQ(window->child(0)->text(QAccessible::Name).toStdString(), "VELMORA");
  for (int k = 1; k < window->childCount(); ++k)
    EXPECT_NE(window->child(k)->role(), QAccessible::TitleBar) << k;
}

// The geometry of each of the window's reading lines (its accessible children) from the
// window's corner.
std::vector<QRect> readingPlaces(QWidget& window) {
  std::vector<QRect> places;
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(&window);
  for (int k = 0; read != nullptr && k < read->childCount(); ++k) {
    if (read->child(k)->role() != QAccessible::TitleBar)
      places.push_back(read->child(k)->rect().translated(-window.mapToGlobal(QPoint(0, 0))));
  }
  return places;
}

std::vector<QRect> movedDown(std::vector<QRect> places, int by) {
  for (QRect& place : places)
    place.translate(0, by);
  return places;
}

// The bar takes the top of the window; everything else keeps its place relative to the
// client area below it, where it is drawn and where a screen reader finds it.
TEST(TitleBar, ContentKeepsItsPlaceBelowTheBar) {
  auto owner = shownMainWindow();

  MainWindow main(MainWindowOptions{});
  addTitleBar(main, WindowDecorations::MainWindow);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
  const int mainBar = main.contentsMargins().top();
  ASSERT_GT(mainBar, 0);
  EXPECT_EQ(main.size(), owner->size() + QSize(0, mainBar));
  EXPECT_EQ(main.menuBar()->geometry(), owner->menuBar()->geometry().translated(0, mainBar));
  EXPECT_EQ(main.view().geometry(), owner->view().geometry().translated(0, mainBar));

  for (const DialogTemplate* dialog : {&aboutTemplate(), &nameEntryTemplate(), &topTenTemplate()}) {
    DialogWindow plain(*dialog, owner.get());
    DialogWindow barred(*dialog, owner.get());
    addTitleBar(barred, WindowDecorations::Dialog);
    for (DialogWindow* shown : {&plain, &barred}) {
      shown->show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
    }
    const int bar = barred.contentsMargins().top();
    ASSERT_GT(bar, 0);
    EXPECT_EQ(barred.size(), plain.size() + QSize(0, bar));
    EXPECT_EQ(barred.minimumSize(), barred.maximumSize());
    ASSERT_EQ(barred.controls().size(), plain.controls().size());
    for (std::size_t i = 0; i < plain.controls().size(); ++i)
      EXPECT_EQ(barred.controls()[i]->geometry(),
                plain.controls()[i]->geometry().translated(0, bar))
          << "control " << i;
    ASSERT_FALSE(readingPlaces(plain).empty());
    EXPECT_EQ(readingPlaces(barred), movedDown(readingPlaces(plain), bar));
  }

  // The statistics window paints itself: the same picture, below the bar, and its counts read
  // where they are drawn.
  StatisticsWindow plain(owner->session(), owner.get(), QPoint(0, 0), "Statistic");
  StatisticsWindow barred(owner->session(), owner.get(), QPoint(0, 0), "Statistic");
  addTitleBar(barred, WindowDecorations::ToolWindow);
  for (StatisticsWindow* shown : {&plain, &barred}) {
    shown->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
  }
  const int bar = barred.contentsMargins().top();
  ASSERT_GT(bar, 0);
  const QImage expected = plain.grab().toImage();
  const QImage drawn = barred.grab().toImage();
  EXPECT_EQ(drawn.size(), expected.size() + QSize(0, bar));
  EXPECT_TRUE(drawn.copy(QRect(QPoint(0, bar), expected.size())) == expected);
  ASSERT_EQ(readingPlaces(plain).size(), 8u);
  EXPECT_EQ(readingPlaces(barred), movedDown(readingPlaces(plain), bar));
}

TEST(TitleBar, ButtonsMinimiseAndCloseAsTheFrameDoesAndTakeNoFocus) {
  MainWindow main(MainWindowOptions{});
  addTitleBar(main, WindowDecorations::MainWindow);
  main.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

  // A press on the bar, off its buttons, and one on a button leave the keys where they are.
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::mouseClick(&main, Qt::LeftButton, {}, QPoint(20, main.contentsMargins().top() / 2));
  QTest::mouseClick(barButton(main, "Minimise"), Qt::LeftButton);
  EXPECT_EQ(QApplication::focusWidget(), focused);
  EXPECT_EVENTUALLY(main.isMinimized());

  // Close asks the window to close as its close box does: the statistics window goes.
  auto* statistics = new StatisticsWindow(main.session(), &main, QPoint(0, 0), "Statistic");
  addTitleBar(*statistics, WindowDecorations::ToolWindow);
  statistics->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(statistics));
  const QPointer<StatisticsWindow> guard(statistics);
  QTest::mouseClick(barButton(*statistics, "Close"), Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(guard.isNull());
}

}  // namespace
}  // namespace velmora::test
