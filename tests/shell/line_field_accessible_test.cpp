// The text field as assistive technology reads it: whole, at every offset, and without hanging
// at the end of its text.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLineEdit>
#include <QWidget>
#include <memory>

#include "shell/fitting_name_validator.h"
#include "shell/line_field_accessible.h"
#include "shell/text_pieces.h"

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

// What is at, before and after an offset, the caret's (-2, here at the end) included: Qt's
// own search for the word at the end of the text, or at the start of a text that starts with
// a blank or a mark, never returned (a blank name is " ").
TEST_F(LineFieldAccessibleTest, TextAroundAnOffsetAsReadersAskForIt) {
  constexpr PieceSide Before = PieceSide::Before;
  constexpr PieceSide At = PieceSide::At;
  constexpr PieceSide After = PieceSide::After;
  struct Case {
    const char* what;
    const char* text;
    PieceSide side;
    QAccessible::TextBoundaryType boundary;
    int offset;
    QString piece;
    int start;
    int end;
  };
  const Case cases[] = {
      {"word at the start", "Ab cd efg", At, QAccessible::WordBoundary, 0, "Ab", 0, 2},
      {"word at a blank", "Ab cd efg", At, QAccessible::WordBoundary, 5, " ", 5, 6},
      {"word at the end", "Ab cd efg", At, QAccessible::WordBoundary, 9, "efg", 6, 9},
      {"word at the caret", "Ab cd efg", At, QAccessible::WordBoundary, -2, "efg", 6, 9},
      {"word at a blank name", " ", At, QAccessible::WordBoundary, 0, " ", 0, 1},
      {"word at the caret of a blank name", " ", At, QAccessible::WordBoundary, -2, " ", 0, 1},
      {"word at a mark", "!", At, QAccessible::WordBoundary, 0, "!", 0, 1},
      {"word at a blank before a word", " a", At, QAccessible::WordBoundary, 0, " ", 0, 1},
      {"sentence at the end", "Ab cd efg", At, QAccessible::SentenceBoundary, 9, "Ab cd efg", 0, 9},
      {"line at the end", "Ab cd efg", At, QAccessible::LineBoundary, 9, "Ab cd efg", 0, 9},
      {"character at the end", "Ab cd efg", At, QAccessible::CharBoundary, 9, "", -1, -1},
      {"character, last but one", "Ab cd efg", At, QAccessible::CharBoundary, 8, "g", 8, 9},
      {"character before the end", "Ab cd efg", Before, QAccessible::CharBoundary, 9, "g", 8, 9},
      {"word before the end", "Ab cd efg", Before, QAccessible::WordBoundary, 9, "efg", 6, 9},
      {"word before a word", "Ab cd efg", Before, QAccessible::WordBoundary, 4, " ", 2, 3},
      {"word before the first", "Ab cd efg", Before, QAccessible::WordBoundary, 1, "", -1, -1},
      {"word after the first", "Ab cd efg", After, QAccessible::WordBoundary, 0, " ", 2, 3},
      {"word after the last", "Ab cd efg", After, QAccessible::WordBoundary, 8, "", -1, -1},
      {"line before the line", "Ab cd efg", Before, QAccessible::LineBoundary, 9, "", -1, -1},
      {"word past the end", "Ab cd efg", At, QAccessible::WordBoundary, 10, "", -1, -1},
      {"word of an empty field", "", At, QAccessible::WordBoundary, 0, "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    field_->setText(QString::fromUtf8(c.text));
    field_->end(false);
    int start = 0;
    int end = 0;
    const QString got = c.side == Before
                            ? text_->textBeforeOffset(c.offset, c.boundary, &start, &end)
                        : c.side == At ? text_->textAtOffset(c.offset, c.boundary, &start, &end)
                                       : text_->textAfterOffset(c.offset, c.boundary, &start, &end);
    EXPECT_EQ(got, c.piece);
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
  // A span outside the text changes nothing: an insert past the end would pad with blanks.
  field_->setValidator(nullptr);
  edit->insertText(4, QStringLiteral("z"));
  edit->insertText(-1, QStringLiteral("z"));
  edit->deleteText(1, 0);
  edit->deleteText(0, 3);
  edit->replaceText(2, 1, QStringLiteral("z"));
  EXPECT_EQ(field_->text(), "xy");
  EXPECT_EQ(changes, 4);
}

// A character of two UTF-16 units is one rectangle, from either of its halves.
TEST_F(LineFieldAccessibleTest, ACharacterOfTwoUnitsIsOneRectangle) {
  field_->setText(QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b"));
  const QRect pair = text_->characterRect(1);
  EXPECT_FALSE(pair.isEmpty());
  EXPECT_EQ(text_->characterRect(2), pair);
  EXPECT_EQ(text_->characterRect(3).left(), pair.right() + 1);
}

}  // namespace
}  // namespace velmora
