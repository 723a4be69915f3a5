// The statistics window as a screen reader finds it with a title bar of its own: the bar and
// its close button first, then the eight counts.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QStringList>
#include <memory>

#include "shell/statistics_window.h"
#include "shell/title_bar.h"
#include "shell_fixture.h"
#include "ui/reader_texts.h"

namespace velmora {
namespace {

TEST(StatisticsAccessible, ItsOwnTitleBarComesBeforeTheCounts) {
  auto main = test::shownMainWindow({});
  auto statistics = std::make_unique<StatisticsWindow>(main->session(), main.get(), QPoint(0, 0),
                                                       QStringLiteral("Statistic"));
  addTitleBar(*statistics, WindowDecorations::ToolWindow);
  statistics->show();
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(statistics.get());
  ASSERT_NE(read, nullptr);
  ASSERT_EQ(read->childCount(), 9);
  QAccessibleInterface* bar = read->child(0);
  EXPECT_EQ(bar->role(), QAccessible::TitleBar);
  EXPECT_EQ(bar->text(QAccessible::Name), "Statistic");
  ASSERT_EQ(bar->childCount(), 1);
  EXPECT_EQ(bar->child(0)->text(QAccessible::Name), "Close");
  QStringList counts;
  for (int k = 0; k < read->childCount(); ++k) {
    EXPECT_EQ(read->indexOfChild(read->child(k)), k);
    if (k > 0) counts << read->child(k)->text(QAccessible::Name);
  }
  const KindCounts& shown = statistics->currentCounts();
  for (int kind = 1; kind <= 8; ++kind) {
    EXPECT_EQ(counts[kind - 1].toStdString(),
              describeKindCount(kind, shown[static_cast<std::size_t>(kind)]));
  }
  // The description is the counts alone, as without the bar.
  EXPECT_EQ(read->text(QAccessible::Description), counts.join(". ") + ".");
}

}  // namespace
}  // namespace velmora
