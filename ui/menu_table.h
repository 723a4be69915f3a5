// The menu table as data: bar items, their entries, command ids and first marks.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace velmora {

struct MenuEntry {
  // Null for a separator.
  const char* text;
  std::uint16_t id;
  bool checkable;
  bool checked;
};

struct MenuBarItem {
  const char* text;
  // A bar item with entries is a popup; one without sends its own id when chosen.
  std::uint16_t id;
  std::span<const MenuEntry> entries;
  // The bar item that stands at the right end of the bar, with whatever follows it.
  bool helpItem;
};

// Left to right, as the bar shows them.
extern const std::array<MenuBarItem, 4> MenuTable;

}  // namespace velmora
