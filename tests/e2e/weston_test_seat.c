/* A Weston module for the end-to-end tests: a seat with a keyboard and a pointer that are fed
 * from a FIFO, and the compositor's view of the program's windows and their pictures.
 *
 * Weston's headless back end has no input devices; this module gives it one seat, driven by
 * lines written to the FIFO named by $VELMORA_WESTON_FIFO:
 *
 *   key NAME|CODE 1|0       a key pressed (1) or released (0), e.g. "key KEY_F 1"
 *   motion X Y              the pointer to (X, Y) in the compositor's global coordinates
 *   button NAME|CODE 1|0    a pointer button, e.g. "button BTN_LEFT 1" or "button 272 0"
 *   windows FILE            the desktop's windows, top of the stack first, one a line:
 *                           kind x y width height maximized activated focused title
 *                           (kind: "window" for a top-level window, "popup" for a menu or
 *                           other window placed on another; x, y: its geometry's corner on
 *                           the screen, for a popup relative to its parent)
 *   capture FILE TITLE      the topmost window of that title, its whole buffer, as binary PPM
 *
 * Each line is carried out in order on the compositor's loop, so a reply file written after
 * some input shows the state once that input has been delivered. Reply files are written
 * whole under another name and renamed into place: a file that exists is complete. Bad lines
 * are logged and skipped.
 *
 * Load it with  weston --backend=headless-backend.so --use-pixman --modules=PATH/TO/THIS.so
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>
#include <libweston/version.h>
#include <wayland-server.h>

/* libweston-desktop became part of libweston in Weston 12, and positions became weston_coord. */
#if WESTON_VERSION_MAJOR >= 12
#include <libweston/desktop.h>
#define VIEW_X(view) ((view)->geometry.pos_offset.x)
#define VIEW_Y(view) ((view)->geometry.pos_offset.y)
#else
#include <libweston-desktop/libweston-desktop.h>
#define VIEW_X(view) ((view)->geometry.x)
#define VIEW_Y(view) ((view)->geometry.y)
#endif

/* Exported by libweston for its back ends, not declared in its installed headers. */
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* ec,
                      const char* seat_name);
int weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);
void notify_motion(struct weston_seat* seat, const struct timespec* time,
                   struct weston_pointer_motion_event* event);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);

int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]);

struct test_seat {
  struct weston_compositor* compositor;
  struct weston_seat seat;
  int fifo;
  struct wl_event_source* source;
  char line[4096];
  size_t used;
  struct wl_listener destroy;
};

struct code_name {
  const char* name;
  uint32_t code;
};

#define CODE(c) \
  { #c, c }
static const struct code_name codes[] = {
    CODE(KEY_ESC),       CODE(KEY_1),        CODE(KEY_2),        CODE(KEY_3),
    CODE(KEY_4),         CODE(KEY_5),        CODE(KEY_6),        CODE(KEY_7),
    CODE(KEY_8),         CODE(KEY_9),        CODE(KEY_0),        CODE(KEY_MINUS),
    CODE(KEY_BACKSPACE), CODE(KEY_TAB),      CODE(KEY_Q),        CODE(KEY_W),
    CODE(KEY_E),         CODE(KEY_R),        CODE(KEY_T),        CODE(KEY_Y),
    CODE(KEY_U),         CODE(KEY_I),        CODE(KEY_O),        CODE(KEY_P),
    CODE(KEY_ENTER),     CODE(KEY_LEFTCTRL), CODE(KEY_A),        CODE(KEY_S),
    CODE(KEY_D),         CODE(KEY_F),        CODE(KEY_G),        CODE(KEY_H),
    CODE(KEY_J),         CODE(KEY_K),        CODE(KEY_L),        CODE(KEY_LEFTSHIFT),
    CODE(KEY_Z),         CODE(KEY_X),        CODE(KEY_C),        CODE(KEY_V),
    CODE(KEY_B),         CODE(KEY_N),        CODE(KEY_M),        CODE(KEY_RIGHTSHIFT),
    CODE(KEY_LEFTALT),   CODE(KEY_SPACE),    CODE(KEY_F1),       CODE(KEY_F2),
    CODE(KEY_F3),        CODE(KEY_F4),       CODE(KEY_F5),       CODE(KEY_F6),
    CODE(KEY_F7),        CODE(KEY_F8),       CODE(KEY_F9),       CODE(KEY_F10),
    CODE(KEY_F11),       CODE(KEY_F12),      CODE(KEY_KPENTER),  CODE(KEY_RIGHTCTRL),
    CODE(KEY_RIGHTALT),  CODE(KEY_HOME),     CODE(KEY_UP),       CODE(KEY_PAGEUP),
    CODE(KEY_LEFT),      CODE(KEY_RIGHT),    CODE(KEY_END),      CODE(KEY_DOWN),
    CODE(KEY_PAGEDOWN),  CODE(KEY_DELETE),   CODE(KEY_LEFTMETA), CODE(KEY_RIGHTMETA),
    CODE(BTN_LEFT),      CODE(BTN_RIGHT),    CODE(BTN_MIDDLE),
};
#undef CODE

/* A code by its name in linux/input-event-codes.h, or as a decimal number. */
static bool parse_code(const char* text, uint32_t* code) {
  for (size_t i = 0; i < sizeof codes / sizeof codes[0]; i++) {
    if (strcmp(text, codes[i].name) == 0) {
      *code = codes[i].code;
      return true;
    }
  }
  char* end;
  errno = 0;
  unsigned long value = strtoul(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value > 0xffff) return false;
  *code = (uint32_t)value;
  return true;
}

static bool parse_state(const char* text, bool* pressed) {
  if (strcmp(text, "1") == 0 || strcmp(text, "0") == 0) {
    *pressed = text[0] == '1';
    return true;
  }
  return false;
}

/* Opens FILE's temporary twin for writing; finish_reply renames it into place. */
static FILE* begin_reply(const char* path, char* temporary, size_t size) {
  if ((size_t)snprintf(temporary, size, "%s.part", path) >= size) return NULL;
  return fopen(temporary, "w");
}

static void finish_reply(FILE* out, const char* temporary, const char* path) {
  if (fclose(out) != 0 || rename(temporary, path) != 0)
    weston_log("test seat: cannot write %s: %s\n", path, strerror(errno));
}

/* The desktop surface that `view` shows, if it is mapped. */
static struct weston_desktop_surface* desktop_surface_of(struct weston_view* view) {
  if (!weston_view_is_mapped(view)) return NULL;
  if (!weston_surface_is_desktop_surface(view->surface)) return NULL;
  return weston_surface_get_desktop_surface(view->surface);
}

/* Calls `visit` for every window's view, top of the stack first, until it returns false. */
static void each_window(struct test_seat* ts,
                        bool (*visit)(struct weston_view*, struct weston_desktop_surface*, void*),
                        void* data) {
  struct weston_layer* layer;
  struct weston_view* view;

  wl_list_for_each(layer, &ts->compositor->layer_list, link) {
    wl_list_for_each(view, &layer->view_list.link, layer_link.link) {
      struct weston_desktop_surface* surface = desktop_surface_of(view);
      if (surface != NULL && !visit(view, surface, data)) return;
    }
  }
}

struct window_list {
  FILE* out;
  struct weston_surface* focus;
};

static bool write_window(struct weston_view* view, struct weston_desktop_surface* surface,
                         void* data) {
  struct window_list* list = data;
  struct weston_geometry geometry = weston_desktop_surface_get_geometry(surface);
  const char* title = weston_desktop_surface_get_title(surface);
  char clean[256];
  size_t n = 0;

  for (const char* c = title ? title : ""; *c != '\0' && n + 1 < sizeof clean; c++)
    clean[n++] = (*c == '\n' || *c == '\t') ? ' ' : *c;
  clean[n] = '\0';
  fprintf(list->out, "%s %d %d %d %d %d %d %d %s\n", view->geometry.parent ? "popup" : "window",
          (int)VIEW_X(view) + geometry.x, (int)VIEW_Y(view) + geometry.y, geometry.width,
          geometry.height, weston_desktop_surface_get_maximized(surface) ? 1 : 0,
          weston_desktop_surface_get_activated(surface) ? 1 : 0,
          view->surface == list->focus ? 1 : 0, clean);
  return true;
}

static void write_windows(struct test_seat* ts, const char* path) {
  char temporary[4200];
  struct weston_keyboard* keyboard = weston_seat_get_keyboard(&ts->seat);
  struct window_list list = {begin_reply(path, temporary, sizeof temporary),
                             keyboard ? keyboard->focus : NULL};

  if (list.out == NULL) {
    weston_log("test seat: cannot write %s\n", path);
    return;
  }
  each_window(ts, write_window, &list);
  finish_reply(list.out, temporary, path);
}

struct window_search {
  const char* title;
  struct weston_surface* found;
};

static bool match_title(struct weston_view* view, struct weston_desktop_surface* surface,
                        void* data) {
  struct window_search* search = data;
  const char* title = weston_desktop_surface_get_title(surface);

  if (view->geometry.parent == NULL && title != NULL && strcmp(title, search->title) == 0) {
    search->found = view->surface;
    return false;
  }
  return true;
}

static void capture_window(struct test_seat* ts, const char* path, const char* title) {
  struct window_search search = {title, NULL};
  int width = 0, height = 0;

  each_window(ts, match_title, &search);
  if (search.found == NULL) {
    weston_log("test seat: no window titled \"%s\" to capture\n", title);
    return;
  }
  weston_surface_get_content_size(search.found, &width, &height);
  if (width <= 0 || height <= 0) return;
  size_t size = (size_t)width * (size_t)height * 4;
  unsigned char* rgba = malloc(size);
  if (rgba == NULL) return;
  /* Copied as R, G, B, A bytes, top row first. */
  if (weston_surface_copy_content(search.found, rgba, size, 0, 0, width, height) < 0) {
    weston_log("test seat: cannot read \"%s\" (is the renderer pixman?)\n", title);
    free(rgba);
    return;
  }
  char temporary[4200];
  FILE* out = begin_reply(path, temporary, sizeof temporary);
  if (out != NULL) {
    fprintf(out, "P6\n%d %d\n255\n", width, height);
    for (size_t i = 0; i < size; i += 4)
      fwrite(rgba + i, 1, 3, out);
    finish_reply(out, temporary, path);
  }
  free(rgba);
}

static void run_line(struct test_seat* ts, char* line) {
  struct timespec now;
  char* save = NULL;
  char* verb = strtok_r(line, " ", &save);
  char* first = strtok_r(NULL, " ", &save);
  char* rest = save;
  uint32_t code;
  bool pressed;

  if (verb == NULL) return;
  weston_compositor_get_time(&now);
  if (strcmp(verb, "key") == 0 && first && parse_code(first, &code) && rest &&
      parse_state(rest, &pressed)) {
    notify_key(&ts->seat, &now, code,
               pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
               STATE_UPDATE_AUTOMATIC);
  } else if (strcmp(verb, "button") == 0 && first && parse_code(first, &code) && rest &&
             parse_state(rest, &pressed)) {
    notify_button(&ts->seat, &now, (int32_t)code,
                  pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
    notify_pointer_frame(&ts->seat);
  } else if (strcmp(verb, "motion") == 0 && first && rest) {
    char *end_x, *end_y;
    double x = strtod(first, &end_x), y = strtod(rest, &end_y);
    if (*end_x != '\0' || *end_y != '\0') {
      weston_log("test seat: bad motion \"%s %s\"\n", first, rest);
      return;
    }
    struct weston_pointer_motion_event event = {.mask = WESTON_POINTER_MOTION_ABS, .time = now};
#if WESTON_VERSION_MAJOR >= 12
    event.abs.c.x = x;
    event.abs.c.y = y;
#else
    event.x = x;
    event.y = y;
#endif
    notify_motion(&ts->seat, &now, &event);
    notify_pointer_frame(&ts->seat);
  } else if (strcmp(verb, "windows") == 0 && first && *rest == '\0') {
    write_windows(ts, first);
  } else if (strcmp(verb, "capture") == 0 && first && *rest != '\0') {
    capture_window(ts, first, rest);
  } else {
    weston_log("test seat: cannot run \"%s\"\n", verb);
  }
}

static int on_fifo(int fd, uint32_t mask, void* data) {
  struct test_seat* ts = data;
  (void)mask;

  for (;;) {
    ssize_t got = read(fd, ts->line + ts->used, sizeof ts->line - 1 - ts->used);
    if (got <= 0) break;
    ts->used += (size_t)got;
    char *start = ts->line, *newline;
    while ((newline = memchr(start, '\n', ts->used - (size_t)(start - ts->line)))) {
      *newline = '\0';
      run_line(ts, start);
      start = newline + 1;
    }
    ts->used -= (size_t)(start - ts->line);
    memmove(ts->line, start, ts->used);
    if (ts->used == sizeof ts->line - 1) {
      weston_log("test seat: line too long, dropped\n");
      ts->used = 0;
    }
  }
  return 0;
}

static void on_compositor_destroy(struct wl_listener* listener, void* data) {
  struct test_seat* ts = wl_container_of(listener, ts, destroy);
  (void)data;

  wl_list_remove(&ts->destroy.link);
  wl_event_source_remove(ts->source);
  close(ts->fifo);
  free(ts);
}

WL_EXPORT int wet_module_init(struct weston_compositor* compositor, int* argc, char* argv[]) {
  (void)argc;
  (void)argv;
  const char* path = getenv("VELMORA_WESTON_FIFO");
  if (path == NULL || *path == '\0') {
    weston_log("test seat: VELMORA_WESTON_FIFO names no FIFO\n");
    return -1;
  }
  struct test_seat* ts = calloc(1, sizeof *ts);
  if (ts == NULL) return -1;
  /* Opened for writing too, so that the FIFO never reads as ended between writers. */
  ts->fifo = open(path, O_RDWR | O_NONBLOCK | O_CLOEXEC);
  if (ts->fifo < 0) {
    weston_log("test seat: cannot open %s: %s\n", path, strerror(errno));
    free(ts);
    return -1;
  }
  ts->compositor = compositor;
  weston_seat_init(&ts->seat, compositor, "velmora-test");
  weston_seat_init_pointer(&ts->seat);
  weston_seat_init_keyboard(&ts->seat, NULL);

  struct wl_event_loop* loop = wl_display_get_event_loop(compositor->wl_display);
  ts->source = wl_event_loop_add_fd(loop, ts->fifo, WL_EVENT_READABLE, on_fifo, ts);
  ts->destroy.notify = on_compositor_destroy;
  wl_signal_add(&compositor->destroy_signal, &ts->destroy);
  weston_log("test seat: reading %s\n", path);
  return 0;
}
