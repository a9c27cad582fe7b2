#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Fails when a folder's code includes a folder that the README's table of rooms does not allow.

    tools/check-rooms.py              checks the source tree this script sits in
    tools/check-rooms.py --root DIR   checks another tree (its README.md and its folders)
    tools/check-rooms.py --self-test  shows that a forbidden include and a folder without a row
                                      fail, and that a tree that keeps to its table passes

The table is the one in README.md under "The rooms": a row per folder, `folder/` in its first
column and the folders it may include, each in backquotes, in its last ("nothing" for none).
A row of a nested folder (`dissect/sensors/`) documents a part of its room; its code counts
as the room's. Every line `#include "folder/..."` in a .h, .cpp or .c file is checked against
the row of the folder the file sits in, tests included; a room may always include itself.
"""

import os
import re
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CODE_SUFFIXES = (".h", ".hpp", ".cpp", ".c")
ROW = re.compile(r"^\|\s*`([a-z0-9_]+(?:/[a-z0-9_]+)*)/`\s*\|.*\|([^|]*)\|\s*$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z0-9_]+)/')


def read_table(root):
    """{room: set of rooms it may include}, from the README's table of rooms."""
    allowed = {}
    with open(os.path.join(root, "README.md"), encoding="utf-8") as readme:
        in_section = False
        for line in readme:
            if line.startswith("#"):
                in_section = line.strip().lstrip("#").strip() == "The rooms"
                continue
            match = ROW.match(line) if in_section else None
            if not match or "/" in match.group(1):
                continue
            allowed[match.group(1)] = set(re.findall(r"`([a-z0-9_]+)`", match.group(2)))
    return allowed


def code_files(root):
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        # Build folders (build, build-asan, ...) and hidden ones hold no source of ours.
        subfolders[:] = sorted(
            name
            for name in subfolders
            if not name.startswith((".", "build"))
            and not (relative == "." and name in ("third_party",))
        )
        for name in sorted(files):
            if name.endswith(CODE_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def problems(root):
    """The lines that break the table, each a message."""
    allowed = read_table(root)
    if not allowed:
        return ["README.md has no table of rooms under a heading \"The rooms\""]
    found = []
    unlisted = set()
    for path in code_files(root):
        room = path.split(os.sep)[0]
        if os.sep not in path:
            continue  # a file at the top belongs to no room
        if room not in allowed:
            unlisted.add(room)
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                if target != room and target not in allowed[room]:
                    found.append(
                        f"{path}:{number}: {room}/ may not include {target}/ "
                        f"({line.strip()}); README.md's rooms allow: "
                        f"{', '.join(sorted(allowed[room])) or 'nothing'}"
                    )
    for room in sorted(unlisted):
        found.append(f"{room}/ holds code but has no row in README.md's table of rooms")
    return found


def check(root):
    found = problems(root)
    for problem in found:
        print(problem, file=sys.stderr)
    return 1 if found else 0


def self_test():
    """A small tree per case: the check must pass the good one and name what breaks the others."""
    readme = (
        "# Example\n\n### The rooms\n\n| Room | Owns | May include |\n|---|---|---|\n"
        "| `low/` | the base | nothing |\n| `low/part/` | a part | as `low` |\n"
        "| `high/` | the top | `low` |\n\n### Other\n\n| `stray/` | x | `high` |\n"
    )
    cases = [
        ("keeps to the table", {"high/a.cpp": '#include "low/b.h"\n#include "high/c.h"\n',
                                "low/part/d.h": '#include "low/e.h"\n'}, None),
        ("a low room includes a higher one", {"low/b.cpp": '#include "high/a.h"\n'},
         "low/b.cpp:1: low/ may not include high/"),
        ("a test includes a room its room may not", {"low/tests/t.cpp": '#include "high/a.h"\n'},
         "low/tests/t.cpp:1: low/ may not include high/"),
        ("a folder without a row", {"stray/s.cpp": '#include "low/b.h"\n'},
         "stray/ holds code but has no row"),
    ]
    failures = 0
    for name, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as out:
                out.write(readme)
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                    out.write(text)
            found = problems(root)
            ok = not found if expected is None else any(p.startswith(expected) for p in found)
            if not ok:
                failures += 1
                print(f"self-test '{name}': expected {expected or 'no problem'}, got {found}",
                      file=sys.stderr)
    return 1 if failures else 0


def main(arguments):
    if arguments == ["--self-test"]:
        return self_test()
    if len(arguments) == 2 and arguments[0] == "--root":
        return check(arguments[1])
    if not arguments:
        return check(ROOT)
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
