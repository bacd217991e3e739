#!/usr/bin/env python3
"""Python's json and zlib on the states that bench_state_io saves and loads.

Builds the identical synthetic 512 x 512 state (same 64-bit LCG; state 0 of
the benchmark), or reads a state's JSON text with --json (written by
`bench_state_io --dump_json=DIR`), then times the save (json.dumps, compact,
+ raw DEFLATE at level 9) and the load (raw inflate + json.loads). Prints
the JSON size and CRC-32 so that they can be checked against the json_bytes
and json_crc32 counters of bench_state_io: equal values mean both sides work
on the same text.

Times are the best of --repeat runs, in wall-clock and in process CPU time
(the CPU time is the fair comparison on a machine shared with other work).
"""
import argparse
import json
import time
import zlib

MASK = (1 << 64) - 1


def spread_state(side):
    x = 0x9E3779B97F4A7C15
    rows = []
    for _ in range(side):
        row = []
        for _ in range(side):
            cell = []
            for _ in range(4):
                x = (x * 6364136223846793005 + 1442695040888963407) & MASK
                h = x >> 33
                if h % 10 < 6:
                    cell.append(0.0)
                else:
                    cell.append(1.0 / ((1 << ((h >> 4) % 20)) * 3 ** ((h >> 9) % 5)))
            row.append(cell)
        rows.append(row)
    return {
        "i_mazeslot": 7,
        "player_distrib": rows,
        "free_prob": 0.25,
        "dead_prob": 0.125,
        "maze_start_instant": 1000,
        "need_reset_player": False,
        "show_player_distrib": False,
        "lb_opacity": True,
        "lb_opacity_scale": 16,
        "player_sprite": 0,
        "playtime": 123456789,
    }


def save(state):
    text = json.dumps(state, separators=(",", ":")).encode()
    deflater = zlib.compressobj(9, zlib.DEFLATED, -15)
    return text, deflater.compress(text) + deflater.flush()


def load(stream):
    return json.loads(zlib.decompress(stream, -15))


def best_of(repeat, work):
    wall = cpu = float("inf")
    result = None
    for _ in range(repeat):
        w0, c0 = time.perf_counter(), time.process_time()
        result = work()
        wall = min(wall, time.perf_counter() - w0)
        cpu = min(cpu, time.process_time() - c0)
    return result, wall, cpu


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--side", type=int, default=512)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--json", help="a state's JSON text to time instead of the synthetic one")
    args = parser.parse_args()

    if args.json:
        with open(args.json, "rb") as f:
            given = f.read()
        state = json.loads(given)
        # Python writes the text again byte for byte: both sides do the same work.
        assert json.dumps(state, separators=(",", ":")).encode() == given
    else:
        state = spread_state(args.side)
    (text, stream), save_wall, save_cpu = best_of(args.repeat, lambda: save(state))
    _, dumps_wall, dumps_cpu = best_of(
        args.repeat, lambda: json.dumps(state, separators=(",", ":")))
    loaded, load_wall, load_cpu = best_of(args.repeat, lambda: load(stream))
    _, loads_wall, loads_cpu = best_of(args.repeat, lambda: json.loads(text))
    assert loaded == state

    print(f"json_bytes={len(text)} json_crc32={zlib.crc32(text)} deflated_bytes={len(stream)}")
    print(f"json.dumps        wall {dumps_wall * 1e3:8.1f} ms  cpu {dumps_cpu * 1e3:8.1f} ms"
          f"  ({len(text) / dumps_cpu / 1e6:.1f} MB/s of JSON by cpu)")
    print(f"json.loads        wall {loads_wall * 1e3:8.1f} ms  cpu {loads_cpu * 1e3:8.1f} ms"
          f"  ({len(text) / loads_cpu / 1e6:.1f} MB/s of JSON by cpu)")
    print(f"save (dumps+zlib) wall {save_wall * 1e3:8.1f} ms  cpu {save_cpu * 1e3:8.1f} ms")
    print(f"load (zlib+loads) wall {load_wall * 1e3:8.1f} ms  cpu {load_cpu * 1e3:8.1f} ms")


if __name__ == "__main__":
    main()
