#!/usr/bin/env python3
"""Checks that the code's floors hold: no folder includes a header that lives
on a floor above it (see docs/layout.md). Prints each offending include and
exits 1 when there is one. Usage: check-layout.py [project folder]"""

import os
import re
import sys

# Floors from the bottom up; a folder may include from its own floor and the
# floors below it. Folders are relative to the project; the first match wins.
FLOORS = [
    ("platform", ["platform"]),
    ("product libraries", ["src/ZMGui", "src/folioknit", "src/ZBranding", "src/ZCrash"]),
    ("framework stand-in", ["host"]),
    ("program and plug-ins", ["src/App", "src/ZCdPlugins", "src/extensions"]),
]
SOURCE = re.compile(r"\.(h|hpp|c|cc|cpp)$")
INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', re.M)


def floor_of(path):
    for level, (_, folders) in enumerate(FLOORS):
        for folder in folders:
            if path == folder or path.startswith(folder + "/"):
                return level
    return None


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    files = []
    for _, folders in FLOORS:
        for folder in folders:
            for dirpath, _, names in os.walk(os.path.join(root, folder)):
                files += [os.path.relpath(os.path.join(dirpath, n), root) for n in names if SOURCE.search(n)]
    # Header path suffix ("ZGIPlacer.h", "pylon/PylonIncludes.h") -> the floors it lives on.
    floors_by_suffix = {}
    for f in files:
        parts = f.split("/")
        for i in range(len(parts)):
            floors_by_suffix.setdefault("/".join(parts[i:]), set()).add(floor_of(f))
    faults = []
    for f in files:
        level = floor_of(f)
        with open(os.path.join(root, f), encoding="utf-8", errors="replace") as source:
            text = source.read()
        for included in INCLUDE.findall(text):
            found = floors_by_suffix.get(os.path.normpath(included))
            # A name that also lives on the file's own floor or below is its own.
            if found and min(found) > level:
                faults.append("%s includes %s, which lives in the %s" % (f, included, FLOORS[min(found)][0]))
    for fault in faults:
        print(fault)
    print("layout: %d files checked, %d includes from a floor above" % (len(files), len(faults)))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
