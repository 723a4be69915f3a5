#!/usr/bin/env python3
# The program under Wayland: Weston's headless back end, with a seat of the tests' own (the
# weston_test_seat module) for keys and the pointer, and each window's picture read from the
# compositor. Boards are checked against the replay tool's pictures, as in e2e.py.
#
#   wayland.py --program BIN --replay BIN --seat-module MODULE.so SCENARIO
import functools
import os
import re
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (FROZEN_TIME, PICTURE, STATUS_BAND, TITLE, Failure, Replay,  # noqa: E402
                 cell_centre, check, exit_without, run_scenario, scenario_arguments,
                 scenario_table, tile_cells)
import xharness  # noqa: E402
from xharness import HarnessError, faketime_library, read_ppm, spawn, stop_process  # noqa: E402

OUTPUT = (1024, 768)
# Each window's own title bar across the top of its buffer: its colours, active and inactive,
# and the line along its bottom; its buttons' face, seen along the row just inside their top
# edge, 3 pixels below the bar's top.
ACTIVE_BAR, INACTIVE_BAR, BAR_EDGE = (52, 101, 164), (136, 138, 133), (46, 52, 54)
BUTTON_FACE, BUTTON_HOVERED, BUTTON_ROW = (211, 215, 207), (238, 238, 236), 4
WHITE = (255, 255, 255)


# Qt's warning when the compositor's text-input leave arrives for a surface the program has
# already destroyed.
DESTROYED_SURFACE_LEAVE = re.compile(
    r"^qt\.qpa\.wayland\.textinput: .*zwp_text_input_v3_leave.*Got leave event for surface 0x0 ")


class Window:
    def __init__(self, line):
        kind, x, y, w, h, maximized, activated, focused, title = line.split(" ", 8)
        self.popup = kind == "popup"
        self.x, self.y, self.width, self.height = int(x), int(y), int(w), int(h)
        self.maximized, self.activated = maximized == "1", activated == "1"
        self.focused, self.title = focused == "1", title

    def __repr__(self):
        return (f"{self.title!r} at {(self.x, self.y)} {self.width}x{self.height}"
                f"{' maximised' if self.maximized else ''}{' focused' if self.focused else ''}")

    def on_bar(self, x, y):
        """A point of the window's title bar, from its corner, on the screen."""
        return self.x + x, self.y + y


class Weston:
    """A private headless Weston with the tests' seat, reached through its FIFO."""

    def __init__(self, module, workdir, xwayland=False):
        self.module, self.workdir, self.xwayland = module, workdir, xwayland
        self.display = None
        self.runtime = os.path.join(workdir, "runtime")
        self.fifo = os.path.join(workdir, "seat.fifo")
        self.socket = "velmora-test"
        self.replies = 0

    def __enter__(self):
        os.mkdir(self.runtime, 0o700)
        os.mkfifo(self.fifo)
        env = {**os.environ, "XDG_RUNTIME_DIR": self.runtime, "VELMORA_WESTON_FIFO": self.fifo}
        env.pop("WAYLAND_DISPLAY", None)
        env.pop("DISPLAY", None)
        self.log = os.path.join(self.workdir, "weston.log")
        # No idle lock, no animations, none of the user's configuration; pictures in memory.
        config = os.path.join(self.workdir, "weston.ini")
        with open(config, "w") as f:
            f.write("[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\n"
                    "focus-animation=none\n")
        self.proc = spawn(["weston", "--backend=headless-backend.so", "--use-pixman",
                           f"--width={OUTPUT[0]}", f"--height={OUTPUT[1]}", "--idle-time=0",
                           f"--config={config}", f"--socket={self.socket}",
                           f"--modules={self.module}", f"--log={self.log}"]
                          + (["--xwayland"] if self.xwayland else []), env=env,
                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Opened for writing only once Weston reads it; until then this open waits.
        deadline = time.monotonic() + 30
        while True:
            if self.proc.poll() is not None:
                raise HarnessError(f"weston ended with {self.proc.returncode}; see {self.log}")
            try:
                fd = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
                break
            except OSError:
                if time.monotonic() > deadline:
                    raise HarnessError("weston did not open the seat's FIFO")
                time.sleep(0.05)
        os.set_blocking(fd, True)
        self.commands = os.fdopen(fd, "w", buffering=1)
        wait_for("the desktop shell", lambda: self.windows() is not None
                 and os.path.exists(os.path.join(self.runtime, self.socket)))
        if self.xwayland:
            # Xwayland itself starts with its first client; the display is taken at once.
            self.display = wait_for("Xwayland's display", self._x_display)
        return self

    def _x_display(self):
        with open(self.log, errors="replace") as f:
            found = re.search(r"xserver listening on display (:\d+)", f.read())
        return found and found.group(1)

    def __exit__(self, *exc):
        try:
            self.commands.close()
        except OSError:
            pass
        stop_process(self.proc)

    def env(self):
        """The environment of a client: the Wayland display, and Xwayland's where it runs."""
        env = {"XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.socket}
        if self.display:
            env["DISPLAY"] = self.display
        return env

    def send(self, *lines):
        check(self.proc.poll() is None, f"weston ended with {self.proc.returncode}")
        self.commands.write("".join(line + "\n" for line in lines))

    def _reply(self, verb, extra="", timeout=10.0):
        """Has the seat write a reply file; its path once it is there, None if it never is."""
        self.replies += 1
        path = os.path.join(self.workdir, f"reply{self.replies}")
        self.send(f"{verb} {path} {extra}".rstrip())
        deadline = time.monotonic() + timeout
        while not os.path.exists(path):
            if time.monotonic() > deadline:
                return None
            time.sleep(0.01)
        return path

    def windows(self):
        """The desktop's windows, top of the stack first; None if Weston does not answer."""
        path = self._reply("windows")
        if path is None:
            return None
        with open(path) as f:
            found = [Window(line.rstrip("\n")) for line in f if line.strip()]
        os.remove(path)
        return found

    def window(self, title):
        return next((w for w in self.windows() or [] if w.title == title and not w.popup), None)

    def popups(self):
        # Through Xwayland a menu is a window of its own, which Qt names after the program.
        return [w for w in self.windows() or [] if w.popup or w.title in ("", "velmora")]

    def capture(self, title):
        """The window's whole buffer, its title bar and borders included; None if the window
        is not there."""
        path = self._reply("capture", title, timeout=2.0)
        if path is None:
            return None
        image = read_ppm(path)
        os.remove(path)
        return image

    # --- input, as a person gives it ----------------------------------------------------

    def keys(self, *combos):
        """Each combination (e.g. "KEY_LEFTALT+KEY_F") pressed in order and let go in reverse."""
        for combo in combos:
            self.press(combo)
            self.release(combo)

    def press(self, combo):
        self.send(*[f"key {k} 1" for k in combo.split("+")])

    def release(self, combo):
        self.send(*[f"key {k} 0" for k in reversed(combo.split("+"))])

    def menu(self, menu_combo, item_key):
        """Opens a menu by its mnemonic and chooses an item by its key, as a person does: the
        keys are let go once the popup shows. A menu's popup takes the keyboard only with the
        press that opened it, so a release that comes first closes it again."""
        wait_for("earlier popups to close", lambda: not self.popups())
        self.press(menu_combo)
        wait_for(f"the {menu_combo} popup", self.popups)
        self.release(menu_combo)
        self.keys(item_key)
        wait_for(f"the {menu_combo} popup to close", lambda: not self.popups())

    def click(self, x, y, button="BTN_LEFT"):
        self.send(f"motion {x} {y}", f"button {button} 1", f"button {button} 0")


# The compositor's windows come slower than the X server's: a longer patience, and a
# window that never comes fails the scenario.
wait_for = functools.partial(xharness.wait_for, timeout=20.0, interval=0.03, error=Failure)


class Program:
    """The game, started on the Weston display with its stderr kept apart."""

    def __init__(self, weston, program, workdir, platform="wayland", extra_env=None):
        self.weston, self.workdir = weston, workdir
        env = {**os.environ, "QT_QPA_PLATFORM": platform,
               "HOME": workdir, "XDG_DATA_HOME": os.path.join(workdir, "data"),
               "XDG_CONFIG_HOME": os.path.join(workdir, "config"),
               "LD_PRELOAD": faketime_library(), "FAKETIME": FROZEN_TIME,
               "FAKETIME_DONT_FAKE_MONOTONIC": "1", "LC_ALL": "C.UTF-8"}
        for k in ("DISPLAY", "WAYLAND_DISPLAY", "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS",
                  "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING",
                  "QT_WAYLAND_DECORATION", "QT_WAYLAND_DISABLE_WINDOWDECORATION"):
            env.pop(k, None)
        env.update(weston.env())
        env.update(extra_env or {})
        self.stderr_path = os.path.join(workdir, "program.stderr")
        self.stderr = open(self.stderr_path, "wb")
        self.proc = spawn([program], env=env, cwd=workdir, stdout=subprocess.DEVNULL,
                          stderr=self.stderr)

    def alive(self):
        return self.proc.poll() is None

    def errors(self):
        """What the program wrote to stderr, less Qt 6.8's note on a text-input leave for a
        window already gone (mutter 48 sends it after a dialog closes; it names surface 0x0
        and says nothing about the program)."""
        self.stderr.flush()
        with open(self.stderr_path, errors="replace") as f:
            return "".join(line for line in f if not DESTROYED_SURFACE_LEAVE.search(line))

    def check_running(self, what):
        check(self.alive(), f"the program ended with {self.proc.returncode} {what}; it said:\n"
              f"{self.errors()}")

    def expect_exit(self, describe):
        """The program ends with 0 and has written nothing to stderr; where it does not end,
        `describe()` says what was left on the screen."""
        try:
            code = self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            raise Failure(f"File, Exit did not end the program; {describe()}") from None
        check(code == 0, f"Exit ended the program with {code}")
        check(self.errors() == "", f"the program wrote to stderr:\n{self.errors()}")

    def stop(self):
        stop_process(self.proc)
        self.stderr.close()


def bar_height(shot):
    """How many rows at the top of a window's buffer its own title bar takes; 0 without one."""
    y = 0
    while y < shot.height and shot.at(1, y) in (ACTIVE_BAR, INACTIVE_BAR):
        y += 1
    return y + 1 if y and y < shot.height and shot.at(1, y) == BAR_EDGE else 0


def bar_buttons(shot):
    """The title bar's buttons, left to right, as (left, right) spans of the buffer."""
    spans, start = [], None
    for x in range(shot.width + 1):
        face = x < shot.width and shot.at(x, BUTTON_ROW) in (BUTTON_FACE, BUTTON_HOVERED)
        if face and start is None:
            start = x
        elif not face and start is not None:
            spans.append((start, x))
            start = None
    return [s for s in spans if s[1] - s[0] >= 6]


def bar_pixels(shot, width):
    """The title bar's leftmost `width` columns, every row of it."""
    return [shot.at(x, y) for y in range(bar_height(shot)) for x in range(width)]


def check_bar(shot, title, buttons, what):
    """The window has its own title bar, active, with exactly `buttons` buttons at its right
    end; returns the bar's height."""
    height = bar_height(shot)
    check(height > 10, f"{what}: the {title} window has no title bar of its own")
    check(shot.at(1, 1) == ACTIVE_BAR, f"{what}: the {title} window's title bar is not active")
    found = bar_buttons(shot)
    check(len(found) == buttons, f"{what}: the {title} window's title bar has {len(found)} "
          f"buttons {found}, not {buttons}")
    check(all(right > shot.width - 25 * buttons for _, right in found),
          f"{what}: the {title} window's buttons {found} are not at the bar's right end")
    return height


def picture_origin(shot, expected):
    """Where the board's picture starts in a window's buffer: below the title bar and the
    menu bar, at the client's left edge; None while the picture is not (yet) there."""
    first = expected.data[:3 * PICTURE]
    x = 0
    for y in range(shot.height - PICTURE + 1):
        row = shot.data[3 * (shot.width * y + x):3 * (shot.width * y + x + PICTURE)]
        if row == first:
            return x, y
    return None


def board_matches(shot, expected, origin):
    """The picture in the buffer equals the replay's, the status band left out."""
    bx, by, bw, bh = STATUS_BAND
    ox, oy = origin
    for y in range(PICTURE):
        got = shot.data[3 * (shot.width * (oy + y) + ox):3 * (shot.width * (oy + y) + ox + PICTURE)]
        want = expected.data[3 * PICTURE * y:3 * PICTURE * (y + 1)]
        if got == want:
            continue
        if not by <= y < by + bh:
            return False
        if got[:3 * bx] != want[:3 * bx] or got[3 * (bx + bw):] != want[3 * (bx + bw):]:
            return False
    return True


class CompositorSession:
    """One scenario on a compositor: the replay tool for the boards it expects, and the
    program once started."""

    def __init__(self, args, compositor, workdir):
        self.args, self.compositor, self.workdir = args, compositor, workdir
        self.replay = Replay(args.replay, workdir)
        self.program = None

    def start(self, platform="wayland", extra_env=None):
        self.program = Program(self.compositor, self.args.program, self.workdir, platform,
                               extra_env)
        return self.program

    def run(self, scenario):
        """Plays `scenario` in this session; the program is stopped however it ends."""
        try:
            scenario(self)
        finally:
            if self.program:
                self.program.stop()


class Session(CompositorSession):
    def __init__(self, args, weston, workdir):
        super().__init__(args, weston, workdir)
        self.weston = weston

    def main_window(self):
        return self.weston.window(TITLE)

    def wait_main_window(self, what, predicate):
        """Waits until the main window is as `predicate` wants it, the program running."""
        seen = []

        def now():
            self.program.check_running(f"while waiting for {what}")
            w = self.main_window()
            seen[:] = [w]
            return w if w and predicate(w) else None

        try:
            return wait_for(what, now)
        except Failure as e:
            raise Failure(f"{e}; the main window is {seen[0] if seen else None}") from None

    def expect_board(self, expected, what, origin=None):
        """Waits until the main window's buffer shows `expected` (at `origin`, or wherever
        below the menu bar); returns the buffer and the picture's origin."""
        found = {}

        def shows():
            self.program.check_running(f"while waiting for {what}")
            shot = self.weston.capture(TITLE)
            if shot is None:
                return False
            at = origin or picture_origin(shot, expected)
            found.update(shot=shot, at=at)
            return at is not None and board_matches(shot, expected, at)

        try:
            wait_for(what, shows)
        except Failure:
            if "shot" in found:
                path = os.path.join(self.workdir, "last-capture.png")
                found["shot"].write_png(path)
                raise Failure(f"{what}: the window never showed the replay's board; its last "
                              f"picture is {path}") from None
            raise
        return found["shot"], found["at"]

    def active_capture(self, title, size=None):
        """The window's buffer once it shows its title bar active (at `size`, if given)."""
        def shot():
            self.program.check_running(f"while waiting for the {title} window's picture")
            c = self.weston.capture(title)
            ok = c and c.at(1, 1) == ACTIVE_BAR and (size is None or (c.width, c.height) == size)
            return c if ok else None
        return wait_for(f"the {title} window's picture with its title bar active", shot)

    def drag_bar(self, title, at, by):
        """Presses on the window's title bar at `at` (from the window's corner), drags by `by`
        and lets go; returns the window as the drag left it. The compositor starts moving the
        window when the program asks it to, so the pointer goes on reporting the drag's end
        until the window is there."""
        before = self.weston.window(title)
        x, y = before.on_bar(*at)
        goal = (before.x + by[0], before.y + by[1])
        self.weston.send(f"motion {x} {y}", "button BTN_LEFT 1")

        def moved():
            self.program.check_running(f"while dragging the {title} window")
            self.weston.send(f"motion {x + by[0]} {y + by[1]}")
            w = self.weston.window(title)
            return w if w and (w.x, w.y) == goal else None

        try:
            wait_for(f"the {title} window dragged by {by}", moved)
        finally:
            self.weston.send("button BTN_LEFT 0")
        return self.weston.window(title)

    def click_bar_button(self, title, index):
        """Clicks button `index` of the window's title bar as a person does: the pointer goes
        over it, and the press comes once the button is lit under the pointer. Right after a
        menu closed, the program may not yet follow the pointer into another window, and a
        press there would go to the window the menu was in."""
        window = self.weston.window(title)
        shot = self.active_capture(title)
        left, right = bar_buttons(shot)[index]
        middle = (left + right) // 2
        x, y = window.on_bar(middle, bar_height(shot) // 2)
        nudge = [0]

        def lit():
            self.program.check_running(f"while pointing at the {title} window's button")
            nudge[0] ^= 1
            self.weston.send(f"motion {x - nudge[0]} {y}")
            c = self.weston.capture(title)
            return c is not None and c.at(middle, BUTTON_ROW) == BUTTON_HOVERED

        wait_for(f"the {title} window's button {index} lit under the pointer", lit)
        self.weston.send("button BTN_LEFT 1", "button BTN_LEFT 0")
        return x, y

    def click_main_and_keep(self, title, origin):
        """Clicks the main window's title bar and the picture's frame (`origin` is the
        picture's place in the window); the `title` window, which belongs to it, stays above."""
        main = self.main_window()
        self.weston.click(*main.on_bar(30, 5))
        self.weston.click(main.x + origin[0] + 1, main.y + origin[1] + 1)
        # Weston raises and activates as it takes each press: the reply shows the result.
        stack = [w.title for w in self.weston.windows() if not w.popup]
        check(title in stack and stack.index(title) < stack.index(TITLE),
              f"after clicks on the main window the {title} window is not above it: {stack}")

    def open_and_close(self, title, buttons, open_keys, close_keys, focus_main=None):
        """A window opened by keys and closed by keys, with its own title bar and `buttons`
        buttons on it; the program goes on meanwhile."""
        open_keys()
        try:
            shown = wait_for(f"the {title} window", lambda: self.weston.window(title))
        except Failure as e:
            raise Failure(f"{e}; the desktop shows {self.weston.windows()}") from None
        self.program.check_running(f"after {title} opened")
        wait_for(f"the {title} window to have the keys",
                 lambda: (self.weston.window(title) or shown).focused)
        shot = self.active_capture(title)
        check_bar(shot, title, buttons, "opened")
        # Maximised by the compositor's key and back: the window goes on and gets its size back.
        self.weston.keys(MAXIMISE_KEY)
        wait_for(f"the {title} window maximised", lambda: (
            self.program.check_running(f"after a maximise request for {title}")
            or (lambda w: w and w.maximized and w.width == OUTPUT[0])(self.weston.window(title))))
        big = self.weston.window(title)
        check_title_whole(shot, self.active_capture(title, (big.width, big.height)), title,
                          self.workdir)
        self.weston.keys(MAXIMISE_KEY)
        wait_for(f"the {title} window back from maximised", lambda: (
            self.program.check_running(f"after {title} went back from maximised")
            or (lambda w: w and not w.maximized and (w.width, w.height) == (
                shown.width, shown.height))(self.weston.window(title))))
        if focus_main:
            # A press on the main window's title bar, off its buttons, and one on the picture's
            # frame, off the board, change nothing in the game. The window belongs to the main
            # window: Weston keeps it above, and keeps the keyboard in it too (it activates a
            # window's last child instead of the window); the keys typed next are the game's
            # all the same.
            self.click_main_and_keep(title, focus_main)
        close_keys()
        wait_for(f"the {title} window to close", lambda: self.weston.window(title) is None)
        self.program.check_running(f"after {title} closed")
        # Keys typed before the compositor gives the main window the keys back go nowhere.
        wait_for("the main window to have the keys again", lambda: self.main_window().focused)
        return shown


def check_title_whole(shot, big, title, workdir):
    """The title bar shows the title whole: left of its buttons, the bar is as it is in the
    maximised window, whose bar has room for any title."""
    found = bar_buttons(shot)
    # Up to the first button's outline, left of its face.
    width = found[0][0] - 1 if found else shot.width
    if bar_pixels(shot, width) != bar_pixels(big, width):
        path = os.path.join(workdir, f"{title}-title.png")
        shot.write_png(path)
        raise Failure(f"the {title} window's title bar does not show its title whole; see {path}")


SCENARIOS, scenario = scenario_table()


MAXIMISE_KEY = "KEY_LEFTMETA+KEY_LEFTSHIFT+KEY_M"

# Whether each Weston seen tells its windows that it can minimise them (xdg_toplevel's
# wm_capabilities): Weston 10 (Debian 12) tells nothing, and has no task bar to bring a
# minimised window back; Weston 14 (Debian 13) lists minimise.
WESTON_MINIMISES = {10: False, 14: True}


@functools.cache
def weston_minimises():
    version = subprocess.run(["weston", "--version"], capture_output=True, text=True).stdout
    found = re.search(r"(\d+)\.\d+", version)
    if found is None or int(found.group(1)) not in WESTON_MINIMISES:
        raise HarnessError(f"weston --version says {version!r}: which Weston is it, and does it "
                           "list minimise among its window-manager capabilities?")
    return WESTON_MINIMISES[int(found.group(1))]


def main_bar_buttons():
    """The main window's own title bar: close, and minimise where Weston can minimise."""
    return 2 if weston_minimises() else 1


def started(s):
    """The program started, its board shown; the main window, its buffer with the title bar
    active, the picture's origin and the replay's state at start."""
    start, state = s.replay.run([])
    g = s.start()
    main = wait_for("the main window", s.main_window)
    _, origin = s.expect_board(start, "the board at start")
    check(origin == (0, main.height - PICTURE),
          f"the picture starts at {origin} of a {main} window, not at the client's left "
          "edge right below the menu bar")
    check(g.errors() == "", f"the program wrote to stderr at start:\n{g.errors()}")
    wait_for("the main window to have the keys", lambda: s.main_window().focused)
    shot = s.active_capture(TITLE)
    bar = check_bar(shot, TITLE, main_bar_buttons(), "at start")
    check(origin[1] > bar + 10, f"the picture starts at {origin}, right below the {bar}-pixel "
          "title bar: no menu bar between them")
    return main, shot, origin, state


@scenario
def wayland(s):
    main, shot, origin, state = started(s)
    g = s.program
    normal = (main.width, main.height)
    bar = bar_height(shot)

    # The title bar offers no maximise: a click and a double click on it, off its buttons,
    # leave the window as it is, and a turn played after them shows in the same window.
    off_buttons = (bar_buttons(shot)[0][0] - 30, bar // 2)
    for _ in range(2):
        s.weston.click(*main.on_bar(*off_buttons))
    tile = tile_cells(state)[0]
    script = ["R %d %d" % cell_centre(*tile)]
    s.weston.click(main.x + origin[0] + cell_centre(*tile)[0],
                   main.y + origin[1] + cell_centre(*tile)[1], "BTN_RIGHT")
    expected, _ = s.replay.run(script)
    s.expect_board(expected, "a turn played after clicks on the title bar", origin=origin)
    now = s.main_window()
    check(not now.maximized and (now.width, now.height) == normal and (now.x, now.y) == (
        main.x, main.y), f"after clicks on its title bar the window is {now}, not {main}")

    # A drag on the title bar moves the window, and only that.
    moved = s.drag_bar(TITLE, (40, bar // 2), (57, 41))
    check((moved.width, moved.height) == normal and not moved.maximized,
          f"dragged, the window is {moved}")
    s.expect_board(expected, "the board in the dragged window", origin=origin)
    # The first keys after the drag reach the program: Help by its mnemonic, ended by Enter.
    s.weston.keys("KEY_LEFTALT+KEY_H")
    wait_for("Help opened by the first keys after the drag", lambda: (
        s.program.check_running("after the drag") or s.weston.window("Help")), error=Failure)
    wait_for("Help to have the keys", lambda: (s.weston.window("Help") or moved).focused,
             error=Failure)
    s.weston.keys("KEY_ENTER")
    wait_for("Help to close", lambda: s.weston.window("Help") is None, error=Failure)
    wait_for("the main window to have the keys again", lambda: s.main_window().focused,
             error=Failure)

    # Maximised by the compositor's key: the window takes the size it is given, the board
    # stays at its place, the rest is white, and play goes on; the same key gives back its size.
    s.weston.keys(MAXIMISE_KEY)
    big = s.wait_main_window("the window maximised by its key",
                             lambda w: w.maximized and (w.width, w.height) != normal)
    check(big.width == OUTPUT[0], f"maximised by its key, the window is {big}")
    check_title_whole(shot, s.active_capture(TITLE, (big.width, big.height)), TITLE, s.workdir)
    script.append("R %d %d" % cell_centre(*tile))
    s.weston.click(big.x + origin[0] + cell_centre(*tile)[0],
                   big.y + origin[1] + cell_centre(*tile)[1], "BTN_RIGHT")
    expected, _ = s.replay.run(script)
    shot, at = s.expect_board(expected, "a turn played in the maximised window", origin=origin)
    check((shot.width, shot.height) == (big.width, big.height),
          f"the buffer is {shot.width}x{shot.height}, the window {big}")
    check_bar(shot, TITLE, main_bar_buttons(), "maximised")
    right = [shot.at(x, at[1] + 100) for x in range(at[0] + PICTURE, shot.width)]
    below = [shot.at(at[0] + 100, y) for y in range(at[1] + PICTURE, shot.height)]
    check(right and below and set(right) == {WHITE} and set(below) == {WHITE},
          "maximised, the window is not white beside and below the picture")
    s.weston.keys(MAXIMISE_KEY)
    s.wait_main_window("the window back from maximised",
                       lambda w: not w.maximized and (w.width, w.height) == normal)
    s.expect_board(expected, "the board back from maximised", origin=origin)

    # Each dialog and the statistics window, opened and closed by keys; the dialogs' title
    # bars have no buttons, the statistics window's a close button alone.
    w = s.weston
    s.open_and_close("About", 0, lambda: w.menu("KEY_LEFTALT+KEY_F", "KEY_A"),
                     lambda: w.keys("KEY_ENTER"))
    # Help stands alone on the bar: its mnemonic runs it at once.
    s.open_and_close("Help", 0, lambda: w.keys("KEY_LEFTALT+KEY_H"), lambda: w.keys("KEY_ENTER"))
    s.open_and_close("Ten top", 0, lambda: w.menu("KEY_LEFTALT+KEY_F", "KEY_T"),
                     lambda: w.keys("KEY_ENTER"))
    s.open_and_close("Statistic", 1, lambda: w.menu("KEY_LEFTALT+KEY_O", "KEY_S"),
                     lambda: w.menu("KEY_LEFTALT+KEY_O", "KEY_S"), focus_main=origin)

    # The statistics window's close button closes it as a close box does: the menu's mark
    # stays, so the menu item first only takes the mark off, and then opens the window again.
    # (Had the first one opened it, it would have the keys, and the second menu would not open.)
    w.menu("KEY_LEFTALT+KEY_O", "KEY_S")
    statistics = wait_for("the Statistic window", lambda: w.window("Statistic"))
    wait_for("the Statistic window to have the keys", lambda: w.window("Statistic").focused)
    press = s.click_bar_button("Statistic", 0)
    try:
        wait_for("the Statistic window closed by its close button",
                 lambda: w.window("Statistic") is None)
    except Failure as e:
        raise Failure(f"{e}; clicked at {press} of {statistics}; the desktop shows "
                      f"{w.windows()}") from None
    g.check_running("after the Statistic window's close button")
    wait_for("the main window to have the keys again", lambda: s.main_window().focused)
    w.menu("KEY_LEFTALT+KEY_O", "KEY_S")
    s.open_and_close("Statistic", 1, lambda: w.menu("KEY_LEFTALT+KEY_O", "KEY_S"),
                     lambda: w.menu("KEY_LEFTALT+KEY_O", "KEY_S"), focus_main=origin)
    s.expect_board(expected, "the board after the dialogs", origin=origin)

    # With the statistics window open and the game clicked, a dialog opened by the game's keys
    # belongs to the main window too, and once it is closed the keys are the game's again.
    w.menu("KEY_LEFTALT+KEY_O", "KEY_S")
    wait_for("the Statistic window", lambda: w.window("Statistic"))
    s.click_main_and_keep("Statistic", origin)
    w.keys("KEY_LEFTALT+KEY_H")
    wait_for("Help opened by the game's keys", lambda: (
        g.check_running("opening Help over Statistic") or w.window("Help")))
    wait_for("Help to have the keys", lambda: w.window("Help").focused)
    w.keys("KEY_ENTER")
    wait_for("Help to close", lambda: w.window("Help") is None)
    w.menu("KEY_LEFTALT+KEY_O", "KEY_S")
    wait_for("the Statistic window closed by the game's menu after Help",
             lambda: w.window("Statistic") is None)

    w.menu("KEY_LEFTALT+KEY_F", "KEY_E")

    def left_on_screen():
        shot = s.weston.capture(TITLE)
        if shot:
            shot.write_png(os.path.join(s.workdir, "not-ended.png"))
        return f"the desktop shows {s.weston.windows()}"
    g.expect_exit(left_on_screen)


@scenario
def wayland_minimise(s):
    """Where Weston can minimise, the main window's minimise button minimises it; where it
    cannot, the bar offers close alone, and that button ends the program."""
    started(s)
    if not weston_minimises():
        s.click_bar_button(TITLE, 0)
        s.program.expect_exit(lambda: f"the close button left {s.weston.windows()}")
        return
    s.click_bar_button(TITLE, 0)
    wait_for("the main window minimised by its title bar's button",
             lambda: s.program.check_running("after the minimise button") or (
                 s.main_window() is None))
    s.program.check_running("minimised")
    check(s.program.errors() == "", f"the program wrote to stderr:\n{s.program.errors()}")


# Qt's switches for its own title bar, and whether the windows then draw theirs. Qt leaves its
# title bar (with a maximise button) on unless QT_WAYLAND_DISABLE_WINDOWDECORATION is a number
# other than 0, and draws it for a decoration it does not find; wherever it would draw it, the
# windows draw their own instead.
TITLE_BAR_SWITCHES = [
    ({"QT_WAYLAND_DISABLE_WINDOWDECORATION": "0"}, True),
    ({"QT_WAYLAND_DISABLE_WINDOWDECORATION": ""}, True),
    ({"QT_WAYLAND_DECORATION": "bradient"}, True),
    ({"QT_WAYLAND_DECORATION": "nonesuch"}, True),
    ({"QT_WAYLAND_DISABLE_WINDOWDECORATION": "1"}, False),
]


@scenario
def wayland_title_bar_switches(s):
    """Started with each of Qt's title-bar switches: the main window has its own title bar
    with minimise and close, or no title bar at all; never Qt's, which frames the client."""
    start, _ = s.replay.run([])
    for env, own in TITLE_BAR_SWITCHES:
        what = "with " + " ".join(f"{k}={v}" for k, v in env.items())
        g = s.start(extra_env=env)
        wait_for(f"the main window {what} to have the keys",
                 lambda: (lambda w: w and w.focused)(s.main_window()))
        try:
            shot, origin = s.expect_board(start, f"the board {what}")
        except Failure as e:
            raise Failure(f"{e}; {what} the picture is not at the client's left edge: Qt's "
                          "title bar frames the window") from None
        check(origin == (0, shot.height - PICTURE) and shot.width == PICTURE,
              f"{what} the picture is at {origin} of a {shot.width}x{shot.height} buffer")
        if own:
            bar = check_bar(s.active_capture(TITLE), TITLE, main_bar_buttons(), what)
            check(origin[1] > bar + 10, f"{what} the picture starts at {origin}, right below "
                  f"the {bar}-pixel title bar")
        else:
            check(bar_height(shot) == 0, f"{what} the window draws a title bar of its own")
        check(g.errors() == "", f"{what} the program wrote to stderr:\n{g.errors()}")
        g.stop()
        wait_for(f"the main window {what} to go", lambda: s.main_window() is None)


# Where the main window and the statistics window ask their frames' outer corners to be.
MAIN_FRAME_AT, STATISTICS_FRAME_AT = (10, 10), (335, 10)
# The frame that Weston's X window manager draws: its border and title bar.
XWM_BORDER, XWM_TITLE = 6, 27


@scenario
def xwayland(s):
    """As an X11 program under Weston's own X window manager: each window lands where it
    asks, the statistics window beside the board instead of on the main window's corner."""
    g = s.start("xcb")
    main = wait_for("the main window", s.main_window)
    check((main.x, main.y) == MAIN_FRAME_AT, f"the main window is {main}, not at {MAIN_FRAME_AT}")
    w = s.weston
    wait_for("the main window to have the keys", lambda: s.main_window().focused)
    w.menu("KEY_LEFTALT+KEY_O", "KEY_S")
    try:
        shown = wait_for("the Statistic window", lambda: w.window("Statistic"))
    except Failure as e:
        raise Failure(f"{e}; the desktop shows {w.windows()}") from None
    check((shown.x, shown.y) == STATISTICS_FRAME_AT,
          f"the statistics window is {shown}, not at {STATISTICS_FRAME_AT}; the main window "
          f"is {s.main_window()}")
    g.check_running("after the statistics window opened")
    # Closed by the menu again, from the main window. A press on the title bar there starts a
    # move; one on the menu bar between Game and Help does nothing but give the window the keys.
    w.click(main.x + XWM_BORDER + 200, main.y + XWM_TITLE + 8)
    wait_for("the main window to take the keys", lambda: s.main_window().focused)
    w.menu("KEY_LEFTALT+KEY_O", "KEY_S")
    wait_for("the Statistic window to close", lambda: w.window("Statistic") is None)
    check(s.main_window() is not None and (s.main_window().x, s.main_window().y) == MAIN_FRAME_AT,
          f"the main window moved to {s.main_window()}")
    w.menu("KEY_LEFTALT+KEY_F", "KEY_E")
    g.expect_exit(lambda: f"the desktop shows {w.windows()}")


@scenario
def wayland_accessible_tree(s):
    """Where the windows draw their own title bars, a screen reader finds every object of each
    window named or hidden from it, the title bar and its buttons among them: the tree read
    through AT-SPI on a private accessibility bus, each window as it opens by keys."""
    from screen_reader import AccessibilityBus, Reader, check_named, window

    def read_as(tree, title):
        return next((window(tree, role, title) for role in ("frame", "dialog", "window")
                     if window(tree, role, title)), None)

    def check_window(reader, title):
        node = reader.wait_for(f"the {title} window in the tree", lambda t: read_as(t, title))
        first = node["children"][0] if node["children"] else {}
        check(first.get("name") == title,
              f"the {title} window's first object is {first.get('role')} {first.get('name')!r}, "
              "not its title bar")
        check_named(node, f"the {title} window")

    w = s.weston

    def has_the_keys(title):
        shown = w.window(title)
        return shown is not None and shown.focused

    with AccessibilityBus(w, s.workdir) as bus:
        reader = Reader(w, bus)
        g = s.start(extra_env={**bus.env, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        wait_for("the main window to have the keys", lambda: has_the_keys(TITLE))
        check_window(reader, TITLE)
        for title, open_keys, close_keys in (
                ("About", lambda: w.menu("KEY_LEFTALT+KEY_F", "KEY_A"),
                 lambda: w.keys("KEY_ENTER")),
                ("Help", lambda: w.keys("KEY_LEFTALT+KEY_H"), lambda: w.keys("KEY_ENTER")),
                ("Ten top", lambda: w.menu("KEY_LEFTALT+KEY_F", "KEY_T"),
                 lambda: w.keys("KEY_ENTER"))):
            open_keys()
            wait_for(f"the {title} window to have the keys", lambda: has_the_keys(title))
            check_window(reader, title)
            close_keys()
            wait_for(f"the {title} window to close", lambda: w.window(title) is None)
            wait_for("the main window to have the keys again", lambda: has_the_keys(TITLE))
        w.menu("KEY_LEFTALT+KEY_O", "KEY_S")
        wait_for("the Statistic window", lambda: w.window("Statistic"))
        check_window(reader, "Statistic")
        g.check_running("after the windows were read")


def main():
    args = scenario_arguments(SCENARIOS, (("--seat-module", {"required": True}),))
    exit_without({"weston": "weston"})
    workdir = tempfile.mkdtemp(prefix=f"velmora-wayland-{args.scenario}-")

    def scenario():
        with Weston(os.path.abspath(args.seat_module), workdir,
                    xwayland=args.scenario == "xwayland") as weston:
            try:
                Session(args, weston, workdir).run(SCENARIOS[args.scenario])
            except (Failure, HarnessError, OSError) as e:
                # Never run again: Weston's own shell client has died under load before, and
                # whether the program brought that about is not known; it is said, and fails.
                if shell_client_died(workdir):
                    raise type(e)(f"{e} (weston-desktop-shell died meanwhile; see weston.log)")
                raise
    run_scenario(args.scenario, workdir, scenario, tail=4000,
                 logs=("program.stderr", "weston.log"))


def shell_client_died(folder):
    try:
        with open(os.path.join(folder, "weston.log"), errors="replace") as f:
            log = f.read()
    except FileNotFoundError:
        return False
    return ("weston-desktop-shell died" in log
            or "weston-desktop-shell apparently cannot run at all" in log)


if __name__ == "__main__":
    main()
