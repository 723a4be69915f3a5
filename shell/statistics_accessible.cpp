// The statistics window's accessible interface and its eight count texts.
#include "shell/statistics_accessible.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "shell/accessible_parts.h"
#include "shell/statistics_window.h"
#include "ui/reader_texts.h"
#include "ui/statistics_layout.h"

namespace velmora {

namespace {

// Presents the statistics window to assistive technology as eight texts, one for each tile kind
// from 1 to 8. Each text holds just the window and its index, and works out its name and rectangle
// when asked, so there is no stored wording to keep in step with the counts. When counts change, a
// separate function compares old with new and announces the texts that differ. Child indexes start
// at 0 and kinds at 1, so the two are one apart throughout.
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
  // Becomes null when the window is destroyed, which the methods above test before they use it.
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

  // Its own widgets first (a title bar of its own, where it has one), then the counts. The
  // client that paints them is no object of the tree: the counts stand for it.
  int childCount() const override { return static_cast<int>(ownWidgets().size()) + KindTexts; }
  QAccessibleInterface* child(int index) const override {
    if (index < 0) return nullptr;
    const std::vector<QAccessibleInterface*> own = ownWidgets();
    const auto first = static_cast<int>(own.size());
    if (index < first) return own[static_cast<std::size_t>(index)];
    return countText(index - first);
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    const std::vector<QAccessibleInterface*> own = ownWidgets();
    const int text = texts_.indexOf(child);
    if (text >= 0) return static_cast<int>(own.size()) + text;
    for (std::size_t index = 0; index < own.size(); ++index) {
      if (own[index] == child) return static_cast<int>(index);
    }
    return -1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    for (int index = 0; index < KindTexts; ++index) {
      QAccessibleInterface* text = countText(index);
      if (text->rect().contains(x, y)) return text;
    }
    for (QAccessibleInterface* own : ownWidgets()) {
      if (own->rect().contains(x, y)) return own;
    }
    return nullptr;
  }

  // The count of kind `index + 1`; null past the last.
  QAccessibleInterface* countText(int index) const {
    if (index < 0 || index >= KindTexts) return nullptr;
    return texts_.at(index, [this](int at) {
      return new KindCountAccessible(static_cast<StatisticsWindow*>(widget()), at);
    });
  }

 private:
  // The window's child widgets in the tree, its client left out.
  std::vector<QAccessibleInterface*> ownWidgets() const {
    const QWidget* client = &static_cast<const StatisticsWindow*>(widget())->client();
    std::vector<QAccessibleInterface*> own;
    for (int index = 0; index < QAccessibleWidget::childCount(); ++index) {
      QAccessibleInterface* child = QAccessibleWidget::child(index);
      if (child != nullptr && child->object() != client) own.push_back(child);
    }
    return own;
  }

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
