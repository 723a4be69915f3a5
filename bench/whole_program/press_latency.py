# Press to change on screen: a button press sent through the XTEST extension, and the time
# until the window is drawn into, as the DAMAGE extension reports it. Both go over one
# connection of the measuring script, so the figure holds the server's delivery of the
# press, the program's handling and paint, and the server's drawing of the result.
import ctypes
import ctypes.util
import select
import time

DAMAGE_REPORT_NON_EMPTY = 3  # one event each time the damage goes from empty to not
DAMAGE_NOTIFY = 0


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("pad", ctypes.c_long * 24)]


def _library(name, package):
    path = ctypes.util.find_library(name)
    if not path:
        raise RuntimeError(f"lib{name} not found: install the Debian package {package}")
    return ctypes.CDLL(path)


class DamageProbe:
    def __init__(self, display_name, window):
        x = _library("X11", "libx11-6")
        damage = _library("Xdamage", "libxdamage1")
        xtest = _library("Xtst", "libxtst6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        for f in (x.XFlush, x.XPending, x.XConnectionNumber, x.XCloseDisplay):
            f.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                 ctypes.POINTER(ctypes.c_int)]
        damage.XDamageCreate.restype = ctypes.c_ulong
        damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                           ctypes.c_ulong]
        damage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xtest.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                               ctypes.c_ulong]
        xtest.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.c_int, ctypes.c_ulong]
        self.x, self.damage, self.xtest = x, damage, xtest
        self.dpy = x.XOpenDisplay(display_name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {display_name}")
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not damage.XDamageQueryExtension(self.dpy, ctypes.byref(event_base),
                                            ctypes.byref(error_base)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.notify = event_base.value + DAMAGE_NOTIFY
        self.handle = damage.XDamageCreate(self.dpy, window, DAMAGE_REPORT_NON_EMPTY)
        x.XSync(self.dpy, 0)
        self.fd = x.XConnectionNumber(self.dpy)

    def close(self):
        if self.dpy:
            self.damage.XDamageDestroy(self.dpy, self.handle)
            self.x.XCloseDisplay(self.dpy)
            self.dpy = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _next_event_type(self, deadline):
        event = _XEvent()
        while not self.x.XPending(self.dpy):
            remaining = deadline - time.perf_counter()
            if remaining <= 0:
                return None
            select.select([self.fd], [], [], remaining)
        self.x.XNextEvent(self.dpy, ctypes.byref(event))
        return event.type

    def _reset(self):
        self.damage.XDamageSubtract(self.dpy, self.handle, 0, 0)
        self.x.XSync(self.dpy, 0)
        while self.x.XPending(self.dpy):
            self._next_event_type(time.perf_counter())

    def move_to(self, x, y):
        self.xtest.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x.XSync(self.dpy, 0)

    def press(self, button=1, timeout=2.0):
        """Seconds from a press of `button` to the first drawing into the window; None when
        nothing was drawn within `timeout`. The button is released afterwards."""
        self._reset()
        start = time.perf_counter()
        self.xtest.XTestFakeButtonEvent(self.dpy, button, 1, 0)
        self.x.XFlush(self.dpy)
        deadline = start + timeout
        seen = None
        while seen is None:
            kind = self._next_event_type(deadline)
            if kind is None:
                break
            if kind == self.notify:
                seen = time.perf_counter() - start
        self.xtest.XTestFakeButtonEvent(self.dpy, button, 0, 0)
        self.x.XSync(self.dpy, 0)
        return seen
