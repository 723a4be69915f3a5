// The text field as assistive technology reads it: whole, at every offset, and without hanging
// at the end of its text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "shell/fitting_name_validator.h"
#include "shell/line_field_accessible.h"

namespace velmora {
namespace {

class LineFieldAccessibleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    installLineFieldAccessibility();
    window_ = std::make_unique<QWidget>();
    field_ = new QLineEdit(QStringLiteral("Ab cd efg"), window_.get());
    field_->setGeometry(10, 10, 150, 24);
    window_->show();
    read_ = QAccessible::queryAccessibleInterface(field_);
    ASSERT_NE(read_, nullptr);
    text_ = read_->textInterface();
    ASSERT_NE(text_, nullptr);
  }

  std::unique_ptr<QWidget> window_;
  QLineEdit* field_ = nullptr;
  QAccessibleInterface* read_ = nullptr;
  QAccessibleTextInterface* text_ = nullptr;
};

// A reader that joins the attribute runs from the start to speak the text gets all of it.
TEST_F(LineFieldAccessibleTest, AttributeRunsCoverTheWholeText) {
  for (int offset = 0; offset <= 9; ++offset) {
    SCOPED_TRACE(offset);
    int start = -1;
    int end = -1;
    EXPECT_EQ(text_->attributes(offset, &start, &end), "");
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 9);
  }
  int start = 0;
  int end = 0;
  text_->attributes(10, &start, &end);
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
}

// What is at, before and after an offset, the caret's (-2) and the end of the text included:
// Qt's own search for the word or sentence at the end of the text never returned.
TEST_F(LineFieldAccessibleTest, TextAroundAnOffsetAsReadersAskForIt) {
  field_->setCursorPosition(9);
  struct Case {
    const char* what;
    int kind;  // 0 before, 1 at, 2 after
    QAccessible::TextBoundaryType boundary;
    int offset;
    QString text;
    int start;
    int end;
  };
  const Case cases[] = {
      {"word at the start", 1, QAccessible::WordBoundary, 0, "Ab", 0, 2},
      {"word at a blank", 1, QAccessible::WordBoundary, 5, " ", 5, 6},
      {"word at the end", 1, QAccessible::WordBoundary, 9, "efg", 6, 9},
      {"word at the caret, at the end", 1, QAccessible::WordBoundary, -2, "efg", 6, 9},
      {"sentence at the end", 1, QAccessible::SentenceBoundary, 9, "Ab cd efg", 0, 9},
      {"line at the end", 1, QAccessible::LineBoundary, 9, "Ab cd efg", 0, 9},
      {"character at the end", 1, QAccessible::CharBoundary, 9, "", -1, -1},
      {"character at the caret, last but one", 1, QAccessible::CharBoundary, 8, "g", 8, 9},
      {"word before the end", 0, QAccessible::WordBoundary, 9, "efg", 6, 9},
      {"word after the first", 2, QAccessible::WordBoundary, 0, " ", 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int start = 0;
    int end = 0;
    const QString got = c.kind == 0   ? text_->textBeforeOffset(c.offset, c.boundary, &start, &end)
                        : c.kind == 1 ? text_->textAtOffset(c.offset, c.boundary, &start, &end)
                                      : text_->textAfterOffset(c.offset, c.boundary, &start, &end);
    EXPECT_EQ(got, c.text);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
  }
}

TEST_F(LineFieldAccessibleTest, TextSelectionAndStateAreTheFields) {
  EXPECT_EQ(read_->role(), QAccessible::EditableText);
  EXPECT_TRUE(read_->state().editable);
  EXPECT_EQ(read_->text(QAccessible::Value), "Ab cd efg");
  EXPECT_EQ(text_->characterCount(), 9);
  EXPECT_EQ(text_->text(3, 5), "cd");
  EXPECT_EQ(text_->selectionCount(), 0);
  field_->selectAll();
  int start = -1;
  int end = -1;
  ASSERT_EQ(text_->selectionCount(), 1);
  text_->selection(0, &start, &end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 9);
  text_->setSelection(0, 3, 5);
  EXPECT_EQ(field_->selectedText(), "cd");
  text_->removeSelection(0);
  EXPECT_FALSE(field_->hasSelectedText());
  // Each character where the field draws it: one after the other, left to right.
  const QRect first = text_->characterRect(0);
  const QRect second = text_->characterRect(1);
  EXPECT_FALSE(first.isEmpty());
  EXPECT_EQ(second.left(), first.right() + 1);
  EXPECT_EQ(text_->offsetAtPoint(second.topLeft() + QPoint(1, 1)), 1);
  EXPECT_TRUE(text_->characterRect(9).isEmpty());
  // A password field reads none of its text.
  field_->setEchoMode(QLineEdit::Password);
  EXPECT_TRUE(read_->state().passwordEdit);
  EXPECT_EQ(read_->text(QAccessible::Value), "*********");
  EXPECT_EQ(text_->text(0, 9), "");
  int wordStart = 0;
  EXPECT_EQ(text_->textAtOffset(0, QAccessible::WordBoundary, &wordStart, &end), "");
  EXPECT_EQ(wordStart, -1);
}

// Text put in by assistive technology is taken as typed text is: the field's validator keeps
// what fits, and the field tells of the change.
TEST_F(LineFieldAccessibleTest, EditsGoThroughTheFieldsValidator) {
  field_->setText(QString());
  field_->setValidator(new FittingNameValidator(*field_, 4));
  int changes = 0;
  QObject::connect(field_, &QLineEdit::textChanged, [&changes] { ++changes; });
  QAccessibleEditableTextInterface* edit = read_->editableTextInterface();
  ASSERT_NE(edit, nullptr);
  edit->insertText(0, QStringLiteral("Keys"));
  EXPECT_EQ(field_->text(), "Keys");
  edit->insertText(4, QStringLiteral("more"));
  EXPECT_EQ(field_->text(), "Keys") << "past the validator's 4 bytes";
  edit->replaceText(1, 3, QStringLiteral("ab"));
  EXPECT_EQ(field_->text(), "Kabs");
  edit->deleteText(0, 1);
  EXPECT_EQ(field_->text(), "abs");
  read_->setText(QAccessible::Value, QStringLiteral("xy"));
  EXPECT_EQ(field_->text(), "xy");
  EXPECT_EQ(changes, 4);
}

}  // namespace
}  // namespace velmora
