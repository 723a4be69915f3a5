// The dialog font is the same on every machine: the dialogs come out at their templates'
// sizes in pixels and every static text shows whole, inside its control and its dialog.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QLabel>
#include <QStyle>
#include <vector>

#include "game/game.h"
#include "render/status_text.h"
#include "shell/dialog_window.h"
#include "ui/dialog_tables.h"

namespace velmora {
namespace {

TEST(DialogFont, IsLiberationSansAskedForByItsOwnName) {
  const QFont font = dialogFont();
  ASSERT_FALSE(font.families().isEmpty());
  EXPECT_EQ(font.families().first(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"))
      << "the Debian package fonts-liberation2 is missing (scripts/install-deps.sh installs it)";
}

struct DialogCase {
  const char* label;
  const DialogTemplate& (*get)();
  QSize pixels;  // the template's size with a 10-point font of Helvetica's metrics
  // Texts the code sets into empty statics: control id and text.
  std::vector<std::pair<int, const char*>> filled;
};

void PrintTo(const DialogCase& c, std::ostream* out) {
  *out << c.label;
}

// A static's text where its label draws it, in the dialog's coordinates.
QRect textRect(const QLabel& label) {
  const QRect inside = label.style()->itemTextRect(label.fontMetrics(), label.contentsRect(),
                                                   static_cast<int>(label.alignment()),
                                                   label.isEnabled(), label.text());
  return inside.translated(label.pos());
}

class DialogFit : public ::testing::TestWithParam<DialogCase> {};

TEST_P(DialogFit, HasItsTemplateSizeAndShowsEveryStaticTextWhole) {
  const DialogCase& c = GetParam();
  DialogWindow dialog(c.get(), nullptr);
  EXPECT_EQ(dialog.size(), c.pixels);
  for (const auto& [id, text] : c.filled)
    static_cast<QLabel*>(dialog.control(id))->setText(QString::fromLatin1(text));

  const QRect dialogRect(QPoint(0, 0), dialog.size());
  std::vector<std::pair<QString, QRect>> shown;
  for (const QWidget* control : dialog.controls()) {
    const auto* label = qobject_cast<const QLabel*>(control);
    if (label == nullptr || label->text().isEmpty()) continue;
    const QRect text = textRect(*label);
    // Some controls run past the dialog's edge on purpose; their text must not.
    const QRect visible = label->geometry() & dialogRect;
    EXPECT_TRUE(visible.contains(text))
        << '"' << label->text().toStdString() << "\" needs x " << text.left() << ".."
        << text.right() << ", y " << text.top() << ".." << text.bottom() << "; its control shows x "
        << visible.left() << ".." << visible.right() << ", y " << visible.top() << ".."
        << visible.bottom();
    for (const auto& [other, otherRect] : shown) {
      EXPECT_FALSE(text.intersects(otherRect))
          << '"' << label->text().toStdString() << "\" runs into \"" << other.toStdString() << '"';
    }
    shown.emplace_back(label->text(), text);
  }
  EXPECT_FALSE(shown.empty());
}

// Sizes: dialog units by the font's average letter width (8 pixels) / 4 and height (15) / 8.
const std::vector<DialogCase>& dialogCases() {
  static const std::vector<DialogCase> cases{
      {"About", aboutTemplate, {150, 141}, {}},
      {"Help", helpTemplate, {300, 188}, {}},
      {"NameEntry", nameEntryTemplate, {278, 141}, {}},
      // The level name is the one text the dialog gets that the program itself writes.
      {"TopTenBeginner", topTenTemplate, {150, 272}, {{LevelNameId, levelName(LevelBeginner)}}},
      {"TopTenExpert", topTenTemplate, {150, 272}, {{LevelNameId, levelName(LevelExpert)}}},
  };
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Templates, DialogFit, ::testing::ValuesIn(dialogCases()),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace velmora
