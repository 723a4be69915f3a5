#!/usr/bin/env python3
# End-to-end scenarios: the real program in its own X server, played with xdotool and checked
# against the pictures the replay tool makes for the same clicks.
#
#   e2e.py --program BIN --replay BIN [--build-dir DIR] SCENARIO
#   e2e.py --program BIN --replay BIN --write-screenshot FILE.png
import argparse
import json
import math
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xharness import (XServer, HarnessError, WindowManager, faketime_library,  # noqa: E402
                      read_ppm, spawn, stop_process)

# The clock is frozen at this time, so every game of a run is dealt from the same seed.
FROZEN_TIME = "2026-01-01 10:00:00.123"
FROZEN_MS = 123
PICTURE = 320
# The white band the status line is written into; everything else is the board and its frame.
STATUS_BAND = (4, 289, 312, 27)
TITLE = "VELMORA"
# The grey of the picture's outer frame, around its black line.
FRAME_GREY = (143, 143, 143)
CURSOR_BLUE = (0, 80, 255)

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPTS = os.path.join(HERE, "scripts")


class Failure(Exception):
    pass


def run_scenario(name, workdir, body, logs=("program.log",), tail=None):
    """Runs `body()`, one scenario with its harness, and tells how it went: PASS and the
    work folder removed; or FAIL with the reason and each of `logs` in the work folder (its
    last `tail` characters, or all of it), the folder kept and exit status 1."""
    ok = False
    try:
        body()
        ok = True
    except (Failure, HarnessError) as e:
        print(f"FAIL {name}: {e}")
        for log in logs:
            path = os.path.join(workdir, log)
            if os.path.exists(path):
                text = open(path, errors="replace").read()
                print(f"{log}:\n" + (text if tail is None else text[-tail:]))
    except Exception:
        traceback.print_exc()
    if ok:
        shutil.rmtree(workdir, ignore_errors=True)
        print(f"PASS {name}")
    else:
        print(f"(kept {workdir})")
        sys.exit(1)


def scenario_table():
    """A script's scenarios by name, and the decorator that puts a function in as one."""
    table = {}

    def scenario(fn):
        table[fn.__name__] = fn
        return fn
    return table, scenario


def scenario_arguments(scenarios=None, options=(), **scenario_options):
    """The command line of a scenario script: --program and --replay (made absolute: the
    program runs in its work folder), the script's own `options` as (name, keywords) pairs,
    and the scenario's name among `scenarios` where the script has several. From then on a
    TERM (ctest's timeout, a user's kill) unwinds like a failure, so every child is ended."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True, type=os.path.abspath)
    parser.add_argument("--replay", required=True, type=os.path.abspath)
    for name, keywords in options:
        parser.add_argument(name, **keywords)
    if scenarios is not None:
        parser.add_argument("scenario", choices=sorted(scenarios), **scenario_options)
    args = parser.parse_args()
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: terminated"))
    return args


def exit_without(tools):
    """Ends the run, naming the Debian packages, when a tool of `tools` (each tool's name with
    its package's) is not installed."""
    missing = [f"{tool} (Debian package {package})" for tool, package in tools.items()
               if shutil.which(tool) is None]
    if missing:
        sys.exit(f"FAIL: missing {', '.join(missing)} (scripts/install-deps.sh installs them)")


def check(condition, message):
    if not condition:
        raise Failure(message)


def cell_centre(column, row):
    return 31 * column + 20, 31 * row + 20


def turns_until_the_game_ends(ctx, script, turn):
    """How many times `turn` after `script` it takes to fill the board, by the replay tool."""
    for turns in range(1, 90):
        _, state = ctx.replay.run(script + [turn] * turns)
        if state["finishedGames"]:
            return turns
    raise Failure("turning one tile never filled the board")


def read_script(name):
    with open(os.path.join(SCRIPTS, name)) as f:
        return [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]


class Replay:
    """The replay tool run on a script: the picture, the state and the scores file it gives."""

    def __init__(self, tool, workdir):
        self.tool, self.workdir, self.count = tool, workdir, 0

    def run(self, lines, scores=None, clock=FROZEN_MS):
        self.count += 1
        base = os.path.join(self.workdir, f"replay{self.count}")
        with open(base + ".txt", "w") as f:
            f.write("\n".join(lines) + "\n")
        argv = [self.tool, "--clock", str(clock), "--picture", base + ".ppm",
                "--state", base + ".json"]
        if scores:
            argv += ["--scores", scores]
        r = subprocess.run(argv + [base + ".txt"], capture_output=True, text=True, timeout=60)
        if r.returncode != 0:
            raise HarnessError(f"velmora-replay failed ({r.returncode}): {r.stderr.strip()}")
        with open(base + ".json") as f:
            state = json.load(f)
        return read_ppm(base + ".ppm"), state


class Game:
    """One run of the program in the X server: started, located, clicked, ended."""

    def __init__(self, xs, program, workdir, scale=None, args=(), cwd=None, wm=None, env=None):
        self.xs, self.workdir = xs, workdir
        # Under a window manager the program's windows are its clients, inside frames.
        self.wm = wm
        self.cwd = cwd or workdir
        env = {**os.environ, **xs.env(),
               "HOME": workdir, "XDG_DATA_HOME": os.path.join(workdir, "data"),
               "XDG_CONFIG_HOME": os.path.join(workdir, "config"),
               "XDG_RUNTIME_DIR": workdir, "LD_PRELOAD": faketime_library(),
               "FAKETIME": FROZEN_TIME, "FAKETIME_DONT_FAKE_MONOTONIC": "1",
               "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8", **(env or {})}
        for k in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR",
                  "QT_ENABLE_HIGHDPI_SCALING"):
            env.pop(k, None)
        if scale:
            env["QT_SCALE_FACTOR"] = str(scale)
        self.scale = scale or 1
        # Screen pixel d (from the picture's origin) shows picture pixel
        # floor((d + offset) / scale); the offsets are found from the start-up picture at a
        # fractional factor, where the window's position in native pixels is rounded.
        self.offset = (0.0, 0.0)
        self.log = open(os.path.join(workdir, "program.log"), "ab")
        # The windows of an earlier run that the server has not taken down yet are not ours.
        self.earlier = {w[0] for w in xs.xlib.top_windows()}
        self.proc = spawn([program, *args], env=env, cwd=self.cwd,
                          stdout=self.log, stderr=self.log)
        try:
            self.window = xs.wait_for("the main window", lambda: self._main_window())
            self.origin = xs.wait_for("the picture on screen", self._find_picture)
        except BaseException:
            self.stop()
            raise

    def _main_window(self):
        check(self.proc.poll() is None, f"the program ended early with {self.proc.returncode}")
        return next(reversed(self.windows(TITLE)), None)

    def windows(self, name):
        """This run's viewable windows of that title, bottom to top: the top-level ones, or
        under a window manager its clients. Those of an earlier run are not ours."""
        shown = self.wm.clients() if self.wm else self.xs.xlib.top_windows()
        return [w for w in shown if w[1] == name and w[2] and w[0] not in self.earlier]

    def _find_picture(self):
        """The screen pixel of picture (0, 0): the first row of the frame's black line (row 3)
        below the menu bar, less three picture pixels. The line must have the frame's grey
        above it and to its left: a window not painted yet reads black all over."""
        _, _, _, x, y, w, h = self.window
        if not self.xs.xlib.drawn_since_map(self.window[0]):
            return None  # what it shows is still what stood there before
        shot = self.xs.screenshot((x, y, w, h))
        s = self.scale
        for row in range(1, h):
            if shot.at(w // 2, row) == (0, 0, 0):
                col = next((c for c in range(w) if shot.at(c, row) == (0, 0, 0)), None)
                if (col is None or col == 0 or shot.at(col - 1, row) != FRAME_GREY
                        or shot.at(col, row - 1) != FRAME_GREY):
                    return None
                return x + col - round(3 * s), y + row - round(3 * s)
        return None

    def stop(self):
        stop_process(self.proc)
        self.log.close()

    def wait_exit(self, timeout=10):
        try:
            return self.proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end")

    # --- the mapping between screen and picture -----------------------------------------

    def _source(self, d, axis):
        return math.floor((d + self.offset[axis]) / self.scale)

    def source_pixel(self, dx, dy):
        """The picture pixel that screen pixel (dx, dy) of the picture region shows."""
        return self._source(dx, 0), self._source(dy, 1)

    def _scaled_rows(self, expected):
        """The expected picture as the screen shows it: every screen pixel takes the picture
        pixel it maps to; None for screen rows and columns that fall in the status band."""
        size = round(PICTURE * self.scale)
        cols = [self._source(d, 0) for d in range(size)]
        bx, by, bw, bh = STATUS_BAND
        rows = []
        for d in range(size):
            y = self._source(d, 1)
            if not 0 <= y < PICTURE:
                rows.append(None)
                continue
            src = expected.data[3 * PICTURE * y:3 * PICTURE * (y + 1)]
            row = b"".join(src[3 * x:3 * x + 3] if 0 <= x < PICTURE else b"\0\0\0"
                           for x in cols)
            band = [i for i, x in enumerate(cols) if bx <= x < bx + bw] if by <= y < by + bh else []
            rows.append((row, cols, band))
        return rows

    def _mismatches(self, shot, rows):
        bad = []
        for d, r in enumerate(rows):
            if r is None:
                continue
            row, cols, band = r
            got = shot.data[3 * shot.width * d:3 * shot.width * (d + 1)]
            if got == row:
                continue
            skip = set(band)
            for i in range(len(cols)):
                if i not in skip and got[3 * i:3 * i + 3] != row[3 * i:3 * i + 3]:
                    bad.append((cols[i], self._source(d, 1)))
        return bad

    def fit_mapping(self, expected):
        """At a fractional factor: the sub-pixel offsets under which the screen shows exactly
        the 1x picture, each screen pixel taking one picture pixel (nearest neighbour)."""
        shot = self.picture()
        size = round(PICTURE * self.scale)
        # Offsets that give the same mapping of screen to picture pixels count once.
        steps = {}
        for i in range(-20, 21):
            off = i / 20 * self.scale
            steps.setdefault(tuple(math.floor((d + off) / self.scale) for d in range(size)), off)
        score = None
        for _ in range(2):  # each axis with the other's best so far, twice over
            for axis in (0, 1):
                best = None
                for off in steps.values():
                    self.offset = (off, self.offset[1]) if axis == 0 else (self.offset[0], off)
                    n = len(self._mismatches(shot, self._scaled_rows(expected)))
                    if best is None or n < best[0]:
                        best = (n, off)
                score = best[0]
                self.offset = ((best[1], self.offset[1]) if axis == 0
                               else (self.offset[0], best[1]))
        if score:
            self._fail_board(shot, expected, f"no nearest-neighbour mapping shows the 1x picture "
                             f"at {self.scale} ({score} pixels differ at best)", [])

    # --- input --------------------------------------------------------------------------

    def screen_point(self, x, y):
        """Where to press for picture pixel (x, y): the screen pixel that shows it nearest
        its cell's border, the first one for a pixel in the first half of its cell and the
        last one otherwise, so that a press rounded the wrong way leaves the cell."""
        s = self.scale

        def edge(p, axis):
            if (p - 5) % 31 < 15:
                return math.ceil(p * s - self.offset[axis])
            return math.ceil((p + 1) * s - self.offset[axis]) - 1

        sx = edge(x, 0)
        sy = edge(y, 1)
        check(self._source(sx, 0) == x and self._source(sy, 1) == y,
              f"no screen pixel found for picture pixel {(x, y)}")
        return self.origin[0] + sx, self.origin[1] + sy

    def press(self, button, x, y):
        sx, sy = self.screen_point(x, y)
        self.xs.xdotool("mousemove", sx, sy, "click", 1 if button == "L" else 3)

    def play(self, lines):
        for line in lines:
            kind, *rest = line.split()
            check(kind in ("L", "R"), f"cannot play {line!r} with the mouse")
            self.press(kind, int(rest[0]), int(rest[1]))

    def focus(self):
        self.xs.xdotool("windowfocus", "--sync", self.window[0])

    def key(self, key):
        self.focus()
        self.xs.xdotool("key", "--clearmodifiers", key)

    def menu(self, menu_key, item_key=None):
        """Opens a menu by its Alt mnemonic, waits for its popup, and chooses an item by its
        mnemonic (or leaves the popup open when none is given); returns the popup window."""
        self.focus()
        before = {w[0] for w in self.xs.xlib.top_windows() if w[2]}
        self.xs.xdotool("key", "--clearmodifiers", menu_key)
        popup = self.xs.wait_for(f"the {menu_key} popup", lambda: next(
            (w for w in self.xs.xlib.top_windows() if w[2] and w[0] not in before), None))
        if item_key is not None:
            self.xs.xdotool("key", item_key)
            self.xs.wait_for(f"the {menu_key} popup to close",
                             lambda: not self._viewable(popup[0]))
        return popup

    def _viewable(self, window):
        return any(w[0] == window and w[2] for w in self.xs.xlib.top_windows())

    def settle(self, region=None):
        """Waits until two screenshots in a row agree: the program has painted what it had."""
        last = None
        for _ in range(200):
            shot = self.xs.screenshot(region)
            if last is not None and shot.data == last.data:
                return shot
            last = shot
            time.sleep(0.03)
        raise Failure("the screen never settled")

    def wait_screen(self, what, predicate, grab, timeout=10.0):
        """Takes `grab()` until `predicate` holds for it; the last grab is returned."""
        deadline = time.monotonic() + timeout
        while True:
            image = grab()
            if predicate(image):
                return image
            if time.monotonic() > deadline:
                raise Failure(f"timed out waiting until {what}")
            time.sleep(0.03)

    # --- what is on screen --------------------------------------------------------------

    def picture_region(self):
        size = round(PICTURE * self.scale)
        return (self.origin[0], self.origin[1], size, size)

    def picture(self):
        return self.settle(self.picture_region())

    def status_region(self):
        x, y, w, h = STATUS_BAND
        s = self.scale
        return (self.origin[0] + round(x * s), self.origin[1] + round(y * s),
                round(w * s), round(h * s))

    def status_band(self):
        return self.settle(self.status_region())

    def wait_status(self, what, predicate):
        return self.wait_screen(what, lambda band: predicate(band.data),
                                lambda: self.xs.screenshot(self.status_region()))

    def expect_board(self, expected, what, timeout=10.0, exclude=None):
        """The board and frame on screen come to equal the replay's picture: every screen
        pixel shows the picture pixel it maps to (at 2, each picture pixel doubled).
        `exclude` is a picture rectangle (x, y, w, h) left out, where the keyboard cursor
        is drawn over the picture."""
        rows = self._scaled_rows(expected)

        def mismatches(shot):
            bad = self._mismatches(shot, rows)
            if exclude:
                ex, ey, ew, eh = exclude
                bad = [(x, y) for x, y in bad if not (ex <= x < ex + ew and ey <= y < ey + eh)]
            return bad

        deadline = time.monotonic() + timeout
        while True:
            shot = self.xs.screenshot(self.picture_region())
            bad = mismatches(shot)
            if not bad:
                # Seen once; stay on it only if nothing is still being painted.
                again = self.settle(self.picture_region())
                bad = mismatches(again)
                if not bad:
                    return
                shot = again
            if time.monotonic() > deadline:
                self._fail_board(shot, expected, what, bad)
            time.sleep(0.03)

    def _fail_board(self, shot, expected, what, bad):
        path = os.path.join(self.workdir, re.sub(r"[^A-Za-z0-9.]+", "_", what))
        shot.write_png(path + "-screen.png")
        expected.write_png(path + "-expected.png")
        where = f", first at picture pixel {bad[0]}" if bad else ""
        raise Failure(f"{what}: {len(bad)} board pixels differ from the replay{where}; "
                      f"see {path}-screen.png and -expected.png")


# --- scenarios ------------------------------------------------------------------------------

SCENARIOS, scenario = scenario_table()


def tile_cells(state):
    return [(c, r) for c in range(10) for r in range(9) if state["board"][c][r]["state"]]


def free_cells(state):
    return [(c, r) for c in range(10) for r in range(9) if not state["board"][c][r]["state"]]


def first_move(state):
    """The two left presses that move the first tile to the first free cell."""
    t, f = tile_cells(state)[0], free_cells(state)[0]
    return ["L %d %d" % cell_centre(*t), "L %d %d" % cell_centre(*f)]


def restart_into_name_entry(ctx, g):
    """Restart after a scored game: the name-entry dialog opens beside the main window and
    is given the keyboard. Returns the dialog."""
    main_id = g.window[0]
    g.menu("alt+f", "r")
    dlg = ctx.xs.wait_for("the name-entry dialog",
                          lambda: next((w for w in g.windows(TITLE) if w[0] != main_id), None))
    ctx.xs.xdotool("windowfocus", "--sync", dlg[0])
    return dlg


@scenario
def startup(ctx):
    expected, state = ctx.replay.run([])
    check(len(tile_cells(state)) == 6, "the replay's first game should hold six tiles")
    g = ctx.start()
    name = ctx.xs.xdotool("getwindowname", g.window[0]).strip()
    check(name == TITLE, f"window title {name!r}")
    _, _, _, x, y, w, h = g.window
    # No window manager runs, so the window stands where it asked to.
    check((x, y) == (10, 10), f"the main window is at {(x, y)}, not (10, 10)")
    check(w == PICTURE, f"the client area is {w} wide")
    check(h > PICTURE + 10, f"no room for a menu bar above the picture: height {h}")
    check(g.origin == (10, y + h - PICTURE), f"the picture is at {g.origin}, not under the menu")
    g.expect_board(expected, "start-up")
    # Docks find the window's desktop entry by its class.
    wm_class = subprocess.run(["xprop", "-id", str(g.window[0]), "WM_CLASS"], env=ctx.xs.env(),
                              capture_output=True, text=True).stdout
    check(wm_class.strip() == 'WM_CLASS(STRING) = "velmora", "velmora"',
          f"the window's class is {wm_class.strip()!r}")
    if ctx.args.build_dir:
        entries = [f for f in os.listdir(os.path.join(ctx.args.build_dir, "packaging"))
                   if f.endswith(".desktop")]
        with open(os.path.join(ctx.args.build_dir, "packaging", entries[0])) as f:
            check("StartupWMClass=velmora\n" in f.read(),
                  f"the desktop entry {entries[0]} does not name the window's class velmora")


@scenario
def select_move_turn(ctx):
    _, state = ctx.replay.run([])
    tiles, free = tile_cells(state), free_cells(state)
    a, b = tiles[0], tiles[1]
    script = [
        "L %d %d" % cell_centre(*a),          # select
        "L %d %d" % cell_centre(*free[0]),    # move there
        "R %d %d" % cell_centre(*b),          # a quarter turn
        "L %d %d" % cell_centre(*b),          # select ...
        "L %d %d" % cell_centre(*b),          # ... and drop again
    ]
    g = ctx.start()
    for n in range(1, len(script) + 1):
        expected, _ = ctx.replay.run(script[:n])
        g.play(script[n - 1:n])
        g.expect_board(expected, f"after click {n}")


@scenario
def loop_scored(ctx):
    script = read_script("loop.txt")
    expected, state = ctx.replay.run(script)
    check(state["Score"] > 0, "the kept loop script scores nothing: regenerate it")
    before, _ = ctx.replay.run(script[:-1])
    check(before.data != expected.data, "the last click of the loop script changes nothing")
    g = ctx.start()
    band0 = g.status_band()
    g.play(script[:-1])
    g.expect_board(before, "before the loop closes")
    # The status line is written in the same press as the picture, so it is on screen by now.
    check(g.status_band().data == band0.data, "the status line changed before anything was scored")
    g.play(script[-1:])
    g.expect_board(expected, "after the loop is removed")
    g.wait_status("the status line shows the new score", lambda band: band != band0.data)


@scenario
def restart_and_levels(ctx):
    first, state = ctx.replay.run([])
    moves = first_move(state)
    g = ctx.start()
    start_band = g.status_band()
    game_menu_beginner = ctx.menu_image(g, "alt+g")

    g.play(moves)
    g.menu("alt+f", "r")  # Restart
    expected, restarted = ctx.replay.run(moves + ["RESTART"])
    g.expect_board(expected, "after Restart")
    # The same millisecond seeds the same kinds on the same cells; the orientations run on
    # from the previous game, so the picture itself need not repeat.
    check(tile_cells(restarted) == tile_cells(state)
          and restarted["KindCounts"] == state["KindCounts"],
          "Restart with the same seed should deal the same kinds on the same cells")

    g.menu("alt+g", "e")  # Expert
    expected, st = ctx.replay.run(moves + ["RESTART", "EXPERT"])
    check(st["Level"] == 6, "the replay is not on Expert")
    g.expect_board(expected, "after Expert")
    g.wait_status("the status line names the new level", lambda band: band != start_band.data)
    game_menu_expert = ctx.menu_image(g, "alt+g")
    check(game_menu_expert.data != game_menu_beginner.data, "the Game menu's marks did not move")
    # On Expert a move deals two tiles.
    g.play(moves)
    expected, st = ctx.replay.run(moves + ["RESTART", "EXPERT"] + moves)
    check(len(tile_cells(st)) == 8, "a move on Expert should leave eight tiles")
    g.expect_board(expected, "a move on Expert")

    g.menu("alt+g", "b")  # back to Beginner
    expected, _ = ctx.replay.run(moves + ["RESTART", "EXPERT"] + moves + ["BEGINNER"])
    g.expect_board(expected, "after Beginner")
    g.wait_status("the status line is back to Beginner", lambda band: band == start_band.data)
    check(ctx.menu_image(g, "alt+g").data == game_menu_beginner.data,
          "the Game menu's marks are not back on Beginner")
    # The level in force chosen again: the mark stays, a new game starts.
    g.menu("alt+g", "b")
    again, _ = ctx.replay.run(moves + ["RESTART", "EXPERT"] + moves + ["BEGINNER", "BEGINNER"])
    check(again.data != expected.data, "the replay started no new game for Beginner again")
    g.expect_board(again, "Beginner chosen again")
    check(ctx.menu_image(g, "alt+g").data == game_menu_beginner.data,
          "choosing Beginner again moved its mark")


@scenario
def colors(ctx):
    g = ctx.start()
    start_band = g.status_band()
    menu_on = ctx.menu_image(g, "alt+o")
    g.menu("alt+o", "c")
    expected, _ = ctx.replay.run(["COLORS"])
    g.expect_board(expected, "Colors off")
    g.wait_status("after Colors the status line shows the score without the level",
                  lambda band: band != start_band.data)
    short_band = g.status_band()
    check(ctx.menu_image(g, "alt+o").data != menu_on.data, "the Colors mark did not go off")
    g.menu("alt+o", "c")
    expected, _ = ctx.replay.run(["COLORS", "COLORS"])
    g.expect_board(expected, "Colors on again")
    check(ctx.menu_image(g, "alt+o").data == menu_on.data, "the Colors mark is not back on")
    # A press off the board changes nothing but writes the whole status line again.
    check(g.status_band().data == short_band.data, "the short status line went before a press")
    g.play(["L 1 1"])
    g.wait_status("a press restores the full status line", lambda band: band == start_band.data)


# The client of the statistics window: what a 150 x 250 window, caption and
# thin border included, held inside. No window manager runs here, so there is no frame and
# the window's corner is the client's.
STATISTICS_CLIENT = (148, 229)


@scenario
def statistics_window(ctx):
    _, state = ctx.replay.run([])
    t = tile_cells(state)[0]
    g = ctx.start()
    menu_unmarked = ctx.menu_image(g, "alt+o")
    g.menu("alt+o", "s")
    win = ctx.xs.wait_for("the statistics window", lambda: (g.windows("Statistic") or [None])[0])
    _, _, _, x, y, w, h = win
    check((x, y) == (335, 10), f"the statistics window is at {(x, y)}, not (335, 10)")
    check((w, h) == STATISTICS_CLIENT, f"statistics window size {(w, h)}, not {STATISTICS_CLIENT}")
    region = (x, y, w, h)
    first = ctx.painted(g, region, window=win[0])
    menu_marked = ctx.menu_image(g, "alt+o")
    check(menu_marked.data != menu_unmarked.data, "Statistic did not set its mark")
    # A turn deals a tile, so one count goes up.
    g.play(["R %d %d" % cell_centre(*t)])
    grab = lambda: ctx.xs.window_shot(win[0])  # noqa: E731
    g.wait_screen("the counts change after a dealing click", lambda i: i.data != first.data, grab)
    g.menu("alt+f", "r")
    g.wait_screen("after Restart the counts are those of the same first deal",
                  lambda i: i.data == first.data, grab)

    # Closed by its close box: the mark stays on, so the next Statistic only clears it.
    ctx.xs.xlib.send_delete_window(win[0])
    ctx.xs.wait_for("the statistics window to close", lambda: not g.windows("Statistic"))
    check(g.proc.poll() is None, "closing the statistics window ended the program")
    check(ctx.menu_image(g, "alt+o").data == menu_marked.data,
          "the Statistic mark went off with the close box")
    g.menu("alt+o", "s")
    # The popup opens only after the command has been handled, so it is a sync point.
    check(ctx.menu_image(g, "alt+o").data == menu_unmarked.data, "Statistic did not clear its mark")
    check(not g.windows("Statistic"),
          "Statistic after a close-box close should only clear the mark")
    g.menu("alt+o", "s")
    ctx.xs.wait_for("the statistics window again", lambda: g.windows("Statistic"))
    # Closed by the menu.
    g.menu("alt+o", "s")
    ctx.xs.wait_for("the statistics window to close by the menu",
                    lambda: not g.windows("Statistic"))
    check(ctx.menu_image(g, "alt+o").data == menu_unmarked.data,
          "closing by the menu did not clear the mark")


def stays_open(ctx, g, dialog, seconds=0.5):
    """A dialog that should ignore a key: that window is still there for a while afterwards."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not any(w[0] == dialog[0] for w in g.windows(dialog[1])):
            return False
        time.sleep(0.03)
    return True


def dialog_stays_for_escape_and_ends_on_enter(ctx, g, title, open_dialog):
    expected, _ = ctx.replay.run([])
    open_dialog()
    dlg = ctx.xs.wait_for(f"the {title} dialog", lambda: (g.windows(title) or [None])[0])
    ctx.xs.xdotool("windowfocus", "--sync", dlg[0])
    ctx.xs.xdotool("key", "Escape")
    check(stays_open(ctx, g, dlg), f"Esc closed the {title} dialog")
    ctx.xs.xdotool("windowfocus", "--sync", dlg[0])
    ctx.xs.xdotool("key", "Return")
    ctx.xs.wait_for(f"the {title} dialog to close on Enter", lambda: not g.windows(title))
    g.expect_board(expected, f"after {title}")


@scenario
def about_and_help(ctx):
    g = ctx.start()
    dialog_stays_for_escape_and_ends_on_enter(ctx, g, "About", lambda: g.menu("alt+f", "a"))
    # Help stands alone on the bar: its mnemonic runs it at once.
    dialog_stays_for_escape_and_ends_on_enter(ctx, g, "Help", lambda: g.key("alt+h"))
    # Help also by mouse, on the bar's right end; a window-manager close ends it like OK.
    _, _, _, x, y, w, h = g.window
    menu_mid = y + (g.origin[1] - y) // 2
    ctx.xs.xdotool("mousemove", x + w - 12, menu_mid, "click", 1)
    dlg = ctx.xs.wait_for("Help opened by mouse", lambda: (g.windows("Help") or [None])[0])
    ctx.xs.xlib.send_delete_window(dlg[0])
    ctx.xs.wait_for("Help to end on a close", lambda: not g.windows("Help"))
    check(g.proc.poll() is None, "closing Help ended the program")


TOP_TEN_SIZE = (150, 272)


@scenario
def name_entry_and_top_ten(ctx):
    script = read_script("loop.txt")
    scores = os.path.join(ctx.workdir, "velmora.dat")
    expected, state = ctx.replay.run(script)
    check(state["Score"] > 1, "the kept loop script does not reach the top ten")
    expected_scores = os.path.join(ctx.workdir, "expected.dat")
    ctx.replay.run(script + ["NAME Tester", "RESTART"], scores=expected_scores)

    g = ctx.start(args=["--scores", scores])
    g.play(script)
    g.expect_board(expected, "the game before Restart")
    dlg = restart_into_name_entry(ctx, g)
    ctx.xs.xdotool("key", "Escape")
    check(stays_open(ctx, g, dlg), "Esc closed the name-entry dialog")
    ctx.xs.xdotool("key", "--clearmodifiers", "ctrl+a")
    ctx.xs.xdotool("type", "--delay", "30", "Tester")
    ctx.xs.xdotool("key", "Return")
    top = ctx.xs.wait_for("the top-ten dialog", lambda: (g.windows("Ten top") or [None])[0])
    # Its template's size in the dialog font, Liberation Sans: the same on every machine.
    check(tuple(top[5:7]) == TOP_TEN_SIZE, f"Ten top is {top[5:7]}, not {TOP_TEN_SIZE}")
    shown = ctx.painted(g, top[3:], window=top[0])
    with open(scores, "rb") as f, open(expected_scores, "rb") as e:
        check(f.read() == e.read(), "velmora.dat differs from the replay's table with 'Tester'")
    ctx.xs.xdotool("windowfocus", "--sync", top[0])
    ctx.xs.xdotool("key", "Return")
    ctx.xs.wait_for("the top-ten dialog to close", lambda: not g.windows("Ten top"))
    g.menu("alt+f", "e")
    check(g.wait_exit() == 0, "Exit did not end with 0")

    # The same table opened by Ten top in a fresh run looks the same: the name is in it.
    g = ctx.start(args=["--scores", expected_scores])
    g.menu("alt+f", "t")
    top2 = ctx.xs.wait_for("Ten top from the menu", lambda: (g.windows("Ten top") or [None])[0])
    again = ctx.painted(g, top2[3:], window=top2[0])
    if again.data != shown.data:
        shown.write_png(os.path.join(ctx.workdir, "top-after-game.png"))
        again.write_png(os.path.join(ctx.workdir, "top-from-menu.png"))
        raise Failure("the top ten after the game differs from the same table's top ten")


@scenario
def exit_by_menu(ctx):
    g = ctx.start()
    g.menu("alt+o", "s")
    ctx.xs.wait_for("the statistics window", lambda: g.windows("Statistic"))
    g.menu("alt+f", "e")
    check(g.wait_exit() == 0, f"Exit ended with {g.proc.returncode}")


@scenario
def exit_by_close_box(ctx):
    g = ctx.start()
    ctx.xs.xlib.send_delete_window(g.window[0])
    check(g.wait_exit() == 0, f"the close box ended with {g.proc.returncode}")


@scenario
def menu_by_mouse(ctx):
    _, state = ctx.replay.run([])
    moves = first_move(state)
    g = ctx.start()
    g.play(moves)
    g.expect_board(ctx.replay.run(moves)[0], "the moves before the menu")
    _, _, _, x, y, w, h = g.window
    before = {w_[0] for w_ in ctx.xs.xlib.top_windows() if w_[2]}
    ctx.xs.xdotool("mousemove", x + 12, y + (g.origin[1] - y) // 2, "click", 1)
    ctx.xs.wait_for("the File menu opened by mouse", lambda: any(
        w_[2] and w_[0] not in before for w_ in ctx.xs.xlib.top_windows()))
    ctx.xs.xdotool("key", "r")
    expected, _ = ctx.replay.run(moves + ["RESTART"])
    g.expect_board(expected, "Restart from the File menu opened by mouse")


def scaled(ctx, factor):
    start, state = ctx.replay.run([])
    tiles, free = tile_cells(state), free_cells(state)
    script = ["R %d %d" % cell_centre(*tiles[0]),
              "L %d %d" % cell_centre(*tiles[1]), "L %d %d" % cell_centre(*free[0]),
              # Presses on the first and last pixels of cells must still land in them.
              "R %d %d" % (31 * tiles[2][0] + 5, 31 * tiles[2][1] + 5),
              "R %d %d" % (31 * tiles[3][0] + 35, 31 * tiles[3][1] + 35)]
    g = ctx.start(scale=factor)
    if factor != int(factor):
        # Not every picture pixel gets the same number of screen pixels; find which screen
        # pixel shows which, so that presses aim at what the screen shows and the board is
        # compared exactly under that mapping.
        g.fit_mapping(start)
    g.expect_board(start, f"start-up at {factor}")
    for n in range(1, len(script) + 1):
        g.play(script[n - 1:n])
        try:
            g.expect_board(ctx.replay.run(script[:n])[0], f"click {n} at {factor}")
        except Failure as e:
            _, x, y = script[n - 1].split()
            x, y = int(x), int(y)
            raise Failure(f"{e} (the press {script[n - 1]!r} went to screen pixel "
                          f"{g.screen_point(x, y)}, which shows picture pixel {(x, y)} of cell "
                          f"{((x - 5) // 31, (y - 5) // 31)})") from None
    # The keyboard cursor, walked over the board: it covers its own cell's screen pixels and
    # no others, and leaves none behind where it was, nor once a mouse press hides it.
    end = ctx.replay.run(script)[0]
    walk = ["Down"] + ["Right"] * 9 + ["Down"] * 8 + ["Left"] * 8 + ["Up"] * 7  # ends on (1, 1)
    g.focus()
    ctx.xs.xdotool("key", "--clearmodifiers", "--delay", "15", *walk)
    cx, cy, cw, ch = cell_rect((1, 1))
    edges = [(cx, cy + 15), (cx + cw - 1, cy + 15), (cx + 15, cy), (cx + 15, cy + ch - 1)]

    def outline():
        shot = g.picture()
        blue = {g.source_pixel(i, j) for j in range(shot.height) for i in range(shot.width)
                if shot.at(i, j) == CURSOR_BLUE}
        return blue if all(p in blue for p in edges) else None

    blue = ctx.xs.wait_for(f"the cursor's outline on its cell's outermost pixels at {factor}",
                           outline)
    inside = {(i, j) for i in range(cx, cx + cw) for j in range(cy, cy + ch)}
    check(blue <= inside, f"the cursor's outline at {factor} reaches past its cell, over "
          f"picture pixels {sorted(blue - inside)[:8]}")
    g.expect_board(end, f"the cursor walked at {factor}", exclude=(cx, cy, cw, ch))
    g.press("L", 100, 300)
    g.expect_board(end, f"the cursor hidden by a press at {factor}")


@scenario
def scale_2(ctx):
    scaled(ctx, 2)


@scenario
def scale_1_25(ctx):
    scaled(ctx, 1.25)


@scenario
def scale_1_5(ctx):
    scaled(ctx, 1.5)


@scenario
def scale_1_75(ctx):
    scaled(ctx, 1.75)


@scenario
def installed_tree(ctx):
    prefix = os.path.join(ctx.workdir, "prefix")
    r = subprocess.run(["cmake", "--install", ctx.args.build_dir, "--prefix", prefix],
                       capture_output=True, text=True)
    check(r.returncode == 0, f"cmake --install failed: {r.stderr}")
    program = os.path.join(prefix, "bin", "velmora")
    check(os.access(program, os.X_OK), "no velmora in the installed bin")
    ctx.program = program
    script = read_script("loop.txt")
    g = ctx.start()
    g.play(script)
    g.expect_board(ctx.replay.run(script)[0], "a game from the installed program")
    # The finished game's score goes to the per-user data directory, as the manual says,
    # since no velmora.dat lies in the directory it was started from.
    restart_into_name_entry(ctx, g)
    ctx.xs.xdotool("key", "Return")
    top = ctx.xs.wait_for("the top-ten dialog", lambda: (g.windows("Ten top") or [None])[0])
    saved = os.path.join(ctx.workdir, "data", "velmora", "velmora.dat")
    check(os.path.isfile(saved), "no velmora.dat in $XDG_DATA_HOME/velmora after a game")
    check(not os.path.exists(os.path.join(g.cwd, "velmora.dat")),
          "the installed program wrote velmora.dat into the directory it was started from")
    ctx.xs.xdotool("windowfocus", "--sync", top[0])
    ctx.xs.xdotool("key", "Return")
    ctx.xs.wait_for("the top-ten dialog to close", lambda: not g.windows("Ten top"))
    g.menu("alt+f", "e")
    check(g.wait_exit() == 0, "the installed program did not end with 0")


# --- under a window manager -----------------------------------------------------------------

# The Motif hints each window asks for: (functions, decorations). Functions: move 0x4,
# minimise 0x8, close 0x20; decorations: border 0x2, title 0x8, system menu 0x10, minimise 0x20.
# None allows resizing or maximising.
MAIN_WINDOW_HINTS = (0x4 | 0x8 | 0x20, 0x2 | 0x8 | 0x10 | 0x20)
STATISTICS_HINTS = (0x4 | 0x20, 0x2 | 0x8 | 0x10)
DIALOG_HINTS = (0x4, 0x2 | 0x8)


def check_hints(wm, window, what, motif):
    """Reads the window's hints back with xprop: a fixed size, exactly the Motif functions and
    decorations asked for, the close protocol, and nothing the window manager would offer to
    resize or maximise it with."""
    text = wm.xprop_text(window[0], "WM_NORMAL_HINTS", "_MOTIF_WM_HINTS", "WM_PROTOCOLS",
                         "_NET_WM_ALLOWED_ACTIONS")
    minimum = re.search(r"minimum size: (\d+) by (\d+)", text)
    maximum = re.search(r"maximum size: (\d+) by (\d+)", text)
    check(minimum and maximum and minimum.groups() == maximum.groups()
          and (int(minimum[1]), int(minimum[2])) == tuple(window[5:7]),
          f"{what} does not ask for its fixed size:\n{text}")
    hints = re.search(r"_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = (.*)", text)
    check(hints, f"{what} has no Motif hints:\n{text}")
    flags, functions, decorations = (int(v, 16) for v in hints[1].split(", ")[:3])
    check(flags & 3 == 3 and (functions, decorations) == motif,
          f"{what} asks for functions {functions:#x} and decorations {decorations:#x}, not "
          f"{motif[0]:#x} and {motif[1]:#x}")
    check(re.search(r"WM_PROTOCOLS\(ATOM\): protocols .*WM_DELETE_WINDOW", text),
          f"{what} does not take the close request:\n{text}")
    allowed = re.search(r"_NET_WM_ALLOWED_ACTIONS\(ATOM\) = (.*)", text)
    check(allowed, f"the window manager says nothing of {what}'s actions")
    for action in ("_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                   "_NET_WM_ACTION_MAXIMIZE_VERT"):
        check(action not in allowed[1], f"the window manager offers {action} for {what}")


def drag(ctx, start, delta):
    """Presses the left button at `start`, moves by `delta` in steps, and lets go."""
    x, y = start
    ctx.xs.xdotool("mousemove", x, y, "mousedown", 1)
    for step in range(1, 11):
        ctx.xs.xdotool("mousemove", x + delta[0] * step // 10, y + delta[1] * step // 10)
        time.sleep(0.02)
    ctx.xs.xdotool("mouseup", 1)


def active_window(wm):
    found = re.search(r"window id # (0x[0-9a-fA-F]+)", wm.xprop_text(None, "_NET_ACTIVE_WINDOW"))
    return int(found[1], 16) if found else None


@scenario
def window_manager(ctx):
    with WindowManager(ctx.xs, ctx.workdir) as wm:
        try:
            under_window_manager(ctx, wm)
        finally:
            ctx.close()


def under_window_manager(ctx, wm):
    start, state = ctx.replay.run([])
    tiles, free = tile_cells(state), free_cells(state)
    try:
        g = ctx.start(wm=wm)
    except HarnessError as e:
        raise Failure(f"{e}; the window manager lists {wm.clients()}; the root holds "
                      f"{ctx.xs.xlib.top_windows()}") from None
    main = g.window
    main_frame, (fx, fy, fw, fh) = wm.frame_of(main[0])
    # The frame's outer corner at (10, 10), the title bar above the client and on the screen.
    check((fx, fy) == (10, 10), f"the main window's frame is at {(fx, fy)}, not (10, 10)")
    title = main[4] - fy
    check(title >= 10, f"no title bar above the client: the client is {title} below the frame")
    check(fx < main[3] and main[3] + main[5] <= fx + fw and main[4] + main[6] <= fy + fh,
          "the client is not inside its frame")
    g.expect_board(start, "start-up under a window manager")
    check_hints(wm, main, "the main window", MAIN_WINDOW_HINTS)

    g.menu("alt+o", "s")
    stats = ctx.xs.wait_for("the statistics window", lambda: wm.find_client("Statistic"))
    stats_frame, (sx, sy, _, _) = wm.frame_of(stats[0])
    check((sx, sy) == (335, 10), f"the statistics window's frame is at {(sx, sy)}, not (335, 10)")
    check(tuple(stats[5:7]) == STATISTICS_CLIENT, f"statistics client size {tuple(stats[5:7])}")
    check_hints(wm, stats, "the statistics window", STATISTICS_HINTS)
    # It stays in front of the main window, also when the main window is clicked and comes
    # up (a press off the board changes nothing).
    g.play(["L 1 1"])
    ctx.xs.wait_for("the main window to be active", lambda: active_window(wm) == main[0])
    order = wm.stacking()
    check(order.index(stats_frame) > order.index(main_frame),
          "the statistics window went behind the main window")

    # Dragged by its title bar, the window moves and the board is still played exactly.
    drag(ctx, (fx + 60, fy + title // 2), (30, 320))
    try:
        ctx.xs.wait_for("the main window's frame to follow the drag",
                        lambda: wm.frame_of(main[0])[1][:2] == (40, 330), timeout=5)
    except HarnessError:
        raise Failure(f"the drag left the main window's frame at {wm.frame_of(main[0])[1][:2]}, "
                      "not at (40, 330)") from None
    origin = g.origin
    g.window = ctx.xs.wait_for("the main window after the drag", g._main_window)
    g.origin = ctx.xs.wait_for("the picture after the drag", g._find_picture)
    check(g.origin == (origin[0] + 30, origin[1] + 320),
          f"the picture went from {origin} to {g.origin}, not along with the drag")
    script = ["L %d %d" % cell_centre(*tiles[0]), "L %d %d" % cell_centre(*free[0]),
              "R %d %d" % cell_centre(*tiles[1])]
    for n in range(1, len(script) + 1):
        g.play(script[n - 1:n])
        g.expect_board(ctx.replay.run(script[:n])[0], f"click {n} after the drag")
    check(wm.frame_of(stats[0])[1][:2] == (335, 10), "the statistics window moved with the drag")

    # A dialog leaves the statistics window usable: its close box works meanwhile.
    g.menu("alt+f", "a")
    about = ctx.xs.wait_for("the About dialog", lambda: wm.find_client("About"))
    check_hints(wm, about, "About", DIALOG_HINTS)
    ctx.xs.xlib.send_delete_window(stats[0])
    ctx.xs.wait_for("the statistics window to close while About is open",
                    lambda: not g.windows("Statistic"))
    check(g.windows("About"), "closing the statistics window ended About")
    ctx.xs.xdotool("windowfocus", "--sync", about[0])
    ctx.xs.xdotool("key", "Return")
    ctx.xs.wait_for("About to close", lambda: not g.windows("About"))

    def help_from_the_game_popup():
        # Help is an item of the bar: Right from the last popup reaches it, Enter chooses it.
        g.menu("alt+g")
        ctx.xs.xdotool("key", "Right")
        ctx.xs.xdotool("key", "Return")

    for title_text, open_it in (("Help", help_from_the_game_popup),
                                ("Ten top", lambda: g.menu("alt+f", "t"))):
        open_it()
        dialog = ctx.xs.wait_for(f"the {title_text} dialog", lambda: wm.find_client(title_text))
        check_hints(wm, dialog, title_text, DIALOG_HINTS)
        ctx.xs.xdotool("windowfocus", "--sync", dialog[0])
        ctx.xs.xdotool("key", "Return")
        ctx.xs.wait_for(f"{title_text} to close", lambda: not g.windows(title_text))
    g.expect_board(ctx.replay.run(script)[0], "the board after the dialogs")

    # The close box, at the right end of the title bar, ends the program with 0.
    _, (fx, fy, fw, _) = wm.frame_of(main[0])
    ctx.xs.xdotool("mousemove", fx + fw - 10, fy + title // 2, "click", 1)
    check(g.wait_exit() == 0, f"the close box ended the program with {g.proc.returncode}")


# --- keyboard play and named games ---------------------------------------------------------

def cell_of(x, y):
    return (x - 5) // 31, (y - 5) // 31


def cell_rect(cell):
    """The picture rectangle of a board cell, where the keyboard cursor is drawn."""
    return 31 * cell[0] + 5, 31 * cell[1] + 5, 31, 31


class Keyboard:
    """Plays presses with the board's keys: arrows to the cell, then a press key."""

    LEFT_KEYS = ("space", "Return", "KP_Enter")
    RIGHT_KEYS = ("t", "shift+space")

    def __init__(self, g):
        self.g, self.at, self.presses = g, None, 0

    def keys_for(self, line):
        kind, x, y = line.split()
        target = cell_of(int(x), int(y))
        keys = []
        if self.at is None:
            keys.append("Down")  # the first arrow only shows the cursor, on column 0, row 0
            self.at = (0, 0)
        dc, dr = target[0] - self.at[0], target[1] - self.at[1]
        keys += ["Right" if dc > 0 else "Left"] * abs(dc) + ["Down" if dr > 0 else "Up"] * abs(dr)
        self.at = target
        choice = self.LEFT_KEYS if kind == "L" else self.RIGHT_KEYS
        keys.append(choice[self.presses % len(choice)])
        self.presses += 1
        return keys

    def play(self, lines):
        keys = [k for line in lines for k in self.keys_for(line)]
        self.g.focus()
        for i in range(0, len(keys), 40):
            self.g.xs.xdotool("key", "--clearmodifiers", "--delay", "15", *keys[i:i + 40])

    def mouse_hid_it(self):
        self.at = None

    def cursor_rect(self):
        return cell_rect(self.at)


@scenario
def keyboard_play(ctx):
    script = read_script("loop.txt")
    expected, state = ctx.replay.run(script)
    check(state["Score"] > 1, "the kept loop script does not reach the top ten")
    # The status line of the same game played with the mouse.
    mouse = ctx.start()
    mouse.play(script)
    mouse.expect_board(expected, "the loop game played with the mouse")
    mouse_band = mouse.status_band()
    mouse.stop()

    scores = os.path.join(ctx.workdir, "keys.dat")
    g = ctx.start(args=["--scores", scores])
    start_band = g.status_band()
    keys = Keyboard(g)
    keys.play(script[:-1])
    before, _ = ctx.replay.run(script[:-1])
    g.expect_board(before, "keys before the loop closes", exclude=keys.cursor_rect())
    keys.play(script[-1:])
    g.expect_board(expected, "keys after the loop is removed", exclude=keys.cursor_rect())
    g.wait_status("the status line shows the keyboard game's score",
                  lambda band: band == mouse_band.data)
    check(mouse_band.data != start_band.data, "the loop game scored nothing on screen")
    # The cursor is on screen, over its cell only.
    shot = g.picture()
    x, y, w, h = keys.cursor_rect()
    cursor_pixels = [shot.at(x + i, y + j) for i in range(w) for j in range(h)]
    wanted = [expected.at(x + i, y + j) for i in range(w) for j in range(h)]
    check(cursor_pixels != wanted, "no keyboard cursor is drawn on its cell")
    check((0, 80, 255) in cursor_pixels, "the cursor's blue outline is not on screen")

    # A mouse press where the game does nothing hides the cursor: all the picture is the game's.
    g.press("L", 100, 300)
    keys.mouse_hid_it()
    g.expect_board(expected, "after a mouse press hid the cursor")

    # Quarter turns by T and Shift+Space on one tile until the board is full: the game ends,
    # and its score goes to the top ten through the name dialog, all by keys.
    tile = (8, 3)
    check(state["board"][tile[0]][tile[1]]["state"] == 1, "no tile to turn at column 8, row 3")
    turn = "R %d %d" % cell_centre(*tile)
    turns = turns_until_the_game_ends(ctx, script, turn)
    keys.play([turn, turn])
    g.expect_board(ctx.replay.run(script + [turn, turn])[0], "two quarter turns by keys",
                   exclude=keys.cursor_rect())
    main_id = g.window[0]
    keys.play([turn] * (turns - 2))
    dlg = ctx.xs.wait_for("the name-entry dialog after the last turn",
                          lambda: next((w for w in g.windows(TITLE) if w[0] != main_id), None))
    expected_scores = os.path.join(ctx.workdir, "expected.dat")
    end, _ = ctx.replay.run(script + [turn] * turns, scores=expected_scores)
    ctx.replay.run(script + ["NAME Keys"] + [turn] * turns, scores=expected_scores + ".named")
    # No window is focused from outside here: the program gives each dialog the keys itself.
    focused = lambda w: lambda: ctx.xs.xdotool("getwindowfocus").strip() == str(w)  # noqa: E731
    ctx.xs.wait_for("the name-entry dialog to take the keys", focused(dlg[0]))
    ctx.xs.xdotool("key", "--clearmodifiers", "ctrl+a")
    ctx.xs.xdotool("type", "--delay", "30", "Keys")
    ctx.xs.xdotool("key", "Return")
    top = ctx.xs.wait_for("the top-ten dialog", lambda: (g.windows("Ten top") or [None])[0])
    with open(scores, "rb") as f, open(expected_scores + ".named", "rb") as e:
        check(f.read() == e.read(), "the scores file differs from the replay's with 'Keys'")
    ctx.xs.wait_for("the top-ten dialog to take the keys", focused(top[0]))
    ctx.xs.xdotool("key", "Return")
    ctx.xs.wait_for("the top-ten dialog to close", lambda: not g.windows("Ten top"))
    g.expect_board(end, "the next game after the name dialog", exclude=keys.cursor_rect())
    # The main window has the keyboard back by itself (focus_without_a_window_manager checks
    # that); the menu helper focuses it anyway.
    g.menu("alt+f", "e")
    check(g.wait_exit() == 0, "Exit by its mnemonic did not end with 0")


@scenario
def named_game(ctx):
    # The clock is frozen at 123, so any other first board comes from --game.
    for number in (0, 7, 500, 999):
        expected, state = ctx.replay.run([], clock=number)
        check(len(tile_cells(state)) == 6, f"the replay's game {number} holds no six tiles")
        g = ctx.start(args=["--game", str(number)])
        g.expect_board(expected, f"the first board of --game {number}")
        if number == 7:
            # Later games come from the clock as before.
            g.menu("alt+f", "r")
            g.expect_board(ctx.replay.run(["CLOCK %d" % FROZEN_MS, "RESTART"], clock=7)[0],
                           "Restart after --game 7")
        g.stop()
    # The stopped runs' windows go when the server has taken their connections down; until
    # then they would be taken for a window that a bad argument opened.
    ctx.xs.wait_for("the last run's window to go", lambda: ctx.xs.xlib.find_window(TITLE) is None)
    env = {**os.environ, **ctx.xs.env(), "QT_QPA_PLATFORM": "xcb"}
    for bad in (["--game", "1000"], ["--game", "-1"], ["--game", "abc"], ["--game=12.5"],
                ["--game="], ["--game"]):
        r = subprocess.run([ctx.program, *bad], env=env, capture_output=True, text=True,
                           timeout=30)
        check(r.returncode == 2, f"{bad}: exit code {r.returncode}, not 2")
        check("--game" in r.stderr and "0 to 999" in r.stderr and r.stderr.count("\n") == 2
              and r.stderr.endswith("Try 'velmora --help' for more information.\n"),
              f"{bad}: unclear message {r.stderr!r}")
        check(ctx.xs.xlib.find_window(TITLE) is None, f"{bad}: a window opened")


@scenario
def memory_limit(ctx):
    """Under a tight address-space limit (ulimit -v) the program either ends at once with a
    message, or starts and plays; it never hangs. Qt's image drawing hands rows to a thread
    pool and waits for them, and its session-bus connection waits for its thread, forever
    where no thread can be started."""
    _, state = ctx.replay.run([])
    tiles, free = tile_cells(state), free_cells(state)
    script = ["L %d %d" % cell_centre(*tiles[0]), "L %d %d" % cell_centre(*free[0]),
              "R %d %d" % cell_centre(*tiles[1])]
    log = os.path.join(ctx.workdir, "program.log")
    for megabytes in (100, 110, 120, 130):
        limit = megabytes * 1024
        before = os.path.getsize(log) if os.path.exists(log) else 0
        ended = None
        try:
            # The shell sets the limit for the program alone; the harness keeps its own.
            g = Game(ctx.xs, "/bin/sh", ctx.workdir,
                     args=("-c", 'ulimit -v %d\nexec "$0" "$@"' % limit, ctx.program))
        except Failure as e:
            ended = str(e)
        if ended is not None:
            with open(log, "rb") as f:
                f.seek(before)
                said = f.read().decode(errors="replace")
            check("ended early with" in ended and "with 0" not in ended,
                  f"{megabytes} MB: {ended}")
            check(re.search(r"^velmora: .+", said, re.M) is not None,
                  f"{megabytes} MB: ended without a message: {said!r}")
            continue
        for n in range(1, len(script) + 1):
            expected, _ = ctx.replay.run(script[:n])
            g.play(script[n - 1:n])
            g.expect_board(expected, f"{megabytes} MB: after click {n}")
        g.stop()
        ctx.xs.wait_for("the run's window to go", lambda: ctx.xs.xlib.find_window(TITLE) is None)


# --- menus, held keys and the keyboard focus ------------------------------------------------

def menu_bar_region(g):
    _, _, _, x, y, w, _ = g.window
    return (x, y, w, g.origin[1] - y)


def new_popup(ctx, before):
    return next((w for w in ctx.xs.xlib.top_windows() if w[2] and w[0] not in before), None)


def focused_window(ctx):
    """The window with the keyboard focus; None while the focus is the root or nothing, which
    xdotool reports as an error."""
    try:
        return ctx.xs.xdotool("getwindowfocus").strip()
    except HarnessError:
        return None


@scenario
def menu_keys_after_a_click(ctx):
    # The File menu opened by the mouse is worked round the whole bar by its keys, Help
    # included, and Enter on Help runs Help without a press reaching the board.
    start, _ = ctx.replay.run([])
    g = ctx.start()
    g.expect_board(start, "start-up")
    _, _, _, x, y, w, h = g.window
    bar_mid = y + (g.origin[1] - y) // 2
    for route in (["Left"], ["Right", "Right", "Right"]):
        before = {w_[0] for w_ in ctx.xs.xlib.top_windows() if w_[2]}
        ctx.xs.xdotool("mousemove", x + 12, bar_mid, "click", 1)
        popup = ctx.xs.wait_for("the File popup opened by mouse", lambda: new_popup(ctx, before))
        # The pointer off the bar and the board, so that nothing is lit under it.
        ctx.xs.xdotool("mousemove", ctx.xs.size[0] - 1, ctx.xs.size[1] - 1)
        ctx.xs.xdotool("key", "--delay", "40", *route)
        ctx.xs.wait_for(f"{'+'.join(route)} to leave the File popup for Help",
                        lambda: not g._viewable(popup[0]))
        # On along the bar past Help and back: Left opens Options, Right comes back to Help.
        ctx.xs.xdotool("key", "Left")
        options = ctx.xs.wait_for("Left from Help to open Options",
                                  lambda: new_popup(ctx, before))
        ctx.xs.xdotool("key", "Right")
        ctx.xs.wait_for("Right from Options to come back to Help",
                        lambda: not g._viewable(options[0]))
        ctx.xs.xdotool("key", "Return")
        dlg = ctx.xs.wait_for(f"Enter on Help after {'+'.join(route)}",
                              lambda: (g.windows("Help") or [None])[0])
        ctx.xs.xdotool("windowfocus", "--sync", dlg[0])
        ctx.xs.xdotool("key", "Return")
        ctx.xs.wait_for("Help to close", lambda: not g.windows("Help"))
        # No press reached the board, and no keyboard cursor shows on it.
        g.expect_board(start, f"the board after Help chosen by {'+'.join(route)}")
    check(g.proc.poll() is None, "the program ended")


@scenario
def menu_armed_highlight(ctx):
    # A lone Alt, and the first Esc out of a popup, light the bar item the keys act on as an
    # open one is lit.
    g = ctx.start()
    ctx.xs.xdotool("mousemove", ctx.xs.size[0] - 1, ctx.xs.size[1] - 1)
    region = menu_bar_region(g)
    plain = g.settle(region)
    popup = g.menu("alt+f")
    open_bar = g.settle(region)
    check(open_bar.data != plain.data, "the bar looks the same with File open")
    ctx.xs.xdotool("key", "Escape")
    ctx.xs.wait_for("the File popup to close", lambda: not g._viewable(popup[0]))
    after_esc = g.settle(region)
    ctx.xs.xdotool("key", "Escape")
    g.wait_screen("the second Esc to leave the bar", lambda i: i.data == plain.data,
                  lambda: ctx.xs.screenshot(region))
    g.focus()
    ctx.xs.xdotool("key", "alt")
    armed = g.wait_screen("a lone Alt to arm the bar", lambda i: i.data != plain.data,
                          lambda: ctx.xs.screenshot(region))
    armed = g.settle(region)
    for what, shot in (("after the first Esc", after_esc), ("after a lone Alt", armed)):
        if shot.data != open_bar.data:
            base = os.path.join(ctx.workdir, re.sub(r"\W+", "_", what))
            shot.write_png(base + "-bar.png")
            open_bar.write_png(base + "-open.png")
            raise Failure(f"{what} File is not drawn lit as when open; see {base}-bar.png")
    # Down opens the item the player saw chosen.
    before = {w[0] for w in ctx.xs.xlib.top_windows() if w[2]}
    ctx.xs.xdotool("key", "Down")
    ctx.xs.wait_for("Down to open the lit File", lambda: new_popup(ctx, before))
    ctx.xs.xdotool("key", "Escape", "Escape")
    g.wait_screen("the bar let go", lambda i: i.data == plain.data,
                  lambda: ctx.xs.screenshot(region))


@scenario
def held_enter_at_a_games_end(ctx):
    # The last press of a game made with Enter (or Space) and held: its auto-repeat reaches
    # the name dialog that opened meanwhile and must do nothing there.
    script = read_script("loop.txt")
    _, state = ctx.replay.run(script)
    tile = (8, 3)
    check(state["board"][tile[0]][tile[1]]["state"] == 1, "no tile to turn at column 8, row 3")
    turn = "R %d %d" % cell_centre(*tile)
    # Turns until the next dealing ends the game (every turn and every move deals one tile
    # on Beginner); then a move instead of the last turn, whose dealing ends it.
    turns = turns_until_the_game_ends(ctx, script, turn)
    lines = script + [turn] * (turns - 1)
    _, st = ctx.replay.run(lines)
    ending = None
    for target in free_cells(st)[:5]:
        move = ["L %d %d" % cell_centre(*tile), "L %d %d" % cell_centre(*target)]
        if ctx.replay.run(lines + move)[1]["finishedGames"]:
            ending = (lines, move)
            break
    check(ending is not None, "no move ends the kept game")
    lines, move = ending
    # Held Enter, then a name typed; held Space (a left press too), then OK alone, which
    # keeps the starting "Anonimus" unless the repeats typed blanks over it.
    for held, name in (("Return", "Held"), ("space", None)):
        end_held_game(ctx, script, lines, move, held, name)


def end_held_game(ctx, script, lines, move, held, name):
    scores = os.path.join(ctx.workdir, f"held-{held}.dat")
    expected_scores = os.path.join(ctx.workdir, f"expected-{held}.dat")
    named = ["NAME " + name] if name else []
    ctx.replay.run(lines[:len(script)] + named + lines[len(script):] + move,
                   scores=expected_scores)

    g = ctx.start(args=["--scores", scores])
    main_id = g.window[0]
    keys = Keyboard(g)
    keys.play(lines + move[:1])
    # The cursor to the free cell, then the press key pressed and held down.
    last = keys.keys_for(move[1])[:-1]
    g.focus()
    if last:
        ctx.xs.xdotool("key", "--delay", "15", *last)
    ctx.xs.xdotool("keydown", held)
    try:
        dlg = ctx.xs.wait_for(f"the name-entry dialog after the last move by {held}",
                              lambda: next((w for w in g.windows(TITLE) if w[0] != main_id),
                                           None))
        # The server repeats a held key after about 0.66 s, then 25 times a second.
        time.sleep(1.5)
        check(any(w[0] == dlg[0] for w in g.windows(TITLE)),
              f"holding {held} closed the name dialog")
        check(not g.windows("Ten top"), f"holding {held} went on to the top ten")
    finally:
        ctx.xs.xdotool("keyup", held)
    check(stays_open(ctx, g, dlg), f"letting go of {held} closed the name dialog")
    ctx.xs.wait_for("the name-entry dialog to take the keys",
                    lambda: focused_window(ctx) == str(dlg[0]))
    if name:
        ctx.xs.xdotool("key", "--clearmodifiers", "ctrl+a")
        ctx.xs.xdotool("type", "--delay", "30", name)
    ctx.xs.xdotool("key", "Return")
    top = ctx.xs.wait_for("the top-ten dialog", lambda: (g.windows("Ten top") or [None])[0])
    with open(scores, "rb") as f, open(expected_scores, "rb") as e:
        check(f.read() == e.read(),
              f"after {held} held the scores file does not hold {name or 'Anonimus'!r} "
              "where the replay has it")
    ctx.xs.wait_for("the top-ten dialog to take the keys",
                    lambda: focused_window(ctx) == str(top[0]))
    ctx.xs.xdotool("key", "Return")
    ctx.xs.wait_for("the top-ten dialog to close", lambda: not g.windows("Ten top"))
    g.stop()


def keys_reach_the_board(ctx, g, start, what):
    """With nothing focused from outside, an arrow key shows the keyboard cursor on the board,
    and a press outside the board hides it again."""
    ctx.xs.xdotool("key", "Down")
    shot = g.wait_screen(f"{what}: Down to show the keyboard cursor",
                         lambda i: CURSOR_BLUE in (i.at(x, y) for x in range(5, 36)
                                                   for y in range(5, 36)),
                         lambda: ctx.xs.screenshot(g.picture_region()))
    check(shot is not None, what)
    g.press("L", 100, 300)
    g.expect_board(start, f"{what}: the cursor hidden again")


def keys_stay_in_statistics(ctx, g, stats, start, wm=None):
    """The menus' Alt keys typed in the statistics window open no popup and reach no window
    behind it (no Help); the board stays as it was."""
    window = str(stats[0])
    if wm is None:
        ctx.xs.xdotool("windowfocus", "--sync", stats[0])
    else:
        # Asked of the window manager, and typed only once it holds the window active and the
        # server's focus is there too: a focus set behind its back is one it may still take
        # back to the window it holds active, as it finishes the new window's mapping.
        ctx.xs.xdotool("windowactivate", stats[0])
        ctx.xs.wait_for("the window manager to give the statistics window the keyboard",
                        lambda: active_window(wm) == stats[0] and focused_window(ctx) == window)
    before = {w[0] for w in ctx.xs.xlib.top_windows() if w[2]}
    for key in ("alt+f", "alt+g", "alt+h"):
        ctx.xs.xdotool("key", "--clearmodifiers", key)
    focus = focused_window(ctx)
    deadline = time.monotonic() + 0.5
    while time.monotonic() < deadline:
        opened = new_popup(ctx, before)
        check(opened is None and not g.windows("Help"),
              f"a key typed in the statistics window reached the main window (popup {opened}, "
              f"the keyboard at {focus} after the keys, the statistics window is {window})")
        time.sleep(0.03)
    check(focus == window, f"the keyboard went to {focus} while keys were typed in the "
          f"statistics window {window}")
    g.expect_board(start, "the board after keys typed in the statistics window")


@scenario
def focus_without_a_window_manager(ctx):
    # Nothing gives the program the keyboard from outside: it takes it at start and back
    # after every dialog, and keys typed in the statistics window stay there.
    start, _ = ctx.replay.run([])
    g = ctx.start()
    main_id = str(g.window[0])
    ctx.xs.wait_for("the main window to have the keyboard at start",
                    lambda: focused_window(ctx) == main_id)
    keys_reach_the_board(ctx, g, start, "at start")
    for title, keys in (("About", ["alt+f", "a"]), ("Help", ["alt+h"]),
                        ("Ten top", ["alt+f", "t"])):
        ctx.xs.xdotool("key", "--delay", "60", *keys)
        dlg = ctx.xs.wait_for(f"the {title} dialog", lambda: (g.windows(title) or [None])[0])
        ctx.xs.wait_for(f"the {title} dialog to have the keyboard",
                        lambda: focused_window(ctx) == str(dlg[0]))
        ctx.xs.xdotool("key", "Return")
        ctx.xs.wait_for(f"{title} to close", lambda: not g.windows(title))
        ctx.xs.wait_for(f"the main window to have the keyboard after {title}",
                        lambda: focused_window(ctx) == main_id)
        keys_reach_the_board(ctx, g, start, f"after {title}")

    ctx.xs.xdotool("key", "--delay", "60", "alt+o", "s")
    stats = ctx.xs.wait_for("the statistics window", lambda: (g.windows("Statistic") or [None])[0])
    keys_stay_in_statistics(ctx, g, stats, start)


@scenario
def dialogs_under_a_window_manager(ctx):
    # Under openbox: minimising a dialog leaves the main window on the screen, and keys typed
    # in the statistics window stay there.
    with WindowManager(ctx.xs, ctx.workdir) as wm:
        try:
            start, _ = ctx.replay.run([])
            g = ctx.start(wm=wm)
            g.expect_board(start, "start-up under a window manager")
            main = g.window

            def shown(window):
                return any(c[0] == window and c[2] for c in wm.clients())

            g.menu("alt+f", "a")
            about = ctx.xs.wait_for("the About dialog", lambda: wm.find_client("About"))
            ctx.xs.xdotool("windowminimize", about[0])
            # The window manager minimises the dialog, and openbox its owner with it; both
            # come back at once (too soon to be seen gone in between).
            time.sleep(0.3)
            ctx.xs.wait_for("About and the main window back on the screen",
                            lambda: shown(about[0]) and shown(main[0]))
            ctx.xs.xdotool("windowfocus", "--sync", about[0])
            ctx.xs.xdotool("key", "Return")
            ctx.xs.wait_for("About to close", lambda: not g.windows("About"))
            check(shown(main[0]), "the main window is not on the screen after About")
            ctx.xs.wait_for("the main window to have the keyboard after About",
                            lambda: focused_window(ctx) == str(main[0]))
            g.expect_board(start, "the board after About was minimised")

            g.menu("alt+o", "s")
            stats = ctx.xs.wait_for("the statistics window", lambda: wm.find_client("Statistic"))
            keys_stay_in_statistics(ctx, g, stats, start, wm)
        finally:
            ctx.close()


# --- running --------------------------------------------------------------------------------

class Context:
    def __init__(self, args, xs, workdir):
        self.args, self.xs, self.workdir = args, xs, workdir
        self.program = args.program
        self.replay = Replay(args.replay, workdir)
        self.games = []

    def start(self, scale=None, args=(), wm=None, env=None):
        g = Game(self.xs, self.program, self.workdir, scale=scale, args=args, wm=wm, env=env)
        self.games.append(g)
        return g

    def menu_image(self, g, key):
        """The popup menu as it shows, then closed again with Esc."""
        # The pointer away from where popups open, so that no item is highlighted under it.
        self.xs.xdotool("mousemove", self.xs.size[0] - 1, self.xs.size[1] - 1)
        popup = g.menu(key)
        image = self.painted(g, popup[3:], window=popup[0])
        self.xs.xdotool("key", "Escape")
        self.xs.wait_for(f"the {key} popup to close", lambda: not g._viewable(popup[0]))
        # The bar stays in keyboard mode after its popup closes; a second Esc leaves it.
        self.xs.xdotool("key", "Escape")
        return image

    def painted(self, g, region, window=None):
        """A window's picture once it has been painted (not one colour) and stays; taken
        from the window itself when one is given (dialogs and popups), else from the screen.
        A window counts as painted only once the program has drawn all of it since it was
        mapped: until then it shows what stood there before, such as the dialog it replaced."""
        grab = ((lambda: self.xs.window_shot(window)) if window is not None
                else (lambda: self.xs.screenshot(region)))

        def own_pixels():
            if window is not None and not self.xs.xlib.drawn_since_map(window):
                return None
            return grab()

        last = g.wait_screen(
            f"the window at {tuple(region)} to be painted",
            lambda i: i is not None and len(set(i.data[k:k + 3]
                                                for k in range(0, len(i.data), 3))) > 1,
            own_pixels)
        for _ in range(200):
            time.sleep(0.03)
            shot = grab()
            if shot.data == last.data:
                if window is not None:
                    self._shown_on_top(window, region)
                return shot
            last = shot
        raise Failure(f"the window at {tuple(region)} never settled")

    def _shown_on_top(self, window, region):
        """A window read from its own pixels is also what a person sees there: no window stands
        over it, and it is not stacked under the main window."""
        deadline = time.monotonic() + 5.0
        while True:
            own, seen = self.xs.window_as_seen(window)
            if own.data == seen.data:
                return
            if time.monotonic() > deadline:
                base = os.path.join(self.workdir, f"window-{window}")
                own.write_png(base + "-own.png")
                seen.write_png(base + "-seen.png")
                raise Failure(f"the window at {tuple(region)} is not what the screen shows there "
                              f"(another window over it?); see {base}-own.png and -seen.png")
            time.sleep(0.03)

    def close(self):
        for g in self.games:
            g.stop()


def write_screenshot(args, path):
    """The README's picture: a few moves into the fixed-seed game, the window as it shows."""
    with XServer() as xs, tempfile.TemporaryDirectory(prefix="velmora-shot-") as workdir:
        ctx = Context(args, xs, workdir)
        try:
            script = read_script("screenshot.txt")
            g = ctx.start()
            g.play(script)
            g.expect_board(ctx.replay.run(script)[0], "the screenshot's game")
            _, _, _, x, y, w, h = g.window
            os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
            g.settle((x, y, w, h)).write_png(path)
        finally:
            ctx.close()


def main():
    args = scenario_arguments(SCENARIOS, (("--build-dir", {"default": None}),
                                          ("--write-screenshot", {})), nargs="?")
    for tool in (args.program, args.replay):
        if not os.access(tool, os.X_OK):
            sys.exit(f"FAIL: not built: {tool}")
    if args.write_screenshot:
        write_screenshot(args, args.write_screenshot)
        return
    if not args.scenario:
        sys.exit("FAIL: name a scenario: " + ", ".join(sorted(SCENARIOS)))
    workdir = tempfile.mkdtemp(prefix=f"velmora-e2e-{args.scenario}-")

    def scenario():
        with XServer() as xs:
            ctx = Context(args, xs, workdir)
            try:
                SCENARIOS[args.scenario](ctx)
            finally:
                ctx.close()
    run_scenario(args.scenario, workdir, scenario)


if __name__ == "__main__":
    main()
