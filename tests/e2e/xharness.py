# The tools the end-to-end tests and the whole-program measurement share: a private X server,
# screenshots, xdotool input, window lookup and the close-box message, all by process id.
import contextlib
import ctypes
import ctypes.util
import os
import re
import shutil
import signal
import struct
import subprocess
import tempfile
import time


class HarnessError(Exception):
    pass


def wait_for(what, predicate, timeout=15.0, interval=0.02, error=HarnessError):
    """Polls `predicate` until it gives a true value, and returns that; raises `error` naming
    `what` once `timeout` seconds have passed without one."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise error(f"timed out waiting for {what}")
        time.sleep(interval)


def require_tools(*names):
    """Fails, naming the Debian package, when a tool the run needs is missing."""
    packages = {
        "Xvfb": "xvfb",
        "xdotool": "xdotool",
        "xwininfo": "x11-utils",
        "xprop": "x11-utils",
        "openbox": "openbox",
    }
    missing = [n for n in names if shutil.which(n) is None]
    if missing:
        raise HarnessError(
            "missing tools: "
            + ", ".join(f"{n} (Debian package {packages.get(n, n)})" for n in missing)
        )


FAKETIME_LIBRARY_PLACES = [
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1",
]


def faketime_library():
    found = os.environ.get("VELMORA_FAKETIME_LIB")
    if found and os.path.exists(found):
        return found
    try:
        arch = subprocess.run(
            ["dpkg-architecture", "-qDEB_HOST_MULTIARCH"], capture_output=True, text=True
        ).stdout.strip()
    except OSError:
        arch = ""
    places = ([f"/usr/lib/{arch}/faketime/libfaketime.so.1"]
              if arch else []) + FAKETIME_LIBRARY_PLACES
    for p in places:
        if os.path.exists(p):
            return p
    raise HarnessError("libfaketime not found: install the Debian package libfaketime")


def _die_with_parent():
    """Run in each child before exec: if the harness itself is killed (a ctest timeout), the
    kernel ends the child too, so no Xvfb or program outlives a run."""
    libc = ctypes.CDLL(ctypes.util.find_library("c") or "libc.so.6", use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def spawn(argv, **kwargs):
    """Popen for a child the harness owns: it dies with the harness on Linux."""
    if hasattr(os, "sched_getaffinity"):  # Linux: prctl is there
        kwargs.setdefault("preexec_fn", _die_with_parent)
    return subprocess.Popen(argv, **kwargs)


def stop_process(proc, timeout=5.0):
    """Ends one process we started, by its id: TERM, then KILL."""
    if proc is None or proc.poll() is not None:
        return
    try:
        os.kill(proc.pid, signal.SIGTERM)
        proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        os.kill(proc.pid, signal.SIGKILL)
        proc.wait()
    except ProcessLookupError:
        pass


# --- Xlib through ctypes: small, exact queries without extra packages -----------------------

class _XClientMessageEvent(ctypes.Structure):
    _fields_ = [
        ("type", ctypes.c_int),
        ("serial", ctypes.c_ulong),
        ("send_event", ctypes.c_int),
        ("display", ctypes.c_void_p),
        ("window", ctypes.c_ulong),
        ("message_type", ctypes.c_ulong),
        ("format", ctypes.c_int),
        ("data", ctypes.c_long * 5),
    ]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _XClientMessageEvent), ("pad", ctypes.c_long * 24)]


class _XWindowAttributes(ctypes.Structure):
    _fields_ = [
        ("x", ctypes.c_int), ("y", ctypes.c_int),
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("border_width", ctypes.c_int), ("depth", ctypes.c_int),
        ("visual", ctypes.c_void_p), ("root", ctypes.c_ulong),
        ("class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
        ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
        ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
        ("save_under", ctypes.c_int), ("colormaps", ctypes.c_ulong),
        ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int),
        ("all_event_masks", ctypes.c_long), ("your_event_mask", ctypes.c_long),
        ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
        ("screen", ctypes.c_void_p),
    ]


class _XImage(ctypes.Structure):
    _fields_ = [
        ("width", ctypes.c_int), ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int), ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
    ]


IS_VIEWABLE = 2
INPUT_OUTPUT = 1
Z_PIXMAP = 2
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
CREATE_NOTIFY, DESTROY_NOTIFY, UNMAP_NOTIFY, MAP_NOTIFY, CONFIGURE_NOTIFY = 16, 17, 18, 19, 22
DAMAGE_REPORT_RAW_RECTANGLES = 0


class _PaintRecord:
    """A top-level window as the event stream tells it: its inside in root coordinates,
    whether it is mapped, and which of its pixels have been drawn since it was last mapped."""

    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.mapped = False
        self.drawn = bytearray(width * height)

    def configure(self, x, y, width, height):
        # The pixels move with the window; only a grown part is still to be drawn.
        if (width, height) != (self.width, self.height):
            drawn = bytearray(width * height)
            w = min(width, self.width)
            for r in range(min(height, self.height)):
                drawn[r * width:r * width + w] = self.drawn[r * self.width:r * self.width + w]
            self.drawn = drawn
        self.x, self.y, self.width, self.height = x, y, width, height

    def add(self, x, y, width, height):
        left, top = max(x, self.x), max(y, self.y)
        right = min(x + width, self.x + self.width)
        bottom = min(y + height, self.y + self.height)
        if right <= left or bottom <= top:
            return
        n = right - left
        ones = b"\x01" * n
        for r in range(top - self.y, bottom - self.y):
            o = r * self.width + left - self.x
            self.drawn[o:o + n] = ones

    def whole(self):
        return self.mapped and self.width > 0 and self.height > 0 and 0 not in self.drawn


class Xlib:
    def __init__(self, display_name):
        path = ctypes.util.find_library("X11")
        if not path:
            raise HarnessError("libX11 not found: install the Debian package libx11-6")
        x = ctypes.CDLL(path)
        self.x = x
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                 ctypes.POINTER(_XEvent)]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.c_ulong),
                                 ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                 ctypes.POINTER(ctypes.c_uint)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_char_p)]
        x.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                           ctypes.POINTER(_XWindowAttributes)]
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XDestroyImage = None
        x.XGrabServer.argtypes = [ctypes.c_void_p]
        x.XUngrabServer.argtypes = [ctypes.c_void_p]
        self._grabs = 0
        self._error_handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda d, e: 0)
        x.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x.XSetErrorHandler(self._error_handler)
        self.dpy = x.XOpenDisplay(display_name.encode())
        if not self.dpy:
            raise HarnessError(f"cannot open display {display_name}")
        self.root = x.XDefaultRootWindow(self.dpy)
        self._start_paint_tracking()

    # Why a window's pixels are not taken as its own until it has drawn them: Qt creates its
    # windows with no background (none is painted on map, to avoid a flash), so a window just
    # mapped shows, and reads back, whatever the screen held there before: a dialog that takes
    # the place of another reads as the old dialog's pixels until the program gets to paint
    # it, which under load can be long after the window is viewable. Neither a window's id or
    # title nor "not one colour" tells those pixels apart; the server does. A DAMAGE object on
    # the root reports every drawing anywhere on the screen, and the top-level windows' map and
    # configure events come in the same stream, in the order the server did them: a window is
    # painted once every pixel of its inside has been drawn after its last map. Drawing by the
    # windows under it is clipped away from its area, so only its own drawing counts there.
    def _start_paint_tracking(self):
        path = ctypes.util.find_library("Xdamage")
        if not path:
            raise HarnessError("libXdamage not found: install the Debian package libxdamage1")
        d = ctypes.CDLL(path)
        self.xd = d
        d.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                            ctypes.POINTER(ctypes.c_int)]
        d.XDamageQueryVersion.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
        d.XDamageCreate.restype = ctypes.c_ulong
        d.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(1), ctypes.c_int(1)
        if (not d.XDamageQueryExtension(self.dpy, ctypes.byref(event_base),
                                        ctypes.byref(error_base))
                or not d.XDamageQueryVersion(self.dpy, ctypes.byref(major), ctypes.byref(minor))):
            raise HarnessError("the X server has no DAMAGE extension")
        self._damage_notify = event_base.value  # XDamageNotify is the first event
        self.x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        self.x.XSelectInput(self.dpy, self.root, SUBSTRUCTURE_NOTIFY_MASK)
        d.XDamageCreate(self.dpy, self.root, DAMAGE_REPORT_RAW_RECTANGLES)
        self.x.XSync(self.dpy, 0)
        self._records = {}

    def _take_events(self):
        """Reads every event the server has sent so far into the window records."""
        ev = _XEvent()
        self.x.XSync(self.dpy, 0)
        while self.x.XPending(self.dpy):
            self.x.XNextEvent(self.dpy, ctypes.byref(ev))
            raw = ctypes.string_at(ctypes.addressof(ev), ctypes.sizeof(ev))
            kind = struct.unpack_from("i", raw, 0)[0]
            if kind == self._damage_notify:
                # XDamageNotifyEvent: drawable, damage, level, more, timestamp, then the area.
                x, y, w, h = struct.unpack_from("hhHH", raw, 64)
                for rec in self._records.values():
                    if rec.mapped:
                        rec.add(x, y, w, h)
                continue
            window = struct.unpack_from("L", raw, 40)[0]
            if kind in (CREATE_NOTIFY, CONFIGURE_NOTIFY):
                x, y, w, h, b = struct.unpack_from("iiiii", raw, 48)
                if kind == CREATE_NOTIFY or window not in self._records:
                    self._records[window] = _PaintRecord(x + b, y + b, w, h)
                else:
                    self._records[window].configure(x + b, y + b, w, h)
            elif kind == MAP_NOTIFY and window in self._records:
                rec = self._records[window]
                rec.mapped = True
                rec.drawn = bytearray(rec.width * rec.height)
            elif kind == UNMAP_NOTIFY and window in self._records:
                self._records[window].mapped = False
            elif kind == DESTROY_NOTIFY:
                self._records.pop(window, None)

    def _top_level_of(self, window):
        """The root's child that holds a window: itself, or under a window manager its frame."""
        root_ret, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        n = ctypes.c_uint()
        while True:
            if not self.x.XQueryTree(self.dpy, window, ctypes.byref(root_ret),
                                     ctypes.byref(parent), ctypes.byref(children),
                                     ctypes.byref(n)):
                return None
            if children:
                self.x.XFree(children)
            if parent.value in (0, self.root):
                return window
            window = parent.value

    def drawn_since_map(self, window):
        """Whether every pixel of a window's top level (itself, or the frame a window manager
        put it in) has been drawn since it was last mapped: only then do its pixels belong to
        it rather than to what stood there before."""
        self._take_events()
        rec = self._records.get(self._top_level_of(window))
        return rec is not None and rec.whole()

    @contextlib.contextmanager
    def grabbed(self):
        """No other client changes the screen meanwhile: the window list and the pixels read
        inside belong to one moment, not to a window that went or came halfway."""
        if self._grabs == 0:
            self.x.XGrabServer(self.dpy)
        self._grabs += 1
        try:
            yield
        finally:
            self._grabs -= 1
            if self._grabs == 0:
                self.x.XUngrabServer(self.dpy)
                self.x.XFlush(self.dpy)

    def close(self):
        if self.dpy:
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def _children(self):
        """The root's children, bottom to top."""
        root_ret, parent_ret = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        n = ctypes.c_uint()
        self.x.XSync(self.dpy, 0)
        if not self.x.XQueryTree(self.dpy, self.root, ctypes.byref(root_ret),
                                 ctypes.byref(parent_ret), ctypes.byref(children),
                                 ctypes.byref(n)):
            return []
        ids = [children[i] for i in range(n.value)]
        if children:
            self.x.XFree(children)
        return ids

    def top_windows(self):
        """The root's children: (id, name, viewable, x, y, width, height), bottom to top."""
        return [r for r in map(self.window_record, self._children()) if r is not None]

    def window_record(self, w):
        """(id, name, viewable, x, y, width, height) of one window, x and y in its parent;
        None when it is gone."""
        attrs = _XWindowAttributes()
        if not self.x.XGetWindowAttributes(self.dpy, w, ctypes.byref(attrs)):
            return None
        name_p = ctypes.c_char_p()
        name = None
        if self.x.XFetchName(self.dpy, w, ctypes.byref(name_p)) and name_p.value is not None:
            name = name_p.value.decode("utf-8", "replace")
            self.x.XFree(name_p)
        return (w, name, attrs.map_state == IS_VIEWABLE, attrs.x, attrs.y, attrs.width,
                attrs.height)

    def find_window(self, name):
        for w in reversed(self.top_windows()):
            if w[1] == name and w[2]:
                return w
        return None

    def stacked_windows(self):
        """The root's viewable, drawable children, bottom to top: (id, x, y, width, height)
        of each one's inside, in root coordinates."""
        result = []
        for w in self._children():
            a = _XWindowAttributes()
            if (self.x.XGetWindowAttributes(self.dpy, w, ctypes.byref(a))
                    and a.map_state == IS_VIEWABLE and getattr(a, "class") == INPUT_OUTPUT):
                b = a.border_width
                result.append((w, a.x + b, a.y + b, a.width, a.height))
        return result

    def image(self, window, x, y, width, height):
        """The pixels of (x, y, width, height) inside one window, read from that window;
        None when the window went away meanwhile."""
        img = self.x.XGetImage(self.dpy, window, x, y, width, height, 0xFFFFFFFF, Z_PIXMAP)
        if not img:
            return None
        try:
            im = img.contents
            if im.bits_per_pixel != 32 or im.byte_order != 0:
                raise HarnessError(f"unexpected image format {im.bits_per_pixel}/{im.byte_order}")
            raw = ctypes.string_at(im.data, im.bytes_per_line * height)
            out = bytearray(3 * width * height)
            for r in range(height):
                row = raw[r * im.bytes_per_line:r * im.bytes_per_line + 4 * width]
                # Least significant byte first: blue, green, red (and padding or alpha).
                o = 3 * width * r
                out[o:o + 3 * width:3] = row[2::4]
                out[o + 1:o + 3 * width:3] = row[1::4]
                out[o + 2:o + 3 * width:3] = row[0::4]
            return Image(width, height, out)
        finally:
            self.x.XFree(img.contents.data)
            self.x.XFree(img)

    def pixel(self, x, y):
        shot = self.image(self.root, x, y, 1, 1)
        return shot.at(0, 0) if shot else None

    def send_delete_window(self, window):
        """What a window manager's close box does: a WM_DELETE_WINDOW client message."""
        ev = _XEvent()
        ev.xclient.type = 33  # ClientMessage
        ev.xclient.window = window
        ev.xclient.message_type = self.x.XInternAtom(self.dpy, b"WM_PROTOCOLS", 0)
        ev.xclient.format = 32
        ev.xclient.data[0] = self.x.XInternAtom(self.dpy, b"WM_DELETE_WINDOW", 0)
        ev.xclient.data[1] = 0  # CurrentTime
        self.x.XSendEvent(self.dpy, window, 0, 0, ctypes.byref(ev))
        self.x.XSync(self.dpy, 0)


# --- images ---------------------------------------------------------------------------------

class Image:
    """RGB pixels, row by row."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, bytes(data)

    def at(self, x, y):
        i = 3 * (y * self.width + x)
        return tuple(self.data[i:i + 3])

    def crop(self, x, y, w, h):
        rows = [self.data[3 * ((y + r) * self.width + x):3 * ((y + r) * self.width + x + w)]
                for r in range(h)]
        return Image(w, h, b"".join(rows))

    def doubled(self):
        rows = []
        for r in range(self.height):
            row = self.data[3 * r * self.width:3 * (r + 1) * self.width]
            wide = b"".join(row[i:i + 3] * 2 for i in range(0, len(row), 3))
            rows += [wide, wide]
        return Image(self.width * 2, self.height * 2, b"".join(rows))

    def write_ppm(self, path):
        with open(path, "wb") as f:
            f.write(b"P6\n%d %d\n255\n" % (self.width, self.height))
            f.write(self.data)

    def write_png(self, path):
        import zlib
        raw = b"".join(b"\x00" + self.data[3 * r * self.width:3 * (r + 1) * self.width]
                       for r in range(self.height))

        def chunk(kind, body):
            c = struct.pack(">I", len(body)) + kind + body
            return c + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            f.write(chunk(b"IEND", b""))


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise HarnessError(f"{path}: not a binary 8-bit PPM")
    w, h = int(fields[1]), int(fields[2])
    return Image(w, h, data[pos:pos + 3 * w * h])


# --- the X server ---------------------------------------------------------------------------

class XServer:
    """A private Xvfb; the display number is the one the server picks itself."""

    def __init__(self, width=1024, height=768):
        require_tools("Xvfb", "xdotool")
        self.size = (width, height)
        self.proc = None
        self.xlib = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.proc = spawn(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
             f"{self.size[0]}x{self.size[1]}x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(write_fd)
        try:
            number = b""
            with os.fdopen(read_fd, "rb") as f:
                deadline = time.monotonic() + 20
                while not number.endswith(b"\n"):
                    chunk = f.read(1)
                    if not chunk or time.monotonic() > deadline:
                        raise HarnessError("Xvfb did not start: "
                                           + (self.proc.stderr.read().decode() if self.proc.poll()
                                              is not None else "no display number"))
                    number += chunk
            self.display = ":" + number.decode().strip()
            self.xlib = Xlib(self.display)
        except BaseException:
            stop_process(self.proc)
            raise
        return self

    def __exit__(self, *exc):
        if self.xlib:
            self.xlib.close()
        stop_process(self.proc)
        if self.proc.stderr:
            self.proc.stderr.close()

    def env(self):
        return {"DISPLAY": self.display}

    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *map(str, args)], env={**os.environ, **self.env()},
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise HarnessError(f"xdotool {' '.join(map(str, args))} failed: {r.stderr.strip()}")
        return r.stdout

    # Why the screen is put together here from each window's own pixels rather than read with
    # `xwd -root`: Qt gives its windows a colormap of their own, so to xwd they differ from the
    # root and it takes its multi-visual path, which reads the screen window by window. There a
    # window with the same visual and colormap as one below it that lies wholly inside that one
    # is folded into the lower window's region and read from the lower window, where it is
    # obscured by a sibling; without backing store (Qt asks for none; Xvfb's +bs/-bs changes
    # nothing) that part of a window reads as undefined, and Xvfb gives black. So a dialog
    # standing wholly over the main window came out black, and one that stuck out showed: which
    # one depended on the dialog font. The server's own framebuffer, a plain GetImage on the
    # root and each window's own GetImage all hold the painted dialog, and so does what a player
    # sees; only the screenshot tool was wrong. A plain GetImage of the root is not enough
    # either: it leaves undefined the parts of windows whose depth differs from the root's.
    # Reading each top-level window by itself and stacking them bottom to top depends on neither.
    def screenshot(self, region=None):
        """The screen (or region (x, y, width, height) of it) as a person sees it: the root,
        then every viewable top-level window from its own pixels, bottom to top."""
        sw, sh = self.size
        x0, y0, w, h = region or (0, 0, sw, sh)
        if x0 < 0 or y0 < 0 or x0 + w > sw or y0 + h > sh or w <= 0 or h <= 0:
            raise HarnessError(f"region {region} outside the {sw}x{sh} screen")
        with self.xlib.grabbed():
            base = self.xlib.image(self.xlib.root, x0, y0, w, h)
            if base is None:
                raise HarnessError("cannot read the root window")
            out = bytearray(base.data)
            for window, wx, wy, ww, wh in self.xlib.stacked_windows():
                # The part of the window inside both the region and the screen.
                left, top = max(x0, wx, 0), max(y0, wy, 0)
                right, bottom = min(x0 + w, wx + ww, sw), min(y0 + h, wy + wh, sh)
                if right <= left or bottom <= top:
                    continue
                part = self.xlib.image(window, left - wx, top - wy, right - left, bottom - top)
                if part is None:
                    continue
                pw = 3 * (right - left)
                for r in range(bottom - top):
                    o = 3 * ((top - y0 + r) * w + (left - x0))
                    out[o:o + pw] = part.data[r * pw:(r + 1) * pw]
        return Image(w, h, out)

    def _on_screen(self, window):
        """The part of a viewable top-level window's inside that lies on the screen, in root
        coordinates (x, y, width, height): the only part a person can see, and the only part
        the server lets be read."""
        entry = next((e for e in self.xlib.stacked_windows() if e[0] == window), None)
        if entry is None:
            raise HarnessError(f"no viewable top-level window {window}")
        _, wx, wy, ww, wh = entry
        sw, sh = self.size
        left, top = max(wx, 0), max(wy, 0)
        right, bottom = min(wx + ww, sw), min(wy + wh, sh)
        if right <= left or bottom <= top:
            raise HarnessError(f"window {window} lies off the screen")
        return (left, top, right - left, bottom - top), (left - wx, top - wy)

    def window_shot(self, window):
        """One window's own pixels, of the part of its inside that is on the screen."""
        with self.xlib.grabbed():
            (_, _, w, h), (ox, oy) = self._on_screen(window)
            shot = self.xlib.image(window, ox, oy, w, h)
        if shot is None:
            raise HarnessError(f"cannot read window {window}")
        return shot

    def window_as_seen(self, window):
        """At one moment, a window's own pixels and what the screen shows where it stands:
        they differ when the window is not on top there (stacked under another, covered)."""
        with self.xlib.grabbed():
            own = self.window_shot(window)
            region, _ = self._on_screen(window)
            return own, self.screenshot(region)

    wait_for = staticmethod(wait_for)


def temp_dir(prefix):
    return tempfile.mkdtemp(prefix=prefix)


# --- a real window manager ------------------------------------------------------------------

class WindowManager:
    """Debian's openbox in the harness's X server, started here and ended by its process id.
    Under it the root's children are frames; the program's windows are found as the clients
    the window manager lists, with their places on the screen."""

    def __init__(self, xs, workdir):
        require_tools("openbox", "xprop")
        self.xs, self.workdir = xs, workdir
        self.proc = None
        x = xs.xlib.x
        x.XTranslateCoordinates.argtypes = [
            ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
            ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int),
            ctypes.POINTER(ctypes.c_ulong)]

    def __enter__(self):
        # Its own configuration and cache directories: nothing of the user's is read or written.
        env = {**os.environ, **self.xs.env(), "HOME": self.workdir,
               "XDG_CONFIG_HOME": os.path.join(self.workdir, "wm-config"),
               "XDG_CACHE_HOME": os.path.join(self.workdir, "wm-cache")}
        self.log = open(os.path.join(self.workdir, "openbox.log"), "ab")
        self.proc = spawn(["openbox", "--sm-disable"], env=env, stdout=self.log,
                          stderr=self.log)
        try:
            self.xs.wait_for("openbox to manage the screen", self._running, timeout=20)
            self._probe()
        except BaseException:
            self.__exit__()
            raise
        return self

    def __exit__(self, *exc):
        stop_process(self.proc)
        self.log.close()

    def _probe(self):
        """Maps small windows of the harness's own until openbox manages one: it announces
        itself before it handles requests, and a window mapped in that gap is never managed."""
        xl = self.xs.xlib
        x = xl.x
        x.XCreateSimpleWindow.restype = ctypes.c_ulong
        x.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                          ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_ulong]
        x.XMapWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x.XDestroyWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        deadline = time.monotonic() + 30
        while True:
            probe = x.XCreateSimpleWindow(xl.dpy, xl.root, 0, 0, 8, 8, 0, 0, 0)
            x.XMapWindow(xl.dpy, probe)
            x.XSync(xl.dpy, 0)
            try:
                managed = False
                for _ in range(25):
                    if probe in self._client_ids():
                        managed = True
                        break
                    time.sleep(0.04)
            finally:
                x.XDestroyWindow(xl.dpy, probe)
                x.XSync(xl.dpy, 0)
            if managed:
                break
            if time.monotonic() > deadline:
                raise HarnessError("openbox manages no window")
        self.xs.wait_for("openbox to let go of the harness's window",
                         lambda: probe not in self._client_ids(), timeout=20)

    def _running(self):
        if self.proc.poll() is not None:
            raise HarnessError(f"openbox ended early with {self.proc.returncode}")
        return "window id" in self.xprop_text(None, "_NET_SUPPORTING_WM_CHECK")

    def xprop_text(self, window, *names):
        """What `xprop` reads of the window's (or the root's) properties, as it prints them."""
        where = ["-root"] if window is None else ["-id", str(window)]
        r = subprocess.run(["xprop", *where, *names], env={**os.environ, **self.xs.env()},
                           capture_output=True, text=True, timeout=30)
        if r.returncode != 0:
            raise HarnessError(f"xprop failed: {r.stderr.strip()}")
        return r.stdout

    def _client_ids(self):
        text = self.xprop_text(None, "_NET_CLIENT_LIST")
        return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", text)]

    def _on_screen(self, window):
        """The window's top-left corner in root coordinates."""
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        xl = self.xs.xlib
        xl.x.XTranslateCoordinates(xl.dpy, window, xl.root, 0, 0, ctypes.byref(x),
                                   ctypes.byref(y), ctypes.byref(child))
        return x.value, y.value

    def clients(self):
        """The managed windows as (id, name, viewable, x, y, width, height), x and y on the
        screen: the same shape as Xlib.top_windows gives without a window manager."""
        xl = self.xs.xlib
        xl.x.XSync(xl.dpy, 0)
        result = []
        for w in self._client_ids():
            record = xl.window_record(w)
            if record is not None:
                result.append(record[:3] + self._on_screen(w) + record[5:])
        return result

    def find_client(self, name):
        for w in reversed(self.clients()):
            if w[1] == name and w[2]:
                return w
        return None

    def frame_of(self, window):
        """The root's child that holds the client: its id and (x, y, width, height)."""
        xl = self.xs.xlib
        current = window
        while True:
            root_ret, parent = ctypes.c_ulong(), ctypes.c_ulong()
            children = ctypes.POINTER(ctypes.c_ulong)()
            n = ctypes.c_uint()
            if not xl.x.XQueryTree(xl.dpy, current, ctypes.byref(root_ret), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(n)):
                raise HarnessError(f"window {window:#x} is gone")
            if children:
                xl.x.XFree(children)
            if parent.value == xl.root or parent.value == 0:
                break
            current = parent.value
        attrs = _XWindowAttributes()
        xl.x.XGetWindowAttributes(xl.dpy, current, ctypes.byref(attrs))
        return current, (attrs.x, attrs.y, attrs.width, attrs.height)

    def stacking(self):
        """The root's children, bottom to top."""
        return [w[0] for w in self.xs.xlib.top_windows()]
