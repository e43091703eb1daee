#!/usr/bin/env python3
"""geomop held against GEOS through shapely on random pairs (a fresh seed each run, printed;
GEOMOP [PAIRS [SEED]] or --seed SEED repeats a run) of polygons with and
without holes, lines and points: the four overlays' areas and lengths, the DE-9IM matrices, the
buffers' areas (within 0.5 %, both with 9 points per quarter circle) and the convex hulls'
corners. Areas and lengths agree within 1e-9 of the larger operand's area or length: the engine
snaps within a tolerance drawn from its operands' size, not the result's. Exits 77 (skipped) when shapely is missing.

A union or symmetrical difference of shapes of different dimensions is not built (geomop
refuses it): those are not compared."""
import math
import random
import sys

from geomop_batch import command_line, built, geomop as run_geomop, report, ring_text


try:
    from shapely import wkt as shapely_wkt
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)

GEOMOP, PAIRS, SEED = command_line(1000)
OVERLAYS = ["union", "intersection", "difference", "symdifference"]
DIMENSION = {"point": 0, "line": 1, "polygon": 2}


def star(rnd, cx, cy, low, high):
    """A ring around (cx, cy) at radii from low to high: five to twelve corners, no two more than
    0.32 of a turn apart, so that its edges stay beyond 0.43 of `high` from the centre when `low`
    is 0.8 of it."""
    n = rnd.randint(5, 12)
    step = 2 * math.pi / n
    angles = [k * step + rnd.uniform(-0.3, 0.3) * step for k in range(n)]
    pts = []
    for a in angles:
        r = rnd.uniform(low, high)
        pts.append((round(cx + r * math.cos(a), 6), round(cy + r * math.sin(a), 6)))
    return pts + [pts[0]]


def random_shape(rnd, kind):
    cx, cy = rnd.uniform(-60, 60), rnd.uniform(-60, 60)
    if kind == "point":
        return f"POINT({round(cx, 6)!r} {round(cy, 6)!r})"
    if kind == "line":
        pts = [(round(cx + rnd.uniform(-60, 60), 6), round(cy + rnd.uniform(-60, 60), 6))
               for _ in range(rnd.randint(2, 6))]
        return "LINESTRING" + ring_text(pts)
    radius = rnd.uniform(20, 80)
    rings = [star(rnd, cx, cy, 0.8 * radius, radius)]
    if rnd.random() < 0.5:
        rings.append(list(reversed(star(rnd, cx, cy, 0.1 * radius, 0.4 * radius))))
    return "POLYGON(" + ",".join(ring_text(r) for r in rings) + ")"



def main():
    rnd = random.Random(SEED)
    kinds = ["polygon", "polygon", "line", "point"]
    pairs = []
    for _ in range(PAIRS):
        ka, kb = rnd.choice(kinds), rnd.choice(kinds)
        pairs.append((ka, random_shape(rnd, ka), kb, random_shape(rnd, kb), rnd.uniform(0.5, 10)))

    lines = []
    for _, a, _, b, d in pairs:
        lines += [f"{op}\t{a}\t{b}" for op in OVERLAYS]
        lines += [f"relate\t{a}\t{b}", f"buffer\t{a}\t{d!r}", f"convexhull\t{a}"]
    answers = run_geomop(GEOMOP, lines)
    per_pair = len(OVERLAYS) + 3
    # The overlays' measures, taken by the engine from the answers' WKT.
    measures = []
    for i in range(len(pairs)):
        for k in range(len(OVERLAYS)):
            measures += [f"area\t{answers[i * per_pair + k]}", f"length\t{answers[i * per_pair + k]}"]
        measures.append(f"area\t{answers[i * per_pair + len(OVERLAYS) + 1]}")
    values = run_geomop(GEOMOP, measures)

    failures = []
    compared = {"overlay": 0, "relate": 0, "buffer": 0, "hull": 0}
    for i, (ka, a, kb, b, d) in enumerate(pairs):
        ga, gb = shapely_wkt.loads(a), shapely_wkt.loads(b)
        mine = answers[i * per_pair:(i + 1) * per_pair]
        scale_area = max(ga.area, gb.area, 1.0)
        scale_length = max(ga.length, gb.length, 1.0)
        for k, op in enumerate(OVERLAYS):
            if not built(op, ka, kb):
                continue
            theirs = {"union": ga.union, "intersection": ga.intersection,
                      "difference": ga.difference, "symdifference": ga.symmetric_difference}[op](gb)
            area = float(values[i * 9 + 2 * k])
            length = float(values[i * 9 + 2 * k + 1])
            compared["overlay"] += 1
            if (abs(area - theirs.area) > 1e-9 * scale_area or
                    abs(length - theirs.length) > 1e-9 * scale_length):
                failures.append(f"{op}: area {area!r} length {length!r}, GEOS {theirs.area!r} "
                                f"{theirs.length!r}\n  {a}\n  {b}")
        theirs = ga.relate(gb)
        compared["relate"] += 1
        if mine[4] != theirs:
            failures.append(f"relate: {mine[4]}, GEOS {theirs}\n  {a}\n  {b}")
        buffer_area = float(values[i * 9 + 8])
        theirs = ga.buffer(d, 9).area
        compared["buffer"] += 1
        if abs(buffer_area - theirs) > 0.005 * theirs:
            failures.append(f"buffer {d!r}: area {buffer_area!r}, GEOS {theirs!r}\n  {a}")
        hull = ga.convex_hull
        if hull.geom_type == "Polygon":
            compared["hull"] += 1
            ours = mine[6]
            corners = {(round(x, 6), round(y, 6)) for x, y in hull.exterior.coords}
            mine_corners = ({(round(x, 6), round(y, 6)) for x, y in
                             shapely_wkt.loads(ours).exterior.coords}
                            if ours.startswith("POLYGON") else set())
            if corners != mine_corners:
                failures.append(f"hull: {ours}, GEOS {hull.wkt}\n  {a}")

    return report("geomop against GEOS", PAIRS, compared, failures)


if __name__ == "__main__":
    sys.exit(main())
