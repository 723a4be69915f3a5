/* A Wayland client for the end-to-end tests under KWin: keys and the pointer through KWin's
 * fake-input protocol (org_kde_kwin_fake_input), as a player's devices would give them.
 *
 * It reads lines from stdin and answers each on stdout once the compositor has taken it (a
 * round trip after the request):
 *
 *   key CODE 1|0        a key pressed (1) or released (0), CODE a Linux key code (KEY_F = 33)
 *   motion X Y          the pointer to (X, Y) in the compositor's global coordinates
 *   button CODE 1|0     a pointer button (BTN_LEFT = 272) pressed or released
 *
 * Each answer is "ok", or "error TEXT" for a line it cannot read. It ends at the end of its
 * input, or with code 1 when the compositor has no fake input for it or the connection
 * breaks.
 */
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <wayland-client.h>

#include "fake-input-client-protocol.h"

struct state {
  struct org_kde_kwin_fake_input* fake_input;
};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  struct state* state = data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    state->fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

/* Carries out one line; returns NULL when done, else what was wrong with it. */
static const char* carry_out(struct org_kde_kwin_fake_input* input, const char* line) {
  char word[16];
  double x, y;
  unsigned code, pressed;
  if (sscanf(line, "%15s", word) != 1) return "empty line";
  if (strcmp(word, "key") == 0) {
    if (sscanf(line, "key %u %u", &code, &pressed) != 2 || pressed > 1) return "want: key CODE 1|0";
    org_kde_kwin_fake_input_keyboard_key(input, code, pressed);
  } else if (strcmp(word, "button") == 0) {
    if (sscanf(line, "button %u %u", &code, &pressed) != 2 || pressed > 1)
      return "want: button CODE 1|0";
    org_kde_kwin_fake_input_button(input, code, pressed);
  } else if (strcmp(word, "motion") == 0) {
    if (sscanf(line, "motion %lf %lf", &x, &y) != 2) return "want: motion X Y";
    org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
  } else {
    return "unknown command";
  }
  return NULL;
}

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "kwin_fake_input: no Wayland display\n");
    return 1;
  }
  struct state state = {NULL};
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, &state);
  /* KWin may announce its fake input after the socket is up: each round trip takes the
     globals announced since, for up to ten seconds. */
  const struct timespec pause = {0, 20 * 1000 * 1000};
  for (int trip = 0; trip < 500 && !state.fake_input; ++trip) {
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "kwin_fake_input: the connection to the compositor broke\n");
      return 1;
    }
    if (!state.fake_input) nanosleep(&pause, NULL);
  }
  if (!state.fake_input) {
    fprintf(stderr,
            "kwin_fake_input: the compositor offers no org_kde_kwin_fake_input "
            "of version 4 in ten seconds\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(state.fake_input, "velmora tests",
                                       "keys and the pointer of an end-to-end test");
  setvbuf(stdout, NULL, _IOLBF, 0);
  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    const char* error = carry_out(state.fake_input, line);
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "kwin_fake_input: the connection to the compositor broke\n");
      return 1;
    }
    if (error)
      printf("error %s\n", error);
    else
      printf("ok\n");
  }
  /* Bound at version 4, which has no destroy request (newer files add one since 5): only the
     client's side of the object goes. */
  wl_proxy_destroy((struct wl_proxy*)state.fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return 0;
}
