// Where the program's windows and texts stand, in pixels: the main window and the
// statistics window on the screen (their outer corners), the statistics window's client
// size, and the status text's corner in the main window's client.
#pragma once

namespace velmora {

struct Placement {
  int x;
  int y;
};

inline constexpr Placement MainWindowAt{10, 10};
inline constexpr Placement StatisticsWindowAt{335, 10};
inline constexpr int StatisticsClientWidth = 148;
inline constexpr int StatisticsClientHeight = 229;
inline constexpr Placement StatusTextAt{10, 290};

}  // namespace velmora
