// What the Wayland compositor offers the program's windows, asked once at start.
#pragma once

namespace velmora {

struct WaylandOffers {
  // The compositor draws the windows' title bars and frames itself when a window asks it
  // to (it announces the xdg-decoration manager).
  bool serverSideDecorations = false;
};

// Asks the compositor that WAYLAND_DISPLAY names what it offers, on a connection of its own
// that is closed again before Qt starts: the list of its globals is all that is read. Nothing
// is offered where there is no compositor, where the program is handed a connection already
// made (WAYLAND_SOCKET, which only one connection may take) or where the program was built
// without the Wayland client library.
WaylandOffers askWaylandCompositor();

// What the windows go by; nothing is offered until it is set.
void setWaylandOffers(const WaylandOffers& offers);
const WaylandOffers& waylandOffers();

}  // namespace velmora
