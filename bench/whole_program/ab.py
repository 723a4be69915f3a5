#!/usr/bin/env python3
# Two commits of the game side by side, with the bare Qt window beside them, in one run.
#
#   bench/whole_program/ab.py COMMIT_A COMMIT_B [--rounds N] [--work DIR]
#   bench/whole_program/ab.py COMMIT_A COMMIT_B --instructions
#   bench/whole_program/ab.py COMMIT_A COMMIT_B --peer "COMMAND" [--peer-at X,Y]
#
# Builds each commit in Release (git archive into a scratch tree; builds are kept in the work
# directory, one per commit, and used again) and the bare window from this checkout, which
# takes no notice of presses (--ignore-presses: the toolkit's own cost of a press), then runs
# the bare window, A and B in turn,
# round after round, the order turned each round, in one private X server. Each round gives,
# per program: start-up to the first paint (the median of a few starts), peak resident
# memory, CPU per click in a burst of clicks on the board (A and B: select and drop one tile;
# the bare window: its image), CPU for a single click after the program went idle, and the
# time from a press to the change on screen (the game only: the bare window draws nothing for
# a press). It prints each figure's median over the rounds with its spread (lowest and highest
# round), its ratio to the bare window of the same run, and B's to A's. Each round also counts
# the page faults and context switches of a burst's clicks (all threads), which the load
# changes little: a paint that allocates and frees a large block, or waits for the X server,
# shows there.
#
# --peer runs another program in the same rounds, a puzzle of another toolkit, as one more
# column: its first paint (its window drawn whole once), memory and clicks on one point of its
# window (its centre, or X,Y inside it with --peer-at). Its window is the first one that
# appears after it starts, or the one titled --peer-title.
#
# Timings mean something only on a quiet machine: it refuses to run at a load average of 1 or
# more unless told --under-load, and then says so above the table. --instructions counts
# instructions instead (valgrind's callgrind: to the first paint, and per click in a burst),
# which the machine's load does not change.
import argparse
import hashlib
import atexit
import fcntl
import os
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.abspath(os.path.join(HERE, "..", ".."))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))
sys.path.insert(0, HERE)
from xharness import XServer, HarnessError, spawn, stop_process  # noqa: E402
from press_latency import DamageProbe  # noqa: E402
import measure  # noqa: E402

BURST = 100
SINGLES = 10
PRESSES = 40
STARTS = 3
BARE = "bare Qt window"


# --- building -----------------------------------------------------------------------------

def resolve(commit):
    r = subprocess.run(["git", "-C", REPO, "rev-parse", "--verify", commit + "^{commit}"],
                       capture_output=True, text=True)
    if r.returncode != 0:
        sys.exit(f"not a commit: {commit}")
    return r.stdout.strip()


def build(sha, work, jobs, targets):
    """The Release build of commit `sha` (None: this checkout as it is), made once in `work`
    and kept; its build directory."""
    name = sha[:12] if sha else "checkout"
    src = os.path.join(work, name, "src") if sha else REPO
    out = os.path.join(work, name, "build")
    os.makedirs(os.path.join(work, name), exist_ok=True)
    # Another run building the same tree at the same time waits for this one.
    with open(os.path.join(work, name, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        return build_locked(sha, src, out, work, name, jobs, targets)


def build_locked(sha, src, out, work, name, jobs, targets):
    stamp = os.path.join(out, ".built-" + hashlib.sha1(" ".join(targets).encode()).hexdigest())
    if sha and os.path.exists(stamp):
        return out
    if not os.path.isdir(src):
        # Unpacked beside it and renamed whole, so that an interrupted unpacking is never used.
        part = src + ".part"
        shutil.rmtree(part, ignore_errors=True)
        os.makedirs(part)
        archive = subprocess.Popen(["git", "-C", REPO, "archive", sha], stdout=subprocess.PIPE)
        subprocess.run(["tar", "-x", "-C", part], stdin=archive.stdout, check=True)
        if archive.wait() != 0:
            sys.exit(f"git archive {sha} failed")
        os.rename(part, src)
    log = os.path.join(work, name, "build.log")
    with open(log, "w") as f:
        for argv in (["cmake", "-S", src, "-B", out, "-DCMAKE_BUILD_TYPE=Release",
                      "-DVELMORA_BUILD_TESTS=OFF"],
                     ["cmake", "--build", out, f"-j{jobs}", "--target", *targets]):
            if subprocess.run(argv, stdout=f, stderr=subprocess.STDOUT).returncode != 0:
                sys.exit(f"building {name} failed; see {log}")
    open(stamp, "w").close()
    return out


# --- one program's figures ----------------------------------------------------------------

def cpu_ns(pid):
    """CPU time of all the process's threads, in nanoseconds (the scheduler's own count)."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):  # a thread that ended meanwhile
            pass
    return total


def page_faults(pid):
    """Page faults of all the process's threads, minor and major together."""
    total = 0
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (FileNotFoundError, ProcessLookupError):  # a thread that ended meanwhile
            continue
        # minflt and majflt are fields 10 and 12; after the command they are at 7 and 9.
        total += int(fields[7]) + int(fields[9])
    return total


def start_peer(xs, argv, title, cwd):
    """Starts the peer: its process, its window, and the seconds until every pixel of the
    window had been drawn."""
    before = {w[0] for w in xs.xlib.top_windows()}
    env = {**os.environ, **xs.env(), "HOME": cwd, "XDG_DATA_HOME": cwd,
           "XDG_RUNTIME_DIR": cwd, "XDG_CONFIG_HOME": cwd, "GDK_BACKEND": "x11"}
    t0 = time.monotonic()
    proc = spawn(argv, env=env, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def window():
        for w in xs.xlib.top_windows():
            if w[2] and w[0] not in before and w[1] and (title is None or w[1] == title):
                return w
        return None
    try:
        win = xs.wait_for("the peer's window", window, interval=0.001)
        xs.wait_for("the peer's window drawn", lambda: xs.xlib.drawn_since_map(win[0]),
                    interval=0.001)
        return proc, win, time.monotonic() - t0
    except BaseException:
        stop_process(proc)
        raise


class Program:
    def __init__(self, label, argv, title, target):
        self.label, self.argv, self.title, self.target = label, argv, title, target
        self.draws_presses = target != "image"
        self.cwd = tempfile.mkdtemp(prefix="velmora-ab-")
        atexit.register(shutil.rmtree, self.cwd, True)
        self.rounds = {k: [] for k in ("paint", "rss", "burst", "single", "repaint", "faults",
                                       "switches")}

    def start(self, xs):
        if isinstance(self.target, tuple):
            return start_peer(xs, self.argv, self.title, self.cwd)
        return measure.start(xs, self.argv, self.title, self.cwd)

    def point(self, xs, win):
        if self.target == "image":
            return win[3] + win[5] // 2, win[4] + win[6] - 160
        if isinstance(self.target, tuple):  # the peer: a point inside its window, or its centre
            x, y = self.target if self.target[0] is not None else (win[5] // 2, win[6] // 2)
            return win[3] + x, win[4] + y
        found = measure.tile_point(xs, win)
        if found is None:
            raise HarnessError(f"{self.label}: the board shows no tile to press")
        return found

    def round(self, xs):
        paints = []
        for n in range(STARTS):
            proc, win, seconds = self.start(xs)
            paints.append(seconds)
            if n < STARTS - 1:
                stop_process(proc)
        try:
            pid = proc.pid
            point = self.point(xs, win)
            xs.xdotool("mousemove", *point)
            measure.wait_until_quiet(pid, settle=0.25, cpu=cpu_ns)
            before = cpu_ns(pid)
            faults, switches = page_faults(pid), measure.wakeups(pid)
            xs.xdotool("click", "--repeat", BURST, "--delay", 5, 1)
            measure.wait_until_quiet(pid, settle=0.25, cpu=cpu_ns)
            burst = (cpu_ns(pid) - before) / BURST
            faults = (page_faults(pid) - faults) / BURST
            switches = (measure.wakeups(pid) - switches) / BURST
            singles = []
            for _ in range(SINGLES):
                measure.wait_until_quiet(pid, settle=0.1, cpu=cpu_ns)
                before = cpu_ns(pid)
                xs.xdotool("click", 1)
                measure.wait_until_quiet(pid, settle=0.1, cpu=cpu_ns)
                singles.append(cpu_ns(pid) - before)
            seen = []
            if self.draws_presses:
                with DamageProbe(xs.display, win[0]) as probe:
                    probe.move_to(*point)
                    for _ in range(PRESSES + 5):
                        t = probe.press()
                        if t is None:
                            raise HarnessError(f"{self.label}: a press at {point} drew nothing")
                        seen.append(t)
                        # Idle again before the next, as between a person's presses: a
                        # program that animates a press (the peer turning a tile) is done.
                        measure.wait_until_quiet(pid, settle=0.05, cpu=cpu_ns)
            rss = measure.peak_rss_mb(pid)
        finally:
            stop_process(proc)
        self.rounds["paint"].append(statistics.median(paints) * 1e3)
        self.rounds["rss"].append(rss)
        self.rounds["burst"].append(burst / 1e6)
        self.rounds["single"].append(statistics.median(singles) / 1e6)
        self.rounds["faults"].append(faults)
        self.rounds["switches"].append(switches)
        if seen:
            self.rounds["repaint"].append(statistics.median(seen[5:]) * 1e3)


ROWS = [("first paint, ms", "paint", "{:.1f}"), ("peak RSS, MB", "rss", "{:.1f}"),
        ("CPU per click in a burst, ms", "burst", "{:.3f}"),
        ("CPU for a single click, ms", "single", "{:.3f}"),
        ("click to repaint, ms", "repaint", "{:.2f}"),
        ("page faults per click", "faults", "{:.2f}"),
        ("context switches per click", "switches", "{:.2f}")]
COUNTS = ("faults", "switches")  # no ratio: a count of zero is common


def report(programs, rounds, loads):
    bare, a, b = programs[:3]
    peer = programs[3] if len(programs) > 3 else None
    print(f"{rounds} rounds; load average during the run {min(loads):.2f} to {max(loads):.2f}")
    if max(loads) >= 1:
        print("TAKEN UNDER LOAD (load average 1 or more): these timings do not count; the page "
              "fault counts do.")
    print("each cell: the median over the rounds [lowest to highest round], then its ratio to "
          "the bare window (memory: the difference)")
    width = 34
    print(f"{'':30}" + "".join(f"{p.label:>{width}}" for p in programs) + f"{'B / A':>8}")
    for title, key, fmt in ROWS:
        cells = []
        base = statistics.median(bare.rounds[key]) if bare.rounds[key] else None
        for p in programs:
            values = p.rounds[key]
            if not values:
                cells.append("-")
                continue
            m = statistics.median(values)
            cell = f"{fmt.format(m)} [{fmt.format(min(values))}-{fmt.format(max(values))}]"
            if p is not bare and base and key not in COUNTS:
                cell += f" {m - base:+.1f} MB" if key == "rss" else f" {m / base:.2f}x"
            cells.append(cell)
        before, after = statistics.median(a.rounds[key]), statistics.median(b.rounds[key])
        ratio = f"{after / before:.2f}" if before else "-"
        print(f"{title:30}" + "".join(f"{c:>{width}}" for c in cells) + f"{ratio:>8}")
    med = lambda p, k: statistics.median(p.rounds[k])  # noqa: E731
    print()
    print(f"{b.label} against the bare window: first paint "
          f"{med(b, 'paint') / med(bare, 'paint'):.2f}x (target <= 1.1), peak RSS "
          f"{med(b, 'rss') - med(bare, 'rss'):+.1f} MB (target <= +1), CPU per click in a burst "
          f"{med(b, 'burst') / med(bare, 'burst'):.2f}x (target <= 1.2)")
    if peer is not None:
        print(f"click to repaint: {b.label} {med(b, 'repaint'):.2f} ms, {peer.label} "
              f"{med(peer, 'repaint'):.2f} ms (target: no slower than the peer)")


def timed(args, programs):
    loads = [os.getloadavg()[0]]
    if loads[0] >= 1 and not args.under_load:
        sys.exit(f"load average {loads[0]:.2f}: timings taken now would not count; run it on a "
                 "quiet machine (load below 1), or pass --under-load to try the tool anyway")
    with XServer() as xs:
        # Warm the file cache so that no program pays for the first read of Qt's libraries.
        for p in programs:
            proc, _, _ = p.start(xs)
            stop_process(proc)
        for r in range(args.rounds):
            order = programs[r % len(programs):] + programs[:r % len(programs)]
            for p in order:
                p.round(xs)
                loads.append(os.getloadavg()[0])
            print(f"round {r + 1} of {args.rounds} done, load average {loads[-1]:.2f}",
                  file=sys.stderr)
    report(programs, args.rounds, loads)


# --- instruction counts -------------------------------------------------------------------

def callgrind_counts(xs, p):
    """Instructions to the first paint and per click in a burst, all threads, under callgrind."""
    out = os.path.join(p.cwd, "callgrind.out")
    argv = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}.%p", *p.argv]
    env = {**os.environ, **xs.env(), "HOME": p.cwd, "XDG_DATA_HOME": p.cwd,
           "XDG_RUNTIME_DIR": p.cwd, "XDG_CONFIG_HOME": p.cwd, "QT_QPA_PLATFORM": "xcb"}
    proc = spawn(argv, env=env, cwd=p.cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    control = lambda *a: subprocess.run(["callgrind_control", *a, str(proc.pid)],  # noqa: E731
                                        check=True, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
    try:
        win = xs.wait_for(f"{p.title} mapped", lambda: xs.xlib.find_window(p.title), timeout=120)
        _, _, _, x, y, w, h = win
        xs.wait_for(f"{p.title} painted",
                    lambda: xs.xlib.pixel(x + 1, y + h - 2) == measure.PICTURE_GREY, timeout=120)
        control("--dump=first-paint")
        xs.xdotool("mousemove", *p.point(xs, win))
        time.sleep(2)
        control("--zero")
        for _ in range(BURST):
            xs.xdotool("click", 1)
            time.sleep(0.05)
        time.sleep(3)
        control("--dump=burst")
    finally:
        stop_process(proc)

    def total(path):
        with open(path) as f:
            for line in f:
                if line.startswith(("summary:", "totals:")):
                    return int(line.split()[1])
        raise HarnessError(f"no instruction count in {path}")
    return total(f"{out}.{proc.pid}.1"), total(f"{out}.{proc.pid}.2") / BURST


def instructions(programs, runs):
    # The three built here only: another toolkit's count says nothing about this one's cost.
    programs = programs[:3]
    with XServer() as xs:
        # One start each first, so that none counts the building of its font cache.
        for p in programs:
            proc, _, _ = measure.start(xs, p.argv, p.title, p.cwd)
            stop_process(proc)
        taken = {p.label: [] for p in programs}
        for _ in range(runs):
            for p in programs:
                taken[p.label].append(callgrind_counts(xs, p))
    # The fewest to the first paint: a run that found the system's font cache being rebuilt
    # (fc-cache run meanwhile) reads every font file itself, hundreds of millions more.
    counts = {label: (min(t[0] for t in runs_), statistics.median(t[1] for t in runs_))
              for label, runs_ in taken.items()}
    bare = counts[programs[0].label]
    print(f"instructions (callgrind, all threads of the program; the load does not change them), "
          f"{runs} runs each: the fewest to the first paint, the median per click")
    print(f"{'':28}" + "".join(f"{p.label:>34}" for p in programs))
    for title, k in (("to the first paint", 0), ("per click in a burst", 1)):
        cells = []
        for p in programs:
            cell = f"{counts[p.label][k]:,.0f}"
            if p is not programs[0]:
                cell += f" {counts[p.label][k] / bare[k]:.2f}x"
            cells.append(cell)
        print(f"{title:28}" + "".join(f"{c:>34}" for c in cells))


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("commit_a")
    parser.add_argument("commit_b")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "velmora-ab"),
                        help="where the builds are kept (default: the system's temporary "
                             "directory)")
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--under-load", action="store_true",
                        help="run even at a load average of 1 or more; the table says so")
    parser.add_argument("--instructions", action="store_true",
                        help="count instructions under callgrind instead of timing")
    parser.add_argument("--instruction-runs", type=int, default=2,
                        help="callgrind runs of each program with --instructions")
    parser.add_argument("--peer", metavar="COMMAND",
                        help="another program timed in the same rounds, as one more column "
                             "(a shell-style command line; left out of --instructions)")
    parser.add_argument("--peer-title", metavar="TITLE",
                        help="the peer's window title (default: the first window it shows)")
    parser.add_argument("--peer-at", metavar="X,Y",
                        help="where inside the peer's window to click (default: its centre)")
    args = parser.parse_args()
    peer_at = (None, None)
    if args.peer_at:
        try:
            peer_at = tuple(int(v) for v in args.peer_at.split(","))
        except ValueError:
            peer_at = ()
        if len(peer_at) != 2:
            sys.exit(f"--peer-at takes two whole numbers, X,Y: {args.peer_at}")

    # The peer is checked before anything is built.
    peer = None
    if args.peer:
        try:
            argv = shlex.split(args.peer)
        except ValueError as e:
            sys.exit(f"--peer: {e}")
        # The program itself, past an env that sets its variables.
        words = argv[1:] if argv and os.path.basename(argv[0]) == "env" else argv
        program = next((w for w in words if "=" not in w), None)
        if program is None or shutil.which(program) is None:
            sys.exit(f"--peer: no such program: {args.peer}")
        peer = Program("peer " + os.path.basename(program)[:28], argv, args.peer_title, peer_at)

    shas = [resolve(args.commit_a), resolve(args.commit_b)]
    os.makedirs(args.work, exist_ok=True)
    builds = [build(sha, args.work, args.jobs, ["velmora"]) for sha in shas]
    yardstick = build(None, args.work, args.jobs, ["bare_window"])
    bare = os.path.join(yardstick, "bench", "whole_program", "bare_window")
    programs = [Program(BARE, [bare, "--ignore-presses"], "BARE", "image")]
    for name, sha, out in zip(("A", "B"), shas, builds):
        programs.append(Program(f"{name} {sha[:9]}", [os.path.join(out, "shell", "velmora")],
                                "VELMORA", "tile"))
    if peer is not None:
        programs.append(peer)
    # One font cache for every program of the run, kept with the builds.
    os.environ["XDG_CACHE_HOME"] = os.path.join(args.work, "cache")
    if args.instructions:
        instructions(programs, args.instruction_runs)
    else:
        timed(args, programs)


if __name__ == "__main__":
    main()
