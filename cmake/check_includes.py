#!/usr/bin/env python3
"""Fails when a file under src/ includes a header of a folder above its own.

The folders and what each may include (the arrows run downwards only):

    shell > app > graph, table > pqdif > readers, analysis, export > stack > common > platform > res
    chart sits on platform alone and under graph and table.

A folder of src/ that is not in the table fails too, so a new folder is placed before it is used;
so does __has_include: nothing is switched on or off by whether a header exists.

Usage: check_includes.py SRC_DIR    (exit status 1 with one line per fault)
"""
import os
import re
import sys

# Each folder with the folders right under it; what it may include is everything reachable.
UNDER = {
    "res": [],
    "platform": ["res"],
    "common": ["platform"],
    "stack": ["common"],
    "readers": ["stack"],
    "analysis": ["stack"],
    "export": ["stack"],
    "pqdif": ["readers", "analysis", "export"],
    "chart": ["platform"],
    "graph": ["pqdif", "chart"],
    "table": ["pqdif", "chart"],
    "app": ["graph", "table"],
    "shell": ["app"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
HAS_INCLUDE = re.compile(r"__has_include")
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inc")


def allowed(folder):
    seen, todo = {folder}, list(UNDER[folder])
    while todo:
        below = todo.pop()
        if below not in seen:
            seen.add(below)
            todo.extend(UNDER[below])
    return seen


def check(src):
    faults = []
    src = os.path.normpath(src)
    for folder in sorted(os.listdir(src)):
        path = os.path.join(src, folder)
        if not os.path.isdir(path):
            continue
        if folder not in UNDER:
            faults.append("src/%s: a folder the include order does not place (cmake/check_includes.py)" % folder)
            continue
        may = allowed(folder)
        for root, _, files in os.walk(path):
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                file = os.path.join(root, name)
                shown = os.path.relpath(file, os.path.dirname(src))
                with open(file, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        if HAS_INCLUDE.search(line):
                            faults.append("%s:%d: __has_include: name the header, or register the code" % (shown, number))
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = m.group(1)
                        if "/" not in target:
                            continue  # beside the including file
                        top = target.split("/", 1)[0]
                        if top not in UNDER:
                            faults.append('%s:%d: includes "%s", outside src/ and res/' % (shown, number, target))
                        elif top not in may:
                            faults.append('%s:%d: includes "%s": %s may include only %s'
                                          % (shown, number, target, folder, ", ".join(sorted(may))))
    return faults


def main(argv):
    if len(argv) != 2 or not os.path.isdir(argv[1]):
        print("usage: check_includes.py SRC_DIR", file=sys.stderr)
        return 2
    faults = check(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
