#!/usr/bin/env python3
"""geomop held against GEOS through shapely on shapes drawn where an engine's special cases lie,
beyond the wide oracle's: polygons with several holes, holes touching the outer ring or each
other at a point, multipolygons whose parts touch at corners, polygons whose corners lie on the
other's edges, edges nearly parallel to the other's, lines with repeated points, zero-length
segments, spikes and closed parts, multilines whose parts meet, multipoints with duplicates;
placed as the wide oracle places them and also a million times larger or 1e7 off the origin.
Every pair goes through the wide oracle's comparisons (overlays by measure and place, DE-9IM
matrix, named relations both ways round, hull, buffer, validity, area, length), with its counted
reasons and nothing more; with them come buffers of several distances, negative ones too, held
by the wide oracle's buffer check against GEOS's buffer of the same quadrant segments (far off the
origin, where GEOS's may fall back to a grid of twelve digits, also against its buffer of the
shape moved exactly to the origin), unions of lists
of polygons, empty operands of every kind, and rings GEOS calls invalid in ways the wide oracle's
rings are not. Far off the origin writing 15 digits moves a crossing (5e-8 at 3e7) beyond the
measures' 1e-9: an overlay or a union of a list apart from GEOS's by the measures is held corner
by corner to the exact corners.

Usage: geomop_hostile_oracle.py GEOMOP [CASES [SEED [FRAMES [FAMILIES]]]] [--seed SEED], SEED
"random" (or none) for a fresh one, printed, FRAMES and FAMILIES
comma-separated lists of the names drawn (frames "plain", "offset 1e6", "size 1e-6", "size 1e6",
"offset 1e7"; families as in FAMILIES below); 1,500 cases take about ten seconds with a release
build."""
import math
import sys
from fractions import Fraction

import geomop_wide_oracle as wide
from geomop_wide_oracle import (Frame, ask_buffer, distinct, edge_point, rectangle,
                                shapely_wkt, star_polygon, wkt)
from shapely.affinity import translate
from shapely.ops import unary_union

from geomop_batch import area_apart, coordinates, star
from geomop_even_odd import even_odd_region

if len(sys.argv) <= 2:
    wide.CASES = 1500
# The frames and the families drawn, by name (all when not given).
FRAMES = sys.argv[4].split(",") if len(sys.argv) > 4 else None
FAMILY_NAMES = sys.argv[5].split(",") if len(sys.argv) > 5 else None


class WideFrame(Frame):
    """The wide oracle's frames, and also a million times larger (by 2^20, so what is collinear on
    the grid stays so) or 1e7 off the origin."""

    def __init__(self, rnd):
        while True:
            f = rnd.random()
            if f < 0.15:
                self.name, self.scale, self.origin = "size 1e6", 2.0 ** 20, (0.0, 0.0)
            elif f < 0.3:
                self.name, self.scale, self.origin = "offset 1e7", 1.0, (-1e7, 3e7)
            else:
                super().__init__(rnd)
            if FRAMES is None or self.name in FRAMES:
                return


def quarter(v):
    return float(v) / 4


def diamond(x, y, s):
    """A diamond in the square cell of side s at (x, y), its corners on the cell's sides."""
    h = s / 2
    return [(x + h, y), (x + s, y + h), (x + h, y + s), (x, y + h), (x + h, y)]


def holed_grid_polygon(rnd, fr):
    """A rectangle of cells with holes in some cells: diamonds touching the outer ring or the next
    diamond at a corner, squares apart, triangles on a cell's corner; either way round."""
    cols, rows = rnd.randint(2, 4), rnd.randint(2, 4)
    s = rnd.choice([1, 2])
    x0, y0 = rnd.randint(-3, 3), rnd.randint(-3, 3)
    rings = [rectangle(x0, y0, x0 + cols * s, y0 + rows * s)]
    for i in range(cols):
        for j in range(rows):
            if rnd.random() < 0.45:
                continue
            x, y = x0 + i * s, y0 + j * s
            w = rnd.random()
            if w < 0.5:
                h = diamond(x, y, s)
            elif w < 0.8:
                q = s / 4
                h = rectangle(x + q, y + q, x + s - q, y + s - q)
            else:
                h = [(x, y), (x + s / 2, y), (x, y + s / 2), (x, y)]
            rings.append(list(reversed(h)) if rnd.random() < 0.5 else h)
    return fr.shape(("polygon", rings))


def several_holes_star(rnd, fr, cx, cy, radius):
    """A star with two to four star-shaped holes of its own around points off its centre."""
    rings = [star(rnd, cx, cy, radius, rnd.randint(8, 14), 0.8)]
    k = rnd.randint(2, 4)
    for n in range(k):
        a = 2 * math.pi * n / k + rnd.uniform(0, 0.5)
        d = radius * rnd.uniform(0.3, 0.45)
        h = star(rnd, cx + d * math.cos(a), cy + d * math.sin(a), radius * rnd.uniform(0.1, 0.2),
                 rnd.randint(3, 6), 0.6)
        rings.append(list(reversed(h)) if rnd.random() < 0.5 else h)
    return fr.shape(("polygon", rings))


def checkerboard(rnd, fr):
    """Cells of one colour of a board: a multipolygon whose parts touch at corners, some with a
    hole."""
    n, s = rnd.randint(2, 3), rnd.choice([2, 4])
    x0, y0 = rnd.randint(-4, 2), rnd.randint(-4, 2)
    polys = []
    for i in range(n):
        for j in range(n):
            if (i + j) % 2 or (polys and rnd.random() < 0.2):
                continue
            x, y = x0 + i * s, y0 + j * s
            rings = [rectangle(x, y, x + s, y + s)]
            if rnd.random() < 0.3:
                rings.append(rectangle(x + s / 4, y + s / 4, x + 3 * s / 4, y + 3 * s / 4))
            polys.append(rings)
    if len(polys) == 1:
        return fr.shape(("polygon", polys[0]))
    return fr.shape(("multipolygon", polys))


def corners_on_edges(rnd, fr, polygon, size):
    """A polygon with some corners exactly on the other's edges or corners and some off them,
    in turn round a middle point, so that it never crosses itself."""
    ring = rnd.choice(wide.rings_of(polygon))
    c = fr.local(wide.middle(fr, ring))
    pts = [edge_point(rnd, ring) for _ in range(rnd.randint(1, 3))]
    for _ in range(rnd.randint(1, 3)):
        pts.append(fr.point((c[0] + rnd.uniform(-1.5, 1.5) * size,
                             c[1] + rnd.uniform(-1.5, 1.5) * size)))
    centre = (sum(x for x, _ in pts) / len(pts), sum(y for _, y in pts) / len(pts))
    pts = distinct(sorted(set(pts), key=lambda p: math.atan2(p[1] - centre[1], p[0] - centre[0])))
    if len(pts) < 3:
        pts.append(fr.point((c[0] + size, c[1] - size)))
    return "polygon", [pts + [pts[0]]]


def nearly_parallel(rnd, fr, polygon):
    """A triangle on one of the polygon's edges whose own edge leaves the other's end by a tiny
    angle, on either side: crossings at angles of 1e-3 down to 1e-11."""
    ring = polygon[1][0]
    i = rnd.randrange(len(ring) - 1)
    p, q = ring[i], ring[i + 1]
    tilt = rnd.choice([1e-3, 1e-5, 1e-7, 1e-9, 1e-11]) * rnd.choice([1, -1])
    dx, dy = q[0] - p[0], q[1] - p[1]
    far = (q[0] + dx * 0.5 - dy * tilt, q[1] + dy * 0.5 + dx * tilt)
    start = (p[0] - dx * 0.25 + dy * tilt, p[1] - dy * 0.25 - dx * tilt)
    side = rnd.choice([1, -1])
    apex = ((p[0] + q[0]) / 2 - dy * side, (p[1] + q[1]) / 2 + dx * side)
    pts = [fr.snap(start), fr.snap(far), fr.snap(apex)]
    return "polygon", [pts + [pts[0]]]


def ragged_line(rnd, fr, cx, cy, size, other=None):
    """A line with corners typed twice, spikes (out and straight back) and now and then closed;
    corners taken from the other shape's outline now and then."""
    n = rnd.randint(2, 6)
    pts = []
    ring = rnd.choice(wide.chains_of(other)) if other and wide.chains_of(other) else None
    for _ in range(n):
        if ring and rnd.random() < 0.4:
            pts.append(edge_point(rnd, ring))
        else:
            pts.append(fr.point((cx + rnd.uniform(-1.5, 1.5) * size,
                                 cy + rnd.uniform(-1.5, 1.5) * size)))
        w = rnd.random()
        if w < 0.25:
            pts.append(pts[-1])
        elif w < 0.35 and len(pts) >= 2:
            pts.extend([pts[-2], pts[-1]])
    if len(set(pts)) < 2:
        pts.append(fr.point((cx + size, cy)))
    if len(set(pts)) >= 3 and rnd.random() < 0.25:
        pts.append(pts[0])
    return "line", pts


def multiline(rnd, fr, cx, cy, size, other=None):
    """Two or three parts: ragged, one the other's reverse or repeated, parts meeting at ends."""
    parts = [ragged_line(rnd, fr, cx, cy, size, other)[1] for _ in range(rnd.randint(2, 3))]
    w = rnd.random()
    if w < 0.2:
        parts[1] = list(reversed(parts[0]))
    elif w < 0.35:
        parts[1] = list(parts[0])
    elif w < 0.6:
        parts[1][0] = parts[0][-1]
    elif w < 0.7:
        parts[1][0], parts[1][-1] = parts[0][-1], parts[0][0]
    return "multiline", parts


def repeated_points(rnd, fr, other, size):
    kind, pts = wide.points_on(rnd, fr, other, size)
    pts = [pts] if kind == "point" else pts
    pts = pts + [rnd.choice(pts) for _ in range(rnd.randint(1, 2))]
    rnd.shuffle(pts)
    return "multipoint", pts


def fam_holes(rnd, fr):
    a = holed_grid_polygon(rnd, fr) if rnd.random() < 0.6 else several_holes_star(
        rnd, fr, 0, 0, rnd.uniform(3, 6))
    w = rnd.random()
    if w < 0.35:
        b = holed_grid_polygon(rnd, fr) if rnd.random() < 0.5 else star_polygon(
            rnd, fr, rnd.uniform(-2, 4), rnd.uniform(-2, 4), rnd.uniform(1, 4))
    elif w < 0.55:
        b = corners_on_edges(rnd, fr, a, 1.5)
    elif w < 0.75:
        b = ragged_line(rnd, fr, 1, 1, 2, a)
    elif w < 0.85:
        b = wide.line_on_polygon(rnd, fr, ("polygon", [rnd.choice(a[1])]), 1)
    else:
        b = repeated_points(rnd, fr, a, 3)
    return (a, b) if rnd.random() < 0.5 else (b, a)


def fam_touching_parts(rnd, fr):
    a = checkerboard(rnd, fr)
    w = rnd.random()
    if w < 0.3:
        b = checkerboard(rnd, fr)
    elif w < 0.5:
        b = holed_grid_polygon(rnd, fr)
    elif w < 0.7:
        b = corners_on_edges(rnd, fr, a, 2)
    elif w < 0.85:
        b = ragged_line(rnd, fr, 0, 0, 3, a)
    else:
        b = repeated_points(rnd, fr, a, 3)
    return (a, b) if rnd.random() < 0.5 else (b, a)


def fam_corners_on_edges(rnd, fr):
    size = rnd.uniform(2, 5)
    a = star_polygon(rnd, fr, 0, 0, size) if rnd.random() < 0.5 else wide.grid_rectangles(rnd, fr)
    b = corners_on_edges(rnd, fr, a, size / 2)
    return (a, b) if rnd.random() < 0.5 else (b, a)


def fam_nearly_parallel(rnd, fr):
    a = star_polygon(rnd, fr, 0, 0, rnd.uniform(2, 5), hole=False) if rnd.random() < 0.5 else \
        wide.grid_rectangles(rnd, fr)
    b = nearly_parallel(rnd, fr, a)
    if rnd.random() < 0.3:
        b = "line", b[1][0][:2]
    return (a, b) if rnd.random() < 0.5 else (b, a)


def fam_ragged_lines(rnd, fr):
    size = rnd.uniform(2, 5)
    w = rnd.random()
    if w < 0.4:
        a = star_polygon(rnd, fr, 0, 0, size) if rnd.random() < 0.5 else holed_grid_polygon(rnd, fr)
    elif w < 0.7:
        a = ragged_line(rnd, fr, 0, 0, size)
    else:
        a = multiline(rnd, fr, 0, 0, size)
    b = ragged_line(rnd, fr, 0.5, 0.5, size, a) if rnd.random() < 0.5 else multiline(
        rnd, fr, 0.5, 0.5, size, a)
    return (a, b) if rnd.random() < 0.5 else (b, a)


def fam_duplicate_points(rnd, fr):
    size = rnd.uniform(2, 5)
    w = rnd.random()
    if w < 0.35:
        a = holed_grid_polygon(rnd, fr)
    elif w < 0.7:
        a = ragged_line(rnd, fr, 0, 0, size)
    else:
        a = repeated_points(rnd, fr, ("point", fr.point((0.0, 0.0))), size)
    b = repeated_points(rnd, fr, a, size)
    return (a, b) if rnd.random() < 0.5 else (b, a)


FAMILIES = [("several holes", fam_holes, 3), ("touching parts", fam_touching_parts, 2),
            ("corners on edges", fam_corners_on_edges, 2),
            ("nearly parallel", fam_nearly_parallel, 1), ("ragged lines", fam_ragged_lines, 2),
            ("duplicate points", fam_duplicate_points, 1)]


def invalid_polygon(rnd, fr, cx, cy, size):
    """Rings GEOS calls invalid, or valid, in ways the wide oracle's are not: an outer ring or a
    hole touching itself, holes crossing, a hole cutting the polygon in two, spikes inward, valid
    holes touching the outer ring and each other at points."""
    s = size
    x0, y0, x1, y1 = cx - s, cy - s, cx + s, cy + s
    h = s / 2
    cases = [
        ("outer ring touching itself", [[(x0, y0), (x1, y0), (x1, y1), (cx, y1), (cx + h, cy),
                                         (cx - h, cy), (cx, y1), (x0, y1), (x0, y0)]]),
        ("hole touching itself", [rectangle(x0, y0, x1, y1),
                                  [(cx - h, cy - h), (cx, cy), (cx + h, cy - h), (cx + h, cy + h),
                                   (cx, cy), (cx - h, cy + h), (cx - h, cy - h)]]),
        ("holes crossing", [rectangle(x0, y0, x1, y1), rectangle(cx - h, cy - h, cx + h / 2, cy),
                            rectangle(cx - h / 2, cy - h / 2, cx + h, cy + h)]),
        ("hole cutting the polygon", [rectangle(x0, y0, x1, y1),
                                      [(cx, y0), (x1, cy), (cx, y1), (x0, cy), (cx, y0)]]),
        ("spike inward", [[(x0, y0), (x1, y0), (x1, y1), (cx, y1), (cx, cy), (cx, y1), (x0, y1),
                           (x0, y0)]]),
        ("hole touching the outer ring", [rectangle(x0, y0, x1, y1),
                                          [(cx, y0), (cx + h, cy), (cx - h, cy), (cx, y0)]]),
        ("holes touching at a corner", [rectangle(x0, y0, x1, y1),
                                        [(cx, cy), (cx + h, cy), (cx + h, cy + h), (cx, cy)],
                                        [(cx, cy), (cx - h, cy - h), (cx, cy - h), (cx, cy)]]),
        ("hole sharing a corner of the outer ring",
         [rectangle(x0, y0, x1, y1), [(x0, y0), (cx, y0 + h), (x0 + h, cy), (x0, y0)]]),
    ]
    kind, rings = rnd.choice(cases)
    return kind, fr.shape(("polygon", rings))


EMPTIES = ["POINT EMPTY", "LINESTRING EMPTY", "POLYGON EMPTY", "MULTIPOINT EMPTY",
           "MULTILINESTRING EMPTY", "MULTIPOLYGON EMPTY"]


# Buffers that once failed, asked on every run: (shape, distance, where it was drawn).
FIXED_BUFFERS = [
    ("POLYGON((4.668843 -0.682726,4.950544 0.481816,4.008464 1.108897,2.92957 0.502357,"
     "2.573352 -0.031882,1.833675 -0.506847,2.498957 -1.220986,3.030438 -2.737918,"
     "3.827878 -2.433065,4.756838 -1.442613,4.668843 -0.682726))", -1.15404, "seed 1721554557"),
    # 1e7 off the origin: corners GEOS's as written to 15 digits;
    ("POLYGON((-9999998.816714 30000002.742815,-9999998.369637 30000002.926239,"
     "-9999996.32045 30000003.740301,-9999998.0 30000004.0,-9999998.816714 30000002.742815))",
     -0.0245287, "seed 1529981151, offset 1e7"),
    ("POLYGON((-10000003.152396 29999998.447926,-10000002.387183 29999999.105645,"
     "-10000001.65237 29999999.833731,-10000003.152396 29999998.447926))",
     -0.0150003, "seed 581837201, offset 1e7"),
    ("POLYGON((-10000002.73119 29999998.367685,-10000001.453587 29999999.255132,"
     "-10000001.549339 29999999.858571,-10000002.73119 29999998.367685))",
     -0.169545, "seed 1495419930, offset 1e7"),
    ("POLYGON((-10000001.201538 29999997.437005,-10000000.180686 29999998.739739,"
     "-10000000.489048 29999998.4944,-10000001.201538 29999997.437005))",
     -0.0166667, "seed 1093648037, offset 1e7"),
    ("POLYGON((-9999998.843266051 30000001.65673395,-9999997.179753 30000001.673575,"
     "-10000000.346609 30000001.808889,-9999998.843266051 30000001.65673395))",
     -0.0316686, "seed 1586499831, offset 1e7"),
    ("POLYGON((-9999997.0 30000002.75,-9999996.0 30000003.0,-9999995.60959 30000003.820226,"
     "-9999997.0 30000002.75))", -0.166667, "seed 1691534561, offset 1e7"),
    ("POLYGON((-9999996.493309 30000003.65197,-9999996.5 30000005.0,"
     "-9999996.5 30000005.355266914,-9999997.5 30000005.5,-9999996.493309 30000003.65197))",
     -0.0184803, "seed 834910999, offset 1e7"),
    ("POLYGON((-10000000.73116 30000000.185176,-10000000.429035 30000000.254642,"
     "-10000000.09901125 30000001.16139425,-10000000.73116 30000000.185176))",
     -0.0666667, "seed 484561100, offset 1e7"),
    ("POLYGON((-10000001.677936 30000000.9045,-10000001.562355 30000000.878162,"
     "-10000002.804116 30000002.065557,-10000002.894262 30000002.101846,"
     "-10000001.677936 30000000.9045))", -0.0166667, "seed 1834155398, offset 1e7"),
    # sides a shallow corner apart whose offsets passed each other's ends within the noding's
    # hair (1e6 off too);
    ("POLYGON((-9999998.172567 29999999.838503,-9999997.78537 30000001.533337,"
     "-10000000.145211 30000001.88687,-10000001.810281 30000001.55113,"
     "-10000002.944878 29999999.828052,-10000001.508903 29999998.959565,"
     "-9999999.754187 29999998.574429,-9999998.551208 29999998.249647,"
     "-9999998.172567 29999999.838503))", -0.059444, "seed 1170548317, offset 1e7"),
    ("POLYGON((1000002.22999 -2000000.087066,1000000.930988 -1999999.206482,"
     "999999.16779 -1999998.018472,999998.731135 -1999999.219959,999998.042106 -2000001.057813,"
     "999999.962206 -2000001.944651,1000001.066868 -2000002.00874,1000002.22999 -2000000.087066))",
     -0.0418788, "seed 887899523, offset 1e6"),
    ("POLYGON((-10000001.030714 29999998.491489,-9999996.103493 30000000.586549,"
     "-9999998.5621915 30000003.34621325,-9999999.413626 30000001.677146,"
     "-10000001.030714 29999998.491489))", -1.20804, "seed 1586499831, offset 1e7"),
    # ragged lines whose buffer by GEOS there lies off its buffer of them at the origin (its
    # corners on a grid of 1e-4: it fell back to twelve significant digits).
    ("MULTILINESTRING((-10000001.936935 30000002.105099,-9999993.450944 30000004.201755,"
     "-10000003.667136 29999994.904822,-10000003.667136 29999994.904822,"
     "-10000003.667136 29999994.904822,-10000001.788831 29999998.47387,"
     "-9999996.185552 29999997.839783,-9999996.185552 29999997.839783,"
     "-10000001.936935 30000002.105099),(-10000001.936935 30000002.105099,"
     "-9999994.615134 29999999.132979,-10000001.936935 30000002.105099),"
     "(-10000001.788831 29999998.47387,-10000005.933779 29999997.557113,"
     "-10000000.096976 30000003.254586,-10000000.096976 30000003.254586))", 0.124828,
     "seed 1655352111, offset 1e7"),
    ("MULTILINESTRING((-10000002.007639 30000003.107029,-9999995.832394 30000001.535777,"
     "-9999993.721248 30000005.083566,-10000002.847242 30000005.355701,"
     "-10000001.676216 30000002.884167,-9999994.69838 29999993.435782),"
     "(-9999996.183589 30000003.432407,-9999996.183589 30000003.432407,"
     "-9999995.812616 29999999.701022,-10000000.795768 29999998.945516,"
     "-9999996.414683 30000000.002885,-9999993.144451 29999997.070339,"
     "-10000006.463829 30000001.107175),(-9999993.407962 30000004.791722,"
     "-10000005.960875 30000001.355371,-10000000.465205 30000002.934864))", 0.133194,
     "seed 71231233, offset 1e7"),
    ("MULTILINESTRING((-10000001.957755 29999998.14065,-9999999.982166 30000000.151658,"
     "-10000001.957755 29999998.14065,-9999999.982166 30000000.151658,"
     "-9999997.423097 29999998.495787,-10000000.038188 29999999.510395,"
     "-9999997.423097 29999998.495787,-10000000.038188 29999999.510395,"
     "-10000001.710111 30000001.195504,-10000001.710111 30000001.195504,"
     "-10000000.038188 29999999.510395),(-10000000.603339 30000000.949273,"
     "-9999998.05667 29999998.493019,-10000001.30657 30000001.273656,"
     "-9999998.650909 30000001.054022,-9999998.299528 29999999.250111))", 0.0453466,
     "seed 156890099, offset 1e7"),
    ("MULTILINESTRING((-10000003.999205 30000002.964692,-10000003.999205 30000002.964692,"
     "-10000003.60008 30000000.571697,-10000000.053912 30000003.570074,"
     "-10000000.053912 30000003.570074,-10000003.552552 30000003.914666,"
     "-10000001.943778 29999998.903039,-10000001.943778 29999998.903039,"
     "-10000003.999205 30000002.964692),(-9999997.519895 30000000.630321,"
     "-9999997.519895 30000000.630321,-10000000.002429 30000000.352564),"
     "(-10000000.594058 29999998.533756,-9999998.098455 30000002.627054,"
     "-9999998.473807 29999999.452435,-9999998.257316 30000002.214102,"
     "-10000002.353138 30000004.381518))", 0.0647931, "seed 229784868, offset 1e7"),
    ("MULTILINESTRING((-10000000.516839 30000005.401343,-10000005.039316 29999998.831992),"
     "(-9999996.973564 30000002.609902,-9999996.973564 30000002.609902,"
     "-9999996.11815 30000000.636194,-10000004.122476 30000001.60989,"
     "-9999996.11815 30000000.636194,-10000004.122476 30000001.60989),"
     "(-9999998.056547 29999995.765558,-10000001.779908 29999994.930491,"
     "-9999992.962374 30000004.422575,-10000001.779908 29999994.930491,"
     "-9999992.962374 30000004.422575,-10000001.643772 29999995.375988,"
     "-10000001.643772 29999995.375988,-10000005.039316 29999998.831992,"
     "-9999998.056547 29999995.765558))", 0.120769, "seed 1375466488, offset 1e7"),
    ("LINESTRING(-9999993.5 30000003.54424191,-9999993.5 30000003.54424191,"
     "-9999996.316216 29999999.447157,-10000001.272965 30000002.262137,-9999993.0 30000003.5,"
     "-9999993.5 30000003.5,-10000000.776873 29999998.167277,-10000000.776873 29999998.167277)",
     0.0827296, "seed 1485746897, offset 1e7"),
    ("MULTILINESTRING((-9999998.399738 29999995.860588,-9999998.399738 29999995.860588,"
     "-10000000.12533 30000003.085054,-10000000.12533 30000003.085054,"
     "-9999997.007466 29999997.871945,-9999997.007466 29999997.871945,"
     "-10000002.011838 30000001.054579),(-10000002.011838 30000001.054579,"
     "-10000003.358326 30000000.167524,-10000002.011838 30000001.054579,"
     "-10000002.011838 30000001.054579,-10000003.143109 29999999.606928,"
     "-9999994.973332 30000002.14633,-9999994.973332 30000002.14633,"
     "-9999993.413481 29999996.538799,-10000002.011838 30000001.054579))",
     0.0994484, "seed 1831508317, offset 1e7"),
    ("MULTILINESTRING((-9999999.931276 30000002.314852,-10000004.986116 29999997.601472,"
     "-9999997.18533 30000002.112438,-9999997.18533 30000002.112438,"
     "-10000001.177469 30000003.11118,-10000004.88899 29999994.903462),"
     "(-10000004.88899 29999994.903462,-10000001.177469 30000003.11118,"
     "-9999997.18533 30000002.112438,-9999997.18533 30000002.112438,"
     "-10000004.986116 29999997.601472,-9999999.931276 30000002.314852),"
     "(-9999998.352599 30000004.970383,-9999998.352599 30000004.970383,"
     "-9999997.205427 29999998.766524,-9999997.205427 29999998.766524,"
     "-9999995.256375 30000002.882285,-9999995.256375 30000002.882285,"
     "-10000001.522149 29999996.851589,-10000001.522149 29999996.851589,"
     "-9999995.702375 29999995.827216))", 0.100669, "seed 484561100, offset 1e7"),
    ("MULTILINESTRING((-10000000.21595 30000004.393383,-10000000.884959 30000002.342398,"
     "-9999996.865154 30000000.02424,-9999996.865154 30000000.02424,-9999998.41392 29999999.15635,"
     "-9999998.41392 29999999.15635,-9999995.92785 30000000.966231,-9999995.92785 30000000.966231,"
     "-10000000.21595 30000004.393383),(-9999996.247744 29999999.757068,"
     "-9999996.247744 29999999.757068,-9999996.247744 29999999.757068,"
     "-9999996.247744 29999999.757068,-9999996.247744 29999999.757068,"
     "-10000004.365869 30000001.124401,-10000001.082184 29999999.25426,"
     "-10000003.727585 29999997.53303),(-9999997.635184 29999997.88309,"
     "-9999996.247744 29999999.757068,-10000002.027799 29999998.283658,"
     "-9999998.088931 30000000.295386,-9999998.088931 30000000.295386,"
     "-9999996.247744 29999999.757068,-9999996.247744 29999999.757068,"
     "-9999998.835297 30000002.794927,-9999996.247744 29999999.757068,"
     "-9999998.835297 30000002.794927))", 0.0843802, "seed 552009013, offset 1e7"),
    ("MULTILINESTRING((-9999999.085617 29999999.321863,-9999996.930271 29999999.517807,"
     "-10000000.451042 29999999.651049,-10000000.451042 29999999.651049,"
     "-9999999.749171 30000000.662239,-9999999.419722 30000000.122638,"
     "-9999996.240526 29999998.657229,-9999996.240526 29999998.657229),"
     "(-9999996.240526 29999998.657229,-9999996.240526 29999998.657229,"
     "-9999999.419722 30000000.122638,-9999999.749171 30000000.662239,"
     "-10000000.451042 29999999.651049,-10000000.451042 29999999.651049,"
     "-9999996.930271 29999999.517807,-9999999.085617 29999999.321863))",
     0.0421052, "seed 1725682437, offset 1e7"),
    # A millionth across: the remnant a hair wide that a shrinking a hair less than half leaves,
    # which GEOS drops (the draw of these needs every frame).
    ("POLYGON((2.86102294921875e-06 -9.5367431640625e-07,"
     "4.76837158203125e-06 -9.5367431640625e-07,4.76837158203125e-06 1.9073486328125e-06,"
     "2.86102294921875e-06 1.9073486328125e-06,2.86102294921875e-06 -9.5367431640625e-07),"
     "(3.0994415283203125e-06 1.1920928955078125e-06,"
     "3.0994415283203125e-06 1.6689300537109375e-06,3.5762786865234375e-06 1.6689300537109375e-06,"
     "3.5762786865234375e-06 1.1920928955078125e-06,"
     "3.0994415283203125e-06 1.1920928955078125e-06))", -9.53674e-07, "seed 2112049463, size 1e-6"),
    ("POLYGON((-2.86102294921875e-06 2.86102294921875e-06,"
     "-9.5367431640625e-07 2.86102294921875e-06,-9.5367431640625e-07 5.7220458984375e-06,"
     "-2.86102294921875e-06 5.7220458984375e-06,-2.86102294921875e-06 2.86102294921875e-06),"
     "(-2.6226043701171875e-06 5.0067901611328125e-06,"
     "-2.6226043701171875e-06 5.4836273193359375e-06,"
     "-2.1457672119140625e-06 5.4836273193359375e-06,"
     "-2.1457672119140625e-06 5.0067901611328125e-06,"
     "-2.6226043701171875e-06 5.0067901611328125e-06))",
     -9.53674e-07, "seed 1336120063, size 1e-6"),
    # A side shorter than a hundredth of the distance, which GEOS drops before it offsets.
    ("POLYGON((7.101667 4.315612,6.198663 3.331458,7.0 0.0,8.360106 4.156227,8.0 8.0,"
     "7.998266764311842 8.0,7.101667 4.315612))", -0.279825, "seed 666856938, plain"),
    # A line and its reverse, whose hole GEOS's union of the sides' buffers covered.
    ("MULTILINESTRING((639894.552576 -879309.6192,639894.552576 -879309.6192,"
     "-452056.84224 -1458039.68512,945364.66432 -2669181.66528,945364.66432 -2669181.66528,"
     "-464047.3088 -3706666.876928,-464047.3088 -3706666.876928,-1663376.031744 2396095.77472,"
     "3145618.948096 -3489433.387008,3145618.948096 -3489433.387008),"
     "(3145618.948096 -3489433.387008,3145618.948096 -3489433.387008,"
     "-1663376.031744 2396095.77472,-464047.3088 -3706666.876928,-464047.3088 -3706666.876928,"
     "945364.66432 -2669181.66528,945364.66432 -2669181.66528,-452056.84224 -1458039.68512,"
     "639894.552576 -879309.6192,639894.552576 -879309.6192))", 610276.0,
     "seed 2053057176, size 1e6"),
]


def union_at_origin(members):
    """GEOS's union of the shapes moved exactly to the origin, moved back; None where they cannot
    be moved exactly."""
    shift = wide.origin_shift(*members)
    if shift is None:
        return None
    moved = [wide.moved_by(g, -shift[0], -shift[1]) for g in members]
    return wide.moved_by(unary_union(moved), *shift)


def ask_union_list(ask, notes, label, texts):
    """geomop's union of the list of polygons at once held against GEOS's."""
    members = [shapely_wkt.loads(t) for t in texts]
    text = "GEOMETRYCOLLECTION(" + ",".join(texts) + ")"
    theirs = unary_union(members)
    sa = max(g.area for g in members)
    sl = max(g.length for g in members)

    def check(answer):
        ours = shapely_wkt.loads(answer)

        def apart(expected):
            return all(abs(ours.area - t.area) > wide.RELATIVE * sa or
                       abs(ours.length - t.length) > wide.RELATIVE * sl
                       for t in (expected, wide.written(expected)))

        if not apart(theirs) or wide.held_to_exact_corners(ours, theirs, members, apart):
            return None
        # Far off the origin GEOS may put the crossing of nearly parallel edges so far off the
        # exact one that no exact corner stands for it (seed 948612816 case 550: 0.0088 off
        # along a base 2e-6 off level, 1e7 out): GEOS's union of the list moved exactly to the
        # origin and back, where each corner moves by a unit in the last place at most, is then
        # held corner by corner the same way.
        placed = union_at_origin(members)
        if placed is not None and wide.held_to_exact_corners(ours, placed, members, apart):
            notes["unionlist: GEOS puts a crossing off where it puts it at the origin (the answer "
                  "held to the exact corners of its union there)"] += 1
            return None
        return (f"area {ours.area!r} length {ours.length!r}, GEOS {theirs.area!r} "
                f"{theirs.length!r}")
    ask(f"unionlist\t{text}", ((label[0], label[1], text, ""), "unionlist", check))


def has_no_length(g):
    """Whether every part of a line (or lines) runs through one point only: exactly no length."""
    if g.geom_type not in ("LineString", "MultiLineString"):
        return False
    return all(len(set(part.coords)) == 1 for part in getattr(g, "geoms", [g]))


def encloses_nothing(g):
    """Whether every ring of a polygonal shape encloses an area of exactly nothing."""
    if g.geom_type not in ("Polygon", "MultiPolygon"):
        return False
    return all(sum(Fraction(p[0]) * Fraction(q[1]) - Fraction(q[0]) * Fraction(p[1])
                   for p, q in zip(ring.coords, ring.coords[1:])) == 0
               for part in getattr(g, "geoms", [g])
               for ring in [part.exterior, *part.interiors])


def ask_empty_operand(ask, label, text, e):
    """The shape against an empty one of the kind `e` names, both ways round."""
    g = shapely_wkt.loads(text)
    ge = shapely_wkt.loads(e)
    label = (label[0], label[1], text, e)
    for ta, tb, ga, gb in ((text, e, g, ge), (e, text, ge, g)):
        theirs = ga.relate(gb)
        ask(f"relate\t{ta}\t{tb}", (label, "relate", lambda ans, t=theirs: None if ans == t
                                    else f"{ans}, GEOS {t}"))
        for op, method in wide.NAMED.items():
            t = "true" if getattr(ga, method)(gb) else "false"
            ask(f"{op}\t{ta}\t{tb}", (label, "named", lambda ans, t=t: None if ans == t
                                      else f"{ans}, GEOS {t}"))
        for op in ("intersection", "difference"):
            t = getattr(ga, op)(gb)

            # Nothing, or the shape itself exactly: GEOS's answer as the engine's text writes it
            # (15 digits, a hair off far from the origin), every corner to the bit, with its area
            # and length (the operand may be a polygon GEOS cannot relate). A polygon GEOS calls
            # invalid it hands back as it came; the engine answers, as for any other operand,
            # with the region its rings bound by the even-odd rule (a hole across the outer ring:
            # what lies in one of the two), which must be valid and cover what GEOS gives as that
            # region (relative to the first corner, where a shift is exact).
            def check(answer, t=t, measured=g.is_valid, op=op, ga=ga):
                ours = shapely_wkt.loads(answer)
                if ours.is_empty and op == "difference" and not ga.is_empty and (
                        encloses_nothing(ga) or has_no_length(ga)):
                    # GEOS hands back an operand less nothing as it came; a polygon whose every
                    # ring encloses exactly nothing has no inside, and the engine's overlays
                    # answer with what lies inside (seed 1187642062). Likewise a line whose every
                    # part stays on one point has no length: the engine's line overlays take it
                    # for empty, as GEOS's own do against any other shape (seed 25694606).
                    return None
                if not measured and not t.is_empty and t.geom_type.endswith("Polygon"):
                    rings = [list(r.coords)[:-1] for p in getattr(t, "geoms", [t])
                             for r in [p.exterior, *p.interiors]]
                    origin = rings[0][0]
                    region = even_odd_region(rings, origin)
                    moved = translate(ours, -origin[0], -origin[1])
                    if ours.is_empty or not ours.is_valid or \
                            area_apart(moved, region) > 1e-9 * region.area:
                        return f"{answer[:200]}, GEOS's even-odd region {region.wkt[:200]}"
                    return None
                w = wide.written(t)
                if ours.is_empty != t.is_empty or set(coordinates(ours)) != set(
                        coordinates(w)) or measured and (
                            abs(ours.area - w.area) > 1e-9 * w.area or
                            abs(ours.length - w.length) > 1e-9 * w.length):
                    return f"{answer[:200]}, GEOS {t.wkt[:200]}"
            ask(f"{op}\t{ta}\t{tb}", (label, op, check))
    for op, t in (("area", "0"), ("length", "0"), ("convexhull", "GEOMETRYCOLLECTION EMPTY"),
                  ("isvalid", "true")):
        ask(f"{op}\t{e}", (label, op, lambda ans, t=t: None if ans == t else f"{ans}, "
                           f"GEOS {t}"))


# Unions of lists and empty operands that once failed, asked on every run (drawn in frames or
# families CI does not draw): (members, where drawn) and (shape, empty, where drawn).
FIXED_UNION_LISTS = [
    # A hole 6.1e-8 high and 0.375 long between two squares touching at a corner and a
    # triangle's base 2e-6 off level, which the engine took for a collapsed edge.
    (["POLYGON((-10000001.75 30000004.000001,-9999989.5 30000003.999999,-9999996.5 30000011.0,"
      "-10000001.75 30000004.000001))",
      "POLYGON((-9999998 30000004,-9999996 30000004,-9999996 30000006,-9999998 30000006,"
      "-9999998 30000004))",
      "POLYGON((-9999996 30000002,-9999994 30000002,-9999994 30000004,-9999996 30000004,"
      "-9999996 30000002),(-9999995.5 30000002.5,-9999994.5 30000002.5,-9999994.5 30000003.5,"
      "-9999995.5 30000003.5,-9999995.5 30000002.5))"],
     "seed 948612816 case 550, offset 1e7"),
    (["MULTIPOLYGON(((-10000002 30000001,-10000000 30000001,-10000000 30000003,-10000002 30000003,"
      "-10000002 30000001)),((-10000000 30000003,-9999998 30000003,-9999998 30000005,"
      "-10000000 30000005,-10000000 30000003)))",
      "POLYGON((-9999998.004 30000008,-9999997.996 30000001,-9999994 30000005,"
      "-9999998.004 30000008))",
      "POLYGON((-9999992 30000007,-9999999 30000007,-9999995 30000003,-9999992 30000007))",
      "POLYGON((-9999995.423214 30000000.263689,-9999997.275345 30000001.74414,"
      "-9999999.885178 30000002.296987,-10000001.675494 30000002.044922,"
      "-10000003.73074 30000000.992917,-10000002.146026 29999998.972402,"
      "-10000001.093375 29999997.194298,-9999999.845435 29999996.262085,"
      "-9999997.665425 29999998.073523,-9999995.423214 30000000.263689))"],
     "seed 1501336745, offset 1e7"),
    # Every corner exact, the measures apart from GEOS's by what 15 digits move a corner.
    (["POLYGON((-9999998.136154 29999999.936717,-9999998.190674 30000000.631895,"
      "-9999999.092063 30000001.457738,-9999999.516487 30000002.700293,"
      "-10000000.755038 30000002.584816,-10000000.898683 30000001.333526,"
      "-10000001.268525 30000000.674593,-10000002.657597 30000000.340854,"
      "-10000002.231227 29999998.693963,-10000001.862956 29999998.013635,"
      "-10000000.202111 29999998.586991,-9999999.473799 29999997.755788,"
      "-9999999.023123 29999998.939416,-9999998.631318 29999999.130164,"
      "-9999998.136154 29999999.936717))",
      "MULTIPOLYGON(((-10000003 29999996,-9999999 29999996,-9999999 30000000,-10000003 30000000,"
      "-10000003 29999996)),((-9999999 30000000,-9999995 30000000,-9999995 30000004,"
      "-9999999 30000004,-9999999 30000000),(-9999998 30000001,-9999996 30000001,"
      "-9999996 30000003,-9999998 30000003,-9999998 30000001)),((-9999995 29999996,"
      "-9999991 29999996,-9999991 30000000,-9999995 30000000,-9999995 29999996),"
      "(-9999994 29999997,-9999992 29999997,-9999992 29999999,-9999994 29999999,"
      "-9999994 29999997)))",
      "POLYGON((-9999997.104633 30000000.705005,-9999999.194252 30000001.687693,"
      "-10000001.640276 30000002.470955,-10000003.402101 30000000.681257,"
      "-10000000.559539 29999997.380944,-9999999.145427 29999996.957523,"
      "-9999997.104633 30000000.705005))"],
     "seed 1748976323, offset 1e7"),
    # A corner where an edge cut by an earlier merge crossed another, off the exact crossing by
    # the cut's rounding over the sine of their angle: up to 7e-5 for nearly parallel edges
    # (the first four), a unit in the last place at 1e7 for others.
    (["POLYGON((-9999992.00001 30000000.75,-9999991.99999 30000002.5,-9999991.0 30000001.5,"
      "-9999992.00001 30000000.75))",
      "POLYGON((-9999998.25 30000002.00005,-9999989.5 30000001.99995,-9999994.5 30000007.0,"
      "-9999998.25 30000002.00005))",
      "POLYGON((-9999995.184401 30000004.754412,-9999994.5 30000006.0,-9999995.75 30000006.0,"
      "-9999995.184401 30000004.754412))",
      "POLYGON((-9999991.0 30000002.0,-9999998.0 30000002.0,-9999994.0 29999998.0,"
      "-9999991.0 30000002.0))"],
     "seed 578085378, offset 1e7"),
    (["POLYGON((1000004.0 -1999999.0,1000004.0845362254 -2000000.0,"
      "1000006.377274 -1999999.547265,1000004.902713 -1999997.20324,1000004.0 -1999999.0))",
      "POLYGON((1000004.99995 -2000001.25,1000005.00005 -1999992.5,1000010.0 -1999997.5,"
      "1000004.99995 -2000001.25))",
      "MULTIPOLYGON(((1000001.0 -1999999.0,1000003.0 -1999999.0,1000003.0 -1999997.0,"
      "1000001.0 -1999997.0,1000001.0 -1999999.0)),((1000003.0 -1999997.0,1000005.0 -1999997.0,"
      "1000005.0 -1999995.0,1000003.0 -1999995.0,1000003.0 -1999997.0)))"],
     "seed 840702059, offset 1e6"),
    (["POLYGON((1000002.25 -1999994.997,1000007.5 -1999995.003,1000004.5 -1999998.0,"
      "1000002.25 -1999994.997))",
      "POLYGON((1000006.870668 -1999995.57167,1000007.490804 -1999994.552078,"
      "1000006.0 -1999994.0,1000006.870668 -1999995.57167))",
      "MULTIPOLYGON(((1000000.0 -1999999.0,1000002.0 -1999999.0,1000002.0 -1999997.0,"
      "1000000.0 -1999997.0,1000000.0 -1999999.0)),((1000000.0 -1999995.0,1000002.0 -1999995.0,"
      "1000002.0 -1999993.0,1000000.0 -1999993.0,1000000.0 -1999995.0)),((1000002.0 -1999997.0,"
      "1000004.0 -1999997.0,1000004.0 -1999995.0,1000002.0 -1999995.0,1000002.0 -1999997.0),"
      "(1000002.5 -1999996.5,1000003.5 -1999996.5,1000003.5 -1999995.5,1000002.5 -1999995.5,"
      "1000002.5 -1999996.5)),((1000004.0 -1999999.0,1000006.0 -1999999.0,1000006.0 -1999997.0,"
      "1000004.0 -1999997.0,1000004.0 -1999999.0)),((1000004.0 -1999995.0,1000006.0 -1999995.0,"
      "1000006.0 -1999993.0,1000004.0 -1999993.0,1000004.0 -1999995.0)))"],
     "seed 463387413, offset 1e6"),
    (["POLYGON((-10000003.0 30000000.0,-9999999.0 30000000.0,-10000000.064248 30000002.488629,"
      "-10000001.000178 30000003.879331,-10000001.981598 30000001.935804,-10000003.0 30000000.0))",
      "POLYGON((-9999996.828019 29999999.956625,-9999998.737939 30000004.448435,"
      "-10000000.214915 30000000.793083,-9999996.828019 29999999.956625))",
      "POLYGON((-10000000.0 30000003.0,-9999998.0 30000003.0,-9999998.0 30000005.0,"
      "-10000000.0 30000005.0,-10000000.0 30000003.0),(-9999999.75 30000003.25,"
      "-9999999.25 30000003.25,-9999999.25 30000003.75,-9999999.75 30000003.75,"
      "-9999999.75 30000003.25))"],
     "seed 279941919, offset 1e7"),
    (["POLYGON((-10000002.538681 29999997.765128,-10000000.529653 29999997.42227,"
      "-10000000.465329 29999997.969615,-9999999.851696 29999998.915184,"
      "-10000001.294218 30000001.028771,-10000002.538681 29999997.765128))",
      "POLYGON((-10000002.147666 29999999.421548,-10000002.9078245 29999997.665551,"
      "-9999999.575173 30000000.117751,-9999998.591166 30000002.0003,"
      "-10000002.147666 29999999.421548))",
      "POLYGON((-10000000.209214 30000000.012195,-10000002.493591 30000000.925825,"
      "-9999998.051223 29999998.017478,-10000000.209214 30000000.012195))"],
     "seed 307803153, offset 1e7"),
    (["POLYGON((-9999997.542649 29999999.751009,-9999998.131487 30000002.206936,"
      "-9999999.145236 30000003.106441,-10000001.231204 30000002.609481,"
      "-10000002.387748 30000000.946923,-10000002.932221 29999999.358095,"
      "-10000000.604884 29999998.551464,-9999999.263492 29999997.412556,"
      "-9999997.657007 29999998.280168,-9999997.542649 29999999.751009))",
      "POLYGON((-9999998.29462 29999999.891743,-9999998.351313 30000001.777328,"
      "-9999999.602639 30000002.42911,-10000002.169147 30000001.348013,"
      "-10000002.278122 30000000.542618,-10000001.307153 29999999.062535,"
      "-10000000.327048 29999998.567488,-9999998.988118 29999998.558369,"
      "-9999998.29462 29999999.891743))",
      "MULTIPOLYGON(((-10000003.0 30000002.0,-10000001.0 30000002.0,-10000001.0 30000004.0,"
      "-10000003.0 30000004.0,-10000003.0 30000002.0)),((-10000001.0 30000004.0,"
      "-9999999.0 30000004.0,-9999999.0 30000006.0,-10000001.0 30000006.0,"
      "-10000001.0 30000004.0)))",
      "POLYGON((-9999998.335925 29999999.773182,-9999999.124968 30000000.707125,"
      "-9999999.227104 30000001.150419,-9999999.784953 30000001.532937,"
      "-10000000.541246 30000001.0541,-10000001.613673 30000001.004548,"
      "-10000001.537229 29999999.948222,-10000001.782364 29999999.286795,"
      "-10000001.076119 29999998.177528,-10000000.045121 29999997.950957,"
      "-9999999.413644 29999998.763025,-9999998.572706 29999999.036754,"
      "-9999998.335925 29999999.773182))"],
     "seed 176020018, offset 1e7"),
]
# Overlays of pairs that once failed, asked on every run: (A, B, where drawn).
FIXED_OVERLAYS = [
    # A sliver between nearly parallel edges: GEOS put a crossing a unit off the exact one, which
    # 15 digits write a digit apart.
    ("POLYGON((1000001.936782 -1999999.557373,1000000.604337 -1999999.147438,"
     "999999.67439 -1999998.038577,999999.325686 -1999998.95862,999998.34882 -2000000.392769,"
     "999998.801189 -2000001.012281,999999.859508 -2000001.336566,"
     "1000000.721452 -2000000.724551,1000001.936782 -1999999.557373))",
     "POLYGON((999999.569902 -1999998.600083,999997.860387 -2000001.109844,"
     "999997.403104 -1999998.698828,999999.569902 -1999998.600083))",
     "seed 706375433 case 923, offset 1e6, nearly parallel"),
]
# Relations of pairs that once failed, asked on every run both ways round: (A, B, where drawn).
FIXED_RELATIONS = [
    # A corner 9.79e-9 off an edge that crosses the corner's next edge 1.9e-8 from it: the engine
    # joins the corner to the edge as noded through the crossing (rounded to doubles), 9.48e-9 off.
    (("polygon", [[(-9999999.849795, 30000002.722402), (-10000001.778951, 30000001.69089),
                   (-10000001.266011, 30000003.382701), (-9999999.849795, 30000002.722402)]]),
     ("polygon", [[(-9999997.128695, 30000000.144986), (-9999996.951493, 30000001.400358),
                   (-9999998.427027, 30000002.473462), (-10000000.125389, 30000002.575043),
                   (-10000001.227764, 30000001.985608), (-10000002.449061, 30000001.045651),
                   (-10000004.288988, 29999999.081272), (-10000001.924556, 29999997.79376),
                   (-10000000.649977, 29999997.785087), (-9999998.64757, 29999996.54982),
                   (-9999996.877159, 29999998.165649), (-9999997.128695, 30000000.144986)]]),
     "seed 11 case 72 of 2,000 nearly parallel shapes, offset 1e7"),
]
FIXED_EMPTY_OPERANDS = [
    ("LINESTRING(1000001 -2000002.9976558837,1000001 -2000002.5)", "MULTILINESTRING EMPTY",
     "seed 1271797936, offset 1e6"),
    ("POLYGON((-9999994.039066 30000002.934833,-9999995.787497818 30000006,"
     "-9999993.634813 30000002.134813,-9999994.039066 30000002.934833))", "MULTIPOINT EMPTY",
     "seed 1190640527, offset 1e7"),
    ("MULTILINESTRING((-9999997 30000003,-9999997 30000003,-9999998.337686814 30000002.337686814,"
     "-9999998 30000004,-9999998.337686814 30000002.337686814,-9999998 30000004,"
     "-9999998.5 30000003.5,-9999998.5 30000003.5,-9999997 30000003))", "POLYGON EMPTY",
     "seed 1170548317, offset 1e7"),
    # A hole across the outer ring: the text writes it a part of its own.
    ("POLYGON((2.619082 0.671445,0.935153 1.512709,-2.771358 0.957178,-2.019384 -2.813577,"
     "-0.035137 -1.832616,2.619082 0.671445),(1.812798 -0.129769,0.909352 1.008122,"
     "-0.396179 0.724618,-0.783489 -0.652201,0.712826 -1.282242,1.812798 -0.129769))",
     "MULTIPOLYGON EMPTY", "seed 1867833533, plain"),
]


def more_lines(rnd, ask, notes):
    """Buffers at several distances, fixed overlays, unions of lists and empty operands, against
    GEOS."""
    for text, distance, drawn in FIXED_BUFFERS:
        ask_buffer(ask, notes, (f"buffer once failed ({drawn})", "plain", text, str(distance)),
                   text, shapely_wkt.loads(text), distance)
    for texts, drawn in FIXED_UNION_LISTS:
        ask_union_list(ask, notes, (f"union of a list once failed ({drawn})", "fixed"), texts)
    for ta, tb, drawn in FIXED_OVERLAYS:
        ga, gb = shapely_wkt.loads(ta), shapely_wkt.loads(tb)
        label = (f"overlay once failed ({drawn})", "fixed", ta, tb)
        for op in wide.OVERLAYS:
            ask(f"{op}\t{ta}\t{tb}", (label, op, wide.overlay_check(ga, gb, op, notes)))
        ask(f"difference\t{tb}\t{ta}", (label, "difference",
                                         wide.overlay_check(gb, ga, "difference", notes)))
    for a, b, drawn in FIXED_RELATIONS:
        ta, tb = wkt(a), wkt(b)
        ga, gb = shapely_wkt.loads(ta), shapely_wkt.loads(tb)
        excuse = wide.excuse_of(a, b, ga, gb, wide.exact_relation(a, b),
                                wide.once(lambda a=a, b=b: wide.rounded_crossing(a, b)))
        label = (f"relation once failed ({drawn})", "fixed", ta, tb)
        for t1, t2, theirs, swapped in ((ta, tb, ga.relate(gb), False),
                                        (tb, ta, gb.relate(ga), True)):
            ask(f"relate\t{t1}\t{t2}", (label, "relate", lambda ans, t=theirs, q=swapped: None if (
                ans == t or excuse(ans, ("relate", q))) else f"{ans}, GEOS {t}"))
    for text, e, drawn in FIXED_EMPTY_OPERANDS:
        ask_empty_operand(ask, (f"empty operand once failed ({drawn})", "fixed"), text, e)
    for _ in range(wide.CASES // 5):
        fr = WideFrame(rnd)
        name, make, _ = rnd.choice(FAMILIES)
        while True:
            a = make(rnd, fr)[rnd.randrange(2)]
            text = wkt(a)
            g = shapely_wkt.loads(text)
            if g.is_valid and not g.is_empty:
                break
        x0, y0, x1, y1 = g.bounds
        size = max(x1 - x0, y1 - y0, fr.scale)
        for k in rnd.sample([0.01, 0.1, 0.3, 1, 3], 2):
            distance = float(f"{size * k * rnd.choice([1, -1]):.6g}")
            ask_buffer(ask, notes, (name, fr.name, text, str(distance)), text, g, distance)
    for _ in range(wide.CASES // 10):
        # A list of two to four polygons of the families, all at once.
        fr = WideFrame(rnd)
        texts = []
        want = rnd.randint(2, 4)
        while len(texts) < want:
            name, make, _ = rnd.choice(FAMILIES)
            a = make(rnd, fr)[rnd.randrange(2)]
            if a[0] in ("polygon", "multipolygon") and shapely_wkt.loads(wkt(a)).is_valid:
                texts.append(wkt(a))
        ask_union_list(ask, notes, ("union of a list", fr.name), texts)
    for _ in range(wide.CASES // 20):
        fr = WideFrame(rnd)
        name, make, _ = rnd.choice(FAMILIES)
        text = wkt(make(rnd, fr)[0])
        ask_empty_operand(ask, ("empty operand", fr.name), text, rnd.choice(EMPTIES))


if __name__ == "__main__":
    if FAMILY_NAMES:
        FAMILIES = [f for f in FAMILIES if f[0] in FAMILY_NAMES]
    sys.exit(wide.main("hostile shapes", FAMILIES, WideFrame, invalid_polygon, (), more_lines))
