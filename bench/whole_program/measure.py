#!/usr/bin/env python3
# Whole-program figures of the game beside a bare Qt window, measured in one private X server.
#
#   bench/whole_program/measure.py BUILD_DIR [--runs N]
#
# For each program: start-up to first paint (until the mapped window shows its picture), peak
# resident memory, CPU used while idle for 5 s, CPU per click over 200 clicks on the picture's
# frame and on a tile (the bare window: on its image), and the time from a press to the change
# on screen (the window drawn into, seen through the DAMAGE extension), the median of 100.
import argparse
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
from xharness import XServer, HarnessError, spawn, stop_process  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from press_latency import DamageProbe  # noqa: E402

# Both programs paint this grey in the picture's bottom-left corner: the game's frame colour,
# and the bare window's whole image.
PICTURE_GREY = (143, 143, 143)
CLICKS = 200
PRESSES = 100
# Inside a cell's square, clear of any tile line: grey on a tile, white on an empty cell.
TILE_INSIDE = (143, 143, 143)
IDLE_SECONDS = 5
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15; after the command they are at 11 and 12.
    return (int(fields[11]) + int(fields[12])) / TICKS


def wakeups(pid):
    """Context switches of all the process's threads: a timer or a poll that wakes the
    program shows here even when it costs less CPU than the clock tick can see."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                        total += int(line.split()[1])
        except FileNotFoundError:  # a thread that ended meanwhile
            pass
    return total


def peak_rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise HarnessError("no VmHWM")


def start(xs, argv, title, cwd):
    env = {**os.environ, **xs.env(), "HOME": cwd, "XDG_DATA_HOME": cwd,
           "XDG_RUNTIME_DIR": cwd, "XDG_CONFIG_HOME": cwd, "QT_QPA_PLATFORM": "xcb"}
    for k in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS"):
        env.pop(k, None)
    t0 = time.monotonic()
    proc = spawn(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        win = xs.wait_for(f"{title} mapped", lambda: xs.xlib.find_window(title), interval=0.001)
        _, _, _, x, y, w, h = win
        xs.wait_for(f"{title} painted", lambda: xs.xlib.pixel(x + 1, y + h - 2) == PICTURE_GREY,
                    interval=0.001)
        return proc, win, time.monotonic() - t0
    except BaseException:
        stop_process(proc)
        raise


def wait_until_quiet(pid, settle=0.3, timeout=10, cpu=cpu_seconds):
    """Waits until the process has used no CPU for `settle` seconds, as `cpu` counts it."""
    deadline = time.monotonic() + timeout
    last = cpu(pid)
    while time.monotonic() < deadline:
        time.sleep(settle)
        now = cpu(pid)
        if now == last:
            return
        last = now


def tile_point(xs, win):
    """A screen point on a tile of the game's board, or None when the board shows none."""
    _, _, _, x, y, w, h = win
    top = y + h - 320
    for column in range(10):
        for row in range(9):
            px, py = x + 31 * column + 5 + 3, top + 31 * row + 5 + 3
            if xs.xlib.pixel(px, py) == TILE_INSIDE:
                return px, py
    return None


def cpu_per_click(xs, pid, point):
    xs.xdotool("mousemove", *point)
    wait_until_quiet(pid)
    before = cpu_seconds(pid)
    xs.xdotool("click", "--repeat", CLICKS, "--delay", 5, 1)
    wait_until_quiet(pid)
    return (cpu_seconds(pid) - before) / CLICKS


def press_to_change(xs, win, point):
    """Seconds from a press at `point` to the window's change on screen: the median and
    the tenth percentile, which shows the path itself when other work delays the median."""
    with DamageProbe(xs.display, win[0]) as probe:
        probe.move_to(*point)
        times = []
        for _ in range(PRESSES + 5):
            seen = probe.press()
            if seen is None:
                raise HarnessError("a press drew nothing into the window")
            times.append(seen)
            time.sleep(0.02)  # let the program go idle, as between a person's presses
    times = times[5:]  # the first few warm caches
    return statistics.median(times), statistics.quantiles(times, n=10)[0]


def measure(xs, argv, title, runs, find_target):
    startups = []
    with tempfile.TemporaryDirectory(prefix="velmora-measure-") as cwd:
        for _ in range(runs):
            proc, win, seconds = start(xs, argv, title, cwd)
            startups.append(seconds)
            stop_process(proc)
        proc, win, _ = start(xs, argv, title, cwd)
        try:
            wait_until_quiet(proc.pid)
            before, woken = cpu_seconds(proc.pid), wakeups(proc.pid)
            time.sleep(IDLE_SECONDS)
            idle = cpu_seconds(proc.pid) - before
            idle_wakeups = wakeups(proc.pid) - woken

            # Clicks on the frame: each is handled and repainted but changes no game state, so
            # no dialog can open half-way.
            _, _, _, x, y, w, h = win
            per_click = cpu_per_click(xs, proc.pid, (x + 1, y + h - 2))
            # Clicks on a tile select it and drop it again: each draws one cell.
            target = find_target(xs, win)
            if target is None:
                raise HarnessError(f"{title}: no point to press found")
            per_tile_click = cpu_per_click(xs, proc.pid, target)
            wait_until_quiet(proc.pid)
            latency, latency_p10 = press_to_change(xs, win, target)
            memory = peak_rss_mb(proc.pid)
        finally:
            stop_process(proc)
    return {"startup": statistics.median(startups), "memory": memory, "idle": idle,
            "wakeups": idle_wakeups, "click": per_click, "tile_click": per_tile_click,
            "latency": latency, "latency_p10": latency_p10}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build_dir")
    parser.add_argument("--runs", type=int, default=7, help="start-ups to take the median of")
    args = parser.parse_args()
    args.build_dir = os.path.abspath(args.build_dir)  # the programs run in a scratch directory
    game = os.path.join(args.build_dir, "shell", "velmora")
    bare = os.path.join(args.build_dir, "bench", "whole_program", "bare_window")
    for p in (game, bare):
        if not os.access(p, os.X_OK):
            sys.exit(f"not built: {p}")

    with XServer() as xs:
        # Warm the file cache so that neither program pays for the first read of Qt's libraries.
        for argv, title in (([bare], "BARE"), ([game], "VELMORA")):
            proc, _, _ = start(xs, argv, title, tempfile.gettempdir())
            stop_process(proc)

        def image_centre(xs, win):
            return (win[3] + win[5] // 2, win[4] + win[6] - 160)
        results = {"velmora": measure(xs, [game], "VELMORA", args.runs, tile_point),
                   "bare Qt window": measure(xs, [bare], "BARE", args.runs, image_centre)}

    g, b = results["velmora"], results["bare Qt window"]
    rows = [
        ("start-up to first paint", "startup", lambda v: f"{v * 1000:.0f} ms"),
        ("peak resident memory", "memory", lambda v: f"{v:.1f} MB"),
        (f"CPU while idle for {IDLE_SECONDS} s", "idle", lambda v: f"{v * 1000:.0f} ms"),
        (f"wake-ups while idle {IDLE_SECONDS} s", "wakeups", lambda v: f"{v}"),
        ("CPU per click (frame)", "click", lambda v: f"{v * 1000:.2f} ms"),
        ("CPU per click (tile)", "tile_click", lambda v: f"{v * 1000:.2f} ms"),
        ("press to change on screen", "latency", lambda v: f"{v * 1000:.2f} ms"),
        ("  fastest tenth up to", "latency_p10", lambda v: f"{v * 1000:.2f} ms"),
    ]
    print(f"{'':26} {'velmora':>12} {'bare Qt window':>16}")
    for label, key, fmt in rows:
        print(f"{label:26} {fmt(g[key]):>12} {fmt(b[key]):>16}")
    print()
    print(f"start-up ratio {g['startup'] / b['startup']:.2f} (target <= 1.1); "
          f"memory over bare {g['memory'] - b['memory']:+.1f} MB (target <= +2); "
          f"idle CPU {g['idle'] * 1000:.0f} ms, {g['wakeups']} wake-ups (target 0)")
    print(f"CPU per click over bare: frame {g['click'] / b['click']:.2f}, "
          f"tile {g['tile_click'] / b['tile_click']:.2f} (target <= 1.2); "
          f"press to change {g['latency'] * 1000:.2f} ms (target <= 1.0)")


if __name__ == "__main__":
    main()
