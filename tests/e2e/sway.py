#!/usr/bin/env python3
# The program under sway, a tiling compositor that draws the title bars itself: sway's
# headless back end, watched through its IPC (swaymsg) and driven by a virtual keyboard
# (wtype), as a player's keys reach it.
#
#   sway.py --program BIN --replay BIN
import json
import os
import pwd
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from e2e import TITLE, Failure, check, exit_without, run_scenario, scenario_arguments  # noqa: E402
from wayland import Program  # noqa: E402
from xharness import HarnessError, spawn, stop_process, wait_for  # noqa: E402

TOOLS = {"sway": "sway", "swaymsg": "sway", "wtype": "wtype"}
PICTURE = 320
# The statistics window's client.
STATISTICS = (148, 229)
# The most the menu bar takes above the picture: a title bar of the program's own would add
# at least 22 pixels more.
MENU_BAR_MOST = 30


class Sway:
    """sway on its headless back end with one output, in a folder of its own. sway refuses to
    run as root: there it runs as nobody, in a folder that nobody owns."""

    def __init__(self, workdir):
        self.workdir = workdir
        self.runtime = os.path.join(workdir, "sway-runtime")
        os.mkdir(self.runtime, 0o700)
        config = os.path.join(workdir, "sway.config")
        with open(config, "w") as f:
            f.write("output HEADLESS-1 resolution 1024x768\nxwayland disable\n")
        env = {**os.environ, "XDG_RUNTIME_DIR": self.runtime, "HOME": self.runtime,
               "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1",
               "WLR_RENDERER": "pixman"}
        for name in ("WAYLAND_DISPLAY", "DISPLAY", "SWAYSOCK"):
            env.pop(name, None)
        argv = [shutil.which("sway"), "-c", config]
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
            os.chmod(workdir, 0o755)
            argv = ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
                    "--clear-groups"] + argv
        self.log = open(os.path.join(workdir, "sway.log"), "wb")
        self.proc = spawn(argv, env=env, stdout=self.log, stderr=self.log)
        self.socket = wait_for("sway's IPC socket", lambda: self._found("sway-ipc."), 30)
        self.display = wait_for("sway's Wayland socket", lambda: self._found("wayland-"), 30)

    def _found(self, prefix):
        if self.proc.poll() is not None:
            raise HarnessError(f"sway ended with {self.proc.returncode}; see sway.log")
        for name in os.listdir(self.runtime):
            if name.startswith(prefix) and not name.endswith(".lock"):
                return os.path.join(self.runtime, name)
        return None

    def close(self):
        stop_process(self.proc)
        self.log.close()

    def msg(self, *args):
        r = subprocess.run(["swaymsg", "-s", self.socket, *args], capture_output=True,
                           text=True, timeout=30)
        if r.returncode != 0:
            raise HarnessError(f"swaymsg {' '.join(args)} failed: {r.stderr or r.stdout}")
        return r.stdout

    def windows(self):
        """Every window sway shows: name, floating, focused, border, fullscreen, its own size."""
        found = []

        def walk(node, floating):
            if node.get("type") in ("con", "floating_con") and node.get("pid"):
                rect = node["window_rect"]
                found.append({"name": node.get("name"), "floating": floating,
                              "focused": node.get("focused"), "border": node.get("border"),
                              "fullscreen": node.get("fullscreen_mode", 0),
                              "size": (rect["width"], rect["height"])})
            for child in node.get("nodes", []):
                walk(child, floating)
            for child in node.get("floating_nodes", []):
                walk(child, True)
        walk(json.loads(self.msg("-t", "get_tree")), False)
        return found

    def window(self, name):
        return next((w for w in self.windows() if w["name"] == name), None)

    def env(self):
        """Where a client finds sway: its socket by its full path, and a runtime folder of the
        client's own (the one sway has belongs to another user under root)."""
        runtime = os.path.join(self.workdir, "client-runtime")
        os.makedirs(runtime, 0o700, exist_ok=True)
        return {"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": self.display}

    def keys(self, *args):
        """Keys through a virtual keyboard of wtype's. Each run makes a new keyboard, and a
        client is given a keyboard it can hear only once it has asked for one: wtype waits
        a moment before it types."""
        env = {**os.environ, "XDG_RUNTIME_DIR": self.runtime, "WAYLAND_DISPLAY": self.display}
        subprocess.run(["wtype", "-s", "700", *args], env=env, check=True, timeout=30)


def sway_scenario(sway, program):
    wait_for("the main window", lambda: program.check_running("at start")
             or sway.window(TITLE), error=Failure)
    # One title bar, sway's, once the program has asked for it, and the window floats at the
    # one size it has.
    try:
        main = wait_for("sway's title bar on the main window", lambda: (
            lambda w: w if w and w["border"] == "normal" else None)(sway.window(TITLE)))
    except HarnessError as e:
        raise Failure(f"{e}: {sway.window(TITLE)}") from None
    check(main["floating"], f"sway tiles the main window: {main}")
    width, height = main["size"]
    check(width == PICTURE and PICTURE < height < PICTURE + MENU_BAR_MOST,
          f"the main window is {width}x{height}: more than the menu bar above the picture")
    wait_for("the main window to have the keys", lambda: sway.window(TITLE)["focused"],
             error=Failure)

    # A full screen sway forces on it is taken harmlessly: the window comes back at its size.
    sway.msg(f'[title="^{TITLE}$"]', "fullscreen", "enable")
    wait_for("the main window back from full screen", lambda: program.check_running(
        "after full screen") or (lambda w: w and not w["fullscreen"] and w["floating"]
                                 and w["size"] == main["size"])(sway.window(TITLE)),
        error=Failure)

    # About and Help by keys, each ended by Enter from the virtual keyboard.
    for title, keys in (("About", ["-M", "alt", "f", "-m", "alt", "-s", "300", "a"]),
                        ("Help", ["-M", "alt", "h", "-m", "alt"])):
        sway.keys(*keys)
        wait_for(f"{title} to open", lambda: program.check_running(f"opening {title}")
                 or sway.window(title), error=Failure)
        wait_for(f"{title} to have the keys and sway's title bar", lambda: (
            lambda w: w and w["focused"] and w["border"] == "normal")(sway.window(title)),
            error=Failure)
        check(sway.window(title)["floating"], f"sway tiles {title}: {sway.window(title)}")
        sway.keys("-k", "Return")
        wait_for(f"Enter to close {title}", lambda: program.check_running(f"closing {title}")
                 or sway.window(title) is None, error=Failure)

    # The statistics window by keys: floating at its size, with sway's title bar alone.
    sway.keys("-M", "alt", "o", "-m", "alt", "-s", "300", "s")
    stats = wait_for("the Statistic window with sway's title bar", lambda: program.check_running(
        "opening Statistic") or (lambda w: w if w and w["border"] == "normal" else None)(
        sway.window("Statistic")), error=Failure)
    check(stats["floating"] and stats["border"] == "normal" and stats["size"] == STATISTICS,
          f"the statistics window is {stats}, not a floating {STATISTICS} one with sway's bar")
    sway.msg(f'[title="^{TITLE}$"]', "focus")
    wait_for("the main window to have the keys again", lambda: sway.window(TITLE)["focused"],
             error=Failure)
    sway.keys("-M", "alt", "o", "-m", "alt", "-s", "300", "s")
    wait_for("the Statistic window to close", lambda: program.check_running("closing Statistic")
             or sway.window("Statistic") is None, error=Failure)

    sway.keys("-M", "alt", "f", "-m", "alt", "-s", "300", "e")
    program.expect_exit(lambda: f"sway shows {sway.windows()}")


def main():
    args = scenario_arguments()
    exit_without(TOOLS)
    workdir = tempfile.mkdtemp(prefix="velmora-sway-")

    def scenario():
        sway = Sway(workdir)
        program = None
        try:
            program = Program(sway, args.program, workdir)
            sway_scenario(sway, program)
        finally:
            if program:
                program.stop()
            sway.close()
    run_scenario("sway", workdir, scenario, logs=("program.stderr", "sway.log"), tail=4000)


if __name__ == "__main__":
    main()
