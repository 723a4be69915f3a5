// What the Wayland compositor offers, from the globals it announces and what it tells a
// toplevel.
#include "shell/wayland_offers.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#if VELMORA_HAVE_WAYLAND_CLIENT
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"
#endif

namespace velmora {

namespace {

WaylandOffers offered;

#if VELMORA_HAVE_WAYLAND_CLIENT
// A global's name and version as announced; name 0 where it was not.
struct Global {
  std::uint32_t name = 0, version = 0;
};

struct Globals {
  bool decorationManager = false;
  Global compositor, wmBase;
};

void noteGlobal(void* data, wl_registry*, std::uint32_t name, const char* interface,
                std::uint32_t version) {
  auto* globals = static_cast<Globals*>(data);
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
    globals->decorationManager = true;
  else if (std::strcmp(interface, wl_compositor_interface.name) == 0)
    globals->compositor = {name, version};
  else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0)
    globals->wmBase = {name, version};
}

void forgetGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener GlobalsListener{noteGlobal, forgetGlobal};

void answerPing(void*, xdg_wm_base* wmBase, std::uint32_t serial) {
  xdg_wm_base_pong(wmBase, serial);
}

const xdg_wm_base_listener WmBaseListener{answerPing};

void ignoreSurfaceConfigure(void*, xdg_surface*, std::uint32_t) {}

const xdg_surface_listener SurfaceListener{ignoreSurfaceConfigure};

void ignoreConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
void ignoreClose(void*, xdg_toplevel*) {}
void ignoreBounds(void*, xdg_toplevel*, std::int32_t, std::int32_t) {}

void noteCapabilities(void* data, xdg_toplevel*, wl_array* capabilities) {
  auto* noted = static_cast<std::optional<std::vector<std::uint32_t>>*>(data);
  const auto* first = static_cast<const std::uint32_t*>(capabilities->data);
  noted->emplace(first, first + capabilities->size / sizeof(std::uint32_t));
}

const xdg_toplevel_listener ToplevelListener{ignoreConfigure, ignoreClose, ignoreBounds,
                                             noteCapabilities};

// The capabilities the compositor sends a toplevel: one is made and committed without a
// buffer, so it is never shown, and unmade once the compositor has answered.
std::optional<std::vector<std::uint32_t>> toplevelCapabilities(wl_display* display,
                                                               wl_registry* registry,
                                                               const Globals& globals) {
  std::optional<std::vector<std::uint32_t>> capabilities;
  auto* compositor = static_cast<wl_compositor*>(
      wl_registry_bind(registry, globals.compositor.name, &wl_compositor_interface, 1));
  auto* wmBase = static_cast<xdg_wm_base*>(wl_registry_bind(
      registry, globals.wmBase.name, &xdg_wm_base_interface, WmBaseVersionTellingCapabilities));
  xdg_wm_base_add_listener(wmBase, &WmBaseListener, nullptr);
  wl_surface* surface = wl_compositor_create_surface(compositor);
  xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(wmBase, surface);
  xdg_surface_add_listener(shellSurface, &SurfaceListener, nullptr);
  xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
  xdg_toplevel_add_listener(toplevel, &ToplevelListener, &capabilities);
  wl_surface_commit(surface);
  // The capabilities come before the first configure, which answers the commit.
  if (wl_display_roundtrip(display) < 0) capabilities.reset();
  xdg_toplevel_destroy(toplevel);
  xdg_surface_destroy(shellSurface);
  wl_surface_destroy(surface);
  xdg_wm_base_destroy(wmBase);
  wl_compositor_destroy(compositor);
  return capabilities;
}
#endif

}  // namespace

bool offersMinimise(std::uint32_t wmBaseVersion,
                    const std::optional<std::vector<std::uint32_t>>& capabilities) {
  constexpr std::uint32_t Minimize = 4;  // xdg_toplevel's wm_capabilities.minimize
  return wmBaseVersion >= WmBaseVersionTellingCapabilities && capabilities.has_value() &&
         std::find(capabilities->begin(), capabilities->end(), Minimize) != capabilities->end();
}

WaylandOffers askWaylandCompositor() {
  WaylandOffers offers;
#if VELMORA_HAVE_WAYLAND_CLIENT
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return offers;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return offers;
  wl_registry* registry = wl_display_get_registry(display);
  Globals globals;
  wl_registry_add_listener(registry, &GlobalsListener, &globals);
  // One round trip: the compositor has announced every global by its answer.
  if (wl_display_roundtrip(display) >= 0) {
    offers.serverSideDecorations = globals.decorationManager;
    // Asked only of a compositor that tells, and only where the program draws the title bar.
    if (!offers.serverSideDecorations && globals.compositor.name != 0 &&
        globals.wmBase.version >= WmBaseVersionTellingCapabilities)
      offers.minimise =
          offersMinimise(globals.wmBase.version, toplevelCapabilities(display, registry, globals));
  }
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
#endif
  return offers;
}

void setWaylandOffers(const WaylandOffers& offers) {
  offered = offers;
}

const WaylandOffers& waylandOffers() {
  return offered;
}

}  // namespace velmora
