#!/usr/bin/env python3
"""geomop's area of polygons whose rings cross, held against GEOS: the area of the region the
rings bound by the even-odd rule, whichever vertex each ring starts at and whichever way it runs. Drawn: one ring crossing itself (uniform corners, stars in
one stroke, corners on a small integer grid, where stretches run over each other), two or three
rings crossing each other (typed as one POLYGON or as a MULTIPOLYGON of one-ring polygons), and
an outer ring with a hole crossing out of it; near the origin, a millionth and a million times
across, and a million off the origin. Each polygon is measured at four starts in both directions.

GEOS gives the region as the symmetric difference of the triangles that fan out from each ring's
first corner (a point lies inside the ring an odd number of times exactly where it lies in an odd
number of them), taken relative to the first corner, so that GEOS's crossings keep the digits of
the shape's size and not of its place; its make_valid takes the rings' lines as a set, and would
let a stretch run twice bound something. Where GEOS raises, or its area parts by more than 1e-9
relative from the even-odd area counted here on its own (vertical slabs between every corner and
crossing), the latter is the expectation, and such polygons are counted.

Usage: geomop_crossing_area_oracle.py GEOMOP [CASES [SEED]] [--seed SEED]; without a seed (or
CORVAXA_SEED) a new one is drawn and printed. Exits 77 (skipped) when shapely is missing."""
import math
import random
import sys

from geomop_batch import command_line, geomop as run_geomop, report, ring_text, star
from sweep_seed import refuse_cases_beyond, sweep_cases


try:
    from shapely.geometry import Polygon

    from geomop_even_odd import even_odd_area, even_odd_region
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)

GEOMOP, CASES, SEED = command_line(300)
# The polygons compared when CORVAXA_SWEEP_CASES names some: every polygon is still drawn.
ONLY_CASES = sweep_cases()
RELATIVE = 1e-9
# Each polygon at this many starts of its rings, each in both directions.
STARTS = 4


def self_crossing(rnd):
    n = rnd.randint(4, 12)
    return f"ring of {n}", [[(rnd.uniform(0, 100), rnd.uniform(0, 100)) for _ in range(n)]]


def one_stroke(rnd):
    corners, skip = rnd.choice([(5, 2), (7, 2), (7, 3), (8, 3), (9, 4)])
    r, cx, cy = rnd.uniform(10, 50), rnd.uniform(0, 100), rnd.uniform(0, 100)
    return f"star {corners}/{skip}", [
        [(cx + r * math.cos(2 * math.pi * i * skip / corners),
          cy + r * math.sin(2 * math.pi * i * skip / corners)) for i in range(corners)]]


def grid(rnd):
    n, side = rnd.randint(5, 14), rnd.choice([3, 5, 8])
    pts = []
    while len(pts) < n:
        p = (float(rnd.randint(0, side)), float(rnd.randint(0, side)))
        if not pts or p != pts[-1]:
            pts.append(p)
    while len(pts) > 3 and pts[-1] == pts[0]:
        pts.pop()
    return f"grid {n} on {side}", [pts]


def crossing_rings(rnd):
    count = rnd.randint(2, 3)
    rings = [star(rnd, rnd.uniform(30, 70), rnd.uniform(30, 70), rnd.uniform(15, 40),
                  rnd.randint(3, 9), 0.4)[:-1] for _ in range(count)]
    return f"{count} crossing rings", rings


def hole_crossing_out(rnd):
    outer = star(rnd, 50, 50, 40, rnd.randint(4, 10), 0.6)[:-1]
    angle = rnd.uniform(0, 2 * math.pi)
    cx, cy = 50 + 35 * math.cos(angle), 50 + 35 * math.sin(angle)
    hole = star(rnd, cx, cy, rnd.uniform(5, 20), rnd.randint(3, 8), 0.5)[:-1]
    return "hole crossing out", [outer, hole]


def placed(rnd, rings):
    """The rings a millionth, one or a million times across, now and then a million off the
    origin (coordinates of 15 digits at most, so that the text carries them exactly)."""
    scale = rnd.choice([1e-6, 1.0, 1.0, 1e6])
    offset = rnd.choice([0.0, 0.0, 1e6 * max(scale, 1.0)])
    return [[(float(f"{x * scale + offset:.15g}"), float(f"{y * scale + offset:.15g}"))
             for x, y in ring] for ring in rings]


def crosses(rings):
    """Whether the rings cross themselves or each other, as GEOS sees the polygon."""
    return not Polygon(rings[0], rings[1:]).is_valid


def typed(rings, starts, forward, multi):
    """The rings each started at its own corner and run either way, as our input text."""
    turned = []
    for ring, k in zip(rings, starts):
        r = ring[k:] + ring[:k]
        if not forward:
            r = r[::-1]
        turned.append(r + r[:1])
    if multi:
        return "MULTIPOLYGON(" + ",".join("(" + ring_text(r) + ")" for r in turned) + ")"
    return "POLYGON(" + ",".join(ring_text(r) for r in turned) + ")"


def main():
    rnd = random.Random(SEED)
    families = [self_crossing, self_crossing, one_stroke, grid, crossing_rings, crossing_rings,
                hole_crossing_out]
    cases = []
    while len(cases) < CASES:
        kind, rings = rnd.choice(families)(rnd)
        rings = placed(rnd, rings)
        if crosses(rings):
            multi = len(rings) > 1 and rnd.random() < 0.5
            starts = [[rnd.randrange(len(r)) for r in rings] for _ in range(STARTS)]
            cases.append((kind, rings, multi, starts))
    refuse_cases_beyond(ONLY_CASES, len(cases))
    numbered = [(n, case) for n, case in enumerate(cases) if not ONLY_CASES or n in ONLY_CASES]
    lines = []
    for _, (_, rings, multi, starts) in numbered:
        lines += [f"area\t{typed(rings, s, forward, multi)}" for s in starts
                  for forward in (True, False)]
    answers = iter(run_geomop(GEOMOP, lines))
    failures = []
    counted_here = 0
    for number, (kind, rings, multi, starts) in numbered:
        own = even_odd_area(rings)
        try:
            theirs = even_odd_region(rings, rings[0][0]).area
        except Exception:  # shapely 1 raises TopologicalError, shapely 2 GEOSException
            theirs = None
        expected = theirs
        if theirs is None or abs(theirs - own) > RELATIVE * max(own, theirs):
            expected = own
            counted_here += 1
        for s in starts:
            for forward in (True, False):
                answer = next(answers)
                text = typed(rings, s, forward, multi)
                ok = not answer.startswith("*") and \
                    abs(float(answer) - expected) <= RELATIVE * max(expected, 1e-300)
                if not ok:
                    failures.append(f"case {number}: {kind}: area {answer}, even-odd {expected!r} "
                                    f"(GEOS {theirs!r})\n  {text}")
    print(f"{counted_here} polygons where GEOS raises or parts from the even-odd area counted here "
          "(held to the latter)")
    return report("area of polygons whose rings cross", len(numbered),
                  {"areas": len(lines)}, failures)


if __name__ == "__main__":
    sys.exit(main())
