// The statistics window's accessible interface and its eight count texts.
#include "shell/statistics_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>

#include "shell/accessible_parts.h"
#include "shell/statistics_window.h"
#include "ui/reader_texts.h"
#include "ui/statistics_layout.h"

namespace velmora {

namespace {

constexpr int KindTexts = 8;

// The count of kind `index + 1`: a text with no object of its own, made and deleted by the
// window's interface.
class KindCountAccessible final : public TextLineAccessible {
 public:
  KindCountAccessible(StatisticsWindow* window, int index) : window_(window), index_(index) {}

  bool isValid() const override { return window_ != nullptr; }
  QWindow* window() const override {
    return window_ != nullptr ? window_->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(window_.data());
  }
  QString text(QAccessible::Text t) const override {
    if (window_ == nullptr || t != QAccessible::Name) return {};
    return QString::fromStdString(describeKindCount(
        index_ + 1, window_->currentCounts()[static_cast<std::size_t>(index_ + 1)]));
  }
  QRect rect() const override {
    if (window_ == nullptr) return {};
    // The kind's box and its count text beside it, in the client's coordinates.
    const StatisticsRow& row = StatisticsLayout[static_cast<std::size_t>(index_)];
    const QRect area(row.boxLeft, row.boxTop, StatisticsRowWidth, StatisticsBoxSize);
    return QRect(window_->client().mapToGlobal(area.topLeft()), area.size());
  }

 protected:
  const QWidget* shownIn() const override { return window_; }

 private:
  QPointer<StatisticsWindow> window_;
  int index_;
};

class StatisticsAccessible final : public QAccessibleWidget {
 public:
  explicit StatisticsAccessible(StatisticsWindow* window)
      : QAccessibleWidget(window, QAccessible::Window) {}

  // The counts, one after the other, as the window's description: what a screen reader reads
  // with the window's title when the window is reached by the window switcher.
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Description) return QAccessibleWidget::text(t);
    QStringList counts;
    for (int index = 0; index < KindTexts; ++index)
      counts << countText(index)->text(QAccessible::Name);
    return counts.join(QStringLiteral(". ")) + QLatin1Char('.');
  }

  // Its own widgets first (a title bar of its own, where it has one), then the counts.
  int childCount() const override { return widgets() + KindTexts; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    if (index < widgets()) return QAccessibleWidget::child(index);
    return countText(index - widgets());
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const int text = texts_.indexOf(child);
    return text >= 0 ? widgets() + text : QAccessibleWidget::indexOfChild(child);
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int index = 0; index < KindTexts; ++index) {
      QAccessibleInterface* text = countText(index);
      if (text->rect().contains(x, y)) return text;
    }
    return QAccessibleWidget::childAt(x, y);
  }

  // The count of kind `index + 1`; null past the last.
  QAccessibleInterface* countText(int index) const {
    if (index < 0 || index >= KindTexts) return nullptr;
    return texts_.at(index, [this](int at) {
      return new KindCountAccessible(static_cast<StatisticsWindow*>(widget()), at);
    });
  }

 private:
  int widgets() const { return QAccessibleWidget::childCount(); }

  mutable MadeChildren texts_;
};

}  // namespace

void installStatisticsAccessibility() {
  installAccessibleFactory<StatisticsWindow, StatisticsAccessible>();
}

void reportStatisticsChanges(StatisticsWindow& window, const KindCounts& before) {
  if (!QAccessible::isActive()) return;
  auto* texts = dynamic_cast<StatisticsAccessible*>(QAccessible::queryAccessibleInterface(&window));
  if (texts == nullptr) return;
  for (int index = 0; index < KindTexts; ++index) {
    const auto kind = static_cast<std::size_t>(index + 1);
    if (before[kind] == window.shownCounts()[kind]) continue;
    QAccessibleEvent changed(texts->countText(index), QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
  }
}

}  // namespace velmora
