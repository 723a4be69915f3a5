// The About, Help, name-entry and top-ten templates, control for control.
#include "ui/dialog_tables.h"
#include "velmora_version.h"

#include <array>

namespace velmora {

namespace {

using namespace control_style;

// Lays out four dialogs as compile-time constants and hands each out by reference. The helpers
// text and ok build the common controls, the arrays put them in template order, and the
// DialogTemplate constants join each array to its dialog's name, title and frame. The constants
// last for the whole run, so callers may keep the references.
constexpr std::uint32_t CenteredText = Child | Visible | StaticCenter;
constexpr std::uint32_t LeftText = Child | Visible | Group | StaticLeft;
constexpr std::uint32_t OkButton = Child | Visible | TabStop | DefaultPushButton;
constexpr std::uint32_t NameField = Child | Visible | Border | TabStop | EditLeft;

// The height is fixed at 9, which leaves one unit free between lines set 10 apart, such as those
// at 18 and 28 in About.
constexpr ControlTemplate text(int x, int y, int width, std::string_view label,
                               std::uint32_t style = CenteredText, int id = NoControlId,
                               ControlRole role = ControlRole::Text) {
  return {ControlClass::Static, id, x, y, width, 9, style, label, role};
}

// All four dialogs get their button here, so OK has the same id in each.
constexpr ControlTemplate ok(int x, int y, int width, int height) {
  return {ControlClass::Button, DialogOkId, x, y, width, height, OkButton, "OK", ControlRole::Ok};
}

// The text lines are 78 units wide in a 75-unit dialog: they run past its right edge.
constexpr std::array AboutControls{
    text(1, 6, 78, "VELMORA"),
    text(1, 18, 78, "A tile puzzle"),
    text(1, 28, 78, "of closed loops"),
    text(1, 38, 78, "Version " VELMORA_VERSION),
    ok(25, 50, 25, 15),
};

constexpr std::array HelpControls{
    text(40, 10, 60, "VELMORA help"),
    ok(60, 80, 25, 15),
};

// The field comes before its label in the template, on purpose: that decides the tab order.
constexpr std::array NameEntryControls{
    text(27, 6, 78, "Congratulations !"),
    ControlTemplate{ControlClass::Edit, NameFieldId, 36, 32, 60, 12, NameField, "Anonimus",
                    ControlRole::NameField},
    text(32, 20, 67, "Enter Your name :", CenteredText, NoControlId, ControlRole::NameLabel),
    ok(45, 60, 36, 12),
};

constexpr std::array<std::string_view, TopTenPlaces> PlaceLabels{"1.", "2.", "3.", "4.", "5.",
                                                                 "6.", "7.", "8.", "9.", "10."};

// Three header lines, then the place labels, the names and the scores as three runs of
// ten, then OK.
constexpr auto TopTenControls = [] {
  // The size must match the controls added below: one too many fails to compile, one too few
  // leaves a blank control at the end.
  std::array<ControlTemplate, 3 + 3 * TopTenPlaces + 1> controls{};
  std::size_t n = 0;
  controls[n++] = text(1, 15, 78, " N     Name           Score", LeftText);
  controls[n++] =
      text(1, 5, 78, "Current level : ", LeftText, NoControlId, ControlRole::LevelLabel);
  controls[n++] = text(45, 5, 28, "", LeftText, LevelNameId, ControlRole::LevelName);
  // Places stand 10 units apart, from 25 for the first to 115 for the tenth, whose text ends at
  // 124, just above the OK button at 125.
  for (int k = 0; k < TopTenPlaces; ++k)
    controls[n++] =
        text(1, 25 + 10 * k, 10, PlaceLabels[k], LeftText, NoControlId, ControlRole::PlaceRank);
  // Ids run from 201 to 210 and the scores start at 211, so an eleventh place would give a name
  // the first score's id.
  for (int k = 0; k < TopTenPlaces; ++k)
    controls[n++] =
        text(10, 25 + 10 * k, 50, "", LeftText, FirstPlaceNameId + k, ControlRole::PlaceName);
  for (int k = 0; k < TopTenPlaces; ++k)
    controls[n++] =
        text(60, 25 + 10 * k, 20, "", LeftText, FirstPlaceScoreId + k, ControlRole::PlaceScore);
  controls[n++] = ok(25, 125, 25, 15);
  return controls;
}();

constexpr DialogTemplate About{"ABOUT", "About", 30, 40, 75, 75, AboutControls};
constexpr DialogTemplate Help{"HELP", "Help", -4, 25, 150, 100, HelpControls};
constexpr DialogTemplate NameEntry{"EXMPDLG", "VELMORA", 10, 68, 139, 75, NameEntryControls};
constexpr DialogTemplate TopTen{"TENTOP", "Ten top", 35, 5, 75, 145, TopTenControls};

}  // namespace

const DialogTemplate& aboutTemplate() {
  return About;
}
const DialogTemplate& helpTemplate() {
  return Help;
}
const DialogTemplate& nameEntryTemplate() {
  return NameEntry;
}
const DialogTemplate& topTenTemplate() {
  return TopTen;
}

}  // namespace velmora
