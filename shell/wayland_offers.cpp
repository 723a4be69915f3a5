// What the Wayland compositor offers, from the globals it announces.
#include "shell/wayland_offers.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if VELMORA_HAVE_WAYLAND_CLIENT
#include <wayland-client.h>
#endif

namespace velmora {

namespace {

WaylandOffers offered;

#if VELMORA_HAVE_WAYLAND_CLIENT
void noteGlobal(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
  auto* offers = static_cast<WaylandOffers*>(data);
  if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0)
    offers->serverSideDecorations = true;
}

void forgetGlobal(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener GlobalsListener{noteGlobal, forgetGlobal};
#endif

}  // namespace

WaylandOffers askWaylandCompositor() {
  WaylandOffers offers;
#if VELMORA_HAVE_WAYLAND_CLIENT
  if (std::getenv("WAYLAND_SOCKET") != nullptr) return offers;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return offers;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &GlobalsListener, &offers);
  // One round trip: the compositor has announced every global by its answer.
  if (wl_display_roundtrip(display) < 0) offers = {};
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
