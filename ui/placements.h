// Where the windows open and where the status text stands, for every front end.
#pragma once

namespace velmora {

struct Placement {
  int x;
  int y;
};

// The main window's frame on the screen, at start-up.
inline constexpr Placement MainWindowAt{10, 10};
// The statistics window's frame on the screen; a window system that places windows
// itself may put it elsewhere.
inline constexpr Placement StatisticsWindowAt{335, 10};
// The statistics window's client area.
inline constexpr int StatisticsClientWidth = 148;
inline constexpr int StatisticsClientHeight = 229;
// The status text's top-left corner in the main window's client, over the picture.
inline constexpr Placement StatusTextAt{10, 290};

}  // namespace velmora
