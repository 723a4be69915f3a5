#!/usr/bin/env python3
# The program under KWin, a compositor that draws the title bars itself: KWin's virtual back
# end with one output, in a D-Bus session of its own. Keys reach the program through KWin's
# fake input (kwin_fake_input, a client of the tests'), as a player's keyboard's would; what
# KWin shows (its windows, their frames, sizes and states) is asked of KWin itself, through
# scripts it runs, whose answers it writes to its log.
#
#   kwin.py --program BIN --replay BIN --fake-input BIN
import errno
import itertools
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import (PICTURE, STATISTICS_CLIENT, TITLE, Failure, Keyboard,  # noqa: E402
                 check, exit_without, read_script, run_scenario, scenario_arguments)
from wayland import Program  # noqa: E402
from xharness import HarnessError, spawn, stop_process, wait_for  # noqa: E402

TOOLS = {"kwin_wayland": "kwin-wayland", "dbus-daemon": "dbus", "dbus-send": "dbus"}
OUTPUT = (1024, 768)
SOCKET = "velmora-kwin"
# The most the menu bar takes above the picture: a title bar of the program's own would add
# at least 22 pixels more.
MENU_BAR_MOST = 30
# The least KWin's title bar takes above a window's client.
KWIN_BAR_LEAST = 15
# Linux key codes (linux/input-event-codes.h) of the keys the scenario presses.
KEY_CODES = {"alt": 56, "shift": 42, "Return": 28, "KP_Enter": 96, "space": 57, "Up": 103,
             "Down": 108, "Left": 105, "Right": 106, "a": 30, "e": 18, "f": 33, "o": 24,
             "r": 19, "s": 31, "t": 20}
# What every script KWin runs for the scenario starts with. KWin 5 names its windows clients
# (clientList, activeClient), KWin 6 windows; a window's client is its buffer on both. A
# second window of one title has " <2>" after it in its caption: KWin 6 gives the title alone
# as captionNormal, KWin 5 does not.
SCRIPT_HEAD = """
const all = (workspace.windowList ? workspace.windowList() : workspace.clientList())
    .filter(w => !w.deleted);
function title(w) {
  return w.captionNormal !== undefined ? w.captionNormal : w.caption.replace(/ <[0-9]+>$/, "");
}
function rect(r) { return [r.x, r.y, r.width, r.height]; }
function describe(w) {
  return {id: String(w.internalId), caption: title(w), active: w.active,
          popup: w.popupWindow,
          transientFor: w.transientFor ? title(w.transientFor) : null,
          frame: rect(w.frameGeometry), client: rect(w.clientGeometry || w.bufferGeometry),
          min: [w.minSize.width, w.minSize.height], max: [w.maxSize.width, w.maxSize.height],
          noBorder: w.noBorder, fullScreen: w.fullScreen, resizeable: w.resizeable,
          maximizable: w.maximizable};
}
function main() { return all.find(w => String(w.internalId) === %(main)s) || null; }
function activate(w) {
  if (workspace.activeWindow !== undefined) workspace.activeWindow = w;
  else workspace.activeClient = w;
}
function answer(value) { print(%(marker)s + " " + JSON.stringify(value)); }
"""


class KWin:
    """kwin_wayland on its virtual back end with one output, its own D-Bus session and a
    folder of its own, and the tests' fake-input client connected to it. Under root KWin, its
    bus and the client run as nobody, in a folder that nobody owns: KWin hands its fake input
    only to clients it can identify, which it does by reading their /proc entries, and only
    its own user's are open to it."""

    def __init__(self, workdir, fake_input):
        self.workdir = workdir
        self.runtime = os.path.join(workdir, "kwin-runtime")
        os.mkdir(self.runtime, 0o700)
        self.user = []
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
            os.chmod(workdir, 0o755)
            self.user = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                         "--clear-groups"]
        self.procs = []
        self.scripts = itertools.count(1)
        self.main_id = None  # KWin's id of the main window, once it is there
        self.log_path = os.path.join(workdir, "kwin.log")
        bus = os.path.join(self.runtime, "bus")
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                            "DBUS_SESSION_BUS_ADDRESS")}
        env.update(XDG_RUNTIME_DIR=self.runtime, HOME=self.runtime,
                   XDG_CONFIG_HOME=os.path.join(self.runtime, "config"),
                   XDG_CACHE_HOME=os.path.join(self.runtime, "cache"),
                   XDG_DATA_HOME=os.path.join(self.runtime, "data"),
                   DBUS_SESSION_BUS_ADDRESS=f"unix:path={bus}",
                   # The fake input, for the tests' client (KWin gives it only to programs
                   # whose desktop entries ask for it).
                   KWIN_WAYLAND_NO_PERMISSION_CHECKS="1",
                   # The scripts' answers, in the log.
                   QT_LOGGING_RULES="kwin_scripting.debug=true")
        self.env_all = env
        self._start("dbus", ["dbus-daemon", "--session", "--nofork", "--nopidfile",
                             f"--address=unix:path={bus}"])
        wait_for("KWin's D-Bus session", lambda: self.check_running() or os.path.exists(bus),
                 timeout=30)
        self._start("kwin", [
            self._kwin_binary(), "--virtual", "--width", str(OUTPUT[0]), "--height",
            str(OUTPUT[1]), "--socket", SOCKET, "--no-lockscreen", "--no-global-shortcuts",
            "--no-kactivities"])
        self.display = os.path.join(self.runtime, SOCKET)
        wait_for("KWin's Wayland socket and its scripting on D-Bus", lambda: self.check_running()
                 or (os.path.exists(self.display) and self._scripting_up()), timeout=60)
        if self.user:
            # KWin reads the client's program to identify it, as nobody: a copy in the open
            # folder, wherever the build tree is (a checkout in a private folder is not).
            copy = os.path.join(workdir, "kwin_fake_input")
            shutil.copy(fake_input, copy)
            os.chmod(copy, 0o755)
            fake_input = copy
        self.input = self._start("fake-input", [fake_input], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, text=True,
                                 extra={"WAYLAND_DISPLAY": SOCKET})

    def _start(self, name, argv, extra=None, **kwargs):
        log = open(os.path.join(self.workdir, f"{name}.log"), "wb")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stderr", log)
        proc = spawn(self.user + argv, env={**self.env_all, **(extra or {})}, **kwargs)
        self.procs.append((name, proc))
        return proc

    def _kwin_binary(self):
        """kwin_wayland, or a copy of it without its file capabilities where this machine will
        not start a program with them: a container whose capability bounding set lacks the
        one the file names refuses to run it at all, for root and every other user. The
        capability (CAP_SYS_RESOURCE for KWin 5, CAP_SYS_NICE for KWin 6) serves KWin's own
        limits and scheduling."""
        binary = shutil.which("kwin_wayland")
        try:
            r = subprocess.run(self.user + [binary, "--version"],
                               env={**self.env_all, "LC_ALL": "C"}, capture_output=True,
                               text=True, timeout=60)
            refused = r.returncode != 0 and os.strerror(errno.EPERM) in r.stderr
        except PermissionError:
            refused = True
        if not refused:
            return binary
        copy = os.path.join(self.workdir, "kwin_wayland")
        shutil.copy(binary, copy)  # the mode bits, not the extended attributes
        os.chmod(copy, 0o755)
        print(f"NOTE: this machine refuses to start {binary} with its file capabilities "
              "(outside the program under test); KWin runs from a copy without them",
              flush=True)
        return copy

    def check_running(self):
        for name, proc in self.procs:
            if proc.poll() is not None:
                raise HarnessError(f"{name} ended with {proc.returncode}; see "
                                   f"{os.path.join(self.workdir, name + '.log')}")

    def close(self):
        if getattr(self, "input", None) and self.input.poll() is None:
            self.input.stdin.close()
        for _, proc in reversed(self.procs):
            stop_process(proc)

    def env(self):
        """Where a client finds KWin: its socket by its full path, and a runtime folder of the
        client's own (KWin's belongs to another user under root)."""
        runtime = os.path.join(self.workdir, "client-runtime")
        os.makedirs(runtime, 0o700, exist_ok=True)
        return {"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": self.display}

    # --- D-Bus and scripts -------------------------------------------------------------

    def _dbus(self, path, method, *args, check_reply=True):
        r = subprocess.run(self.user + ["dbus-send", "--session", "--print-reply",
                                        "--dest=org.kde.KWin", path, method, *args],
                           env=self.env_all, capture_output=True, text=True, timeout=30)
        if check_reply and r.returncode != 0:
            raise HarnessError(f"KWin's {method} failed: {r.stderr.strip()}")
        return r

    def _scripting_up(self):
        return self._dbus("/Scripting", "org.freedesktop.DBus.Introspectable.Introspect",
                          check_reply=False).returncode == 0

    def script(self, body, keep=False):
        """Runs `body` in KWin as a script after SCRIPT_HEAD; returns the first value it gave
        to answer(). A script kept stays loaded, and what it answers later (from a signal it
        has connected) is in answers(its marker), the marker being the second value
        returned."""
        number = next(self.scripts)
        marker = f"velmora-answer-{number}"
        path = os.path.join(self.workdir, f"script-{number}.js")
        with open(path, "w") as f:
            f.write(SCRIPT_HEAD % {"main": json.dumps(self.main_id), "marker": json.dumps(marker)})
            f.write(body)
        os.chmod(path, 0o644)
        name = f"velmora-{number}"
        self._dbus("/Scripting", "org.kde.kwin.Scripting.loadScript", f"string:{path}",
                   f"string:{name}")
        self._dbus("/Scripting", "org.kde.kwin.Scripting.start")
        try:
            first = wait_for(f"KWin's answer to {path}", lambda: self.check_running()
                             or self.answers(marker), timeout=30)[0]
        finally:
            if not keep:
                self._dbus("/Scripting", "org.kde.kwin.Scripting.unloadScript",
                           f"string:{name}")
        return (first, marker) if keep else first

    def answers(self, marker):
        """Every value a script gave to answer(), in order, from KWin's log."""
        with open(self.log_path, "rb") as f:
            text = f.read()
        found = []
        for line in text[:text.rfind(b"\n") + 1].decode(errors="replace").splitlines():
            _, seen, value = line.partition(marker + " ")
            if seen:
                found.append(json.loads(value))
        return found

    def windows(self):
        return self.script("answer(all.map(describe));")

    def main_window(self):
        """The main window: at first the one window of its title, later that same window."""
        found = [w for w in self.windows() if w["id"] == self.main_id or (
            self.main_id is None and w["caption"] == TITLE)]
        if len(found) == 1:
            self.main_id = found[0]["id"]
            return found[0]
        return None

    def window(self, caption):
        """A window of that title other than the main window."""
        return next((w for w in self.windows() if w["caption"] == caption
                     and w["id"] != self.main_id), None)

    # --- input ---------------------------------------------------------------------------

    def _send(self, line):
        try:
            self.input.stdin.write(line + "\n")
            self.input.stdin.flush()
            reply = self.input.stdout.readline().strip()
        except BrokenPipeError:
            reply = ""
        if reply != "ok":
            self.input.wait(timeout=10)
            raise HarnessError(f"the fake-input client took no {line!r} ({reply!r}); see "
                               f"{os.path.join(self.workdir, 'fake-input.log')}")

    def keys(self, *combos):
        """Each combination (e.g. "alt+f") pressed in order and let go in reverse, each key
        taken by KWin before the next."""
        for combo in combos:
            codes = [KEY_CODES[k] for k in combo.split("+")]
            for code in codes:
                self._send(f"key {code} 1")
            for code in reversed(codes):
                self._send(f"key {code} 0")


def until(what, predicate, timeout=30):
    """Waits for `predicate` as the scenario's steps do: each look asks KWin, so not too
    often, and long enough for a machine under load."""
    return wait_for(what, predicate, timeout=timeout, interval=0.1, error=Failure)


def menu(kwin, program, combo, key):
    """A menu opened by its key and an item chosen by key once its popup shows."""
    until("no menu to be open", lambda: program.check_running(f"before {combo}") or not any(
        w["popup"] for w in kwin.windows()))
    kwin.keys(combo)
    until(f"the {combo} menu", lambda: program.check_running(f"opening {combo}") or any(
        w["popup"] for w in kwin.windows()))
    kwin.keys(key)


def check_one_bar(w, size, what):
    """KWin's title bar above the window's client, and a client of `size`, which KWin takes
    for the window's one size: its least and most are equal. (KWin 6 makes a decorated
    window's least width 150 pixels, its frame's; the client keeps its width.)"""
    fx, fy, fw, fh = w["frame"]
    cx, cy, cw, ch = w["client"]
    check(not w["noBorder"] and fh - ch >= KWIN_BAR_LEAST and cy - fy >= KWIN_BAR_LEAST,
          f"KWin draws no title bar on {what} (does it have its decoration, Debian's "
          f"kwin-style-breeze?): {w}")
    check((cw, ch) == size, f"{what} is {cw}x{ch}, not {size[0]}x{size[1]}: {w}")
    check(w["min"] == w["max"] and not w["resizeable"],
          f"{what} may take other sizes than {size}: {w}")


def dialog_closed_by_enter(kwin, program, caption, what):
    """The dialog of that caption opens with the keys and KWin's bar; Enter closes it."""
    def shown():
        program.check_running(f"opening {what}")
        w = kwin.window(caption)
        return w if w and w["active"] else None
    dialog = until(f"{what} to open with the keys", shown)
    check(not dialog["noBorder"] and dialog["client"][1] > dialog["frame"][1],
          f"KWin draws no title bar on {what}: {dialog}")
    kwin.keys("Return")
    until(f"Enter to close {what}", lambda: program.check_running(f"closing {what}")
          or kwin.window(caption) is None)


def kwin_scenario(kwin, program):
    main = until("the main window", lambda: program.check_running("at start")
                 or kwin.main_window())
    # One title bar, KWin's: the client holds the menu bar and the picture alone.
    size = tuple(main["client"][2:])
    check(size[0] == PICTURE and PICTURE < size[1] < PICTURE + MENU_BAR_MOST,
          f"the main window is {size[0]}x{size[1]}: more than the menu bar above the picture")
    check_one_bar(main, size, "the main window")
    until("the main window to have the keys", lambda: kwin.main_window()["active"])

    # KWin's maximise (its Window Maximize shortcut's slot) does nothing to a window of one
    # size; a full screen forced on it is taken harmlessly, and the window is a normal one
    # again at its size, with KWin's bar.
    maximised = kwin.script("activate(main()); workspace.slotWindowMaximize(); "
                            "answer(describe(main()));")
    check(not maximised["maximizable"], f"KWin may maximise the main window: {maximised}")
    check_one_bar(maximised, size, "the main window after KWin's maximise")
    # KWin makes the window full-screen once the program has taken the new size, and the
    # program may make it a normal one again before any question comes: every change is
    # written down as it happens.
    _, changes = kwin.script("main().fullScreenChanged.connect(() => "
                             "answer(main().fullScreen)); answer(null);", keep=True)
    kwin.script("main().fullScreen = true; answer(null);")
    until("KWin to make the main window full-screen", lambda: program.check_running(
        "going full screen") or True in kwin.answers(changes))

    def back():
        program.check_running("after full screen")
        w = kwin.main_window()
        return w if not w["fullScreen"] and tuple(w["client"][2:]) == size else None
    try:
        normal = until("the main window back from full screen", back)
    except Failure as e:
        raise Failure(f"{e}; it stays as KWin forced it: {kwin.main_window()}") from None
    check_one_bar(normal, size, "the main window after full screen")

    # About by keys, ended by Enter.
    menu(kwin, program, "alt+f", "a")
    dialog_closed_by_enter(kwin, program, "About", "About")

    # The statistics window by keys, with KWin's bar alone at its size; closed by the same
    # keys once the main window has them again.
    menu(kwin, program, "alt+o", "s")
    stats = until("the Statistic window", lambda: program.check_running("opening Statistic")
                  or kwin.window("Statistic"))
    check_one_bar(stats, STATISTICS_CLIENT, "the statistics window")
    kwin.script("activate(main()); answer(null);")
    until("the main window to have the keys again", lambda: kwin.main_window()["active"])
    menu(kwin, program, "alt+o", "s")
    until("the Statistic window to close", lambda: program.check_running("closing Statistic")
          or kwin.window("Statistic") is None)

    # A game that reaches the top ten, played by keys; Restart asks for the name, Enter takes
    # the one offered, and Enter closes the top ten that follows.
    keyboard = Keyboard(None)
    for line in read_script("loop.txt"):
        kwin.keys(*keyboard.keys_for(line))
    menu(kwin, program, "alt+f", "r")
    dialog_closed_by_enter(kwin, program, TITLE, "the name dialog")
    dialog_closed_by_enter(kwin, program, "Ten top", "Ten top")

    menu(kwin, program, "alt+f", "e")
    program.expect_exit(lambda: f"KWin shows {kwin.windows()}")


def main():
    args = scenario_arguments(options=(("--fake-input", {"required": True,
                                                         "type": os.path.abspath}),))
    exit_without(TOOLS)
    workdir = tempfile.mkdtemp(prefix="velmora-kwin-")

    def scenario():
        kwin = None
        program = None
        try:
            kwin = KWin(workdir, args.fake_input)
            program = Program(kwin, args.program, workdir)
            kwin_scenario(kwin, program)
        finally:
            if program:
                program.stop()
            if kwin:
                kwin.close()
    run_scenario("kwin", workdir, scenario,
                 logs=("program.stderr", "kwin.log", "fake-input.log"), tail=4000)


if __name__ == "__main__":
    main()
