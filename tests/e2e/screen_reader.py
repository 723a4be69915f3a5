#!/usr/bin/env python3
# The screen-reader scenario: the program in its own X server with at-spi2-core's
# accessibility bus in a private D-Bus session, read through python3-pyatspi, and heard
# through Orca, whose debug log holds every line it would speak.
#
#   screen_reader.py --program BIN --replay BIN
# Run it with the Python that has python3-pyatspi (Debian's own): the tree is read by
# atspi_tree.py in a child of the same interpreter.
import importlib.util
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (TITLE, Context, Failure, Keyboard, check, focused_window,  # noqa: E402
                 read_script, run_scenario, scenario_arguments, turns_until_the_game_ends)
from xharness import HarnessError, WindowManager, XServer, spawn, stop_process  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
# Where Debian and other distributions keep the bus launcher.
BUS_LAUNCHER_PLACES = ["/usr/libexec/at-spi-bus-launcher",
                       "/usr/lib/at-spi2-core/at-spi-bus-launcher",
                       "/usr/lib/at-spi2/at-spi-bus-launcher"]
# Generous: under load Orca may take seconds to turn an event into speech.
HEARD_TIMEOUT = 60.0

# What a player hears after each press of the kept loop script (seed 123): the moves that
# close the first loop, the last press closing it.
LOOP_WORDS = [
    "Tile selected.", "Tile moved. New tile dealt at column 1, row 3.",
    "Tile selected.", "Tile moved. New tile dealt at column 5, row 3.",
    "Tile selected.", "Tile moved. New tile dealt at column 7, row 5.",
    "Tile selected.", "Tile moved. New tile dealt at column 8, row 1.",
    "Tile selected.", "Tile moved. New tile dealt at column 10, row 2.",
    "Tile selected.", "Tile moved. New tile dealt at column 1, row 5.",
    "Tile selected.", "Tile moved. New tile dealt at column 2, row 5.",
    "Tile selected.", "Tile moved. New tile dealt at column 6, row 5.",
    "Tile selected.", "Tile moved. Loop removed, 4 points. Score 4.",
]
TURN = "R 268 113"
TURN_WORDS = ("Tile turned, line from the right edge near the bottom to the top edge near the "
              "right. New tile dealt at column 4, row 4.")
BOARD_DESCRIPTION = "Ten columns by nine rows of cells."
PICTOGRAMS = ["a step down", "a short corner from the bottom to the right",
              "a straight line across", "a small square",
              "a long corner from the bottom to the right", "a step up",
              "a corner from the left to the top", "a corner from the left to the bottom"]


def require(name, places=None):
    for p in places or []:
        if os.access(p, os.X_OK):
            return p
    found = shutil.which(name)
    if not found:
        raise HarnessError(f"{name} not found: scripts/install-deps.sh installs it")
    return found


class AccessibilityBus:
    """A private D-Bus session with at-spi2-core's accessibility bus on it."""

    def __init__(self, xs, workdir):
        self.xs, self.workdir = xs, workdir
        self.daemon = self.launcher = None

    def __enter__(self):
        read_fd, write_fd = os.pipe()
        self.daemon = spawn([require("dbus-daemon"), "--session", "--nofork",
                             f"--print-address={write_fd}"],
                            pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        with os.fdopen(read_fd) as f:
            address = f.readline().strip()
        if not address:
            stop_process(self.daemon)
            raise HarnessError("dbus-daemon gave no address")
        self.env = {"DBUS_SESSION_BUS_ADDRESS": address, "NO_AT_BRIDGE": "0"}
        self.launcher = spawn([require("at-spi-bus-launcher", BUS_LAUNCHER_PLACES),
                               "--launch-immediately"],
                              env={**os.environ, **self.xs.env(), **self.env},
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            self._wait_ready()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _wait_ready(self):
        """Until the launcher answers on the session bus with the accessibility bus's address;
        the registry on that bus starts when it is first called."""
        env = {**os.environ, **self.xs.env(), **self.env}
        ask = [require("dbus-send"), "--session", "--dest=org.a11y.Bus", "--print-reply",
               "/org/a11y/bus", "org.a11y.Bus.GetAddress"]
        deadline = time.monotonic() + 30
        while subprocess.run(ask, env=env, capture_output=True, timeout=30).returncode != 0:
            check(self.launcher.poll() is None, "at-spi-bus-launcher ended")
            if time.monotonic() > deadline:
                raise HarnessError("the accessibility bus never came up")
            time.sleep(0.1)

    def __exit__(self, *exc):
        # The accessibility bus and the services it started end with the launcher and the
        # session bus they hang on.
        stop_process(self.launcher)
        stop_process(self.daemon)


class Orca:
    """Orca with its own settings, speech and braille off, logging every line it would say."""

    def __init__(self, xs, bus, workdir):
        home = os.path.join(workdir, "orca-home")
        prefs = os.path.join(home, "prefs")
        os.makedirs(prefs)
        # Its debug log is written line by line, so that it can be followed while it runs.
        # Speech stays on, with no speech server to send it to: every line Orca would speak
        # is then logged and goes nowhere. (With speech off, Orca 48 drops its messages,
        # notifications among them, before they reach the log; Orca 43 logged them.)
        with open(os.path.join(prefs, "orca-customizations.py"), "w") as f:
            f.write("import orca.debug\n"
                    "import orca.settings\n"
                    "if orca.debug.debugFile:\n"
                    "    orca.debug.debugFile.reconfigure(line_buffering=True)\n"
                    "orca.settings.speechServerFactory = None\n"
                    "orca.settings.speechFactoryModules = []\n")
        self.log = os.path.join(workdir, "orca.log")
        env = {**os.environ, **xs.env(), **bus.env, "HOME": home,
               "XDG_CONFIG_HOME": os.path.join(home, "config"),
               "XDG_DATA_HOME": os.path.join(home, "data"),
               "XDG_CACHE_HOME": os.path.join(home, "cache"),
               "XDG_RUNTIME_DIR": home, "LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"}
        self.output = open(os.path.join(workdir, "orca.out"), "wb")
        # Orca refuses to start while any other process of this user is named orca, as the
        # screen reader of a person running the tests would be; this one has a display and
        # buses of its own, so it is run with that check left out. Its own code, unchanged
        # otherwise, under Debian's python3 (the one running this).
        launcher = ("import sys\n"
                    "from runpy import run_path\n"
                    "main = run_path(sys.argv[1], run_name='orca_launcher')['main']\n"
                    "main.__globals__['otherOrcas'] = lambda: []\n"
                    "sys.argv = ['orca'] + sys.argv[2:]\n"
                    "sys.exit(main())\n")
        self.proc = spawn([sys.executable, "-c", launcher, require("orca"), "--user-prefs",
                           prefs, "--enable", "speech", "--disable", "braille",
                           f"--debug-file={self.log}"],
                          env=env, stdout=self.output, stderr=self.output)
        # Ready once its listeners are registered: Orca 43 then logs that the registry is
        # initialized, Orca 48 that its event loop starts.
        self.wait_log("Orca to start", lambda text: any(
            m in text for m in ("ATSPI registry initialized", "Starting Atspi main event loop")))

    def stop(self):
        stop_process(self.proc)
        self.output.close()

    def _text(self):
        try:
            with open(self.log, errors="replace") as f:
                return f.read()
        except FileNotFoundError:
            return ""

    def wait_log(self, what, predicate, timeout=HEARD_TIMEOUT):
        deadline = time.monotonic() + timeout
        while True:
            check(self.proc.poll() is None, f"Orca ended with {self.proc.returncode}; see "
                  f"{self.log} and orca.out beside it")
            text = self._text()
            if predicate(text):
                return text
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting for {what}; Orca's log is {self.log}")
            time.sleep(0.05)

    def count(self, text):
        return self._text().count(text)

    # Orca 48 keeps the words it made of each object (a description among them) and says them
    # again, unasked, for up to 2 s; every 2 s it forgets them all and logs this line.
    FORGETS = "GENERATOR: Clearing cache."

    def keeps_words(self):
        module = importlib.util.find_spec("orca.generator")
        with open(module.origin, errors="replace") as f:
            return self.FORGETS in f.read()

    def wait_forgotten(self):
        """Until Orca has forgotten the words it made so far, where it keeps them."""
        if self.keeps_words():
            seen = self.count(self.FORGETS)
            self.wait_log("Orca to forget the words it made",
                          lambda _: self.count(self.FORGETS) > seen)

    def spoken(self):
        # Orca writes the speech's settings after the words: "'words'{'established': ...}"
        # (Orca 48 with a blank between).
        return re.findall(r"(?m)SPEECH OUTPUT: '(.*?)'(?=\s*\{|$)", self._text())

    def wait_heard(self, words, after, timeout=HEARD_TIMEOUT):
        """Waits until Orca says a line holding `words`, later than its first `after` lines;
        returns how many lines it has said up to and including that one."""
        found = []

        def heard(_):
            lines = self.spoken()
            for i in range(after, len(lines)):
                if words in lines[i]:
                    found.append(i + 1)
                    return True
            return False

        self.wait_log(f"Orca to say {words!r}", heard, timeout)
        return found[0]


class Reader:
    """Reads the program's accessible tree through pyatspi."""

    def __init__(self, xs, bus):
        self.env = {**os.environ, **xs.env(), **bus.env}

    def tree(self):
        r = subprocess.run([sys.executable, os.path.join(HERE, "atspi_tree.py"), "velmora"],
                           env=self.env, capture_output=True, text=True, timeout=60)
        if r.returncode == 3:
            return None
        if r.returncode != 0:
            raise HarnessError(f"reading the accessible tree failed: {r.stderr.strip()}")
        return json.loads(r.stdout)

    def wait_for(self, what, find, timeout=30.0):
        deadline = time.monotonic() + timeout
        while True:
            tree = self.tree()
            found = find(tree) if tree is not None else None
            if found is not None:
                return found
            if time.monotonic() > deadline:
                raise Failure(f"timed out reading {what}; last tree: {json.dumps(tree)[:2000]}")
            time.sleep(0.2)


# at-spi2-core names some roles anew from one release to another: a push button is
# "push button" in 2.46 (Debian 12) and "button" in 2.56 (Debian 13). The role is the same.
ROLE_NAMES = {"push button": ("push button", "button")}


def children(node, role=None, name=None):
    roles = ROLE_NAMES.get(role, (role,))
    return [c for c in node.get("children", []) if isinstance(c, dict)
            and (role is None or c["role"] in roles) and (name is None or c["name"] == name)]


def window(tree, role, name):
    found = children(tree, role, name)
    return found[0] if found else None


# Roles Orca takes for layout alone, and never reads, named or not: a line between menu items
# (Orca 43's isLayoutOnly; Orca 48 leaves them out of a menu's items too).
LAYOUT_ROLES = {"separator"}


def unnamed(node, path=()):
    """The objects under `node` that a screen reader finds without a name: shown (SHOWING and
    VISIBLE) and of a role it reads. Each as its path from `node`."""
    here = path + (f"{node['role']} {node['name']!r}",)
    found = []
    if (not node["name"] and node["showing"] and node["visible"]
            and node["role"] not in LAYOUT_ROLES):
        found.append(" / ".join(here))
    for child in node.get("children", []):
        if isinstance(child, dict):
            found += unnamed(child, here)
        elif not child:  # a table's cell, read through the table
            found.append(" / ".join(here + ("a cell",)))
    return found


def check_named(node, what):
    missing = unnamed(node)
    check(not missing, f"{what}: objects a screen reader finds without a name: {missing}")


def cell_words(state, column, row):
    held = "tile" if state["board"][column][row]["state"] else "empty"
    return f"Column {column + 1}, row {row + 1}: {held}"


def check_board(frame, state):
    tables = children(frame, "table", "Board")
    roles = [c["role"] for c in children(frame)]
    check(len(tables) == 1, f"no table named Board in the window: {roles}")
    table = tables[0]["table"]
    check((table["rows"], table["columns"]) == (9, 10),
          f"the board is a table of {table['rows']} rows and {table['columns']} columns")
    for r in range(9):
        for c in range(10):
            name = table["cells"][r][c]
            check(name.startswith(cell_words(state, c, r)),
                  f"row {r + 1}, column {c + 1} reads {name!r}, not {cell_words(state, c, r)!r}")
    # The children run row by row, as the grid is read.
    check(table["cell_rows"] == [i // 10 for i in range(90)], "the cells are not in reading order")
    check(tables[0]["children"][:10] == table["cells"][0], "the first ten children are not row 1")


def status_of(frame):
    bars = children(frame, "status bar")
    check(len(bars) == 1, "no status bar in the window")
    return bars[0].get("text")


def place_words(state, block):
    table = state["HighScoreTable"]
    entries = [table[block + k] for k in range(10)]
    return [f"Place {k + 1}, {e['name'] or 'no name'}, score {e['score']}"
            for k, e in enumerate(entries)]


def alt_letter(g, orca, reader, letter):
    """Alt+letter on the main window. Every key goes through the accessibility bus to Orca
    and back before the program gets it, but the menu's Alt+letter shortcut does not wait for
    that: typed at once, the late Alt's release looks like a lone Alt, which closes the menu
    again, and an Alt that comes after the menu opened closes it. So Alt is held until the
    program has it, as it would be under a person's fingers.
    And a window that becomes active closes an open menu: the main window is made active
    first, and the keys typed once the program has seen that. Returns the viewable top-level
    windows before the keys."""
    if g.xs.xdotool("getwindowfocus").strip() != str(g.window[0]):
        g.focus()
    reader.wait_for("the main window to be active",
                    lambda t: (window(t, "frame", TITLE) or {}).get("active") or None)
    done = "^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT: 'Alt_L'"
    seen = orca.count(done)
    before = {w[0] for w in g.xs.xlib.top_windows() if w[2]}
    g.xs.xdotool("keydown", "Alt_L")
    orca.wait_log("Orca to pass Alt on", lambda _: orca.count(done) > seen)
    # The tree is read once more first: by the time the program answers, it has had the Alt
    # back (the reader starts a fresh interpreter, and the program answers its calls and takes
    # its keys in the order they came).
    reader.tree()
    g.xs.xdotool("key", letter)
    g.xs.xdotool("keyup", "Alt_L")
    return before


def opened_popup(g, orca, reader, letter):
    """Alt+letter, and the popup it opens."""
    before = alt_letter(g, orca, reader, letter)
    return g.xs.wait_for(f"the Alt+{letter} popup", lambda: next(
        (w for w in g.xs.xlib.top_windows() if w[2] and w[0] not in before), None))


def open_menu(g, orca, reader, letter, *item):
    """Alt+letter, then the item's keys (its letter, or arrows and Return)."""
    popup = opened_popup(g, orca, reader, letter)
    g.xs.xdotool("key", "--delay", "100", *item)
    g.xs.wait_for(f"the Alt+{letter} popup to close", lambda: not g._viewable(popup[0]))


class ReaderKeyboard(Keyboard):
    """The board's keys a player uses with Orca: the keypad's Enter is Orca's own "where am
    I" there, and never reaches the program."""

    LEFT_KEYS = ("space", "Return")


def screen_reader(ctx, orca, reader, bus):
    script = read_script("loop.txt")
    check(len(script) == len(LOOP_WORDS), "the loop script and its words differ in length")
    scores = os.path.join(ctx.workdir, "reader.dat")
    _, first = ctx.replay.run([])
    g = ctx.start(args=["--scores", scores],
                  env={**bus.env, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    tree = reader.wait_for("the main window", lambda t: window(t, "frame", TITLE))
    g.focus()
    # The window takes the focus as it opens. Qt joins the accessibility bus alongside, and
    # under load the focus can come first, unseen by Orca; then the window is left and taken
    # again, as a player would, and Orca hears the board with its description then.
    try:
        heard = orca.wait_heard(BOARD_DESCRIPTION, 0, timeout=15.0)
    except Failure:
        ctx.xs.xdotool("windowfocus", "--sync", ctx.xs.xlib.root)
        g.focus()
        heard = orca.wait_heard(BOARD_DESCRIPTION, 0)
    check_board(tree, first)
    check(status_of(tree) == "You score : 0                Beginner",
          f"the status line reads {status_of(tree)!r}")
    notes = children(tree, "notification")
    check(len(notes) == 1 and not notes[0]["showing"], "no hidden notification in the window")
    check_named(tree, "the main window at start")
    # Each popup, open: the popup and its items named, the other popups hidden. The board is
    # read again as each closes, its description said once before: Orca 48 would still say
    # that from the words it made then.
    orca.wait_forgotten()
    for letter, name in (("f", "File"), ("o", "Options"), ("g", "Game")):
        popup = opened_popup(g, orca, reader, letter)

        def shown_popup(t):
            frame = window(t, "frame", TITLE) or {}
            bars = children(frame, "menu bar")
            items = children(bars[0], "menu item", name) if bars else []
            shown = any(p["showing"] for i in items for p in children(i, "popup menu", name))
            return frame if shown else None

        check_named(reader.wait_for(f"the {name} popup shown in the tree", shown_popup),
                    f"the main window with its {name} popup open")
        # Esc closes the popup and leaves its item lit; a second one gives the board the keys.
        g.xs.xdotool("key", "Escape")
        g.xs.wait_for(f"the {name} popup to close", lambda: not g._viewable(popup[0]))
        g.xs.xdotool("key", "Escape")

    # Every press of the loop game by keys, each heard as it happens.
    keys = ReaderKeyboard(g)
    for line, words in zip(script, LOOP_WORDS):
        keys.play([line])
        heard = orca.wait_heard(words, heard)
    keys.play([TURN])
    heard = orca.wait_heard(TURN_WORDS, heard)
    _, state = ctx.replay.run(script + [TURN])
    tree = reader.wait_for("the main window after the loop", lambda t: window(t, "frame", TITLE))
    check(status_of(tree) == "You score : 4                Beginner",
          f"after the loop the status line reads {status_of(tree)!r}")
    check_board(tree, state)

    # The statistics window's counts, in the order the window shows them.
    open_menu(g, orca, reader, "o", "s")
    stats = reader.wait_for("the statistics window",
                            lambda t: (window(t, "frame", "Statistic")
                                       or window(t, "window", "Statistic")))
    check_named(stats, "the statistics window")
    labels = [c["name"] for c in children(stats, "label")]
    wanted = [f"Kind {k}, {PICTOGRAMS[k - 1]}: {n} tile" + ("" if n == 1 else "s")
              for k, n in zip(range(1, 9), state["KindCounts"][1:])]
    check(labels == wanted, f"the statistics window reads {labels}, not {wanted}")

    # About chosen with the arrows and Enter, and closed with Enter: the Enter that opened it
    # does nothing there, a new one ends it.
    open_menu(g, orca, reader, "f", "Down", "Return")
    check_named(reader.wait_for("About", lambda t: window(t, "dialog", "About")), "About")
    heard = orca.wait_heard("About dialog", heard)
    about = ctx.xs.wait_for("About on screen", lambda: (g.windows("About") or [None])[0])
    ctx.xs.wait_for("About to take the keys", lambda: focused_window(ctx) == str(about[0]))
    ctx.xs.xdotool("key", "Return")
    reader.wait_for("About to close", lambda t: None if window(t, "dialog", "About") else True)
    # Help, the bar's own command, by its letter.
    alt_letter(g, orca, reader, "h")
    check_named(reader.wait_for("Help", lambda t: window(t, "dialog", "Help")), "Help")
    helped = ctx.xs.wait_for("Help on screen", lambda: (g.windows("Help") or [None])[0])
    ctx.xs.wait_for("Help to take the keys", lambda: focused_window(ctx) == str(helped[0]))
    ctx.xs.xdotool("key", "Return")
    reader.wait_for("Help to close", lambda t: None if window(t, "dialog", "Help") else True)

    # The same tile turned until the board is full: the game ends by keys, its score of 4 goes
    # to the top ten under a name typed and confirmed with Enter, and Ten top closes with Enter.
    # One turn at a time, each heard before the next: typed faster than Orca speaks, its queue
    # floods and it drops the words of a whole run of events, the game's end among them.
    # Orca 43 says the notification's role and words in one line, Orca 48 in two.
    def turns_told():
        return len([line for line in orca.spoken() if "Tile turned" in line])

    turns = turns_until_the_game_ends(ctx, script, TURN)
    for _ in range(turns - 2):
        said = turns_told()
        keys.play([TURN])
        orca.wait_log("Orca to tell the turn", lambda _: turns_told() > said)
    keys.play([TURN])
    dialog = reader.wait_for("the name-entry dialog", lambda t: window(t, "dialog", TITLE))
    check_named(dialog, "the name dialog")
    fields = [c for c in children(dialog) if c["role"] in ("text", "entry")]
    check(len(fields) == 1, f"the name dialog holds {len(fields)} text fields")
    field = fields[0]
    check(field["name"] == "Your name", f"the name field is named {field['name']!r}")
    check(field.get("text") == "Anonimus", f"the name field holds {field.get('text')!r}")
    labelled = [t for r in field.get("relations", []) if "labelled" in r["type"].lower()
                for t in r["targets"]]
    check(labelled == ["Enter Your name :"], f"the name field is labelled by {labelled}")
    # The game's end is told with the dialog, before its greeting, and not on its own: Orca
    # takes a new window's event before a notification sent just ahead of it.
    before_dialog = heard
    greeted = orca.wait_heard(
        "VELMORA dialog Board full. Game over with score 4. Congratulations !", heard)
    check(not any("Board full" in line for line in orca.spoken()[heard:greeted - 1]),
          "the game's end was told on its own as well as with the name dialog")
    greeting = orca.spoken()[greeted - 1]
    check(greeting.count("Board full") == 1 and greeting.count("Congratulations") == 1,
          f"the name dialog was read as {greeting!r}")
    # The field with its label: Orca 43 names its role ("text"), Orca 48 its name.
    heard = orca.wait_heard("Enter Your name : ", greeted - 1)
    field_words = orca.spoken()[heard - 1]
    check(field_words in ("Enter Your name : text.", "Enter Your name : Your name."),
          f"the name field was read as {field_words!r}")
    # The field's text is read with the field, whole: Orca 43 joins the text's attribute runs
    # to speak it, and an empty run at the last letter dropped it ("Anonimu selected").
    field_read = orca.wait_heard("Anonim", heard - 1)
    field_text = orca.spoken()[field_read - 1]
    check(re.search(r"\bAnonimus\b", field_text),
          f"the name field's text was read as {field_text!r}")
    named = ctx.xs.wait_for("the name dialog on screen", lambda: next(
        (w for w in g.windows(TITLE) if w[0] != g.window[0]), None))
    ctx.xs.wait_for("the name dialog to take the keys",
                    lambda: focused_window(ctx) == str(named[0]))
    ctx.xs.xdotool("key", "ctrl+a")
    ctx.xs.xdotool("type", "--delay", "100", "Keys")
    reader.wait_for("the typed name", lambda t: True if any(
        c.get("text") == "Keys" for c in children(window(t, "dialog", TITLE) or {})) else None)
    ctx.xs.xdotool("key", "Return")

    top = reader.wait_for("Ten top", lambda t: window(t, "dialog", "Ten top"))
    check_named(top, "Ten top")
    expected_scores = os.path.join(ctx.workdir, "expected.dat")
    _, after = ctx.replay.run(script + ["NAME Keys"] + [TURN] * turns, scores=expected_scores)
    check(after["finishedGames"] == [4], f"the replay finished {after['finishedGames']}")
    wanted = ["Current level : Beginner"] + place_words(after, 0)
    lines = [c["name"] for c in children(top, "label")]
    check(lines == wanted, f"Ten top reads {lines}, not {wanted}")
    check(wanted[1] == "Place 1, Keys, score 4", f"the new entry is not first: {wanted[1]!r}")
    check([c["name"] for c in children(top, "push button")] == ["OK"], "Ten top has no OK button")
    heard = orca.wait_heard("Place 1, Keys, score 4", heard)
    # The field's text was read once, with the field, up to Ten top: its selection, made
    # before the dialog showed, was once read as news before the greeting too, and the text
    # again after it.
    read = [line for line in orca.spoken()[before_dialog:heard] if "Anonim" in line]
    check(len(read) == 1, f"the name field's text was read {len(read)} times: {read}")
    # Orca may read the dialog before it has the keyboard; a player waits to see it there.
    shown = ctx.xs.wait_for("Ten top on screen", lambda: (g.windows("Ten top") or [None])[0])
    ctx.xs.wait_for("Ten top to take the keys",
                    lambda: focused_window(ctx) == str(shown[0]))
    ctx.xs.xdotool("key", "Return")
    ctx.xs.wait_for("Ten top to close", lambda: not g.windows("Ten top"))
    # The rest of the last press, its end told already: the turn, then the new game.
    heard = orca.wait_heard(". New game.", heard)
    rest = orca.spoken()[heard - 1]
    # Orca 43 says the notification's role with its words, Orca 48 on a line of its own.
    check(rest.startswith(("notification Tile turned", "Tile turned")) and "Board full" not in rest,
          f"after the dialogs Orca said {rest!r}")
    told = orca.spoken()[:heard]
    last_turn = max(i for i in range(greeted - 1) if "Tile turned" in told[i])
    print("Orca at the game's end, from the turn before the last:")
    for line in told[last_turn:]:
        print(f"  {line}")
    with open(scores, "rb") as f, open(expected_scores, "rb") as e:
        check(f.read() == e.read(), "the scores file differs from the replay's with 'Keys'")

    # After the menus and dialogs the board's long description has still been said once.
    said = [line for line in orca.spoken() if BOARD_DESCRIPTION in line]
    check(len(said) == 1, f"the board's description was said {len(said)} times")
    open_menu(g, orca, reader, "f", "e")
    check(g.wait_exit() == 0, "Exit did not end with 0")


def alt_tab(g, orca):
    """Alt+Tab to the window manager: Alt held until Orca has passed it on (see alt_letter),
    then Tab, and Alt let go, which ends the window manager's switch."""
    done = "^^^^^ PROCESS ATSPI_KEY_PRESSED_EVENT: 'Alt_L'"
    seen = orca.count(done)
    g.xs.xdotool("keydown", "Alt_L")
    orca.wait_log("Orca to pass Alt on", lambda _: orca.count(done) > seen)
    g.xs.xdotool("key", "Tab")
    g.xs.xdotool("keyup", "Alt_L")


def statistics_by_alt_tab(ctx, orca, reader, bus):
    # Under openbox the statistics window, opened by keys and left for the main window, is
    # reached again with Alt+Tab, and Orca reads it as its counts.
    _, first = ctx.replay.run([])
    with WindowManager(ctx.xs, ctx.workdir) as wm:
        try:
            g = ctx.start(wm=wm, env={**bus.env, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
            reader.wait_for("the main window", lambda t: window(t, "frame", TITLE))
            open_menu(g, orca, reader, "o", "s")
            stats = ctx.xs.wait_for("the statistics window", lambda: wm.find_client("Statistic"))
            # The window opens behind the keyboard, which stays with the game, as Alt+Tab
            # from the statistics window would leave it.
            if focused_window(ctx) == str(stats[0]):
                alt_tab(g, orca)
            ctx.xs.wait_for("the main window to have the keyboard",
                            lambda: focused_window(ctx) == str(g.window[0]))
            heard = len(orca.spoken())
            alt_tab(g, orca)
            ctx.xs.wait_for("Alt+Tab to give the statistics window the keyboard",
                            lambda: focused_window(ctx) == str(stats[0]))
            counts = ". ".join(f"Kind {k}, {PICTOGRAMS[k - 1]}: {n} tile" + ("" if n == 1 else "s")
                               for k, n in zip(range(1, 9), first["KindCounts"][1:]))
            named = orca.wait_heard("Statistic frame", heard)
            orca.wait_heard(counts, named - 1)
        finally:
            ctx.close()


SCENARIOS = {"screen_reader": screen_reader, "statistics_by_alt_tab": statistics_by_alt_tab}


def main():
    args = scenario_arguments(SCENARIOS, (("--build-dir", {"default": None}),), nargs="?",
                              default="screen_reader")
    workdir = tempfile.mkdtemp(prefix=f"velmora-e2e-{args.scenario}-")

    def scenario():
        try:
            import pyatspi  # noqa: F401
        except ImportError:
            raise HarnessError(f"{sys.executable} has no pyatspi: install python3-pyatspi and "
                               "run this with Debian's python3")
        with XServer() as xs, AccessibilityBus(xs, workdir) as bus:
            orca = Orca(xs, bus, workdir)
            ctx = Context(args, xs, workdir)
            try:
                SCENARIOS[args.scenario](ctx, orca, Reader(xs, bus), bus)
            finally:
                ctx.close()
                orca.stop()
    run_scenario(args.scenario, workdir, scenario)


if __name__ == "__main__":
    main()
