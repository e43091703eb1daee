#!/usr/bin/env python3
"""geomop's Z and M of the vertices an overlay, a repair and a split make, held against the
plane the shapes lie on and against GEOS through shapely.

Tilted planes: both operands' vertices lie on one plane Z = a x + b y + c (and M on another), as
ZM shapes; stars with and without holes, cells of a grid (shared edges and corners), lines that
wander across them. Every vertex of every answer (union, intersection, difference, symmetric
difference; makevalid of rings crossing themselves; split of a polygon by a line on the plane)
must lie on both planes, as every vertex of GEOS's answer lies on the Z plane.

Free Z: the same pairs with a Z of its own at every vertex. Where GEOS's answer has a vertex at
one of ours (within 1e-9), its Z must be ours: a crossing takes the mean of the Z interpolated
along its two edges, a vertex lying on the other's edge keeps its own.

Usage: geomop_z_oracle.py GEOMOP [CASES [SEED]] [--seed SEED]; without a seed (or CORVAXA_SEED)
a new one is drawn and printed. Exits 77 (skipped) when shapely is missing."""
import random
import re
import sys

from geomop_batch import built, command_line, geomop as run_geomop, report, star

try:
    from shapely import wkt as shapely_wkt
    from shapely.ops import unary_union
    from shapely.geometry import box
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)

GEOMOP, CASES, SEED = command_line(600)
OPERATIONS = ("union", "intersection", "difference", "symdifference")
FIXED = [
    ("union", "LINESTRING Z(0 0 0,10 0 10)", "LINESTRING Z(5 -5 50,5 5 50)"),
    ("intersection", "POLYGON Z((0 0 0,10 0 10,10 10 20,0 10 10,0 0 0))",
     "POLYGON Z((5 -5 100,15 -5 100,15 5 100,5 5 100,5 -5 100))"),
]


class Plane:
    def __init__(self, rnd):
        self.z = (rnd.uniform(-3, 3), rnd.uniform(-3, 3), rnd.uniform(-100, 100))
        self.m = (rnd.uniform(-2, 2), rnd.uniform(-2, 2), rnd.uniform(0, 1000))

    @staticmethod
    def at(coefficients, x, y):
        a, b, c = coefficients
        return a * x + b * y + c

    def point(self, x, y):
        return (x, y, self.at(self.z, x, y), self.at(self.m, x, y))

    def holds(self, coefficients, x, y, value):
        a, b, c = coefficients
        reach = 1e-9 * (abs(a * x) + abs(b * y) + abs(c) + 1)
        return abs(self.at(coefficients, x, y) - value) <= reach


def polygon_rings(rnd, cx, cy, radius):
    outer = star(rnd, cx, cy, radius, rnd.randint(4, 9), 0.5)
    if rnd.random() < 0.4:
        inner = star(rnd, cx, cy, radius * 0.3, rnd.randint(3, 6), 0.6)[::-1]
        return [outer, inner]
    return [outer]


def grid_rings(rnd, x0, y0):
    """The union of random cells of a 4 x 4 grid, as GEOS draws its rings."""
    cells = [box(x0 + i, y0 + j, x0 + i + 1, y0 + j + 1)
             for i in range(4) for j in range(4) if rnd.random() < 0.55]
    merged = unary_union(cells) if cells else box(x0, y0, x0 + 1, y0 + 1)
    parts = getattr(merged, "geoms", [merged])
    return [[list(p.exterior.coords)] + [list(h.coords) for h in p.interiors] for p in parts]


def walk(rnd, x0, y0, size):
    pts = [(x0 + rnd.uniform(0, size), y0 + rnd.uniform(0, size))]
    for _ in range(rnd.randint(2, 7)):
        pts.append((pts[-1][0] + rnd.uniform(-size, size) / 2,
                    pts[-1][1] + rnd.uniform(-size, size) / 2))
    return [(round(x, 6), round(y, 6)) for x, y in pts]


def coords(points, lift, measured):
    def one(p):
        values = lift(p[0], p[1])
        return " ".join(repr(v) for v in (values if measured else values[:3]))
    return "(" + ",".join(one(p) for p in points) + ")"


def wkt(kind, shape, lift, measured):
    tag = " ZM" if measured else " Z"
    if kind == "line":
        return "LINESTRING" + tag + coords(shape, lift, measured)
    polygons = shape
    body = ",".join("(" + ",".join(coords(r, lift, measured) for r in rings) + ")"
                    for rings in polygons)
    return "MULTIPOLYGON" + tag + "(" + body + ")"


def shape_of(rnd, kind):
    if kind == "line":
        return walk(rnd, 0, 0, 10)
    if rnd.random() < 0.5:
        return grid_rings(rnd, rnd.randint(0, 3), rnd.randint(0, 3))
    return [polygon_rings(rnd, rnd.uniform(3, 7), rnd.uniform(3, 7), rnd.uniform(2, 6))]


def vertices(text):
    """The vertices of a WKT answer, each a tuple of its numbers."""
    if text.endswith("EMPTY") or text.startswith("*"):
        return []
    groups = re.findall(r"\(([^()]*)\)", text)
    return [tuple(float(v) for v in c.split()) for g in groups for c in g.split(",") if c.strip()]


def geos_overlay(op, a, b):
    """GEOS's answer, or None where it raises a topology exception."""
    try:
        return {"union": a.union, "intersection": a.intersection, "difference": a.difference,
                "symdifference": a.symmetric_difference}[op](b)
    except Exception:  # noqa: BLE001 (shapely's TopologicalError and GEOS's own)
        return None


def geos_vertices(geometry):
    return vertices(geometry.wkt) if not geometry.is_empty else []


def main():
    rnd = random.Random(SEED)
    failures = []
    lines, checks = [], []
    # Tilted planes: overlays of ZM shapes, every answer checked on both planes.
    for case in range(CASES):
        plane = Plane(rnd)
        op = OPERATIONS[case % 4]
        roll = rnd.random()
        ka, kb = ("polygon", "polygon") if roll < 0.6 else (
            ("line", "polygon") if roll < 0.8 else ("line", "line"))
        if not built(op, ka, kb):
            op = "intersection"
        a, b = shape_of(rnd, ka), shape_of(rnd, kb)
        lines.append("\t".join([op, wkt(ka, a, plane.point, True), wkt(kb, b, plane.point, True)]))
        checks.append(("plane", op, plane, wkt(ka, a, plane.point, False),
                       wkt(kb, b, plane.point, False)))
    # Repairs and splits on tilted planes.
    for case in range(CASES // 6):
        plane = Plane(rnd)
        ring = [(round(rnd.uniform(0, 10), 6), round(rnd.uniform(0, 10), 6))
                for _ in range(rnd.randint(4, 9))]
        ring.append(ring[0])
        lines.append("makevalid\t" + wkt("polygon", [[ring]], plane.point, True))
        checks.append(("plane", "makevalid", plane, None, None))
        subject = shape_of(rnd, "polygon")
        blade = walk(rnd, 0, 0, 10)
        lines.append("\t".join(["split", wkt("polygon", subject, plane.point, True),
                                wkt("line", blade, plane.point, True)]))
        checks.append(("plane", "split", plane, None, None))
    # Fixed cases: a crossing of two lines, a ZM line through a flat square (Z and M along the
    # line alone) and two polygons on different planes.
    for op, ta, tb in FIXED:
        lines.append("\t".join([op, ta, tb]))
        checks.append(("free", op, None, ta, tb))
    line_plane = Plane(rnd)
    line_plane.z, line_plane.m = (1, 0, 5), (10, 0, 150)
    lines.append("intersection\tLINESTRING ZM(-5 5 0 100,15 5 20 300)\t"
                 "POLYGON((0 0,10 0,10 10,0 10,0 0))")
    checks.append(("plane", "intersection", line_plane, None, None))
    # Free Z: the same kinds of pairs with a Z of its own at every vertex, against GEOS.
    for case in range(CASES // 2):
        op = OPERATIONS[case % 4]
        roll = rnd.random()
        ka, kb = ("polygon", "polygon") if roll < 0.6 else (
            ("line", "polygon") if roll < 0.8 else ("line", "line"))
        if not built(op, ka, kb):
            op = "intersection"
        heights = {}

        def lift(x, y):
            return (x, y, heights.setdefault((x, y), round(rnd.uniform(-50, 50), 3)), 0.0)
        a, b = shape_of(rnd, ka), shape_of(rnd, kb)
        ta, tb = wkt(ka, a, lift, False), wkt(kb, b, lift, False)
        lines.append("\t".join([op, ta, tb]))
        checks.append(("free", op, None, ta, tb))

    answers = run_geomop(GEOMOP, lines)
    on_plane = planes = geos_on_plane = 0
    free_compared = free_vertices = 0
    for line, answer, check in zip(lines, answers, checks):
        kind, op = check[0], check[1]
        if answer.startswith("*"):
            failures.append(f"no answer: {line}")
            continue
        if kind == "plane":
            plane = check[2]
            planes += 1
            off = [v for v in vertices(answer)
                   if len(v) != 4 or not plane.holds(plane.z, v[0], v[1], v[2]) or
                   not plane.holds(plane.m, v[0], v[1], v[3])]
            if off:
                failures.append(f"vertex {off[0]} off the plane: {line} -> {answer[:300]}")
            else:
                on_plane += 1
            if op in OPERATIONS and check[3]:
                a, b = shapely_wkt.loads(check[3]), shapely_wkt.loads(check[4])
                geos = geos_overlay(op, a, b)
                if geos is not None and all(plane.holds(plane.z, *v[:3]) for v in geos_vertices(geos) if len(v) == 3):
                    geos_on_plane += 1
            continue
        ta, tb = check[3], check[4]
        a, b = shapely_wkt.loads(ta), shapely_wkt.loads(tb)
        geos = geos_overlay(op, a, b)
        if geos is None:
            continue
        theirs = {}
        for v in geos_vertices(geos):
            if len(v) == 3:
                theirs.setdefault((round(v[0], 7), round(v[1], 7)), set()).add(v[2])
        for v in vertices(answer):
            free_vertices += 1
            key = (round(v[0], 7), round(v[1], 7))
            if key not in theirs or len(v) < 3:
                continue
            free_compared += 1
            if not any(abs(z - v[2]) <= 1e-7 * (1 + abs(z)) for z in theirs[key]):
                failures.append(f"Z {v[2]} at {v[0]} {v[1]} where GEOS has {sorted(theirs[key])}: "
                                f"{line}")
                break
    print(f"tilted planes: {on_plane} of {planes} answers keep every vertex on the plane "
          f"(GEOS: {geos_on_plane} of {CASES} overlays)")
    print(f"free Z: {free_compared} of {free_vertices} vertices met in GEOS's answer")
    return report("Z and M", len(lines), {"answers": planes, "vertices": free_compared}, failures)


if __name__ == "__main__":
    sys.exit(main())
