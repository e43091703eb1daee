#!/usr/bin/env python3
"""geomop's makevalid held against GEOS (shapely's make_valid) on random self-crossing rings:
corners uniform in a 100 x 100 square, corners on small integer grids (many coincide, stretches
run over each other), and stars drawn in one stroke (pentagrams and their kin). Every answer is
given, is valid for GEOS, covers the area the ring bounds by the even-odd rule (counted here on
its own, each edge as often as the ring runs along it) within 1e-9 relative, and covers the same
ground as GEOS's answer.

GEOS takes the ring's lines as a set: a stretch the ring runs along twice bounds nothing there,
where the even-odd rule of the repair counts it twice; and GEOS's repair can stray from the
even-odd rule near crossings that lie close together. Where the answers part by more than 1e-9
relative, or GEOS cannot overlay them, our answer is held to the ring's exact even-odd region
instead (its faces classified in fractions): the ground where the two part must be as small.
The rings of each kind are counted in the output. Rings that once failed are repaired on every
run. Then rings whose corners all lie on one line (alone, as a hole, as a hole across the outer
ring's edge, as a polygon of their own), half as many: their repair and their union with
nothing leave them out, valid by GEOS and by geomop's isvalid, covering what GEOS's make_valid
covers (its polygons). Exits 77 (skipped) when shapely is missing."""
import math
import random
import sys
from fractions import Fraction

from geomop_batch import (area_apart, command_line, geomop as run_geomop, polygonal, report,
                          ring_text)
from geomop_even_odd import even_odd_area
from sweep_seed import refuse_cases_beyond, sweep_cases


try:
    import numpy as np
    from shapely import wkt as shapely_wkt
    from shapely.geometry import Polygon
    from shapely.prepared import prep
    from shapely.validation import explain_validity, make_valid
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)

GEOMOP, CASES, SEED = command_line(120)
# The rings compared when CORVAXA_SWEEP_CASES names some (a seed kept for the ring it failed on,
# numbered as a failure prints it, the fixed rings first): every ring is still drawn, so that the
# one named comes out as it did.
ONLY_CASES = sweep_cases()
MOST_CORNERS = int(sys.argv[4]) if len(sys.argv) > 4 else 60
RELATIVE = 1e-9


# Rings that once failed, repaired on every run: (where it was drawn, corners).
FIXED_RINGS = [
    ("grid 33 on 12, seed 1819270214",
     [(11, 12), (3, 7), (7, 6), (4, 4), (12, 5), (9, 11), (6, 0), (5, 6), (5, 12), (1, 6), (11, 6),
      (9, 3), (4, 9), (10, 3), (0, 12), (2, 6), (6, 2), (7, 5), (6, 1), (12, 2), (8, 12), (4, 12),
      (12, 5), (11, 9), (1, 9), (5, 8), (8, 2), (6, 10), (5, 5), (7, 1), (4, 2), (6, 9), (7, 3)]),
    # GEOS's intersection of ours with a trapezoid of the exact region whose sides run along
    # ours came out empty, where ours holds the trapezoid.
    ("grid 12 on 3, seed 872152300",
     [(3, 3), (3, 2), (0, 3), (2, 3), (3, 3), (1, 0), (2, 2), (1, 3), (3, 1), (2, 0), (1, 3),
      (0, 2)]),
]


def uniform_ring(rnd):
    n = rnd.randint(10, MOST_CORNERS)
    return f"uniform {n}", [(round(rnd.uniform(0, 100), 6), round(rnd.uniform(0, 100), 6))
                            for _ in range(n)]


def grid_ring(rnd):
    n, side = rnd.randint(10, MOST_CORNERS), rnd.choice([3, 5, 8, 12])
    pts = []
    while len(pts) < n:
        p = (float(rnd.randint(0, side)), float(rnd.randint(0, side)))
        if not pts or p != pts[-1]:
            pts.append(p)
    while len(pts) > 3 and pts[-1] == pts[0]:
        pts.pop()
    return f"grid {n} on {side}", pts


def one_stroke_star(rnd):
    corners, skip = rnd.choice([(5, 2), (7, 2), (7, 3), (8, 3), (9, 2), (9, 4), (11, 3)])
    r, cx, cy = rnd.uniform(1, 50), rnd.uniform(-50, 50), rnd.uniform(-50, 50)
    return f"star {corners}/{skip}", [
        (round(cx + r * math.cos(2 * math.pi * i * skip / corners), 6),
         round(cy + r * math.sin(2 * math.pi * i * skip / corners), 6)) for i in range(corners)]


def runs_over_itself(ring):
    """Whether two edges of the ring lie on one line and share a stretch of some length."""
    edges = list(zip(ring, ring[1:] + ring[:1]))
    for i, (a, b) in enumerate(edges):
        for c, d in edges[i + 1:]:
            cross = lambda p: (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
            if a == b or c == d or cross(c) != 0 or cross(d) != 0:
                continue
            axis = 0 if abs(b[0] - a[0]) >= abs(b[1] - a[1]) else 1
            lo, hi = sorted((a[axis], b[axis]))
            if max(lo, min(c[axis], d[axis])) < min(hi, max(c[axis], d[axis])):
                return True
    return False


def even_odd_trapezoids(ring):
    """The ground the ring bounds an odd number of times, exactly: trapezoids (corners as
    fractions, in turn) in vertical slabs between every corner and crossing, each between an
    edge met at the slab's middle and the next one up, every other pair from the bottom (an edge
    run twice is met twice and bounds nothing between its two runs). Some twenty times slower
    than `even_odd_area`'s slabs in doubles, so drawn only where GEOS is no expectation."""
    ring = [(Fraction(x), Fraction(y)) for x, y in ring]
    segs = [(a, b) if a[0] < b[0] else (b, a)
            for a, b in zip(ring, ring[1:] + ring[:1]) if a[0] != b[0]]
    xs = {p[0] for s in segs for p in s}
    for i, (a, b) in enumerate(segs):
        for c, d in segs[i + 1:]:
            if max(a[0], c[0]) >= min(b[0], d[0]):
                continue
            den = (b[0] - a[0]) * (d[1] - c[1]) - (b[1] - a[1]) * (d[0] - c[0])
            if den == 0:
                continue
            t = ((c[0] - a[0]) * (d[1] - c[1]) - (c[1] - a[1]) * (d[0] - c[0])) / den
            u = ((c[0] - a[0]) * (b[1] - a[1]) - (c[1] - a[1]) * (b[0] - a[0])) / den
            if 0 < t < 1 and 0 < u < 1:
                xs.add(a[0] + t * (b[0] - a[0]))
    xs = sorted(xs)

    def y_at(seg, x):
        (ax, ay), (bx, by) = seg
        return ay + (by - ay) * (x - ax) / (bx - ax)

    trapezoids = []
    for x0, x1 in zip(xs, xs[1:]):
        mid = (x0 + x1) / 2
        met = sorted((s for s in segs if s[0][0] < mid < s[1][0]), key=lambda s: y_at(s, mid))
        for lo, hi in zip(met[::2], met[1::2]):
            corners = [(x0, y_at(lo, x0)), (x1, y_at(lo, x1)), (x1, y_at(hi, x1)),
                       (x0, y_at(hi, x0))]
            if corners[0] != corners[3] or corners[1] != corners[2]:
                trapezoids.append(corners)
    return trapezoids


def clipped_half(points, a, b):
    """The closed line `points` cut to the half-plane left of the line from a to b (Sutherland
    and Hodgman): inside the half-plane it winds as the line did, outside not at all."""
    def side(p):
        return (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
    kept = []
    for p, q in zip(points, points[1:] + points[:1]):
        sp, sq = side(p), side(q)
        if sp >= 0:
            kept.append(p)
        if (sp < 0 < sq) or (sq < 0 < sp):
            t = sp / (sp - sq)
            kept.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return kept


def rings_of(answer):
    """The answer's rings as lists of corners (the last not repeated), whether each is a hole,
    and their boxes as rows of an array."""
    rings = [(list(ring.coords)[:-1], k > 0) for polygon in getattr(answer, "geoms", [answer])
             for k, ring in enumerate([polygon.exterior, *polygon.interiors])]
    boxes = np.array([[min(p[0] for p in r), min(p[1] for p in r), max(p[0] for p in r),
                       max(p[1] for p in r)] for r, _ in rings]).reshape(-1, 4)
    return rings, boxes


def area_within(rings, boxes, corners):
    """The area of the answer (rings_of) inside the convex trapezoid `corners` (counter-
    clockwise): each ring that reaches it cut to it and measured by its corners, holes taken
    away. Each cut point lies on the ring's own edge, so near-coincident sides cannot mislead it
    as they do GEOS's overlay (seed 872152300: a trapezoid whose two sides run along the
    answer's, its intersection with the answer empty where the answer holds it)."""
    points = [(float(x), float(y)) for x, y in corners]
    edges = [(a, b) for a, b in zip(points, points[1:] + points[:1]) if a != b]
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    reach = np.nonzero((boxes[:, 2] >= min(xs)) & (boxes[:, 0] <= max(xs)) &
                       (boxes[:, 3] >= min(ys)) & (boxes[:, 1] <= max(ys)))[0]
    total = 0.0
    for k in reach:
        cut, hole = rings[k]
        for a, b in edges:
            cut = clipped_half(cut, a, b)
        area = abs(sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(cut, cut[1:] + cut[:1]))) / 2
        total += -area if hole else area
    return total


def apart_from_even_odd(ring, answer):
    """The area of the ground where the answer and the ring's exact even-odd region part (the
    answer's area and the region's less twice what they share), or None when GEOS cannot tell
    whether the answer holds or meets a trapezoid of the region. Only the trapezoids the
    answer's boundary passes through are cut, each on its own; what is left of the error is the
    doubles' rounding of the crossings and of the answer's written corners."""
    covered = prep(answer)
    rings, boxes = rings_of(answer)
    region = shared = 0.0
    for corners in even_odd_trapezoids(ring):
        piece = Polygon([(float(x), float(y)) for x, y in corners])
        region += piece.area
        try:
            if covered.contains(piece):
                shared += piece.area
            elif covered.intersects(piece):
                shared += area_within(rings, boxes, corners)
        except Exception:  # shapely 1 raises TopologicalError or PredicateError, 2 GEOSException
            return None
    return answer.area + region - 2 * shared


def ground_apart(ours, theirs):
    """The area of the ground one answer covers and the other does not, or None when GEOS cannot
    overlay them, as they stand or cleaned by a buffer of 0."""
    for a, b in ((ours, theirs), (ours.buffer(0), theirs.buffer(0))):
        try:
            return area_apart(a, b)
        except Exception:  # shapely 1 raises TopologicalError, shapely 2 GEOSException
            pass
    return None


def flat_ring(rnd):
    """A ring whose corners all lie on one line (3 to 6 of them, on a step of a small grid,
    going back and forth along it), with where it stands: alone, as a hole of a square, as a
    hole across the square's edge, or as a polygon of its own beside the square. Its corners
    are whole numbers, so that they lie on the line exactly."""
    sx, sy = rnd.choice([(1, 0), (0, 1), (1, 1), (1, -1), (2, 1), (1, 3)])
    x, y = rnd.randint(2, 6), rnd.randint(2, 6)
    steps = []
    while len(steps) < rnd.randint(3, 6):
        t = rnd.randint(-2, 2)
        if not steps or t != steps[-1]:
            steps.append(t)
    while steps[-1] == steps[0]:
        steps.pop()
    if len(set(steps)) < 2:
        steps = [0, 1, 2]
    ring = [(float(x + t * sx), float(y + t * sy)) for t in steps]
    square = [(0.0, 0.0), (10.0, 0.0), (10.0, 10.0), (0.0, 10.0)]
    where = rnd.choice(["alone", "hole", "hole across", "member"])
    close = lambda pts: ring_text(pts + pts[:1])
    if where == "alone":
        return where, f"POLYGON({close(ring)})"
    if where == "hole across":
        ring = [(px + 8, py) for px, py in ring]
    if where == "member":
        return where, f"MULTIPOLYGON(({close(square)}),({close([(px + 20, py) for px, py in ring])}))"
    return where, f"POLYGON({close(square)},{close(ring)})"


def flat_rings(rnd, first):
    """Rings on one line, numbered from `first`: their repair, and their union with nothing,
    leave them out, valid by GEOS and by geomop's isvalid, covering what GEOS's make_valid
    covers."""
    cases = [(first + k, flat_ring(rnd)) for k in range(CASES // 2)]
    cases = [(n, case) for n, case in cases if not ONLY_CASES or n in ONLY_CASES]
    asked = [line for _, (_, text) in cases
             for line in (f"makevalid\t{text}", f"union\t{text}\tPOLYGON EMPTY")]
    answers = run_geomop(GEOMOP, asked)
    validity = run_geomop(GEOMOP, [f"isvalid\t{a}" for a in answers])
    failures = []
    for k, (number, (where, text)) in enumerate(cases):
        expected = polygonal(make_valid(shapely_wkt.loads(text)))
        for op, answer, valid in zip(("makevalid", "union with nothing"), answers[2 * k:2 * k + 2],
                                     validity[2 * k:2 * k + 2]):
            label = f"case {number}: ring on one line, {where}: {op}"
            if answer.startswith("*"):
                failures.append(f"{label}: refused\n  {text}")
                continue
            ours = shapely_wkt.loads(answer)
            if ours.is_empty and expected.is_empty:
                continue
            if ours.is_empty or not ours.is_valid or not valid.startswith("true") or \
                    area_apart(ours, expected) > RELATIVE * expected.area:
                failures.append(f"{label}: {answer} ({valid}), GEOS {expected.wkt}\n  {text}")
    return len(cases), failures


def main():
    rnd = random.Random(SEED)
    families = [uniform_ring, uniform_ring, grid_ring, one_stroke_star]
    cases = list(enumerate(FIXED_RINGS + [rnd.choice(families)(rnd) for _ in range(CASES)]))
    refuse_cases_beyond(ONLY_CASES, len(cases) + CASES // 2)
    if ONLY_CASES:
        cases = [(n, case) for n, case in cases if n in ONLY_CASES]
    texts = ["POLYGON(" + ring_text(pts + pts[:1]) + ")" for _, (_, pts) in cases]
    answers = run_geomop(GEOMOP, [f"makevalid\t{t}" for t in texts])
    areas = run_geomop(GEOMOP, [f"area\t{a}" for a in answers])
    failures = []
    own_stretches = 0
    geos_strays = 0
    uncompared = 0
    for (number, (kind, pts)), text, answer, area in zip(cases, texts, answers, areas):
        kind = f"case {number}: {kind}"
        if answer.startswith("*"):
            failures.append(f"{kind}: refused\n  {text}")
            continue
        ours = shapely_wkt.loads(answer)
        if not ours.is_valid:
            failures.append(f"{kind}: {explain_validity(ours)}\n  {text}")
            continue
        expected = even_odd_area([pts])
        scale = max(expected, 1e-300)
        if abs(float(area) - expected) > RELATIVE * scale:
            failures.append(f"{kind}: area {area}, even-odd {expected!r}\n  {text}")
            continue
        theirs = make_valid(shapely_wkt.loads(text))
        apart = ground_apart(ours, theirs)
        if apart is not None and apart <= RELATIVE * scale:
            continue
        # Where GEOS is no expectation (it cannot overlay the two, it takes a stretch the ring
        # runs along twice as bounding nothing, or its repair strays from the even-odd rule) the
        # answer is held to the exact even-odd region instead.
        off = apart_from_even_odd(pts, ours)
        if off is None or off > RELATIVE * scale:
            geos = "GEOS cannot overlay it" if apart is None else f"{apart!r} with GEOS"
            exact = "GEOS cannot overlay it" if off is None else f"{off!r}"
            failures.append(f"{kind}: ground not shared {geos} (area {area}, GEOS "
                            f"{theirs.area!r}), with the exact even-odd region {exact}\n  {text}")
        elif apart is None:
            uncompared += 1
        elif runs_over_itself(pts):
            own_stretches += 1
        else:
            geos_strays += 1
    print(f"{own_stretches} rings that run over a stretch of their own differ from GEOS there "
          "(held to the exact even-odd region)")
    print(f"{geos_strays} rings where GEOS's repair strays from the even-odd rule and ours holds "
          "the exact even-odd region")
    print(f"{uncompared} answers GEOS could not overlay with its own (held to the exact even-odd "
          "region)")
    flat, flat_failures = flat_rings(rnd, len(FIXED_RINGS) + CASES)
    return report("makevalid of self-crossing rings and rings on one line", len(cases) + flat,
                  {"repairs": len(cases), "rings on one line": flat}, failures + flat_failures)


if __name__ == "__main__":
    sys.exit(main())
