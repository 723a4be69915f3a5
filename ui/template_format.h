// The shape of every dialog template, as plain data: caption, frame and controls in dialog units.
#pragma once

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

struct ControlTemplate {
  ControlClass kind = ControlClass::Static;
  int id = NoControlId;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  std::uint32_t style = 0;
  std::string_view text;
};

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

}  // namespace velmora
