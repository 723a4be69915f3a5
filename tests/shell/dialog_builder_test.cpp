// Dialogs built from their templates: frame, controls, ids, texts and geometry in pixels.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <cmath>
#include <vector>

#include "shell/dialog_window.h"
#include "ui/dialog_tables.h"
#include "velmora_version.h"

namespace velmora {
namespace {

// Builds each dialog straight from its template and compares the result with expectations written
// out by hand, without running it modally. The table of expected dialogs supplies the parameters,
// so each layout and window-flag test runs once per dialog against a shown owner window that the
// fixture sets up. Expected geometry is kept in dialog units and turned into pixels from the
// dialog font's metrics at run time. The font test checks the base units that this conversion
// rests on.
TEST(DialogFont, IsATenPointSansSerifWhoseMetricsGiveTheUnits) {
  const QFont font = dialogFont();
  EXPECT_EQ(font.pointSize(), 10);
  const QFontMetrics metrics(font);
  const DialogBaseUnits units = dialogBaseUnits(font);
  const int letters = metrics.horizontalAdvance(
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
  // Dividing the width of 52 letters by 26 gives twice the average, so adding 1 and halving rounds
  // it to the nearest pixel: 400 / 26 = 15, and (15 + 1) / 2 = 8.
  EXPECT_EQ(units.charWidth, (letters / 26 + 1) / 2);
  EXPECT_EQ(units.charHeight, metrics.height());
  EXPECT_GT(units.charWidth, 0);
  EXPECT_GT(units.charHeight, 0);
}

// What one control of a template should become, written out by hand.
struct ExpectedControl {
  ControlClass kind;
  // -1 marks a control without an id of its own; several controls may share it, so the lookup by
  // id is skipped for them.
  int id;
  QRect units;  // position and size in dialog units
  const char* text;
  bool centred = false;  // statics: centred or left-aligned; buttons: the default
};

struct ExpectedDialog {
  const char* label;
  const DialogTemplate& (*get)();
  const char* caption;
  QRect units;
  // Order matters: entry i is compared with the dialog's control i.
  std::vector<ExpectedControl> controls;
};

// Rows are 10 units apart and 9 high, so the last one (k = 9) spans 115 to 124 and ends just above
// the button at 125.
std::vector<ExpectedControl> topTenControls() {
  std::vector<ExpectedControl> controls{
      {ControlClass::Static, -1, {1, 15, 78, 9}, " N     Name           Score"},
      {ControlClass::Static, -1, {1, 5, 78, 9}, "Current level : "},
      {ControlClass::Static, 104, {45, 5, 28, 9}, ""},
  };
  const char* places[] = {"1.", "2.", "3.", "4.", "5.", "6.", "7.", "8.", "9.", "10."};
  for (int k = 0; k < 10; ++k)
    controls.push_back({ControlClass::Static, -1, {1, 25 + 10 * k, 10, 9}, places[k]});
  // Names take ids 201 to 210 and scores 211 to 220, both in place order. Their texts are empty
  // because the template alone is built here, with no score table.
  for (int k = 0; k < 10; ++k)
    controls.push_back({ControlClass::Static, 201 + k, {10, 25 + 10 * k, 50, 9}, ""});
  for (int k = 0; k < 10; ++k)
    controls.push_back({ControlClass::Static, 211 + k, {60, 25 + 10 * k, 20, 9}, ""});
  controls.push_back({ControlClass::Button, 101, {25, 125, 25, 15}, "OK", true});
  return controls;
}

// A function-local static is built on first call, so the list is ready whenever the suite
// registration below asks for it.
const std::vector<ExpectedDialog>& expectedDialogs() {
  static const std::vector<ExpectedDialog> dialogs{
      {"About",
       aboutTemplate,
       "About",
       {30, 40, 75, 75},
       {
           {ControlClass::Static, -1, {1, 6, 78, 9}, "VELMORA", true},
           {ControlClass::Static, -1, {1, 18, 78, 9}, "A tile puzzle", true},
           {ControlClass::Static, -1, {1, 28, 78, 9}, "of closed loops", true},
           {ControlClass::Static, -1, {1, 38, 78, 9}, "Version " VELMORA_VERSION, true},
           {ControlClass::Button, 101, {25, 50, 25, 15}, "OK", true},
       }},
      {"Help",
       helpTemplate,
       "Help",
       {-4, 25, 150, 100},
       {
           {ControlClass::Static, -1, {40, 10, 60, 9}, "VELMORA help", true},
           {ControlClass::Button, 101, {60, 80, 25, 15}, "OK", true},
       }},
      {"NameEntry",
       nameEntryTemplate,
       "VELMORA",
       {10, 68, 139, 75},
       {
           {ControlClass::Static, -1, {27, 6, 78, 9}, "Congratulations !", true},
           {ControlClass::Edit, 100, {36, 32, 60, 12}, "Anonimus"},
           {ControlClass::Static, -1, {32, 20, 67, 9}, "Enter Your name :", true},
           {ControlClass::Button, 101, {45, 60, 36, 12}, "OK", true},
       }},
      {"TopTen", topTenTemplate, "Ten top", {35, 5, 75, 145}, topTenControls()},
  };
  return dialogs;
}

// Dialog units by hand from the font's own metrics, independently of the builder.
QRect inPixels(const QRect& units) {
  const QFontMetrics metrics(dialogFont());
  const double x = alphabetAverageWidth(metrics) / 4.0;
  const double y = metrics.height() / 8.0;
  // Each value is rounded on its own, halves away from zero. With letters 8 wide and a height of
  // 15, 75 by 75 units become 150 by 141 pixels (140.625 rounded), and an x of -4 becomes -8.
  return QRect(static_cast<int>(std::lround(units.x() * x)),
               static_cast<int>(std::lround(units.y() * y)),
               static_cast<int>(std::lround(units.width() * x)),
               static_cast<int>(std::lround(units.height() * y)));
}

// GoogleTest finds this by argument-dependent lookup and prints the label for a parameter, so it
// must stay in the namespace of the type.
void PrintTo(const ExpectedDialog& dialog, std::ostream* out) {
  *out << dialog.label;
}

class TemplateLayout : public ::testing::TestWithParam<ExpectedDialog> {
 protected:
  void SetUp() override {
    // A position away from the screen's origin makes a mix-up of owner and screen coordinates show
    // in the placement check.
    owner_.move(200, 150);
    owner_.resize(320, 340);
    menuBar_ = new QWidget(&owner_);
    owner_.setMenuWidget(menuBar_);
    // The bar pushes the central widget down, so a dialog placed from the window's own top would
    // miss by this height.
    menuBar_->setFixedHeight(20);
    owner_.setCentralWidget(new QWidget(&owner_));
    owner_.show();
  }

  // Each test's dialog is a local child of this window; it is destroyed at the end of the test
  // body, before the owner could delete it.
  QMainWindow owner_;
  QWidget* menuBar_ = nullptr;
};

TEST_P(TemplateLayout, BuildsFrameAndControlsAsLaidOut) {
  const ExpectedDialog& expected = GetParam();
  DialogWindow dialog(expected.get(), &owner_);

  EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8(expected.caption));
  // Placed on the owner's client area, below the menu bar, and not resizable.
  const QRect frame = inPixels(expected.units);
  EXPECT_EQ(dialog.geometry().topLeft(), owner_.centralWidget()->mapToGlobal(frame.topLeft()));
  EXPECT_EQ(dialog.size(), frame.size());
  EXPECT_EQ(dialog.minimumSize(), frame.size());
  EXPECT_EQ(dialog.maximumSize(), frame.size());

  // Fatal on a mismatch, since the loop indexes both lists by the same i.
  ASSERT_EQ(dialog.controls().size(), expected.controls.size());
  for (std::size_t i = 0; i < expected.controls.size(); ++i) {
    const ExpectedControl& want = expected.controls[i];
    QWidget* widget = dialog.controls()[i];
    SCOPED_TRACE(testing::Message() << expected.label << " control " << i << " " << want.text);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->parentWidget(), &dialog);
    EXPECT_EQ(widget->geometry(), inPixels(want.units));
    if (want.id != -1) {
      EXPECT_EQ(dialog.control(want.id), widget);
    }
    const QString text = QString::fromUtf8(want.text);
    switch (want.kind) {
      case ControlClass::Static: {
        // The cast gives null for another widget class, so the assertion after it also checks the
        // kind.
        auto* label = qobject_cast<QLabel*>(widget);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(label->wordWrap());
        // Only the horizontal part is compared; the vertical alignment is left open.
        EXPECT_EQ(label->alignment() & Qt::AlignHorizontal_Mask,
                  want.centred ? Qt::AlignHCenter : Qt::AlignLeft);
        break;
      }
      case ControlClass::Edit: {
        auto* field = qobject_cast<QLineEdit*>(widget);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), text);
        EXPECT_TRUE(field->hasFrame());
        break;
      }
      case ControlClass::Button: {
        auto* button = qobject_cast<QPushButton*>(widget);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text);
        EXPECT_EQ(button->isDefault(), want.centred);
        break;
      }
    }
  }
}

TEST_P(TemplateLayout, AsksForACaptionWithoutCloseBoxAndIsModalToItsOwner) {
  DialogWindow dialog(GetParam().get(), &owner_);
  const Qt::WindowFlags flags = dialog.windowFlags();
  // The window type is a value spread over several bits, so it is masked out and compared whole,
  // not tested as a single flag.
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
  // This hint turns off the default title bar decorations, so the caption has to be requested by
  // its own flag.
  EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint));
  EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowCloseButtonHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowSystemMenuHint));
  EXPECT_FALSE(flags.testFlag(Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
  EXPECT_EQ(dialog.parentWidget(), &owner_);
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Templates, TemplateLayout, ::testing::ValuesIn(expectedDialogs()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace velmora
