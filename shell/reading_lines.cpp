// The accessible interface of a dialog read by lines, and those of its lines.
#include "shell/reading_lines.h"

#include <QAccessibleWidget>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <utility>

#include "shell/accessible_parts.h"

namespace velmora {

namespace {

// Stores a dialog's reading lines in a named child object and serves them to assistive technology
// as the dialog's first accessible children. The interfaces keep no copy of the lines: they look
// the holder up by this name at each query, so lines set or replaced later show through interfaces
// that already exist. A dialog without a holder falls back on Qt's ordinary widget interface. Both
// the dialog's interface and the line interfaces depend on there being at most one holder per
// dialog.
const QString HolderName = QStringLiteral("velmora-reading-lines");

// Keeps a dialog's lines with it, as a child that goes with the dialog.
class LinesHolder final : public QObject {
 public:
  LinesHolder(QDialog* dialog, std::vector<ReadingLine> lines)
      : QObject(dialog), lines(std::move(lines)) {
    setObjectName(HolderName);
  }
  std::vector<ReadingLine> lines;
};

// The cast trusts the name alone, so no other direct child may carry it. Searching direct children
// only keeps a nested dialog's lines from being taken for this one's.
const LinesHolder* holderOf(const QObject* dialog) {
  return static_cast<const LinesHolder*>(
      dialog->findChild<QObject*>(HolderName, Qt::FindDirectChildrenOnly));
}

// Line `index` of a dialog: no object of its own, made and deleted by the dialog's interface.
class LineAccessible final : public TextLineAccessible {
 public:
  LineAccessible(QDialog* dialog, int index) : dialog_(dialog), index_(index) {}

  // Turns false when the dialog is gone, its holder is gone, or a newer set of lines is too short
  // for this index.
  bool isValid() const override { return line() != nullptr; }
  QWindow* window() const override {
    return dialog_ != nullptr ? dialog_->windowHandle() : nullptr;
  }
  QAccessibleInterface* parent() const override {
    return QAccessible::queryAccessibleInterface(dialog_.data());
  }
  QString text(QAccessible::Text t) const override {
    const ReadingLine* shown = line();
    return shown != nullptr && t == QAccessible::Name ? shown->text : QString();
  }
  QRect rect() const override {
    const ReadingLine* shown = line();
    if (shown == nullptr) return {};
    return QRect(dialog_->mapToGlobal(shown->area.topLeft()), shown->area.size());
  }

 protected:
  const QWidget* shownIn() const override { return dialog_; }

 private:
  // The pointer lasts only until the lines are replaced or the dialog is deleted, so callers use
  // it at once and do not keep it.
  const ReadingLine* line() const {
    if (dialog_ == nullptr) return nullptr;
    const LinesHolder* holder = holderOf(dialog_);
    if (holder == nullptr || index_ >= static_cast<int>(holder->lines.size())) return nullptr;
    return &holder->lines[static_cast<std::size_t>(index_)];
  }

  QPointer<QDialog> dialog_;
  int index_;
};

// A dialog with lines: its controls that stand above the lines (a title bar of its own), the
// lines, then its other controls that are not labels. Without lines it is read as any dialog.
class ReadingDialogAccessible final : public QAccessibleWidget {
 public:
  explicit ReadingDialogAccessible(QDialog* dialog)
      : QAccessibleWidget(dialog, QAccessible::Dialog) {}
  int childCount() const override {
    if (holderOf(widget()) == nullptr) return QAccessibleWidget::childCount();
    return lineCount() + static_cast<int>(controlsAbove().size() + controlsBelow().size());
  }
  QAccessibleInterface* child(int index) const override {
    if (holderOf(widget()) == nullptr) return QAccessibleWidget::child(index);
    if (index < 0) return nullptr;
    const std::vector<QWidget*> above = controlsAbove();
    const auto first = static_cast<int>(above.size());
    if (index < first)
      return QAccessible::queryAccessibleInterface(above[static_cast<std::size_t>(index)]);
    if (index < first + lineCount()) {
      return lines_.at(index - first, [this](int at) {
        return new LineAccessible(static_cast<QDialog*>(widget()), at);
      });
    }
    const std::vector<QWidget*> below = controlsBelow();
    const auto at = static_cast<std::size_t>(index - first - lineCount());
    return at < below.size() ? QAccessible::queryAccessibleInterface(below[at]) : nullptr;
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (holderOf(widget()) == nullptr) return QAccessibleWidget::indexOfChild(child);
    for (int index = 0; index < childCount(); ++index) {
      if (this->child(index) == child) return index;
    }
    return -1;
  }

 private:
  int lineCount() const { return static_cast<int>(holderOf(widget())->lines.size()); }
  // The controls that are not labels, wholly above the first line or not.
  std::vector<QWidget*> controls(bool above) const {
    const std::vector<ReadingLine>& lines = holderOf(widget())->lines;
    std::vector<QWidget*> found;
    for (QObject* object : widget()->children()) {
      auto* control = qobject_cast<QWidget*>(object);
      if (control == nullptr || control->isWindow() || qobject_cast<QLabel*>(control) != nullptr)
        continue;
      const bool isAbove =
          !lines.empty() && control->geometry().bottom() < lines.front().area.top();
      if (isAbove == above) found.push_back(control);
    }
    return found;
  }
  std::vector<QWidget*> controlsAbove() const { return controls(true); }
  std::vector<QWidget*> controlsBelow() const { return controls(false); }

  mutable MadeChildren lines_;
};

}  // namespace

void installReadingLines() {
  installAccessibleFactory<QDialog, ReadingDialogAccessible>();
}

void setReadingLines(QDialog& dialog, std::vector<ReadingLine> lines) {
  installReadingLines();
  // The old holder goes first: two children of the same name would leave it open which one
  // holderOf finds. On the first call there is none, and deleting null does nothing.
  delete const_cast<LinesHolder*>(holderOf(&dialog));
  // The dialog owns the holder as its parent, so no pointer is kept here.
  new LinesHolder(&dialog, std::move(lines));
}

}  // namespace velmora
