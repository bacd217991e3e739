#!/usr/bin/env python3
"""Checks every #include of the source tree against the room table in src/README.md.

Each row of that table names a room (a folder of src/, `main.cpp`, or one of
the folders tests/, bench/, tools/, fuzz/ beside src/) and the rooms it may include.
A file may include files of its own room and of the rooms its row names, and
every room named there must stand further down the table, so the rooms can
form no circle. Every file of src/ must be named somewhere in that README. Each include that breaks the rule is printed as
"FILE:LINE: includes "X" (room A may not include room B)"; the exit code is
1 when there is one, 0 otherwise.

Usage: tools/check-rooms.py [REPO]   (default: the repository this file is in)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TICKED = re.compile(r"`([^`]+)`")
SOURCES = (".cpp", ".h", ".c", ".hpp")


def read_table(readme):
    """The rooms in table order, and for each the rooms it may include."""
    order, allowed = [], {}
    for line in readme.read_text(encoding="utf-8").splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        rooms = TICKED.findall(cells[0])
        may = TICKED.findall(cells[2])
        for room in rooms:
            order.append(room)
            allowed[room] = may
    return order, allowed


def room_of(path, rooms):
    """The room a repository-relative path lies in, or None."""
    text = path.as_posix()
    if text.startswith("src/"):
        inner = text[len("src/"):]
        if inner in rooms:
            return inner
        top = inner.split("/", 1)[0] + "/"
        return top if "/" in inner and top in rooms else None
    top = text.split("/", 1)[0] + "/"
    return top if top in rooms else None


def resolve(repo, including, name):
    """The file an include names: beside the including file, else under src/."""
    for base in (including.parent, repo / "src"):
        candidate = (base / name).resolve()
        if candidate.is_file():
            try:
                return candidate.relative_to(repo)
            except ValueError:
                return None
    return None


def named_files(readme):
    """The (folder, name) pairs the section "## Every file" of src/README.md
    names: a bullet "- `room/`" opens a folder of src/, a nested "- `sub/`:"
    a folder inside it for its own line; a name is `name.h`, `name.cpp` or
    `name.*`. A room whose bullet points back to the table ("as its row
    above says") is named by its row there."""
    text = readme.read_text(encoding="utf-8")
    start = text.find("\n## Every file")
    section = text[start:text.find("\n## ", start + 1)] if start >= 0 else ""
    named, top = set(), ""
    for line in section.splitlines():
        opened = re.match(r"^- `([^`]+)`", line)
        if opened:
            top = opened.group(1).rstrip("/") if opened.group(1).endswith("/") else ""
        nested = re.match(r"^\s+- `([^`]+)/`:", line)
        folder = f"{top}/{nested.group(1)}" if nested else top
        names = TICKED.findall(line)
        if opened and "as its row above says" in line:
            row = next((r for r in text.splitlines() if r.startswith(f"| `{top}/`")), "")
            names = TICKED.findall(row)
        named.update((folder, name) for name in names)
    return named


def unnamed_files(repo):
    """The files of src/ that src/README.md does not name in their folder:
    the map must know every file's job."""
    named = named_files(repo / "src" / "README.md")
    faults = []
    for path in sorted((repo / "src").rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        folder = path.parent.relative_to(repo / "src").as_posix()
        folder = "" if folder == "." else folder
        if (folder, path.name) not in named and (folder, f"{path.stem}.*") not in named:
            faults.append(f"{path.relative_to(repo)}: not named in src/README.md")
    return faults


def main():
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[1])
    repo = repo.resolve()
    order, allowed = read_table(repo / "src" / "README.md")
    if not order:
        print("rooms: no room table found in src/README.md", file=sys.stderr)
        return 1
    faults = []
    # The table itself: a room names only rooms below it, and only rooms there are.
    for index, room in enumerate(order):
        for other in allowed[room]:
            if other not in order:
                faults.append(f"src/README.md: room {room} names {other}, which is no room")
            elif order.index(other) <= index:
                faults.append(f"src/README.md: room {room} names {other}, which is not below it")
    checked = 0
    for top in ("src", "tests", "bench", "tools", "fuzz"):
        for path in sorted((repo / top).rglob("*")):
            if path.suffix not in SOURCES or not path.is_file():
                continue
            relative = path.relative_to(repo)
            room = room_of(relative, allowed)
            if room is None:
                continue
            checked += 1
            for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = resolve(repo, path, match.group(1))
                other = room_of(target, allowed) if target else None
                if other is None or other == room or other in allowed[room]:
                    continue
                faults.append(f'{relative}:{number}: includes "{match.group(1)}" '
                              f"(room {room} may not include room {other})")
    faults += unnamed_files(repo)
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        print(f"rooms: {len(faults)} fault(s) against src/README.md",
              file=sys.stderr)
        return 1
    print(f"rooms: {checked} files keep to the {len(order)} rooms of src/README.md")
    return 0


if __name__ == "__main__":
    sys.exit(main())
