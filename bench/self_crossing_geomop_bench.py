#!/usr/bin/env python3
"""Self-crossing and dense shapes through geomop and through GEOS (shapely), one process per
answer so that each one's wall time and peak memory are its own.

    bench/self_crossing_geomop_bench.py GEOMOP [--seeds N] [--sizes 2000,8000,...] [--geos-limit S]
                                        [--only NAME] [--limit S]

Shapes (all in a 1,000 x 1,000 square): random-walk polygons and lines of the given sizes, for
each seed (steps of 60; dense lines, steps of 300, for buffers); valid stars of 20,000 vertices; two 1,000-tooth combs crossing at right angles (about
10^6 crossings); rings with 10^4 to 10^6 crossings (a random walk closed, of 300 to 3,000
vertices); rings through 4,000 and 40,000 corners of a 4 x 6 grid, tested, related, joined and split; one-stroke stars of 500, 1,000 and 5,000 vertices buffered (each side crossing 40 %
of the others); a comb of 15,000 teeth shrunk; rings through points scattered anywhere in the
square (about 10^6 crossings at 4,000), tested and split. Each operation of the table runs once in geomop and once in GEOS; a row prints both
times, both peaks, and whether ours met its bound (2 s and 512 MB up to 8,000 vertices, 5 s and
1 GB up to 40,000). GEOS runs are cut at --geos-limit seconds of wall time (default 120), ours at
--limit (default 30); times are CPU seconds, as the machine may be shared. Measure a release build with CORVAXA_HUGE_PAGES=0."""
import argparse
import math
import os
import random
import signal
import subprocess
import sys
import tempfile
import time

SQUARE = 1000.0


def walk(rnd, n, step):
    """n points of a random walk kept inside the square (reflected at its sides)."""
    x, y = rnd.uniform(0, SQUARE), rnd.uniform(0, SQUARE)
    out = []
    for _ in range(n):
        out.append((round(x, 6), round(y, 6)))
        a = rnd.uniform(0, 2 * math.pi)
        x += step * math.cos(a)
        y += step * math.sin(a)
        x = -x if x < 0 else (2 * SQUARE - x if x > SQUARE else x)
        y = -y if y < 0 else (2 * SQUARE - y if y > SQUARE else y)
    return out


def coords(points):
    return ",".join(f"{x!r} {y!r}" for x, y in points)


def polygon(points):
    return f"POLYGON(({coords(points + points[:1])}))"


def line(points):
    return f"LINESTRING({coords(points)})"


def star(rnd, n, cx=500.0, cy=500.0):
    pts = []
    for i in range(n):
        a = -2 * math.pi * i / n
        r = rnd.uniform(300, 450)
        pts.append((round(cx + r * math.cos(a), 6), round(cy + r * math.sin(a), 6)))
    return polygon(pts)


def one_stroke_star(n, skip, radius=450.0):
    """A ring through n points of a circle, each `skip` points on from the one before (n and skip
    coprime): every side crosses 2 (skip - 1) others."""
    pts = []
    for i in range(n):
        a = 2 * math.pi * i * skip / n
        pts.append((round(500 + radius * math.cos(a), 6), round(500 + radius * math.sin(a), 6)))
    return polygon(pts)


def scatter(rnd, n):
    """n points anywhere in the square: a ring through them crosses itself about n^2 / 16 times."""
    return [(round(rnd.uniform(0, SQUARE), 6), round(rnd.uniform(0, SQUARE), 6)) for _ in range(n)]


def grid_scatter(rnd, n, width, height):
    """n corners on the integer grid of (width + 1) x (height + 1) points: a ring through them
    runs through its corners again and again and along its own sides, and its sides cross in
    crowds at the same few points."""
    return [(float(rnd.randint(0, width)), float(rnd.randint(0, height))) for _ in range(n)]


def comb(teeth, vertical):
    """A comb of `teeth` pointed teeth across the square, its back along one side: 2 vertices
    a tooth, 2,003 for 1,000 teeth."""
    pitch = SQUARE / teeth
    pts = [(0.0, -10.0)]
    for k in range(teeth):
        pts += [(k * pitch + pitch / 4, SQUARE), (k * pitch + pitch / 2, -5.0)]
    pts += [(SQUARE, -10.0)]
    if vertical:
        pts = [(y, x) for x, y in pts]
    return polygon(pts)


def cases(args):
    for seed in range(args.seeds):
        rnd = random.Random(20261215 + seed)
        for n in args.sizes:
            step = 60.0
            a = polygon(walk(rnd, n, step))
            b = polygon(walk(rnd, n, step))
            cut = line(walk(rnd, 20, 200.0))
            ln = line(walk(rnd, n, step))
            dense = line(walk(rnd, n, 300.0))
            yield n, f"isvalid walk {n} s{seed}", ["isvalid", a]
            yield n, f"relate walk {n} s{seed}", ["relate", a, b]
            yield n, f"split walk {n} s{seed}", ["split", a, cut]
            yield n, f"union walk {n} s{seed}", ["union", a, b]
            yield n, f"intersection walk {n} s{seed}", ["intersection", a, b]
            yield n, f"difference walk {n} s{seed}", ["difference", a, b]
            yield n, f"buffer5 line {n} s{seed}", ["buffer", ln, "5"]
            yield n, f"buffer5 dense line {n} s{seed}", ["buffer", dense, "5"]
    rnd = random.Random(20261215)
    s1, s2 = star(rnd, 20000), star(rnd, 20000, 510.0, 505.0)
    yield 20000, "union stars 20000", ["union", s1, s2]
    yield 20000, "intersection stars 20000", ["intersection", s1, s2]
    yield 20000, "isvalid star 20000", ["isvalid", s1]
    ca, cb = comb(1000, False), comb(1000, True)
    yield 2003, "relate combs 1000", ["relate", ca, cb]
    yield 2003, "union combs 1000", ["union", ca, cb]
    yield 2003, "intersection combs 1000", ["intersection", ca, cb]
    for n in (300, 1000, 3000):
        ring = polygon(walk(rnd, n, 300.0))
        other = polygon(walk(rnd, n, 300.0))
        yield n, f"isvalid crossings ring {n}", ["isvalid", ring]
        yield n, f"relate crossings ring {n}", ["relate", ring, other]
        yield n, f"union crossings ring {n}", ["union", ring, other]
        yield n, f"makevalid crossings ring {n}", ["makevalid", ring]
    yield 20000, "buffer5 scribble 20000", ["buffer", line(walk(rnd, 20000, 60.0)), "5"]
    for n, skip in ((500, 201), (1000, 401), (5000, 2001)):
        yield n, f"buffer2 star {n}/{skip}", ["buffer", one_stroke_star(n, skip), "2"]
    yield 30002, "buffer-0.3 comb 15000", ["buffer", comb(15000, False), "-0.3"]
    yield 4000, "isvalid scatter 4000", ["isvalid", polygon(scatter(rnd, 4000))]
    yield 2000, "split scatter 2000", ["split", polygon(scatter(rnd, 2000)), line(walk(rnd, 20, 200.0))]
    for n in (4000, 40000):
        a, b = polygon(grid_scatter(rnd, n, 3, 5)), polygon(grid_scatter(rnd, n, 3, 5))
        yield n, f"isvalid grid 4x6 {n}", ["isvalid", a]
        yield n, f"relate grid 4x6 {n}", ["relate", a, b]
        yield n, f"union grid 4x6 {n}", ["union", a, b]
        yield n, f"split grid 4x6 {n}", ["split", a, "LINESTRING(-1 2.5,5 2.6)"]


GEOS_SCRIPT = r"""
import sys
import time
from shapely import wkt
fields = sys.stdin.read().rstrip("\n").split("\t")
def number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False
op, shapes = fields[0], [wkt.loads(f) for f in fields[1:] if not number(f)]
a = shapes[0]
b = shapes[1] if len(shapes) > 1 else None
start = time.process_time()
if op == "isvalid": r = a.is_valid
elif op == "relate": r = a.relate(b)
elif op == "union": r = a.union(b).area
elif op == "intersection": r = a.intersection(b).area
elif op == "difference": r = a.difference(b).area
elif op == "makevalid":
    from shapely.validation import make_valid
    r = make_valid(a).area
elif op == "buffer": r = a.buffer(float(fields[-1]), 9).area
elif op == "split":
    from shapely.ops import split
    r = len(split(a, b).geoms)
print(f"{r} ({time.process_time() - start:.3f} s)")
"""


def run(command, text, limit):
    """(CPU seconds, peak MB, output, state) of one process given `text` on its input: CPU time,
    as the machine may be shared."""
    with tempfile.TemporaryFile() as stdin, tempfile.TemporaryFile() as stdout:
        stdin.write(text.encode())
        stdin.seek(0)
        start = time.monotonic()
        proc = subprocess.Popen(command, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                                env=dict(os.environ, CORVAXA_HUGE_PAGES="0"))
        state = "ok"
        deadline = start + limit
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid:
                break
            if time.monotonic() > deadline:
                proc.send_signal(signal.SIGKILL)
                pid, status, usage = os.wait4(proc.pid, 0)
                state = "killed"
                break
            time.sleep(0.005)
        seconds = usage.ru_utime + usage.ru_stime
        err = proc.stderr.read().decode(errors="replace").strip()
        proc.stderr.close()
        stdout.seek(0)
        out = stdout.read().decode(errors="replace").strip()
        if state == "ok" and os.waitstatus_to_exitcode(status) not in (0, 1):
            state = f"exit {os.waitstatus_to_exitcode(status)}"
        if state == "ok" and out.startswith("* * *"):
            state = "refused: " + err.split(": ", 2)[-1][:60]
        return seconds, usage.ru_maxrss / 1024.0, out, state


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("geomop")
    parser.add_argument("--seeds", type=int, default=2)
    parser.add_argument("--sizes", default="2000,4000,8000,20000,40000")
    parser.add_argument("--limit", type=float, default=30)
    parser.add_argument("--geos-limit", type=float, default=120)
    parser.add_argument("--only", default="")
    parser.add_argument("--no-geos", action="store_true")
    args = parser.parse_args()
    args.sizes = [int(s) for s in args.sizes.split(",")]
    missed = 0
    print("CPU seconds and peak MB of the whole process (GEOS's includes python and shapely;")
    print("the operation's own CPU time follows its answer)")
    print(f"{'case':34} {'ours s':>8} {'MB':>6} {'GEOS s':>8} {'MB':>6}  bound  answer")
    for n, name, fields in cases(args):
        if args.only and args.only not in name:
            continue
        text = "\t".join(fields) + "\n"
        ours = run([args.geomop], text, args.limit)
        theirs = (0, 0, "", "skipped") if args.no_geos else run(
            ["/usr/bin/python3", "-c", GEOS_SCRIPT], text, args.geos_limit)
        seconds, mb = (2, 512) if n <= 8000 else (5, 1024)
        met = ours[3] != "killed" and not ours[3].startswith("exit") and ours[0] <= seconds \
            and ours[1] <= mb
        missed += not met
        answer = ours[3] if ours[3] != "ok" else ours[2][:40]
        geos = theirs[3] if theirs[3] != "ok" else theirs[2][:40]
        print(f"{name:34} {ours[0]:8.3f} {ours[1]:6.0f} {theirs[0]:8.3f} {theirs[1]:6.0f}  "
              f"{'met' if met else 'MISSED'}  {answer} | GEOS {geos}", flush=True)
    print(f"bounds missed: {missed}")


if __name__ == "__main__":
    main()
