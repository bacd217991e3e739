#!/usr/bin/env python3
# velthorn content tool: plays a maze's movement rules without the game.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Replay and search the movement of the player's probability mass.

The rules are those of the game: a turn rotates the facing of all the mass,
a step moves every facing component one cell along its facing (forward) or
against it (backward) unless a wall or the border is in the way, splitters
then share the mass that reached them equally among their open neighbours
(not walls, not splitters, not outside), and last chasms swallow the mass on
them ("dead") and exits release it ("free").  The player starts with mass 1
facing north on every start cell.

Moves are written as in every other tool: the game's key names Up, Down,
Left, Right (Up steps forward, Down backward, Left and Right turn) or their
first letters U, D, L, R, which may run together ("UULDD"); words are
separated by blanks or commas, "-" is the empty line, and any other letter
is an error.

Usage:
    python3 tools/content/simulate.py MAZE_DIR [MOVES...]
        replays MOVES and prints the totals;
    python3 tools/content/simulate.py MAZE_DIR --trace MOVES...
        replays MOVES and prints where every part stands after each key;
    python3 tools/content/simulate.py MAZE_DIR --search DEPTH
        searches every sequence of up to DEPTH steps for the most free mass.
"""

import re
import sys

EAST, NORTH, WEST, SOUTH = 0, 1, 2, 3
DR = (0, -1, 0, 1)
DC = (1, 0, -1, 0)
KINDS = {".": "floor", "P": "start", "X": "wall", "C": "chasm", "E": "exit", "S": "splitter"}


class Maze:
    def __init__(self, rows_of_chars):
        self.grid = [list(line) for line in rows_of_chars]
        self.rows = len(self.grid)
        self.cols = len(self.grid[0])
        for j, line in enumerate(self.grid):
            if len(line) != self.cols:
                raise ValueError("row %d has %d cells instead of %d" % (j, len(line), self.cols))
            for i, ch in enumerate(line):
                if ch not in KINDS:
                    raise ValueError("row %d, column %d: unknown object %r" % (j, i, ch))

    @staticmethod
    def load(directory):
        with open(directory + "/objects.map", encoding="utf-8") as f:
            lines = f.read().split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        return Maze([line.rstrip("\r") for line in lines])

    def kind(self, r, c):
        return self.grid[r][c]

    def target(self, r, c, f, step):
        return r + step * DR[f], c + step * DC[f]

    def inside(self, r, c):
        return 0 <= r < self.rows and 0 <= c < self.cols

    def start(self):
        """The initial distribution: {(r, c, f): mass}, plus dead and free."""
        dist = {}
        for r in range(self.rows):
            for c in range(self.cols):
                if self.grid[r][c] == "P":
                    dist[(r, c, NORTH)] = 1.0
        return State(dist, 0.0, 0.0)


class State:
    def __init__(self, dist, dead, free):
        self.dist = dist  # (r, c, f) -> mass, only positive entries
        self.dead = dead
        self.free = free

    def mass(self):
        return sum(self.dist.values())

    def key(self, digits=9):
        items = tuple(sorted((k, round(v, digits)) for k, v in self.dist.items() if v > 1e-12))
        return items, round(self.free, digits)


def turn(state, left):
    out = {}
    for (r, c, f), p in state.dist.items():
        nf = (f + 1) % 4 if left else (f + 3) % 4
        out[(r, c, nf)] = out.get((r, c, nf), 0.0) + p
    return State(out, state.dead, state.free)


def step(maze, state, s):
    """One forward (s = +1) or backward (s = -1) step with its splitter and
    absorption phases."""
    moved = {}
    for (r, c, f), p in state.dist.items():
        tr, tc = maze.target(r, c, f, s)
        if maze.inside(tr, tc) and maze.kind(tr, tc) != "X":
            key = (tr, tc, f)
        else:
            key = (r, c, f)
        moved[key] = moved.get(key, 0.0) + p

    after = dict(moved)
    cells = {}
    for (r, c, f), p in moved.items():
        cells.setdefault((r, c), 0.0)
        cells[(r, c)] += p
    for (r, c) in sorted(cells):
        if maze.kind(r, c) != "S":
            continue
        total = sum(moved.get((r, c, f), 0.0) for f in range(4))
        if total <= 0.0:
            continue
        open_facings = []
        for f in range(4):
            tr, tc = maze.target(r, c, f, s)
            if maze.inside(tr, tc) and maze.kind(tr, tc) not in ("X", "S"):
                open_facings.append((f, tr, tc))
        if not open_facings:
            continue
        for f in range(4):
            after.pop((r, c, f), None)
        share = total / len(open_facings)
        for f, tr, tc in open_facings:
            after[(tr, tc, f)] = after.get((tr, tc, f), 0.0) + share

    dead, free = state.dead, state.free
    out = {}
    for (r, c, f), p in after.items():
        k = maze.kind(r, c)
        if k == "C":
            dead += p
        elif k == "E":
            free += p
        elif p > 0.0:
            out[(r, c, f)] = p
    return State(out, dead, free)


KEY_NAMES = {"Up": "U", "Down": "D", "Left": "L", "Right": "R"}


def parse_moves(text):
    """The compact letters of a line of moves written either way."""
    letters = []
    for word in re.split(r"[\s,]+", text.strip()):
        if word in ("", "-"):
            continue
        # Key names and letters may run together ("UpUp", "UUL"); the first
        # character that starts neither is the one to blame.
        i = 0
        while i < len(word):
            name = next((n for n in KEY_NAMES if word.startswith(n, i)), None)
            if name:
                letters.append(KEY_NAMES[name])
                i += len(name)
            elif word[i] in "UDLR":
                letters.append(word[i])
                i += 1
            else:
                raise ValueError("unknown move '%s': its character %d, '%s', starts no move: a "
                                 "move is Up, Down, Left or Right, or one of the letters U, D, L, "
                                 "R" % (word, i + 1, word[i]))
    return "".join(letters)


def apply(maze, state, moves):
    """Plays `moves` (a line in either notation) from `state`."""
    for m in parse_moves(moves):
        if m == "U":
            state = step(maze, state, 1)
        elif m == "D":
            state = step(maze, state, -1)
        elif m == "L":
            state = turn(state, True)
        else:
            state = turn(state, False)
    return state


def search(maze, depth, limit=400000):
    """Breadth-first search over step sequences (a step may be preceded by a
    turn of 0, 90, 180 or 270 degrees).  Returns (best free, moves, dead) of
    the first sequence that reaches the highest free mass, the shortest such
    sequence being found first."""
    start = maze.start()
    turns = ("", "L", "LL", "R")
    frontier = [("", start)]
    seen = {start.key()}
    best = (start.free, "", start.dead)
    for _ in range(depth):
        nxt = []
        for moves, st in frontier:
            for t in turns:
                turned = apply(maze, st, t)
                for s, letter in ((1, "U"), (-1, "D")):
                    new = step(maze, turned, s)
                    k = new.key()
                    if k in seen:
                        continue
                    seen.add(k)
                    seq = moves + t + letter
                    if new.free > best[0] + 1e-9:
                        best = (new.free, seq, new.dead)
                    if new.mass() > 1e-9:
                        nxt.append((seq, new))
            if len(seen) > limit:
                break
        frontier = nxt
        if not frontier or len(seen) > limit:
            break
    return best


def main(argv):
    if len(argv) < 1:
        print(__doc__)
        return 2
    maze = Maze.load(argv[0])
    if len(argv) >= 3 and argv[1] == "--search":
        free, moves, dead = search(maze, int(argv[2]))
        print("best free %.6f dead %.6f with %s" % (free, dead, moves or "-"))
        return 0
    trace = len(argv) >= 2 and argv[1] == "--trace"
    try:
        moves = parse_moves(" ".join(argv[2:] if trace else argv[1:]))
    except ValueError as fault:
        print("simulate.py: %s" % fault, file=sys.stderr)
        return 2
    st = maze.start()
    if trace:
        for m in moves:
            st = apply(maze, st, m)
            parts = " ".join("(%d,%d)%s=%.4g" % (r, c, "ENWS"[f], p) for (r, c, f), p in sorted(st.dist.items()))
            print("%s free %.4f dead %.4f  %s" % (m, st.free, st.dead, parts))
        return 0
    st = apply(maze, st, moves)
    print("free %.6f dead %.6f maze %.6f" % (st.free, st.dead, st.mass()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
