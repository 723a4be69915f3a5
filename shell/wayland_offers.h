// What the Wayland compositor offers the program's windows, asked once at start.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

struct WaylandOffers {
  // The compositor draws the windows' title bars and frames itself when a window asks it
  // to (it announces the xdg-decoration manager).
  bool serverSideDecorations = false;
  // The compositor says it can minimise a window, and so gives the player a way back to it
  // (a task bar, an overview).
  bool minimise = false;
};

// The xdg_wm_base version from which a compositor tells each toplevel what it can do with it
// (xdg_toplevel.wm_capabilities).
constexpr std::uint32_t WmBaseVersionTellingCapabilities = 5;

// Whether a compositor offers minimise: only one that announces xdg_wm_base at `wmBaseVersion`
// or later and then lists minimise among `capabilities` (the values of a wm_capabilities
// event; none where it sent no such event). An older compositor says nothing, and nothing is
// taken for granted.
bool offersMinimise(std::uint32_t wmBaseVersion,
                    const std::optional<std::vector<std::uint32_t>>& capabilities);

// Asks the compositor that WAYLAND_DISPLAY names what it offers, on a connection of its own
// that is closed again before Qt starts: the list of its globals, and where the compositor
// tells toplevels what it can do, the capabilities it sends a toplevel that is never shown.
// Nothing is offered where there is no compositor, where the program is handed a connection
// already made (WAYLAND_SOCKET, which only one connection may take) or where the program was
// built without the Wayland client library.
WaylandOffers askWaylandCompositor();

// What the windows go by; nothing is offered until it is set.
void setWaylandOffers(const WaylandOffers& offers);
const WaylandOffers& waylandOffers();

}  // namespace velmora
