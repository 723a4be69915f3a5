#!/usr/bin/env python3
# The man page hyphenates no path or variable name at any page width: a reader copies them.
#
#   check_man_paths.py PAGE
import os
import re
import subprocess
import sys

# A word that holds one of these is a path or a name, not prose (trailing punctuation aside).
NAME_CHARS = re.compile(r"[/._~$]")
HYPHENS = ("-", "\u2010")


def rendered(page, width):
    env = {**os.environ, "MANWIDTH": str(width), "LC_ALL": "C.UTF-8", "MAN_KEEP_FORMATTING": ""}
    r = subprocess.run(["man", "-E", "UTF-8", "-l", page], env=env, capture_output=True,
                       text=True, check=False)
    if r.returncode != 0:
        sys.exit(f"FAIL: man -l {page} at width {width} ended with {r.returncode}: {r.stderr}")
    # Backspace overstriking (bold, underline) would hide the words.
    return re.sub(r".\x08", "", r.stdout).splitlines()


def hyphenated_names(lines):
    found = []
    for line, following in zip(lines, lines[1:]):
        words, next_words = line.split(), following.split()
        if not words or not next_words:
            continue
        last = words[-1]
        if len(last) < 2 or not last.endswith(HYPHENS) or not last[-2].isalnum():
            continue
        joined = (last[:-1] + next_words[0]).rstrip(",.;:)")
        if NAME_CHARS.search(joined):
            found.append(f"{last} / {next_words[0]}")
    return found


def main():
    page = sys.argv[1]
    bad = {}
    for width in range(30, 121, 5):
        for broken in hyphenated_names(rendered(page, width)):
            bad.setdefault(broken, width)
    if bad:
        sys.exit("FAIL: hyphenated in the man page: " +
                 "; ".join(f"{b} (width {w})" for b, w in bad.items()))
    print("man page: no path or name hyphenated at widths 30 to 120")


if __name__ == "__main__":
    main()
