// The accessible interface of a one-line text field, over QLineEdit's public interface.
#include "shell/line_field_accessible.h"

#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QLineEdit>
#include <QValidator>

#include "shell/accessible_parts.h"
#include "shell/field_text_area.h"
#include "shell/text_pieces.h"

namespace velmora {

namespace {

class LineFieldAccessible final : public QAccessibleWidget,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
 public:
  explicit LineFieldAccessible(QLineEdit* field)
      : QAccessibleWidget(field, QAccessible::EditableText) {
    // The signals that tell a reader the field's text changed or was confirmed.
    addControllingSignal(QStringLiteral("textChanged(QString)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
      return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  QAccessible::State state() const override {
    QAccessible::State s = QAccessibleWidget::state();
    if (field().isReadOnly())
      s.readOnly = true;
    else
      s.editable = true;
    s.passwordEdit = field().echoMode() != QLineEdit::Normal;
    s.selectableText = true;
    return s;
  }

  // The value is the text as shown: masked in a password field, nothing where it shows none.
  QString text(QAccessible::Text t) const override {
    QString shown;
    if (t == QAccessible::Value) {
      if (field().echoMode() == QLineEdit::Normal)
        shown = field().text();
      else if (field().echoMode() != QLineEdit::NoEcho)
        shown = QString(field().text().size(), QLatin1Char('*'));
    }
    return shown.isEmpty() ? QAccessibleWidget::text(t) : shown;
  }

  // A value set by assistive technology is taken only where the field's validator takes it.
  void setText(QAccessible::Text t, const QString& text) override {
    if (t != QAccessible::Value) {
      QAccessibleWidget::setText(t, text);
      return;
    }
    QString value = text;
    int position = 0;
    if (const QValidator* validator = field().validator();
        validator != nullptr && validator->validate(value, position) != QValidator::Acceptable)
      return;
    field().setText(value);
  }

  // The text interface.
  QString text(int startOffset, int endOffset) const override {
    if (startOffset > endOffset || !readable()) return {};
    return field().text().mid(startOffset, endOffset - startOffset);
  }
  int characterCount() const override { return static_cast<int>(field().text().size()); }
  int cursorPosition() const override { return field().cursorPosition(); }
  void setCursorPosition(int position) override { field().setCursorPosition(position); }

  int selectionCount() const override { return field().hasSelectedText() ? 1 : 0; }
  void selection(int index, int* startOffset, int* endOffset) const override {
    *startOffset = *endOffset = 0;
    if (index != 0 || !field().hasSelectedText()) return;
    *startOffset = field().selectionStart();
    *endOffset = *startOffset + field().selectionLength();
  }
  void addSelection(int startOffset, int endOffset) override {
    setSelection(0, startOffset, endOffset);
  }
  void removeSelection(int index) override {
    if (index == 0) field().deselect();
  }
  void setSelection(int index, int startOffset, int endOffset) override {
    if (index == 0) field().setSelection(startOffset, endOffset - startOffset);
  }

  // The field has no attributes: one run, the whole text, whatever the offset.
  QString attributes(int offset, int* startOffset, int* endOffset) const override {
    if (offset < 0 || offset > characterCount()) {
      *startOffset = *endOffset = -1;
      return {};
    }
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
  }

  // The pieces are found here: Qt's own search for a word at the end of the text, or at
  // its start where it starts with a blank or a mark, never returns.
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                           int* endOffset) const override {
    return piece(offset, boundary, PieceSide::Before, startOffset, endOffset);
  }
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                          int* endOffset) const override {
    return piece(offset, boundary, PieceSide::After, startOffset, endOffset);
  }
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                       int* endOffset) const override {
    return piece(offset, boundary, PieceSide::At, startOffset, endOffset);
  }

  // Where the field draws the character: left-aligned in its text room, centred on its
  // height; the field never scrolls (it takes no more than its width shows).
  QRect characterRect(int offset) const override {
    // The whole character at the offset: both halves of a pair of UTF-16 units.
    int start = 0;
    int end = 0;
    const QString character = piece(offset, QAccessible::CharBoundary, PieceSide::At, &start, &end);
    if (character.isEmpty()) return {};
    const QLineEdit& f = field();
    const QFontMetrics metrics(f.font());
    const QRect area = fieldTextArea(f);
    const QPoint at(area.left() + metrics.horizontalAdvance(f.text().left(start)),
                    area.top() + (area.height() - metrics.height() + 1) / 2);
    return QRect(f.mapToGlobal(at), QSize(metrics.horizontalAdvance(character), metrics.height()));
  }
  int offsetAtPoint(const QPoint& point) const override {
    return field().cursorPositionAt(field().mapFromGlobal(point));
  }
  void scrollToSubstring(int startIndex, int endIndex) override {
    field().setCursorPosition(endIndex);
    field().setCursorPosition(startIndex);
  }

  // The editable text interface: each change is the field's whole new text, as typing makes
  // it, so that the validator and the text's signals see it as they see a typed one.
  // A span outside the text changes nothing (an insert past the end would pad with blanks).
  void deleteText(int startOffset, int endOffset) override {
    if (!inText(startOffset, endOffset)) return;
    setText(QAccessible::Value, field().text().remove(startOffset, endOffset - startOffset));
  }
  void insertText(int offset, const QString& text) override {
    if (!inText(offset, offset)) return;
    setText(QAccessible::Value, field().text().insert(offset, text));
  }
  void replaceText(int startOffset, int endOffset, const QString& text) override {
    if (!inText(startOffset, endOffset)) return;
    setText(QAccessible::Value, field().text().replace(startOffset, endOffset - startOffset, text));
  }

 private:
  QLineEdit& field() const { return *static_cast<QLineEdit*>(widget()); }
  bool inText(int start, int end) const {
    return 0 <= start && start <= end && end <= field().text().size();
  }
  // A password field's text is not read out, letter or word.
  bool readable() const { return field().echoMode() == QLineEdit::Normal; }
  // A password field's text is read in no piece; -2 asks for the caret's place.
  QString piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side,
                int* startOffset, int* endOffset) const {
    if (!readable()) {
      *startOffset = *endOffset = -1;
      return {};
    }
    return textPiece(field().text(), offset == -2 ? cursorPosition() : offset, boundary, side,
                     startOffset, endOffset);
  }
};

}  // namespace

void installLineFieldAccessibility() {
  installAccessibleFactory<QLineEdit, LineFieldAccessible>();
}

}  // namespace velmora
