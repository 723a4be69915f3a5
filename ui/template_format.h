// The shape of every dialog template, as plain data: caption, frame and controls in dialog units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace velmora {

enum class ControlClass { Static, Edit, Button };

// The style bits of the templates' controls that change how a control is built; the
// rest (child, visible, tab stop, group) are kept in the data as the templates had them.
namespace control_style {
inline constexpr std::uint32_t Child = 0x40000000;
inline constexpr std::uint32_t Visible = 0x10000000;
inline constexpr std::uint32_t Border = 0x00800000;
inline constexpr std::uint32_t Group = 0x00020000;
inline constexpr std::uint32_t TabStop = 0x00010000;
// The low four bits name the kind of a static or a button.
inline constexpr std::uint32_t KindMask = 0x0000000F;
inline constexpr std::uint32_t StaticLeft = 0x0;
inline constexpr std::uint32_t StaticCenter = 0x1;
inline constexpr std::uint32_t EditLeft = 0x0;
inline constexpr std::uint32_t DefaultPushButton = 0x1;
}  // namespace control_style

// Controls without an id of their own.
inline constexpr int NoControlId = -1;

// What a control is for, so that every front end finds the one it fills or labels the same
// way, whatever its place in the template.
enum class ControlRole {
  Text,        // a fixed text
  Ok,          // the button that ends the dialog
  NameField,   // the field the player types the name into
  NameLabel,   // the text that asks for the name
  LevelLabel,  // "Current level : "
  LevelName,   // the level shown
  PlaceRank,   // a place's number, one for each of the ten places in order
  PlaceName,   // a place's name
  PlaceScore,  // a place's score
};

struct ControlTemplate {
  ControlClass kind = ControlClass::Static;
  int id = NoControlId;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::uint32_t style = 0;
  std::string_view text;
  ControlRole role = ControlRole::Text;
};

// A static text drawn centred in its box.
constexpr bool isCentredText(const ControlTemplate& control) {
  return control.kind == ControlClass::Static &&
         (control.style & control_style::KindMask) == control_style::StaticCenter;
}
// The button that Enter presses.
constexpr bool isDefaultButton(const ControlTemplate& control) {
  return control.kind == ControlClass::Button &&
         (control.style & control_style::KindMask) == control_style::DefaultPushButton;
}

// Position relative to the owner's client area; the size is that of the dialog's client area.
struct DialogTemplate {
  std::string_view name;
  std::string_view caption;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::span<const ControlTemplate> controls;
};

// The place in `dialog`'s controls of the `nth` control (from 0) with `role`; the number of
// controls when there is none.
constexpr std::size_t controlIndex(const DialogTemplate& dialog, ControlRole role, int nth = 0) {
  for (std::size_t k = 0; k < dialog.controls.size(); ++k) {
    if (dialog.controls[k].role == role && nth-- == 0) return k;
  }
  return dialog.controls.size();
}

}  // namespace velmora
