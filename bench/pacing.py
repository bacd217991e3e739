#!/usr/bin/env python3
"""What the game costs at run time, measured on the real binary under Xvfb
(run by hand, not in CI).

1. CPU and presented frames per second with the shipped settings (sound
   muted), in play after a few steps and in the menu, beside a present-only
   program that uploads and presents frames of the same size at the same rate
   through the same SDL path, measured in the same run. Target: the game's
   CPU use at most the present-only program's plus 10 points of one core.
2. On a generated 512 x 512 maze with the mass spread over every cell: the
   longest gap between two presents in an idle stretch without a save, and
   in a stretch across the autosave after the first minute of play. Target:
   the autosave lengthens the longest gap by at most one frame period.

Presents are counted by an LD_PRELOAD shim (bench/present_count.c); CPU time
comes from /proc/PID/stat. Needs Xvfb, xdotool and a C compiler with SDL2's
development files.

3. With --hint (that alone): on the largest shipped maze, the longest gap
   between presents while `H` (a hint searched on a thread of its own) and a
   turn (which stops that search) take turns every 0.3 s, against a stretch
   as long without it.

4. With --large (that alone): at 1920 x 1080, 60 frames/s, vsync off, on
   mazes of floor with a splitter every fourth cell from 64 x 64 to
   1024 x 1024 (and 512 x 512 with the mass on every cell, unseen and
   seen): presents per second while idle, and the longest gap between
   presents while stepping, beside the present-only program at that size.

5. With --effects (that alone): the shipped settings with sound on, on a
   device that plays nothing (SDL's disk audio driver writing to
   /dev/null), the sound effects at full volume: CPU at rest and while
   stepping (a step every 0.2 s, each with its sound), beside the same with
   sound muted and the present-only program.

Usage: bench/pacing.py BUILD/velthorn [--seconds N] [--skip-save | --hint | --large | --effects]
"""
import argparse
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)
TICKS = os.sysconf("SC_CLK_TCK")


def build_helpers(work):
    shim = os.path.join(work, "present_count.so")
    yardstick = os.path.join(work, "present_only")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim,
                    os.path.join(HERE, "present_count.c"), "-ldl"], check=True)
    sdl = subprocess.run(["pkg-config", "--cflags", "--libs", "sdl2"], check=True,
                         capture_output=True, text=True).stdout.split()
    subprocess.run(["cc", "-O2", "-o", yardstick, os.path.join(HERE, "present_only.c")] + sdl,
                   check=True)
    return shim, yardstick


def start_xvfb():
    for n in range(200, 260):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            display = f":{n}"
            break
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = display
    for _ in range(50):
        if subprocess.run(["xdotool", "getmouselocation"], capture_output=True).returncode == 0:
            break
        time.sleep(0.1)
    return xvfb


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def presents(log):
    with open(log, "rb") as f:
        data = f.read()
    return [v / 1e6 for v in struct.unpack(f"{len(data) // 8}q", data[: len(data) // 8 * 8])]


def monotonic():
    return time.clock_gettime(time.CLOCK_MONOTONIC)


def measure(pid, log, seconds):
    """CPU use in percent of one core and presented frames per second."""
    t0, c0 = monotonic(), cpu_seconds(pid)
    time.sleep(seconds)
    t1, c1 = monotonic(), cpu_seconds(pid)
    shown = [t for t in presents(log) if t0 <= t <= t1]
    return 100 * (c1 - c0) / (t1 - t0), len(shown) / (t1 - t0)


def longest_gap(log, t0, t1):
    shown = [t for t in presents(log) if t0 <= t <= t1]
    return max((b - a for a, b in zip(shown, shown[1:])), default=float("nan")) * 1000


def spawn(command, cwd, shim, log, audio="dummy"):
    env = dict(os.environ, LD_PRELOAD=shim, PRESENT_LOG=log, SDL_AUDIODRIVER=audio,
               SDL_DISKAUDIOFILE="/dev/null")
    env.pop("SDL_VIDEODRIVER", None)
    return subprocess.Popen(command, cwd=cwd, env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE)


def window_of(title):
    for _ in range(200):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            return found[0]
        time.sleep(0.1)
    sys.exit(f"no window {title}")


def keys(window, *names):
    for name in names:
        subprocess.run(["xdotool", "key", "--window", window, name], capture_output=True)
        time.sleep(0.3)


def stop(game):
    game.send_signal(signal.SIGTERM)
    try:
        game.wait(timeout=20)
    except subprocess.TimeoutExpired:
        game.kill()
        game.wait()
    err = game.stderr.read().decode(errors="replace").strip()
    if game.returncode != 0 or err:
        print(f"  (the game ended with {game.returncode}: {err})")


def game_folder(work, name, config_changes):
    folder = os.path.join(work, name)
    shutil.copytree(os.path.join(SOURCE, "game"), folder,
                    ignore=shutil.ignore_patterns("autosave.jzn*"))
    with open(os.path.join(folder, "config.json")) as f:
        config = json.load(f)
    config.update(config_changes)
    with open(os.path.join(folder, "config.json"), "w") as f:
        json.dump(config, f)
    return folder, config


def shipped_settings(binary, shim, yardstick, work, seconds):
    folder, config = game_folder(work, "shipped", {"mute": True})
    width, height, rate = config["width"], config["height"], config["frame_rate"]
    log = os.path.join(work, "game.presents")
    game = spawn([binary], folder, shim, log)
    window = window_of("vElThOrN")
    time.sleep(1.0)
    keys(window, "Up", "Left", "Up", "Right", "Down")
    time.sleep(0.5)
    play = measure(game.pid, log, seconds)
    keys(window, "Escape")
    time.sleep(0.5)
    menu = measure(game.pid, log, seconds)
    stop(game)

    log = os.path.join(work, "yardstick.presents")
    only = spawn([yardstick, str(width), str(height), str(rate), str(int(config["vsync"])),
                  str(int(seconds + 4))], work, shim, log)
    time.sleep(1.5)
    alone = measure(only.pid, log, seconds)
    only.wait()

    print(f"shipped settings: {width} x {height}, vsync {config['vsync']}, {rate} frames/s")
    print(f"{'':14}{'CPU % of a core':>16}{'presents/s':>12}")
    for name, (cpu, fps) in (("game, play", play), ("game, menu", menu),
                             ("present only", alone)):
        print(f"{name:14}{cpu:16.1f}{fps:12.1f}")
    margin = max(play[0], menu[0]) - alone[0]
    print(f"game minus present-only: {margin:.1f} points (target: at most 10)")


def stepping(window, seconds):
    """Steps back and forth every 0.2 s for `seconds`, on a thread."""
    import threading

    def run():
        end = monotonic() + seconds
        key = "Up"
        while monotonic() < end:
            subprocess.run(["xdotool", "key", "--window", window, key], capture_output=True)
            key = "Down" if key == "Up" else "Up"
            time.sleep(0.2)

    thread = threading.Thread(target=run)
    thread.start()
    return thread


def effects(binary, shim, yardstick, work, seconds):
    rows = []
    for mute in (False, True):
        folder, config = game_folder(work, f"effects-{mute}", {"mute": mute})
        with open(os.path.join(folder, "options.json"), "w") as f:
            f.write('{"vol_effects": 100}')
        log = os.path.join(work, f"effects-{mute}.presents")
        game = spawn([binary, "--maze", "0"], folder, shim, log, audio="disk")
        window = window_of("vElThOrN")
        time.sleep(1.5)
        rest = measure(game.pid, log, seconds)
        thread = stepping(window, seconds + 0.5)
        moving = measure(game.pid, log, seconds)
        thread.join()
        stop(game)
        name = "muted" if mute else "sound on"
        rows += [(f"{name}, rest", rest), (f"{name}, stepping", moving)]
    log = os.path.join(work, "yardstick.presents")
    only = spawn([yardstick, str(config["width"]), str(config["height"]),
                  str(config["frame_rate"]), str(int(config["vsync"])), str(int(seconds + 4))],
                 work, shim, log)
    time.sleep(1.5)
    rows.append(("present only", measure(only.pid, log, seconds)))
    only.wait()
    print(f"effects: {config['width']} x {config['height']}, disk audio to /dev/null")
    print(f"{'':20}{'CPU % of a core':>16}{'presents/s':>12}")
    for name, (cpu, fps) in rows:
        print(f"{name:20}{cpu:16.1f}{fps:12.1f}")


def write_maze(folder, rows, title):
    """Maze 0000 of the game folder, the only one, from its object rows
    (every sprite 0, no sound)."""
    maze = os.path.join(folder, "mazes", "0000")
    shutil.rmtree(os.path.join(folder, "mazes"))
    os.makedirs(maze)
    zeros = "\n".join("0" * len(rows[0]) for _ in rows) + "\n"
    files = {"objects.map": "\n".join(rows) + "\n", "sprites_floors.map": zeros,
             "sprites_objects.map": zeros, "title": title, "music": "none.ogg",
             "ambient": "none.ogg"}
    for name, text in files.items():
        with open(os.path.join(maze, name), "w") as f:
            f.write(text)


def write_save(folder, distrib, scale=16):
    """An autosave on maze 0000 with the mass `distrib` (rows of cells of
    four facings), shown on the logarithmic opacity scale `scale`."""
    state = {"i_mazeslot": 0, "player_distrib": distrib, "free_prob": 0.0, "dead_prob": 0.0,
             "maze_start_instant": 0, "need_reset_player": False, "show_player_distrib": False,
             "lb_opacity": True, "lb_opacity_scale": scale, "player_sprite": 0, "playtime": 0}
    text = json.dumps(state, separators=(",", ":")).encode()
    packer = zlib.compressobj(9, zlib.DEFLATED, -15)
    with open(os.path.join(folder, "autosave.jzn"), "wb") as f:
        f.write(packer.compress(text) + packer.flush())


def write_big_maze(folder, side):
    rows = []
    for r in range(side):
        if r in (0, side - 1):
            rows.append("X" * side)
        else:
            inner = ["."] * (side - 2)
            if r == side // 2:
                inner[side // 2] = "P"
            if r == 1:
                inner[0] = "E"
            rows.append("X" + "".join(inner) + "X")
    write_maze(folder, rows, "Wide")
    # The mass spread over every inner cell and facing, in a few distinct
    # amounts (as play spreads it), so the save is large but compresses.
    weights = [[[0.0] * 4 if r in (0, side - 1) or c in (0, side - 1)
                else [float(1 + (r * 7 + c * 3 + f) % 5) for f in range(4)]
                for c in range(side)] for r in range(side)]
    total = sum(sum(sum(cell) for cell in row) for row in weights)
    write_save(folder, [[[m / total for m in cell] for cell in row] for row in weights])


def write_splitter_maze(folder, side, spread, scale=16):
    """A side x side maze of floor, walled round, with a splitter on every
    fourth inner cell, an exit in a corner and the player in the middle;
    with `spread` a save puts the mass on every floor cell instead, a
    millionth of it on each facing: unseen at the opacity scale 16, seen at
    64."""
    rows = []
    for r in range(side):
        if r in (0, side - 1):
            rows.append("X" * side)
            continue
        inner = ["S" if (r * side + c) % 4 == 0 else "." for c in range(1, side - 1)]
        if r == side // 2:
            inner[side // 2 - 1] = "P"
        if r == 1:
            inner[0] = "E"
        rows.append("X" + "".join(inner) + "X")
    write_maze(folder, rows, "Splitters")
    if not spread:
        return
    floor = [[rows[r][c] in ".P" for c in range(side)] for r in range(side)]
    count = sum(sum(row) for row in floor) * 4
    write_save(folder, [[[1.0 / count if floor[r][c] else 0.0] * 4 for c in range(side)]
                        for r in range(side)], scale)


def large_mazes(binary, shim, yardstick, work, seconds):
    settings = {"mute": True, "width": 1920, "height": 1080, "frame_rate": 60, "vsync": False,
                "window_mode": "Windowed"}
    log = os.path.join(work, "yardstick.presents")
    only = spawn([yardstick, "1920", "1080", "60", "0", str(int(seconds + 4))], work, shim, log)
    time.sleep(1.5)
    alone = measure(only.pid, log, seconds)
    only.wait()
    print(f"1920 x 1080, 60 frames/s, vsync off; present-only program: {alone[1]:.1f} presents/s")
    print(f"{'maze':36}{'presents/s idle':>16}{'longest gap moving':>20}")
    for side, spread, scale in ((64, False, 16), (256, False, 16), (512, False, 16),
                                (1024, False, 16), (512, True, 16), (512, True, 64)):
        folder, _ = game_folder(work, f"large-{side}-{spread}-{scale}", settings)
        write_splitter_maze(folder, side, spread, scale)
        log = os.path.join(work, f"large-{side}-{spread}-{scale}.presents")
        game = spawn([binary], folder, shim, log)
        window = window_of("vElThOrN")
        time.sleep(2)
        _, idle = measure(game.pid, log, seconds)
        moving_from = monotonic()
        for key in ("Up", "Down", "Left", "Up", "Down", "Right", "Up", "Down"):
            keys(window, key)
            time.sleep(0.3)
        moving_to = monotonic()
        stop(game)
        gap = longest_gap(log, moving_from, moving_to)
        name = f"{side} x {side}" + (f", mass everywhere, scale {scale}" if spread else "")
        print(f"{name:36}{idle:16.1f}{gap:17.1f} ms")


def threads(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("Threads:"):
                return int(line.split()[1])
    return 0


def autosave_gaps(binary, shim, work):
    folder, config = game_folder(work, "wide", {"mute": True})
    write_big_maze(folder, 512)
    save = os.path.join(folder, "autosave.jzn")
    log = os.path.join(work, "wide.presents")
    game = spawn([binary], folder, shim, log)
    window_of("vElThOrN")
    started = monotonic()
    # The autosave's worker thread lives exactly as long as the write: the
    # thread count tells when the save began and ended.
    time.sleep(5)
    usual = threads(game.pid)
    while threads(game.pid) <= usual and monotonic() - started < 150:
        time.sleep(0.005)
    save_began = monotonic()
    while threads(game.pid) > usual and monotonic() - save_began < 60:
        time.sleep(0.005)
    save_ended = monotonic()
    time.sleep(2)
    size = os.stat(save).st_size
    stop(game)
    # The stretch across the save (a second on either side) against the 20
    # seconds of play before it, without a save.
    across_from, across_to = save_began - 1, save_ended + 1
    idle = longest_gap(log, across_from - 20, across_from)
    across = longest_gap(log, across_from, across_to)
    period = 1000 / config["frame_rate"]
    print(f"512 x 512 maze, a {size // 1024} KB save written in "
          f"{(save_ended - save_began) * 1000:.0f} ms; longest gap between presents in "
          f"the 20 s before it and across it ({across_to - across_from:.1f} s)")
    print(f"  idle, no save:       {idle:7.1f} ms")
    print(f"  across the autosave: {across:7.1f} ms")
    print(f"  the save adds {across - idle:.1f} ms (target: at most one period, {period:.1f} ms)")


def hint_gaps(binary, shim, work, seconds):
    """The longest gap between presents on the largest shipped maze while `H`
    and a turn take turns every 0.3 s (each `H` starts the hint's search on
    its own thread, each turn stops a search under way), against a stretch
    as long without it."""
    folder, config = game_folder(work, "hint", {"mute": True})
    log = os.path.join(work, "hint.presents")
    game = spawn([binary, "--maze", "34"], folder, shim, log)
    window = window_of("vElThOrN")
    time.sleep(1)
    # A few moves first, so the hint searches the undo history as well.
    keys(window, "Left", "Up", "Right", "Up")
    quiet_from = monotonic()
    time.sleep(seconds)
    hints_from = monotonic()
    for n in range(int(seconds / 0.3)):
        keys(window, "h" if n % 2 == 0 else ("Left" if n % 4 == 1 else "Right"))
    hints_to = monotonic()
    stop(game)
    quiet = longest_gap(log, quiet_from, hints_from)
    hinted = longest_gap(log, hints_from, hints_to)
    period = 1000 / config["frame_rate"]
    print(f"maze 0034 (among the largest shipped), {config['width']} x {config['height']}: longest gap "
          f"between presents")
    print(f"  without hints:      {quiet:7.1f} ms")
    print(f"  pressing H, turning: {hinted:6.1f} ms (one period: {period:.1f} ms)")


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("binary")
    parser.add_argument("--seconds", type=float, default=5)
    parser.add_argument("--skip-save", action="store_true",
                        help="leave out the 512 x 512 autosave run (it takes over a minute)")
    parser.add_argument("--hint", action="store_true",
                        help="only the gaps while hints are asked for on the largest shipped maze")
    parser.add_argument("--large", action="store_true",
                        help="only the rates and gaps on mazes of 64 x 64 to 1024 x 1024")
    parser.add_argument("--effects", action="store_true",
                        help="only CPU at rest and stepping with the sound effects on")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    work = tempfile.mkdtemp(prefix="velthorn-pacing-")
    xvfb = start_xvfb()
    try:
        shim, yardstick = build_helpers(work)
        if args.hint:
            hint_gaps(binary, shim, work, args.seconds)
            return
        if args.large:
            large_mazes(binary, shim, yardstick, work, args.seconds)
            return
        if args.effects:
            effects(binary, shim, yardstick, work, args.seconds)
            return
        shipped_settings(binary, shim, yardstick, work, args.seconds)
        if not args.skip_save:
            autosave_gaps(binary, shim, work)
    finally:
        xvfb.terminate()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
