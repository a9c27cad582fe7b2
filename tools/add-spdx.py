#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the licence's SPDX identifier at the top of every source file Quorrel owns.

    tools/add-spdx.py          adds the line where it is missing (running it again changes nothing)
    tools/add-spdx.py --check  only lists the files without it, and fails if there are any

The files are those git knows or would add (so a new file is caught before its first commit);
outside a git checkout, every file under the source tree except the build folders. Data,
images, translations, documentation and the third-party Bluetooth numbers are left alone: they
are not source code, or not ours, and the package's copyright file names their licences.
"""

import os
import subprocess
import sys

IDENTIFIER = "SPDX-License-Identifier: GPL-3.0-or-later"
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The identifier counts as present within this many lines of the top, after a shebang and
# the like.
LOOK_LINES = 5

# Files in `#` comment syntax that are named by their path rather than by their suffix.
HASH_FILES = {"Makefile", ".ci/run", "packaging/postinst", "packaging/postrm"}
HASH_SUFFIXES = (".py", ".sh", ".cmake", ".service", ".default", ".rules", ".desktop")
SKIPPED_FOLDERS = ("dissect/data/", "fuzz/corpus/", "docs/")


def comment_for(path):
    """The identifier as a comment line in the file's syntax, or None for a file left alone."""
    if path.startswith(SKIPPED_FOLDERS):
        return None
    name = os.path.basename(path)
    if path.endswith((".cpp", ".h")):
        return "// " + IDENTIFIER
    if name == "CMakeLists.txt" or path in HASH_FILES or path.endswith(HASH_SUFFIXES):
        return "# " + IDENTIFIER
    if path.endswith(".1"):
        return '.\\" ' + IDENTIFIER
    return None


def source_files():
    try:
        listed = subprocess.run(
            ["git", "-C", ROOT, "ls-files", "--cached", "--others", "--exclude-standard", "-z"],
            check=True, capture_output=True).stdout.decode()
        return sorted(p for p in listed.split("\0") if p and os.path.isfile(os.path.join(ROOT, p)))
    except (OSError, subprocess.CalledProcessError):
        return walked_files()


def walked_files():
    found = []
    for folder, subfolders, files in os.walk(ROOT):
        relative = os.path.relpath(folder, ROOT)
        subfolders[:] = [d for d in subfolders
                         if not (relative == "." and (d.startswith("build") or d in (".git", ".cache")))
                         and d != "__pycache__"]
        found += [os.path.normpath(os.path.join(relative, f)) for f in files]
    return sorted(found)


def insert_at(lines):
    """Where the identifier goes: after a shebang and a Python coding line, else first."""
    at = 0
    if lines and lines[0].startswith("#!"):
        at = 1
    if len(lines) > at and lines[at].startswith("#") and "coding" in lines[at]:
        at += 1
    return at


def missing(lines):
    return not any(IDENTIFIER in line for line in lines[:LOOK_LINES])


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print("usage: tools/add-spdx.py [--check]", file=sys.stderr)
        return 2
    lacking = []
    for path in source_files():
        comment = comment_for(path)
        if comment is None:
            continue
        full = os.path.join(ROOT, path)
        with open(full, encoding="utf-8", newline="") as file:
            lines = file.readlines()
        if not missing(lines):
            continue
        lacking.append(path)
        if not check:
            lines.insert(insert_at(lines), comment + "\n")
            with open(full, "w", encoding="utf-8", newline="") as file:
                file.writelines(lines)
    if check:
        for path in lacking:
            print(f"{path}: no '{IDENTIFIER}' in its first {LOOK_LINES} lines", file=sys.stderr)
        if lacking:
            print("tools/add-spdx.py adds the line.", file=sys.stderr)
        return 1 if lacking else 0
    for path in lacking:
        print(f"added to {path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
