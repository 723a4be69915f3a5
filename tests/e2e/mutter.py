#!/usr/bin/env python3
# The program under Wayland on mutter's headless back end, in a private D-Bus session with a
# private PipeWire. Keys and the pointer go through mutter's own remote-desktop interface, and
# the screen is read through its screen-cast stream. Boards are checked against the replay
# tool's pictures, as in e2e.py. Run with the Python that has Debian's python3-dbus and
# python3-gi (GStreamer).
#
#   mutter.py --program BIN --replay BIN SCENARIO
import os
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (PICTURE, Failure, cell_centre, check, exit_without,  # noqa: E402
                 run_scenario, scenario_arguments, scenario_table, tile_cells)
from wayland import WHITE, CompositorSession, board_matches, wait_for  # noqa: E402
from xharness import HarnessError, Image, spawn, stop_process  # noqa: E402

OUTPUT = (1024, 768)
TOOLS = {"mutter": "mutter", "pipewire": "pipewire", "wireplumber": "wireplumber",
         "dbus-daemon": "dbus"}
KEYSYMS = {"Super": 0xffeb, "Alt": 0xffe9, "Up": 0xff52, "Down": 0xff54, "Return": 0xff0d}
BTN_LEFT, BTN_RIGHT = 0x110, 0x111
REMOTE, CAST = "org.gnome.Mutter.RemoteDesktop", "org.gnome.Mutter.ScreenCast"


def load_bindings():
    """D-Bus and GStreamer through Debian's Python bindings; a clear failure without them."""
    try:
        import dbus
        import gi
        gi.require_version("Gst", "1.0")
        from dbus.mainloop.glib import DBusGMainLoop
        from gi.repository import GLib, Gst
    except (ImportError, ValueError) as e:
        raise HarnessError(f"{e}: this scenario needs python3-dbus, python3-gi and "
                           "gir1.2-gstreamer-1.0 for this Python") from None
    DBusGMainLoop(set_as_default=True)
    Gst.init(None)
    if Gst.ElementFactory.find("pipewiresrc") is None:
        raise HarnessError("GStreamer has no pipewiresrc: install gstreamer1.0-pipewire")
    return dbus, GLib, Gst


class Mutter:
    """A private headless mutter with one 1024 x 768 virtual monitor, its own D-Bus session
    and PipeWire (which the screen cast needs), and a remote-desktop session with a screen-cast
    stream of the monitor."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.runtime = os.path.join(workdir, "runtime")
        self.socket = "velmora-test"
        self.procs = []
        self.frame, self.frames = None, 0
        self.lock = threading.Lock()

    def _start(self, name, argv, env):
        log = open(os.path.join(self.workdir, f"{name}.log"), "wb")
        proc = spawn(argv, env=env, stdout=log, stderr=subprocess.STDOUT)
        self.procs.append((name, proc))
        return proc

    def __enter__(self):
        dbus, GLib, Gst = self.dbus, self.GLib, self.Gst = load_bindings()
        os.mkdir(self.runtime, 0o700)
        bus_path = os.path.join(self.workdir, "bus")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.workdir,
                   XDG_CONFIG_HOME=os.path.join(self.workdir, "config"),
                   DBUS_SESSION_BUS_ADDRESS=f"unix:path={bus_path}", GSETTINGS_BACKEND="memory")
        self.env_all = env
        self._start("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                             f"--address=unix:path={bus_path}"], env)
        wait_for("the D-Bus session", lambda: os.path.exists(bus_path), timeout=20)
        self._start("pipewire", ["pipewire"], env)
        wait_for("PipeWire", lambda: os.path.exists(os.path.join(self.runtime, "pipewire-0")),
                 timeout=20)
        self._start("wireplumber", ["wireplumber"], env)
        self.mutter = self._start("mutter", [
            "mutter", "--headless", "--wayland", "--no-x11", "--virtual-monitor",
            f"{OUTPUT[0]}x{OUTPUT[1]}", f"--wayland-display={self.socket}"], env)
        self.bus = dbus.bus.BusConnection(env["DBUS_SESSION_BUS_ADDRESS"])

        def up():
            self.check_running()
            return (os.path.exists(os.path.join(self.runtime, self.socket))
                    and self.bus.name_has_owner(REMOTE) and self.bus.name_has_owner(CAST))
        wait_for("mutter's display and its remote-desktop interface", up, timeout=30)

        remote = dbus.Interface(self.bus.get_object(REMOTE, "/org/gnome/Mutter/RemoteDesktop"),
                                REMOTE)
        session = self.bus.get_object(REMOTE, remote.CreateSession())
        self.input = dbus.Interface(session, REMOTE + ".Session")
        session_id = session.Get(REMOTE + ".Session", "SessionId",
                                 dbus_interface="org.freedesktop.DBus.Properties")
        cast = dbus.Interface(self.bus.get_object(CAST, "/org/gnome/Mutter/ScreenCast"), CAST)
        cast_session = dbus.Interface(
            self.bus.get_object(CAST, cast.CreateSession({"remote-desktop-session-id":
                                                          session_id})), CAST + ".Session")
        # The pointer is drawn into no picture.
        self.stream = cast_session.RecordMonitor("", {"cursor-mode": dbus.UInt32(0)})
        node = []
        dbus.Interface(self.bus.get_object(CAST, self.stream), CAST + ".Stream").connect_to_signal(
            "PipeWireStreamAdded", lambda n: node.append(int(n)))
        self.input.Start()
        context = GLib.MainContext.default()
        deadline = time.monotonic() + 20
        while not node:
            if time.monotonic() > deadline:
                raise HarnessError("mutter's screen cast gave no PipeWire stream")
            context.iteration(False)
            time.sleep(0.01)

        # Every frame the monitor shows, kept as it comes; the pipeline runs on its own thread.
        os.environ["XDG_RUNTIME_DIR"] = self.runtime  # pipewiresrc finds PipeWire by it
        self.pipeline = Gst.parse_launch(
            f"pipewiresrc path={node[0]} always-copy=true ! videoconvert ! "
            "video/x-raw,format=RGB ! appsink name=sink max-buffers=1 drop=true emit-signals=true")
        self.pipeline.get_by_name("sink").connect("new-sample", self._sample)
        self.pipeline.set_state(Gst.State.PLAYING)
        wait_for("the first picture of the screen", lambda: self.frames > 0)
        return self

    def _sample(self, sink):
        sample = sink.emit("pull-sample")
        caps = sample.get_caps().get_structure(0)
        width, height = caps.get_value("width"), caps.get_value("height")
        buffer = sample.get_buffer()
        ok, info = buffer.map(self.Gst.MapFlags.READ)
        if ok:
            # Rows of RGB without padding at this width.
            image = Image(width, height, bytes(info.data)[:3 * width * height])
            buffer.unmap(info)
            with self.lock:
                self.frame, self.frames = image, self.frames + 1
        return self.Gst.FlowReturn.OK

    def __exit__(self, *exc):
        try:
            self.pipeline.set_state(self.Gst.State.NULL)
        except AttributeError:
            pass
        try:
            self.input.Stop()
        except Exception:
            pass
        for _, proc in reversed(self.procs):
            stop_process(proc)

    def check_running(self):
        for name, proc in self.procs:
            if proc.poll() is not None:
                raise HarnessError(f"{name} ended with {proc.returncode}; see "
                                   f"{os.path.join(self.workdir, name + '.log')}")

    def env(self):
        return {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}

    def screen(self):
        """The latest picture of the whole screen."""
        self.check_running()
        with self.lock:
            return self.frame

    # --- input, as a person gives it ----------------------------------------------------

    def keys(self, *combos):
        """Each combination (e.g. "Alt+f") pressed in order and let go in reverse."""
        for combo in combos:
            self.press(combo)
            self.release(combo)

    def _syms(self, combo):
        return [self.dbus.UInt32(KEYSYMS.get(k) or ord(k)) for k in combo.split("+")]

    def press(self, combo):
        for sym in self._syms(combo):
            self.input.NotifyKeyboardKeysym(sym, True)

    def release(self, combo):
        for sym in reversed(self._syms(combo)):
            self.input.NotifyKeyboardKeysym(sym, False)

    def move(self, x, y):
        self.input.NotifyPointerMotionAbsolute(self.stream, float(x), float(y))

    def click(self, x, y, button=BTN_LEFT):
        self.move(x, y)
        self.input.NotifyPointerButton(button, True)
        self.input.NotifyPointerButton(button, False)


def find_board(screen, expected):
    """Where the board's picture is on the screen; None while it is not there whole."""
    first = expected.data[:3 * PICTURE]
    start = 0
    while True:
        i = screen.data.find(first, start)
        if i < 0:
            return None
        y, x = divmod(i // 3, screen.width)
        if i % 3 == 0 and x + PICTURE <= screen.width and y + PICTURE <= screen.height \
                and board_matches(screen, expected, (x, y)):
            return x, y
        start = i + 1


def differing_pixels(a, b):
    """How many pixels differ between two pictures of the screen."""
    if (a.width, a.height) != (b.width, b.height):
        return a.width * a.height
    row = 3 * a.width
    count = 0
    for start in range(0, len(a.data), row):
        x, y = a.data[start:start + row], b.data[start:start + row]
        if x != y:
            count += sum(1 for i in range(0, row, 3) if x[i:i + 3] != y[i:i + 3])
    return count


class Session(CompositorSession):
    def __init__(self, args, mutter, workdir):
        super().__init__(args, mutter, workdir)
        self.mutter = mutter

    def running(self, what):
        self.program.check_running(what)
        self.mutter.check_running()

    def save(self, name):
        path = os.path.join(self.workdir, name)
        screen = self.mutter.screen()
        if screen:
            screen.write_ppm(path)
        return path

    def expect_board(self, expected, what, at=None):
        """Waits until the screen shows `expected` (at `at`, or anywhere); returns where."""
        def shows():
            self.running(f"while waiting for {what}")
            found = find_board(self.mutter.screen(), expected)
            return found if found and (at is None or found == at) else None
        try:
            return wait_for(what, shows)
        except Failure:
            raise Failure(f"{what}: the screen never showed it{'' if at is None else f' at {at}'}"
                          f"; its last picture is {self.save('last-screen.ppm')}") from None

    def settled(self, what, predicate):
        """Waits until two pictures in a row are alike and `predicate` holds for them."""
        last = [None]

        def now():
            self.running(f"while waiting for {what}")
            screen = self.mutter.screen()
            steady = last[0] is not None and screen.data == last[0].data
            last[0] = screen
            return screen if steady and predicate(screen) else None
        try:
            return wait_for(what, now, interval=0.15)
        except Failure:
            raise Failure(f"timed out waiting for {what}; the last picture is "
                          f"{self.save('last-screen.ppm')}") from None

    def menu(self, menu_combo, item_key, before):
        """A menu opened by its mnemonic, its item chosen by key once the popup shows: the
        keys of the mnemonic are let go only then."""
        self.mutter.press(menu_combo)
        # A popup, not only a title bar drawn anew.
        self.settled(f"the {menu_combo} popup", lambda s: differing_pixels(s, before) > 2000)
        self.mutter.release(menu_combo)
        self.mutter.keys(item_key)

    def open_and_close(self, what, open_keys, close_keys, board, at):
        """A window opened by keys and closed by keys; afterwards the screen is as it was
        before. Where it opens is mutter's choice: mutter 43 put these beside the main
        window, mutter 48 centres a window that has a parent (a dialog, the statistics
        window) over it, so the board may be covered while it is open."""
        before = self.settled("the screen before " + what, lambda s: find_board(s, board) == at)
        open_keys(before)
        # A dialog of 150 x 141 pixels, or the statistics window.
        self.settled(f"the {what} window", lambda s: differing_pixels(s, before) > 10000
                     and find_board(s, board) in (at, None))
        close_keys()
        self.settled(f"the {what} window to close and the main window to be as before",
                     lambda s: s.data == before.data)


SCENARIOS, scenario = scenario_table()


@scenario
def mutter(s):
    """Started, maximised by mutter's key and back, a turn played while maximised, About and
    the statistics window opened and closed by keys, ended by File, Exit."""
    m = s.mutter
    start, state = s.replay.run([])
    g = s.start()
    at = s.expect_board(start, "the board at start")
    check(g.errors() == "", f"the program wrote to stderr at start:\n{g.errors()}")

    # Maximised by mutter's key: the window takes the whole screen, the board stays at its
    # client's top-left, the rest is white, and a turn is played and painted there. The
    # pointer rests on the board meanwhile, as a player's does. When a window grows under a
    # pointer that has not moved since it lay outside the window, mutter 43 sends the program
    # only the pointer's entry, not the press, of a click that comes with the next motion.
    m.move(at[0] + PICTURE // 2, at[1] + PICTURE // 2)
    m.keys("Super+Up")

    def maximised(screen):
        found = find_board(screen, start)
        if not found or found == at:
            return False
        px, py = found
        right = {screen.at(x, py + 100) for x in range(px + PICTURE, OUTPUT[0] - 10)}
        below = {screen.at(px + 100, y) for y in range(py + PICTURE, OUTPUT[1] - 10)}
        return right == {WHITE} and below == {WHITE}
    big = find_board(s.settled("the window maximised by Super+Up", maximised), start)
    tile = tile_cells(state)[0]
    script = ["R %d %d" % cell_centre(*tile)]
    m.click(big[0] + cell_centre(*tile)[0], big[1] + cell_centre(*tile)[1], BTN_RIGHT)
    turned, _ = s.replay.run(script)
    s.expect_board(turned, "a turn played in the maximised window", at=big)

    # Back by mutter's key: the window is where it was before, not at the screen's corner.
    m.keys("Super+Down")
    s.expect_board(turned, "the window back from maximised at its place", at=at)
    s.running("after the window went back from maximised")

    s.open_and_close("About", lambda before: s.menu("Alt+f", "a", before),
                     lambda: m.keys("Return"), turned, at)

    def close_statistics():
        # The statistics window keeps its keys; a press on the picture's frame, off the board,
        # gives the main window the keys back (its title bar shows it) and changes nothing in
        # the game.
        m.click(at[0] + 1, at[1] + 1)
        s.menu("Alt+o", "s", s.settled("the press to be taken", lambda _: True))
    s.open_and_close("Statistic", lambda before: s.menu("Alt+o", "s", before), close_statistics,
                     turned, at)
    s.expect_board(turned, "the board after the windows", at=at)

    s.menu("Alt+f", "e", m.screen())
    g.expect_exit(lambda: f"see {s.save('not-ended.ppm')}")


def main():
    args = scenario_arguments(SCENARIOS)
    exit_without(TOOLS)
    workdir = tempfile.mkdtemp(prefix=f"velmora-mutter-{args.scenario}-")

    def scenario():
        with Mutter(workdir) as m:
            Session(args, m, workdir).run(SCENARIOS[args.scenario])
    run_scenario(args.scenario, workdir, scenario, logs=("program.stderr", "mutter.log"),
                 tail=4000)


if __name__ == "__main__":
    main()
