#!/usr/bin/env python3
"""geomop held against GEOS through shapely on random star-shaped polygons, many with a hole that
crosses the other shape's outline, lines that may cross themselves, points and multipoints (some
on one line): every overlay of two shapes of one dimension and every intersection and difference
within 1e-9 of GEOS's area and length (relative to the larger of the answer and the operands), every
DE-9IM matrix equal to GEOS's, the named predicates that stop early (intersects, disjoint, within,
contains) as GEOS answers them, the convex hull of the same type and area. One geomop start and one
python start for all pairs. Exits 77 (skipped) when shapely is missing.

The engine builds no union or symmetrical difference of shapes of different dimensions (a shape
holds one dimension): geomop answers "* * *" there, and those are not compared."""
import math
import random
import sys

from geomop_batch import (command_line, built, coordinates, geomop as run_geomop, hull_difference,
                          report, ring_text, star)
from sweep_seed import refuse_cases_beyond, sweep_cases


try:
    from shapely import wkt as shapely_wkt
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)

GEOMOP, PAIRS, SEED = command_line(10000)
OVERLAYS = ["union", "intersection", "difference", "symdifference"]
RELATIVE = 1e-9
PREDICATES = ["intersects", "disjoint", "within", "contains"]
# The pairs compared when CORVAXA_SWEEP_CASES names some (a seed kept for the pair it failed on,
# numbered as a failure prints it): every pair is still drawn, so that the one named comes out as
# it did.
ONLY_CASES = sweep_cases()


def polygon(rnd, cx, cy, radius):
    while True:
        rings = [star(rnd, cx, cy, radius, rnd.randint(5, 14), 0.45)]
        if rnd.random() < 0.4:
            hole = star(rnd, cx, cy, 0.2 * radius * rnd.uniform(0.9, 1.1), 5, 0.7)
            # Text geometry orients holes either way.
            rings.append(list(reversed(hole)) if rnd.random() < 0.5 else hole)
        text = "POLYGON(" + ",".join(ring_text(r) for r in rings) + ")"
        if shapely_wkt.loads(text).is_valid:
            return text


def point_text(x, y):
    return f"{round(x, 6)!r} {round(y, 6)!r}"


def shape(rnd, kind, cx, cy, radius):
    if kind == "polygon":
        return polygon(rnd, cx, cy, radius)
    if kind == "line":
        pts = [(round(cx + rnd.uniform(-1.5, 1.5) * radius, 6),
                round(cy + rnd.uniform(-1.5, 1.5) * radius, 6)) for _ in range(rnd.randint(2, 6))]
        return "LINESTRING" + ring_text(pts)
    count = rnd.choice([1, 1, 2, 3, 4])
    if rnd.random() < 0.3:
        # On one line: a hull of a point or a segment.
        pts = [(cx + t * radius, cy + 0.5 * t * radius)
               for t in (rnd.choice([-1, -0.5, 0, 0.5, 1]) for _ in range(count))]
    else:
        pts = [(cx + rnd.uniform(-1, 1) * radius, cy + rnd.uniform(-1, 1) * radius)
               for _ in range(count)]
    if count == 1:
        return f"POINT({point_text(*pts[0])})"
    return "MULTIPOINT(" + ",".join(f"({point_text(x, y)})" for x, y in pts) + ")"


def pair(rnd):
    """Two shapes whose centres lie about one radius apart, so that each one's outline passes
    over the other's middle, where its hole is."""
    kinds = ["polygon", "polygon", "polygon", "line", "point"]
    ka, kb = rnd.choice(kinds), rnd.choice(kinds)
    ra, rb = rnd.uniform(2, 6), rnd.uniform(2, 6)
    ax, ay = rnd.uniform(-10, 10), rnd.uniform(-10, 10)
    angle = rnd.uniform(0, 2 * math.pi)
    apart = rnd.uniform(0.4, 1.2) * max(ra, rb)
    bx, by = ax + apart * math.cos(angle), ay + apart * math.sin(angle)
    return ka, shape(rnd, ka, ax, ay, ra), kb, shape(rnd, kb, bx, by, rb)



def main():
    refuse_cases_beyond(ONLY_CASES, PAIRS)
    rnd = random.Random(SEED)
    pairs = [pair(rnd) for _ in range(PAIRS)]
    # Each pair: the overlays that are built, the matrix and the hull of the first shape; the
    # answers are measured by shapely from their WKT.
    lines, where = [], []
    for i, (ka, a, kb, b) in enumerate(pairs):
        if ONLY_CASES and i not in ONLY_CASES:
            continue
        for op in OVERLAYS:
            if built(op, ka, kb):
                where.append((i, op))
                lines.append(f"{op}\t{a}\t{b}")
        where.append((i, "relate"))
        lines.append(f"relate\t{a}\t{b}")
        for predicate in PREDICATES:
            where.append((i, predicate))
            lines.append(f"{predicate}\t{a}\t{b}")
        where.append((i, "hull"))
        lines.append(f"convexhull\t{a}")
    answers = run_geomop(GEOMOP, lines)
    shapes = {i: (shapely_wkt.loads(pairs[i][1]), shapely_wkt.loads(pairs[i][3]))
              for i in {i for i, _ in where}}

    failures = []
    compared = {"overlay": 0, "relate": 0, "predicate": 0, "hull": 0}
    for (i, what), answer in zip(where, answers):
        ka, a, kb, b = pairs[i]
        ga, gb = shapes[i]
        if what == "relate":
            compared["relate"] += 1
            theirs = ga.relate(gb)
            if answer != theirs:
                failures.append(f"case {i}: relate: {answer}, GEOS {theirs}\n  {a}\n  {b}")
            continue
        if what in PREDICATES:
            compared["predicate"] += 1
            theirs = "true" if getattr(ga, what)(gb) else "false"
            if answer != theirs:
                failures.append(f"case {i}: {what}: {answer}, GEOS {theirs}\n  {a}\n  {b}")
            continue
        try:
            ours = shapely_wkt.loads(answer)
        except Exception:
            failures.append(f"case {i}: {what}: not read back: {answer[:200]}\n  {a}\n  {b}")
            continue
        if what == "hull":
            compared["hull"] += 1
            # Where GEOS takes corners a hair off one line for a segment (seed 1413181193), the
            # exact hull is the expectation.
            wrong = hull_difference(ours, ga.convex_hull, coordinates(ga), RELATIVE)
            if wrong:
                failures.append(f"case {i}: hull: {wrong}\n  {a}")
            continue
        compared["overlay"] += 1
        theirs = {"union": ga.union, "intersection": ga.intersection,
                  "difference": ga.difference, "symdifference": ga.symmetric_difference}[what](gb)
        scale_area = max(ga.area, gb.area, theirs.area)
        scale_length = max(ga.length, gb.length, theirs.length)
        if (abs(ours.area - theirs.area) > RELATIVE * scale_area or
                abs(ours.length - theirs.length) > RELATIVE * scale_length):
            failures.append(f"case {i}: {what}: area {ours.area!r} length {ours.length!r}, GEOS "
                            f"{theirs.area!r} {theirs.length!r}\n  {a}\n  {b}")

    return report(f"geomop against GEOS on star shapes (seed {SEED})", PAIRS, compared, failures)


if __name__ == "__main__":
    sys.exit(main())
