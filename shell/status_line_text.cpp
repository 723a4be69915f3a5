// The status line's accessible text.
#include "shell/status_line_text.h"

#include <QAccessibleWidget>
#include <utility>

#include "shell/accessible_parts.h"

namespace velmora {

namespace {

// Lets assistive technology read a line of text that has no visible widget of its own. `setText()`
// stores a new line in the `StatusLineText` widget and sends the change events. The accessible
// object keeps no copy: its name, character count and text ranges are taken from the widget's
// current text through `shown()` at each query.
class StatusLineAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  explicit StatusLineAccessible(StatusLineText* line)
      : QAccessibleWidget(line, QAccessible::StatusBar) {}

  void* interface_cast(QAccessible::InterfaceType t) override {
    // The cast comes before the conversion to `void*`: the text interface is a second base, so its
    // address differs from the object's own.
    if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? shown() : QString();
  }
  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    // Read-only text on a window that is on screen, though the object has no size itself.
    s.invisible = !widget()->window()->isVisible();
    s.offscreen = false;
    s.readOnly = true;
    return s;
  }

  // The text interface: the whole line, with no selection and no caret.
  void selection(int, int* start, int* end) const override { *start = *end = 0; }
  int selectionCount() const override { return 0; }
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  // Out-of-range bounds are clamped. With a line of 8 characters, (5, -1) gives the last three,
  // (-2, 3) the first three, and (8, 20) an empty string.
  QString text(int start, int end) const override {
    const QString all = shown();
    if (start < 0) start = 0;
    if (end < 0 || end > all.size()) end = static_cast<int>(all.size());
    return start >= end ? QString() : all.mid(start, end - start);
  }
  int characterCount() const override { return static_cast<int>(shown().size()); }
  QRect characterRect(int) const override { return {}; }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int, int* start, int* end) const override {
    *start = 0;
    *end = characterCount();
    return {};
  }

 private:
  QString shown() const { return static_cast<const StatusLineText*>(widget())->text(); }
};

}  // namespace

StatusLineText::StatusLineText(QWidget* parent) : QWidget(parent) {
  installAccessibleFactory<StatusLineText, StatusLineAccessible>();
  keepOutOfSight(*this);
}

// An unchanged text sends no events, so repeated calls with the same line stay silent.
void StatusLineText::setText(const QString& text) {
  if (text == text_) return;
  // The new text is stored before either event goes out, so a reader that queries on the event
  // gets the new line.
  const QString old = std::exchange(text_, text);
  QAccessibleTextUpdateEvent update(this, 0, old, text_);
  QAccessible::updateAccessibility(&update);
  // The line is also the accessible name, so a text event alone would leave the name change
  // unreported.
  QAccessibleEvent named(this, QAccessible::NameChanged);
  QAccessible::updateAccessibility(&named);
}

}  // namespace velmora
