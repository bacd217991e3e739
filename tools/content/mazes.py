#!/usr/bin/env python3
# velthorn content tool: writes the campaign's maze directories.
# Copyright (C) the velthorn developers. GPL-3.0-or-later.
"""Write the campaign mazes into game/mazes/NNNN and check each solution.

Each maze is drawn below as a picture of characters:
    P start   . floor   , floor in the maze's second floor style
    # wall    x wall in the maze's second wall style
    C chasm   E exit    S splitter
and carries its number in the campaign (the numbers not given here are the
generated mazes of tools/content/generated_mazes.sh), the sprite numbers of its look (a theme, optionally changed
per maze by `look`), its title, music and ambient
sound, and a line of moves (U forward, D backward, L turn left, R turn right,
the notation every tool shares) that the movement rules are replayed with: the tool refuses to write
a maze whose line does not free at least the mass it promises.

Usage:
    python3 tools/content/mazes.py [--out game/mazes] [--search N]
With --search N it also searches every line of up to N steps for each maze
(slow for the later mazes) and prints the best it finds.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import simulate  # noqa: E402

ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyz"

MUSICS = ("drift.ogg", "lanterns.ogg", "undertow.ogg")
AMBIENTS = ("wind.ogg", "drips.ogg", "hum.ogg")

# floor, second floor, wall, second wall, chasm, exit, splitter
THEMES = {
    "slate": (0, 3, 0, 2, 0, 0, 0),
    "moss": (1, 0, 3, 0, 0, 1, 1),
    "planks": (2, 4, 1, 0, 2, 1, 2),
    "ember": (3, 0, 1, 2, 2, 0, 1),
    "dunes": (4, 2, 1, 3, 0, 0, 1),
    "works": (5, 3, 2, 0, 1, 2, 0),
}

CAMPAIGN = [
    dict(
        number=0,
        title="First Steps",
        lesson="Up (or W, keypad 8) steps forward; the exit frees you.",
        theme="slate", music=0, ambient=0,
        moves="UUUU", free=1.0,
        layout="""
            #########
            ###,E,###
            ###,.,###
            ###,.,###
            ###,.,###
            ###,P,###
            #########
        """),
    dict(
        number=1,
        title="Around the Corner",
        lesson="Left and Right turn you where you stand.",
        theme="planks", music=0, ambient=1,
        moves="UUUURUUUUUUUUU", free=1.0,
        layout="""
            ############
            #.........E#
            #.##########
            #.##########
            #.##########
            #P##########
            ############
        """),
    dict(
        number=2,
        title="Looking Back",
        lesson="Down steps backward and keeps your facing.",
        theme="dunes", music=0, ambient=0,
        moves="DDD", free=1.0,
        layout="""
            #########
            ###,,,###
            ###,P,###
            ###...###
            ###...###
            ###,E,###
            #########
        """),
    dict(
        number=3,
        title="Walls Hold You",
        lesson="A step into a wall leaves you where you are: the corridors that look nearest end in walls, and the door is round the far side.",
        theme="moss", music=1, ambient=1,
        moves="LDDDLDD", free=1.0,
        layout="""
            ###########
            #...#.....#
            #.#.#.###.#
            #.#...#E#.#
            #.#####.#.#
            #...P.....#
            ###########
        """),
    dict(
        number=4,
        title="Mind the Gap",
        lesson="Mass that steps onto a chasm is lost for good: the straight way up crosses one, so go round.",
        theme="slate", look=dict(chasm=1), music=1, ambient=0,
        moves="LUUULDDDDLUUU", free=1.0,
        layout="""
            #########
            #...E...#
            #.##C##.#
            #.##.##.#
            #.##.##.#
            #...P...#
            #########
        """),
    dict(
        number=5,
        title="Two Doors",
        lesson="Every exit frees you; the nearest door is not the shortest way.",
        theme="ember", music=1, ambient=2,
        moves="LUUUUUULDDDDD", free=1.0,
        layout="""
            ###############
            #E.....x......#
            #.xxxx.x.xxxx.#
            #.xCCC...CCCx.#
            #.xC.....E.Cx.#
            #.xCCCCCCCCCx.#
            #......P......#
            ###############
        """),
    dict(
        number=22,
        title="The Prism Takes Its Toll",
        lesson="A splitter shares you among its open sides and the chasms beside it take their share; the way round keeps you whole.",
        theme="works", music=2, ambient=2,
        moves="DLUUULDDDDLUUU", free=1.0,
        layout="""
            #########
            #...E...#
            #.#CSC#.#
            #.#...#.#
            #.##P##.#
            #.......#
            #########
        """),
    dict(
        number=10,
        title="Two Pits, Two Doors",
        lesson="The splitter on the short way feeds both pits; step back and take the long way to a door.",
        theme="dunes", music=2, ambient=0,
        moves="ULULDDLDDDD", free=1.0,
        layout="""
            #############
            #E....S....E#
            #.###.#.###.#
            #.#C.....C#.#
            #.#.##P##.#.#
            #...#...#...#
            #############
        """),
    dict(
        number=9,
        title="The Far Corner",
        lesson="The nearest door lies past a splitter and a chasm; the way round is longer and whole.",
        theme="planks", music=0, ambient=1,
        moves="ULUULUULDDLUUUU", free=1.0,
        layout="""
            ###########
            #E...S...C#
            #.###.###.#
            #.#.....#.#
            #.#.#P#.#.#
            #...#.#...#
            ###########
        """),
    dict(
        number=7,
        title="The Short Way",
        lesson="Not every splitter stands in the way: look for the lane that passes them all.",
        theme="ember", music=1, ambient=2,
        moves="UULUUUU", free=1.0,
        layout="""
            #############
            #C.E.....S.E#
            #.###.#.#.#.#
            #...S.#P#...#
            #.#.#.###.#.#
            #E#.....C...#
            #############
        """),
    dict(
        number=12,
        title="The Pillared Hall",
        lesson="Walking around a splitter keeps you whole.",
        theme="slate", music=2, ambient=1,
        moves="LUUUULDDDDLDD", free=1.0,
        layout="""
            ###############
            #E.....C.....E#
            #.x.x.x.x.x.x.#
            #......S......#
            #.x.x.x.x.x.x.#
            #C.....P.....C#
            ###############
        """),
    dict(
        number=25,
        title="Spiral",
        lesson="The long way round leads to a splitter that opens only two ways.",
        theme="works", music=1, ambient=1,
        moves="LDDDDDDLDDDLDDLD" + "LUUUUUUULDD" * 3, free=0.87,
        layout="""
            ###############
            #.............#
            #.xxxxxxxxxxx.#
            #.xE......C.x.#
            #.x.xxxxxxx...#
            #.x....S....x.#
            #.xxxxxxxxxxx.#
            #......P......#
            ###############
        """),
    dict(
        number=24,
        title="Toll Bridge",
        lesson="Both bridges charge a toll of splitters and chasms; a backward walk round the pillars pays none.",
        theme="moss", music=1, ambient=0,
        moves="DDLUULDDLDDLUU", free=1.0,
        layout="""
            ###########
            #E.C...S.E#
            #.#.###.#.#
            #...#P#...#
            #.#.#.#.#.#
            #C#...S.#C#
            ###########
        """),
    dict(
        number=35,
        title="Cliff Edge",
        lesson="Turn aside before the edge: a side passage saves the part that heads for the chasm.",
        theme="dunes", music=2, ambient=0,
        moves="UULUURUUUU" + "LLUULUURUUUU", free=0.93,
        layout="""
            #############
            #####E#######
            #####.#######
            #C...S.....E#
            ###.#P#######
            ###E#########
            #############
        """),
    dict(
        number=18,
        title="Crossroads at the Cliff",
        lesson="Two splitters guard the middle and chasms the far ends; one turn finds the safe lane.",
        theme="planks", music=0, ambient=2,
        moves="UUULUUUUUU", free=1.0,
        layout="""
            ###############
            #E.......C...E#
            #.#####.###.#.#
            #.#...S.S...#.#
            #.#.###P###.#.#
            #...#.....#...#
            #####.###.#####
            #C....S.S....C#
            ###############
        """),
    dict(
        number=17,
        title="Twin Prisms",
        lesson="Between two prisms and four chasms one lane leads whole to a door.",
        theme="works", music=2, ambient=1,
        moves="LDDLUULUULUUUULDD", free=1.0,
        layout="""
            ###############
            #E.C.....S...E#
            #.#.#.###.#.#.#
            #...#S.P..#...#
            #.#.#.###.#.#.#
            #C#.....S...#C#
            ###############
        """),
    dict(
        number=33,
        title="Lockstep",
        lesson="When two parts need opposite turns, a backward step serves the other one.",
        theme="moss", music=1, ambient=2,
        moves="UUUUDDUUUUULUUDD", free=0.88,
        layout="""
            #############
            #E....C....E#
            #.#########.#
            #.....S.....#
            ######.######
            ######P######
            #############
        """),
    dict(
        number=36,
        title="The Comb",
        lesson="Each part turns up its own tooth; the others wait facing the walls.",
        theme="slate", music=0, ambient=1,
        moves="UUURUUULUULUUU", free=0.5,
        layout="""
            ###############
            #E#C#E#.#C#E#C#
            #.#.#.#.#.#.#.#
            #.#.#.#.#.#.#.#
            #......S......#
            #######.#######
            #######P#######
            ###############
        """),
    dict(
        number=37,
        title="Mirror Rooms",
        lesson="What one splitter sends back, its twin across the corridor catches and splits again.",
        theme="ember", music=2, ambient=0,
        moves="UULUUUDLDDUULULDD", free=0.93,
        layout="""
            ###############
            #E...C#.#C...E#
            #.###.#.#.###.#
            #.....S.S.....#
            #.###.#.#.###.#
            #C...E#P#E...C#
            ###############
        """),
    dict(
        number=31,
        title="Crossing",
        lesson="Split, part, and bring both halves across to the same door.",
        theme="moss", music=2, ambient=1,
        moves="ULUUDLUDLDLUULUUUU", free=0.75,
        layout="""
            #############
            #E....#....C#
            #.###.#.###.#
            #.#.......#.#
            #.#.##S##.#.#
            #...#.P.#...#
            #############
        """),
    dict(
        number=39,
        title="The Last Ladder",
        lesson="The finale: splitters stacked in pairs hand you up and down, the outer ends hold exits and chasms, and every idea of the campaign counts.",
        theme="works", music=0, ambient=2,
        moves="UUUDDDLDLDDDDDDLD", free=0.53,
        layout="""
            ###########
            #C...E...C#
            ####.#.####
            #E..S#S..E#
            ####.#.####
            #C..S#S..C#
            ####.#.####
            ####..P####
            ###########
        """),
    dict(
        number=34,
        title="Three Parts, Three Ways",
        lesson="Everything at once: park two parts against the walls while the third finds its way past splitters and chasms.",
        theme="ember", music=2, ambient=2,
        moves="ULUULDDLDDLUUUU" + "RUULUURUULUUUU", free=0.66,
        layout="""
            #################
            #E....C...#....E#
            #.###.#.#.#.###.#
            #...S...#...S...#
            ###.###.#.###.###
            #C....#.S.#....C#
            #.###.##P##.###.#
            #E......#...S..E#
            #################
        """),
    dict(
        number=6,
        title="First Prism",
        lesson="A splitter stands beside the way; the strip tells what it does, and the way past it keeps you whole.",
        theme="moss", music=0, ambient=1,
        moves="UULUU", free=1.0,
        layout="""
            ###########
            #C.E...S.E#
            #.#.#.#.#.#
            #.S.#P#...#
            #.#.#.#.#C#
            #E....S...#
            ###########
        """),
    dict(
        number=13,
        title="Four Prisms Round the Start",
        lesson="Four splitters guard the corners; the doors lie beyond them, and one lane passes all four.",
        theme="planks", music=1, ambient=0,
        moves="LUUULUULDD", free=1.0,
        layout="""
            #############
            #E..S.#.S..E#
            #.#.#...#.#.#
            #C#...P...#C#
            #.#.#...#.#.#
            #E..S.#.S..E#
            #############
        """),
    dict(
        number=15,
        title="The Cloister Walk",
        lesson="Splitters at both ends of the cloister: walk round the pillars instead.",
        theme="slate", music=2, ambient=2,
        moves="LULDDLDDLUULUU", free=1.0,
        layout="""
            #############
            #E...C.S...E#
            #.#.#.#.#.#.#
            #.S...#...S.#
            #.#.#.#.#.#.#
            #C..#.P.#..C#
            #############
        """),
    dict(
        number=19,
        title="The Tempting Door",
        lesson="The nearest door lies past a splitter that sends half into a chasm; two more steps keep it all.",
        theme="ember", music=0, ambient=2,
        moves="LUUULDD", free=1.0,
        layout="""
            #########
            #E.S.C..#
            #.#.#.#.#
            #...P...#
            #.#.#.#.#
            #C..S..E#
            #########
        """),
    dict(
        number=20,
        title="The Winding Keep",
        lesson="Three splitters and three chasms in a keep of walls; back steps save the turns.",
        theme="works", music=1, ambient=1,
        moves="DDLUULDDLDDLUULUULDDLDD", free=1.0,
        layout="""
            #################
            #E..C....S....C.#
            #.#.###.#.#.###.#
            #.#...S.#...#...#
            #.###.#.###.#.#.#
            #...#...#P..S.#.#
            ###.###.#.###.#.#
            #C....S.....#..E#
            #################
        """),
    dict(
        number=23,
        title="Prisms in the Walls",
        lesson="Splitters set in the walls feed the chasms behind them; keep to the outer ring.",
        theme="dunes", music=2, ambient=0,
        moves="ULUULUULDDLUUUU", free=1.0,
        layout="""
            ###########
            #E.......C#
            #.###S###.#
            #.#.....#.#
            #.#.#P#.#.#
            #...#S#...#
            #####.#####
            #C...S...E#
            ###########
        """),
    dict(
        number=21,
        title="The Split Hall",
        lesson="Five splitters and four chasms divide the hall; one long walk frees you whole.",
        theme="moss", music=0, ambient=2,
        moves="LDLDDDDLUULDDLDDLDDLUU", free=1.0,
        layout="""
            #################
            #E..S...#...S..E#
            #.#.#.#.#.#.#.#.#
            #.C...#...#...C.#
            ###.#####.#####.#
            #...S...P...S...#
            #.#####.#.#####.#
            #C......S......C#
            #################
        """),
]


def parse(layout):
    lines = [line.strip() for line in layout.strip("\n").split("\n")]
    lines = [line for line in lines if line]
    width = len(lines[0])
    for j, line in enumerate(lines):
        if len(line) != width:
            raise ValueError("row %d is %d wide instead of %d" % (j, len(line), width))
    return lines


def maps_of(lines, theme, overrides):
    look = dict(zip(("floor", "floor2", "wall", "wall2", "chasm", "exit", "splitter"), THEMES[theme]))
    look.update(overrides)
    floor, floor2, wall, wall2 = look["floor"], look["floor2"], look["wall"], look["wall2"]
    chasm, exit_, splitter = look["chasm"], look["exit"], look["splitter"]
    objects, floors, sprites = [], [], []
    for line in lines:
        o, f, s = [], [], []
        for ch in line:
            kind = {"#": "X", "x": "X", ",": "."}.get(ch, ch)
            o.append(kind)
            f.append(ALPHABET[floor2 if ch == "," else floor])
            s.append(ALPHABET[{"#": wall, "x": wall2, "C": chasm, "E": exit_, "S": splitter}.get(ch, 0)])
        objects.append("".join(o))
        floors.append("".join(f))
        sprites.append("".join(s))
    return objects, floors, sprites


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "game", "mazes"))
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=default_out)
    ap.add_argument("--search", type=int, default=0)
    args = ap.parse_args(argv)

    numbers = [m["number"] for m in CAMPAIGN]
    twice = sorted({n for n in numbers if numbers.count(n) > 1})
    if twice:
        print("maze numbers given twice: %s" % ", ".join("%04d" % n for n in twice))
        return 1
    failed = False
    for m in CAMPAIGN:
        number = m["number"]
        lines = parse(m["layout"])
        objects, floors, sprites = maps_of(lines, m["theme"], m.get("look", {}))
        maze = simulate.Maze(objects)
        end = simulate.apply(maze, maze.start(), m["moves"])
        ok = end.free + 1e-9 >= m["free"]
        failed |= not ok
        print("%04d %-26s %2dx%-2d free %6.2f%% dead %6.2f%% %s" % (
            number, m["title"], maze.rows, maze.cols, end.free * 100, end.dead * 100,
            "ok" if ok else "FAILS its promise of %.2f%%" % (m["free"] * 100)))
        if args.search:
            free, moves, dead = simulate.search(maze, args.search)
            print("     best in %d steps: free %.2f%% dead %.2f%% with %s" % (
                args.search, free * 100, dead * 100, moves))
        directory = os.path.join(args.out, "%04d" % number)
        os.makedirs(directory, exist_ok=True)
        write(os.path.join(directory, "title"), m["title"])
        write(os.path.join(directory, "music"), MUSICS[m["music"]])
        write(os.path.join(directory, "ambient"), AMBIENTS[m["ambient"]])
        write(os.path.join(directory, "objects.map"), "\n".join(objects) + "\n")
        write(os.path.join(directory, "sprites_floors.map"), "\n".join(floors) + "\n")
        write(os.path.join(directory, "sprites_objects.map"), "\n".join(sprites) + "\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
