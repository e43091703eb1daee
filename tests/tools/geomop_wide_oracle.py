#!/usr/bin/env python3
"""geomop held against GEOS through shapely on shapes drawn the way users and attackers draw
them, wider than the star oracle: stars with and without holes (holes across the other's
outline), multipolygons, polygons on an integer grid sharing edges or corners exactly, identical
and nested polygons, polygons touching at one corner, lines that cross themselves, closed lines,
lines running along or ending on a polygon's outline, points on corners and edges, multipoints;
each case drawn plain, 1e6 off the origin or a millionth of the size.

Compared: the four overlays of shapes of one dimension and the intersection and difference of
any pair (area and length within 1e-9 of the larger of the answer and the operands), the DE-9IM
matrix and the eight named relations both ways round, the convex hull (type and area), the buffer
(area within 1e-3: the arcs are stroked alike, 9 points a quarter, but joined otherwise), validity
(with invalid rings of their own), area and length. Points typed "on" an edge lie on it exactly
in binary, so that what is compared is topology, not the engine's tolerance.

Counted and printed, not failed, because the answer differs from GEOS's by a rule of the engine's
own or by GEOS's rounding: a shape holds one dimension (GEOS's intersection adds lines and points
where areas touch); a line answer may cover a stretch twice (compared as a set, and as written,
where a return leg a hair beside the first is two stretches to GEOS); the engine writes 15
significant digits; rings have no roles (a ring beside or around the first is valid); GEOS
answers the lines of operands whose boxes lie apart as typed, a stretch run twice counted twice
(then compared as a set too); GEOS's buffer of a line running over itself as typed can lose area
that its buffer of the same line noded (the same point set) covers, and then the engine's buffer
is held against the latter.
Where GEOS errs, the engine's answer is read against the exact one, decided in fractions: a matrix
or named relation that differs from GEOS's passes only as the exact one (GEOS rounds a crossing
inside a shared stretch or on a segment a point lies on, claims a common stretch its own
intersection lacks, or counts a line's end on its own interior as interior too against a
polygon); where a corner lies within the engine's tolerance of a segment or corner (drawn from
the operands' size and place as the engine draws it), it may instead be the exact one with them
joined, as the engine joins them. Where GEOS rounds a crossing inside a shared stretch, an
overlay apart from GEOS's passes only as the exact one: a line's by length and place, an area's
by its area and every corner on a side of the exact result, within what writing 15 digits moves
them. An overlay where a corner lies within the engine's tolerance of a segment or corner passes
only as the exact one of the shapes as typed or joined as the engine may join them, held the same
way (points by GEOS's answer for the shapes so joined, which puts them on the corners).
Every other difference fails. Exits 77 (skipped) when shapely is missing.

Usage: geomop_wide_oracle.py GEOMOP [CASES [SEED]] [--seed SEED] (a fresh seed, printed, when none
is given, or "random"); 20,000 cases take about two minutes and a
half in the sanitized build."""
import functools
import math
import random
import sys
from collections import Counter
from fractions import Fraction

from geomop_batch import (command_line, built, coordinates, geomop as run_geomop,
                          hull_difference, report, ring_text, star, valid_area)
from sweep_seed import refuse_cases_beyond, sweep_cases

try:
    from shapely import wkb as shapely_wkb, wkt as shapely_wkt
    from shapely.geometry import LineString, Point, Polygon
    from shapely.geometry.polygon import orient
    from shapely.ops import polylabel, transform, unary_union
    from shapely.validation import make_valid
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)
from geomop_exact import (ExactShape, cross, distance2, enclosed_area, exact_matrix,  # noqa: E402
                          line_pieces, named_relation, proper_crossing, result_sides,
                          three_meet_at_rounded_point)
from geomop_remnant import (corners_clear, exact, farther_than, remnant_holds,  # noqa: E402
                            sides, written_reach)

GEOMOP, CASES, SEED = command_line(3000)
OVERLAYS = {"union": "union", "intersection": "intersection", "difference": "difference",
            "symdifference": "symmetric_difference"}
NAMED = {"equals": "equals", "disjoint": "disjoint", "intersects": "intersects",
         "touches": "touches", "crosses": "crosses", "within": "within", "contains": "contains",
         "overlaps": "overlaps"}
RELATIVE = 1e-9
# Points per quarter circle of both engines' buffers.
QUADRANT_SEGMENTS = 9
# Significant digits of every coordinate the engine writes.
WRITTEN_DIGITS = 15
# The engine reads every ring of a polygon by the even-odd rule: a ring beside or around the
# first is an island or the outer ring, not a misplaced hole.
EVEN_ODD_RINGS = ("ring beside the first", "ring around the first")

# A shape is (kind, data): ("polygon", [ring, ...]), ("multipolygon", [[ring, ...], ...]),
# ("line", [pt, ...]), ("multiline", [[pt, ...], ...]), ("point", pt), ("multipoint", [pt, ...]).
DIMENSION = {"polygon": 2, "multipolygon": 2, "line": 1, "multiline": 1, "point": 0,
             "multipoint": 0}


def wkt(shape):
    kind, data = shape
    if kind == "polygon":
        return "POLYGON(" + ",".join(ring_text(r) for r in data) + ")"
    if kind == "multipolygon":
        return "MULTIPOLYGON(" + ",".join(
            "(" + ",".join(ring_text(r) for r in p) + ")" for p in data) + ")"
    if kind == "line":
        return "LINESTRING" + ring_text(data)
    if kind == "multiline":
        return "MULTILINESTRING(" + ",".join(ring_text(l) for l in data) + ")"
    if kind == "point":
        return "POINT" + ring_text([data])
    return "MULTIPOINT(" + ",".join(ring_text([p]) for p in data) + ")"


def mapped(shape, f):
    kind, data = shape
    if kind == "polygon":
        return kind, [[f(p) for p in r] for r in data]
    if kind == "multipolygon":
        return kind, [[[f(p) for p in r] for r in poly] for poly in data]
    if kind == "multiline":
        return kind, [[f(p) for p in l] for l in data]
    if kind == "point":
        return kind, f(data)
    return kind, [f(p) for p in data]


def rings_of(shape):
    kind, data = shape
    if kind == "polygon":
        return data
    if kind == "multipolygon":
        return [r for poly in data for r in poly]
    return []


def chains_of(shape):
    """The rings of an area, the parts of a line; nothing for points."""
    kind, data = shape
    if kind in ("polygon", "multipolygon"):
        return rings_of(shape)
    if kind == "line":
        return [data]
    if kind == "multiline":
        return data
    return []


class Frame:
    """How a case is placed: shapes are drawn near the origin at sizes about 1 to 10 (corners at 6
    decimals, as typed), then moved 1e6 off the origin or scaled to a millionth (by 2^-20, so that
    what is collinear on the grid stays exactly collinear)."""

    def __init__(self, rnd):
        f = rnd.random()
        if f < 0.55:
            self.name, self.scale, self.origin = "plain", 1.0, (0.0, 0.0)
        elif f < 0.8:
            self.name, self.scale, self.origin = "offset 1e6", 1.0, (1e6, -2e6)
        else:
            self.name, self.scale, self.origin = "size 1e-6", 2.0 ** -20, (0.0, 0.0)

    def point(self, p):
        """A corner drawn near the origin, placed."""
        return (round(p[0], 6) * self.scale + self.origin[0],
                round(p[1], 6) * self.scale + self.origin[1])

    def local(self, p):
        return ((p[0] - self.origin[0]) / self.scale, (p[1] - self.origin[1]) / self.scale)

    def snap(self, p):
        """A placed point computed from others, rounded as a typed one would be."""
        return self.point(self.local(p))

    def shape(self, shape):
        return mapped(shape, self.point)


def on_segment(p, q, t):
    """The point at t along p-q when it lies exactly on the segment in binary, else None: a point
    typed 'on' an edge that is only near it is a question of tolerance, not of topology."""
    m = ((p[0] + q[0]) / 2, (p[1] + q[1]) / 2) if t == 0.5 else (
        p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1]))
    fp, fq, fm = ([Fraction(c) for c in v] for v in (p, q, m))
    cross = (fq[0] - fp[0]) * (fm[1] - fp[1]) - (fq[1] - fp[1]) * (fm[0] - fp[0])
    inside = (min(fp[0], fq[0]) <= fm[0] <= max(fp[0], fq[0]) and
              min(fp[1], fq[1]) <= fm[1] <= max(fp[1], fq[1]))
    return m if cross == 0 and inside and m != p and m != q else None


# Shape makers: base shapes in local units placed by the frame; shapes built on others take the
# others' placed corners as they are.
def star_polygon(rnd, fr, cx, cy, radius, hole=None):
    """A star, with a hole of five corners around (and off) its centre when asked (or 40 % of the
    time), either way round."""
    rings = [star(rnd, cx, cy, radius, rnd.randint(5, 14), 0.45)]
    if hole if hole is not None else rnd.random() < 0.4:
        r = radius * rnd.uniform(0.15, 0.4)
        off = radius * rnd.uniform(0, 0.15)
        a = rnd.uniform(0, 2 * math.pi)
        h = star(rnd, cx + off * math.cos(a), cy + off * math.sin(a), r, 5, 0.7)
        rings.append(list(reversed(h)) if rnd.random() < 0.5 else h)
    return fr.shape(("polygon", rings))


def grid_star(rnd, fr, cx, cy, radius):
    """A star on the integer grid: many edges exactly collinear with others."""
    pts = []
    for p in star(rnd, cx, cy, radius, rnd.randint(4, 8), 0.5)[:-1]:
        q = (float(round(p[0])), float(round(p[1])))
        if not pts or q != pts[-1]:
            pts.append(q)
    return fr.shape(("polygon", [pts + [pts[0]]]))


def rectangle(x0, y0, x1, y1):
    return [(float(x0), float(y0)), (float(x1), float(y0)), (float(x1), float(y1)),
            (float(x0), float(y1)), (float(x0), float(y0))]


def grid_rectangles(rnd, fr):
    """Rectangles and holed rectangles on a 0..8 grid: shared edges, shared corners, nesting and
    equality come often."""
    x0, y0 = rnd.randint(0, 6), rnd.randint(0, 6)
    x1, y1 = rnd.randint(x0 + 1, 8), rnd.randint(y0 + 1, 8)
    rings = [rectangle(x0, y0, x1, y1)]
    if x1 - x0 >= 3 and y1 - y0 >= 3 and rnd.random() < 0.3:
        hx, hy = rnd.randint(x0 + 1, x1 - 2), rnd.randint(y0 + 1, y1 - 2)
        rings.append(rectangle(hx, hy, rnd.randint(hx + 1, x1 - 1), rnd.randint(hy + 1, y1 - 1)))
    return fr.shape(("polygon", rings))


def grid_triangle(rnd, fr):
    while True:
        pts = [(float(rnd.randint(0, 4)), float(rnd.randint(0, 4))) for _ in range(3)]
        (ax, ay), (bx, by), (cx, cy) = pts
        if (bx - ax) * (cy - ay) - (by - ay) * (cx - ax) != 0:
            return fr.shape(("polygon", [pts + [pts[0]]]))


def distinct(pts):
    out = [pts[0]]
    for p in pts[1:]:
        if p != out[-1]:
            out.append(p)
    return out


def random_line(rnd, fr, cx, cy, size, grid=False):
    """2 to 6 random corners, which may cross themselves; now and then closed."""
    n = rnd.randint(2, 6)
    if grid:
        pts = [(float(rnd.randint(0, 8)), float(rnd.randint(0, 8))) for _ in range(n)]
    else:
        pts = [(cx + rnd.uniform(-1.5, 1.5) * size, cy + rnd.uniform(-1.5, 1.5) * size)
               for _ in range(n)]
    if n >= 3 and rnd.random() < 0.2:
        pts.append(pts[0])
    out = distinct([fr.point(p) for p in pts])
    if len(out) < 2:
        out.append(fr.point((cx + size, cy)))
    return "line", out


def edge_point(rnd, ring):
    """A corner of the ring, or a point exactly on one of its edges."""
    i = rnd.randrange(len(ring) - 1)
    p, q = ring[i], ring[i + 1]
    if rnd.random() < 0.5:
        return p
    t = rnd.choice([0.5, 0.25, 0.75]) if rnd.random() < 0.7 else rnd.random()
    return on_segment(p, q, t) or p


def outward(fr, ring, p, size):
    """A point beyond p seen from the ring's middle (size in local units)."""
    mx = sum(x for x, _ in ring[:-1]) / (len(ring) - 1)
    my = sum(y for _, y in ring[:-1]) / (len(ring) - 1)
    dx, dy = p[0] - mx, p[1] - my
    d = math.hypot(dx, dy) or 1.0
    step = size * fr.scale
    return fr.snap((p[0] + step * dx / d, p[1] + step * dy / d))


def middle(fr, ring):
    n = len(ring) - 1
    return fr.snap((sum(x for x, _ in ring[:-1]) / n, sum(y for _, y in ring[:-1]) / n))


def line_on_polygon(rnd, fr, polygon, size):
    """A line that runs along part of the polygon's outline, ends on it, or joins points of it."""
    ring = rnd.choice(rings_of(polygon))
    n = len(ring) - 1
    how = rnd.random()
    if how < 0.4:
        # Along: consecutive corners of the ring, perhaps from a point inside an edge, perhaps
        # going on outside.
        i = rnd.randrange(n)
        k = rnd.randint(1, min(n, 4))
        pts = [ring[(i + j) % n] for j in range(k + 1)]
        if rnd.random() < 0.4:
            pts[0] = on_segment(pts[0], pts[1], 0.5) or pts[0]
        if rnd.random() < 0.4:
            pts.append(outward(fr, ring, pts[-1], size))
    elif how < 0.75:
        # Ending on the outline, from inside or outside, perhaps through it first.
        end = edge_point(rnd, ring)
        start = middle(fr, ring) if rnd.random() < 0.5 else outward(fr, ring, end, size)
        pts = [start, end]
        if rnd.random() < 0.3:
            pts.insert(0, outward(fr, ring, edge_point(rnd, ring), size))
    else:
        # From a point of the outline to others: a chord inside, outside or along.
        pts = [edge_point(rnd, ring) for _ in range(rnd.randint(2, 3))]
    out = distinct(pts)
    if len(out) < 2:
        out.append(outward(fr, ring, out[0], size))
    return "line", out


def points_on(rnd, fr, other, size):
    """A point or multipoint: on corners and edges of the other shape, inside, outside, repeated."""
    kind, data = other
    lines = chains_of(other)
    if kind == "point":
        lines = [[data, data]]
    elif not lines:
        lines = [data + data[:1]]
    first = lines[0][0]
    pts = []
    for _ in range(rnd.choice([1, 1, 2, 3, 5])):
        line = rnd.choice(lines)
        if rnd.random() < 0.6 and len(line) >= 2:
            pts.append(edge_point(rnd, line) if rnd.random() < 0.7 else rnd.choice(
                [line[0], line[-1]]))
        else:
            c = fr.local(first)
            pts.append(fr.point((c[0] + rnd.uniform(-1, 1) * size,
                                 c[1] + rnd.uniform(-1, 1) * size)))
    if len(pts) > 1 and rnd.random() < 0.2:
        pts.append(pts[0])
    return ("point", pts[0]) if len(pts) == 1 else ("multipoint", pts)


def multipolygon(rnd, fr, cx, cy, size):
    """Two or three stars apart from each other (some with holes)."""
    polys = []
    for k in range(rnd.randint(2, 3)):
        a = k * 2.1 + rnd.uniform(0, 0.5)
        polys.append(star_polygon(rnd, fr, cx + 2.2 * size * math.cos(a),
                                  cy + 2.2 * size * math.sin(a), size)[1])
    return "multipolygon", polys


def touching_at_corner(rnd, fr, polygon, size):
    """A star outside the polygon with one corner on one of its corners."""
    ring = polygon[1][0]
    p = ring[rnd.randrange(len(ring) - 1)]
    c = fr.local(outward(fr, ring, p, size))
    kind, rings = star_polygon(rnd, fr, c[0], c[1], size * 0.9, hole=False)
    outer = rings[0][:-1]
    nearest = min(range(len(outer)),
                  key=lambda i: math.hypot(outer[i][0] - p[0], outer[i][1] - p[1]))
    outer[nearest] = p
    return kind, [outer + [outer[0]]]


def sharing_edge(rnd, fr, polygon):
    """A triangle or quadrilateral on one of the polygon's edges, on either side, or on part of
    it."""
    ring = polygon[1][0]
    i = rnd.randrange(len(ring) - 1)
    p, q = ring[i], ring[i + 1]
    side = rnd.choice([1, -1, 1])
    depth = rnd.choice([0.5, 1, 2])
    nx, ny = -(q[1] - p[1]) * side * depth, (q[0] - p[0]) * side * depth
    if rnd.random() < 0.3:
        p = on_segment(p, q, 0.5) or p
    if rnd.random() < 0.5:
        pts = [p, q, fr.snap((q[0] + nx, q[1] + ny)), fr.snap((p[0] + nx, p[1] + ny))]
    else:
        pts = [p, q, fr.snap(((p[0] + q[0]) / 2 + nx, (p[1] + q[1]) / 2 + ny))]
    if rnd.random() < 0.5:
        pts.reverse()
    return "polygon", [pts + [pts[0]]]


def same_or_nested(rnd, fr, polygon):
    """The polygon again (from another corner, either way round), shrunk inside it, its hole as
    a polygon of its own, or its outer ring alone."""
    rings = polygon[1]
    how = rnd.random()
    if how < 0.3:
        outer = rings[0][:-1]
        k = rnd.randrange(len(outer))
        outer = outer[k:] + outer[:k]
        if rnd.random() < 0.5:
            outer.reverse()
        return "polygon", [outer + [outer[0]]] + rings[1:]
    if how < 0.5 and len(rings) > 1:
        return "polygon", [rings[1]]
    if how < 0.65:
        return "polygon", [rings[0]]
    # Shrunk about the middle of the outer ring: inside a star, touching when a corner is kept.
    outer = rings[0]
    mx, my = middle(fr, outer)
    f = rnd.choice([0.5, 0.25])
    shrunk = [fr.snap((mx + f * (x - mx), my + f * (y - my))) for x, y in outer]
    if rnd.random() < 0.3:
        shrunk[0] = shrunk[-1] = outer[0]
    return "polygon", [shrunk]


def invalid_polygon(rnd, fr, cx, cy, size):
    """Rings a reader takes but GEOS calls invalid (or just valid): crossing, touching itself,
    holes outside or across, spikes, no area; with what they are."""
    s = size
    x0, y0 = cx - s, cy - s
    x1, y1 = cx + s, cy + s
    cases = [
        ("figure eight", [[(x0, y0), (x1, y1), (x1, y0), (x0, y1), (x0, y0)]]),
        ("corner on an edge", [[(x0, y0), (x1, y0), (x1, y1), (cx, y0), (x0, y1), (x0, y0)]]),
        ("ring beside the first", [rectangle(x0, y0, x1, y1),
                                   rectangle(x1 + s, y0, x1 + 2 * s, y1)]),
        ("hole across", [rectangle(x0, y0, x1, y1), rectangle(cx, cy, x1 + s, cy + s / 2)]),
        ("hole on an edge", [rectangle(x0, y0, x1, y1), rectangle(cx, y0, x1 - s / 2, cy)]),
        ("hole at a corner", [rectangle(x0, y0, x1, y1), [(x0, y0), (cx, cy), (x1, cy), (x0, y0)]]),
        ("holes meeting at a corner", [rectangle(x0, y0, x1, y1),
                                       rectangle(x0 + s / 4, y0 + s / 4, cx, cy),
                                       rectangle(cx, cy, x1 - s / 4, y1 - s / 4)]),
        ("one hole twice", [rectangle(x0, y0, x1, y1), rectangle(x0 + s / 4, y0 + s / 4, cx, cy),
                            rectangle(x0 + s / 4, y0 + s / 4, cx, cy)]),
        ("corner typed twice", [[(x0, y0), (x1, y0), (x1, y1), (x1, y1), (x0, y1), (x0, y0)]]),
        ("spike", [[(x0, y0), (x1, y0), (x1 + s, y0), (x1, y0), (x1, y1), (x0, y0)]]),
        ("no area", [[(x0, y0), (cx, cy), (x1, y1), (x0, y0)]]),
        ("ring around the first", [rectangle(x0, y0, x1, y1),
                                   rectangle(x0 - s, y0 - s, x1 + s, y1 + s)]),
    ]
    kind, rings = rnd.choice(cases)
    if kind in ("ring beside the first", "hole across", "hole on an edge") and rnd.random() < 0.5:
        return kind, fr.shape(("multipolygon", [[r] for r in rings]))
    return kind, fr.shape(("polygon", rings))


# Families: a pair of shapes each.
def fam_stars(rnd, fr):
    ra, rb = rnd.uniform(2, 6), rnd.uniform(2, 6)
    angle = rnd.uniform(0, 2 * math.pi)
    apart = rnd.uniform(0.3, 1.3) * max(ra, rb)
    bx, by = apart * math.cos(angle), apart * math.sin(angle)
    a = star_polygon(rnd, fr, 0, 0, ra)
    kb = rnd.choice(["polygon", "polygon", "line", "points"])
    if kb == "polygon":
        b = star_polygon(rnd, fr, bx, by, rb)
    elif kb == "line":
        b = random_line(rnd, fr, bx, by, rb)
    else:
        b = points_on(rnd, fr, a, rb)
    return a, b


def fam_multipolygon(rnd, fr):
    a = multipolygon(rnd, fr, 0, 0, rnd.uniform(1, 3))
    w = rnd.random()
    if w < 0.5:
        b = star_polygon(rnd, fr, rnd.uniform(-3, 3), rnd.uniform(-3, 3), rnd.uniform(2, 6))
    elif w < 0.7:
        b = multipolygon(rnd, fr, rnd.uniform(-2, 2), rnd.uniform(-2, 2), rnd.uniform(1, 3))
    elif w < 0.85:
        b = line_on_polygon(rnd, fr, a, 2)
    else:
        b = points_on(rnd, fr, a, 5)
    return a, b


def fam_grid(rnd, fr):
    def shape():
        w = rnd.random()
        if w < 0.4:
            return grid_rectangles(rnd, fr)
        if w < 0.6:
            return grid_triangle(rnd, fr)
        if w < 0.8:
            return grid_star(rnd, fr, rnd.randint(2, 6), rnd.randint(2, 6), rnd.uniform(2, 5))
        return random_line(rnd, fr, 0, 0, 0, grid=True)
    a = shape()
    w = rnd.random()
    if a[0] == "polygon" and w < 0.25:
        b = sharing_edge(rnd, fr, a)
    elif a[0] == "polygon" and w < 0.4:
        b = line_on_polygon(rnd, fr, a, 2.0)
    elif w < 0.55:
        b = points_on(rnd, fr, a, 4)
    else:
        b = shape()
    return a, b


def fam_same(rnd, fr):
    a = star_polygon(rnd, fr, 0, 0, rnd.uniform(2, 6))
    b = same_or_nested(rnd, fr, a)
    return (a, b) if rnd.random() < 0.5 else (b, a)


def fam_corner(rnd, fr):
    a = star_polygon(rnd, fr, 0, 0, rnd.uniform(2, 6))
    if rnd.random() < 0.6:
        return a, touching_at_corner(rnd, fr, a, rnd.uniform(1, 4))
    return a, sharing_edge(rnd, fr, a)


def fam_lines(rnd, fr):
    w = rnd.random()
    size = rnd.uniform(2, 6)
    if w < 0.55:
        a = star_polygon(rnd, fr, 0, 0, size) if rnd.random() < 0.7 else grid_rectangles(rnd, fr)
        return line_on_polygon(rnd, fr, a, size / 2), a
    a = random_line(rnd, fr, 0, 0, size, grid=rnd.random() < 0.4)
    if w < 0.7:
        # A line along part of the other, from a corner or a middle, perhaps on beyond it.
        pts = a[1]
        i = rnd.randrange(len(pts) - 1)
        p, q = pts[i], pts[i + 1]
        b = [on_segment(p, q, 0.5) or p, q]
        if i + 2 < len(pts) and rnd.random() < 0.5:
            b.append(pts[i + 2])
        if rnd.random() < 0.4:
            b.append(fr.snap((b[-1][0] + size / 3 * fr.scale, b[-1][1] - size / 4 * fr.scale)))
        b = ("line", distinct(b))
    elif w < 0.8:
        b = ("multiline", [random_line(rnd, fr, 0, 0, size)[1], random_line(rnd, fr, 1, 1, size)[1]])
    elif w < 0.9:
        b = random_line(rnd, fr, 0, 0, size, grid=True)
    else:
        b = points_on(rnd, fr, a, size)
    return (a, b) if rnd.random() < 0.5 else (b, a)


def fam_points(rnd, fr):
    size = rnd.uniform(2, 6)
    w = rnd.random()
    if w < 0.4:
        a = star_polygon(rnd, fr, 0, 0, size)
    elif w < 0.6:
        a = grid_rectangles(rnd, fr)
    elif w < 0.85:
        a = random_line(rnd, fr, 0, 0, size, grid=rnd.random() < 0.5)
    else:
        a = points_on(rnd, fr, ("point", fr.point((0.0, 0.0))), size)
    b = points_on(rnd, fr, a, size)
    return (b, a) if rnd.random() < 0.5 else (a, b)


FAMILIES = [("stars", fam_stars, 3), ("multipolygons", fam_multipolygon, 1),
            ("grid", fam_grid, 3), ("same or nested", fam_same, 1),
            ("corner or edge", fam_corner, 1), ("lines", fam_lines, 2),
            ("points", fam_points, 1)]


def draw_case(rnd, families=FAMILIES, frame=Frame):
    """A family's pair, placed in a frame, both shapes valid for GEOS."""
    total = sum(w for _, _, w in families)
    pick = rnd.uniform(0, total)
    for name, make, weight in families:
        pick -= weight
        if pick <= 0:
            break
    while True:
        fr = frame(rnd)
        a, b = make(rnd, fr)
        ta, tb = wkt(a), wkt(b)
        ga, gb = shapely_wkt.loads(ta), shapely_wkt.loads(tb)
        if ga.is_valid and gb.is_valid and not ga.is_empty and not gb.is_empty:
            return name, fr, a, ta, ga, b, tb, gb


GEOMETRY_DIMENSION = {"Point": 0, "MultiPoint": 0, "LineString": 1, "LinearRing": 1,
                      "MultiLineString": 1, "Polygon": 2, "MultiPolygon": 2}


def ga_dim(g):
    """The highest dimension of the geometry's parts."""
    if g.geom_type == "GeometryCollection":
        return max((ga_dim(m) for m in g.geoms), default=-1)
    return GEOMETRY_DIMENSION[g.geom_type]


def of_dimension(g, dimension):
    parts = g.geoms if g.geom_type == "GeometryCollection" else [g]
    kept = [m for m in parts if not m.is_empty and ga_dim(m) == dimension]
    return unary_union(kept) if kept else shapely_wkt.loads("GEOMETRYCOLLECTION EMPTY")


def even_odd_area(shape):
    """The area of a shape as the even-odd rule fills its rings, whatever their order, turn and
    roles: the symmetric difference of the areas its rings enclose."""
    covered = None
    for ring in rings_of(shape):
        enclosed = Polygon(ring).buffer(0) if len(ring) >= 4 else None
        if enclosed is None or enclosed.is_empty:
            continue
        covered = enclosed if covered is None else covered.symmetric_difference(enclosed)
    return 0.0 if covered is None else covered.area


def segments(shape):
    """Every segment of the shape's lines and rings."""
    return [(p, q) for chain in chains_of(shape) for p, q in zip(chain, chain[1:]) if p != q]


IN_SHARED_STRETCH = "inside a shared stretch or on a segment a point is on"
THREE_MEET = "where three segments meet"


def rounded_crossing(a, b):
    """Where the shapes have a crossing that GEOS rounds to its harm, or None: inside a stretch two
    segments of the shapes share or on a segment a point lies on (IN_SHARED_STRETCH; GEOS bends
    the stretch apart and then finds the stretch no longer shared, its matrix contradicting its
    own overlays), or where three segments meet at a point no double holds (GEOS rounds each
    pair's crossing apart and finds a stretch between them: seed 1790441190, case 435, a line
    crossing itself on a polygon's side; seed 1602558358, case 2942, two lines)."""
    segs = [(exact(p), exact(q)) for p, q in segments(a) + segments(b)]
    stretches = []
    for i, (p, q) in enumerate(segs):
        for r, t in segs[i + 1:]:
            if cross(p, q, r) != 0 or cross(p, q, t) != 0:
                continue
            # Collinear: the overlap as positions along p-q.
            axis = 0 if p[0] != q[0] else 1
            lo1, hi1 = sorted((p[axis], q[axis]))
            lo2, hi2 = sorted((r[axis], t[axis]))
            if min(hi1, hi2) > max(lo1, lo2):
                stretches.append((p, q, axis, max(lo1, lo2), min(hi1, hi2)))
    # A point on a segment falls off it when any crossing on the segment is rounded.
    points = {exact(v) for v in vertices(a) + vertices(b)}
    for p, q in segs:
        axis = 0 if p[0] != q[0] else 1
        lo, hi = sorted((p[axis], q[axis]))
        if any(v != p and v != q and cross(p, q, v) == 0 and lo < v[axis] < hi for v in points):
            stretches.append((p, q, axis, lo, hi))
    for p, q, axis, lo, hi in stretches:
        for r, t in segs:
            d1, d2 = cross(p, q, r), cross(p, q, t)
            if d1 == 0 or d2 == 0 or (d1 > 0) == (d2 > 0):
                continue
            k = d1 / (d1 - d2)
            x = (r[0] + k * (t[0] - r[0]), r[1] + k * (t[1] - r[1]))
            if lo < x[axis] < hi and (Fraction(float(x[0])) != x[0] or
                                      Fraction(float(x[1])) != x[1]):
                return IN_SHARED_STRETCH
    if three_meet_at_rounded_point(segments(a) + segments(b)):
        return THREE_MEET
    return None


def exact_line_overlay(line, other):
    """The exact overlay of a line and another shape (exact_line_overlay_of), asked of a pair once:
    its intersection, both differences, union and symmetric difference share it."""
    return exact_line_overlay_of(line.wkb, other.wkb)


@functools.lru_cache(maxsize=4)
def exact_line_overlay_of(line_wkb, other_wkb):
    """The line's pieces on or inside the other shape (its intersection) and off it (the line
    less the other), computed in fractions: every segment cut where it meets a segment of the
    other or of the line, each piece placed by its exact middle (on a segment of the other, or
    inside an area by the even-odd rule). Both as dissolved lines."""
    line, other = shapely_wkb.loads(line_wkb), shapely_wkb.loads(other_wkb)
    area = ga_dim(other) == 2
    kept, left = [], []
    for start, end, on in line_pieces(line_segments(line),
                                      line_segments(other.boundary if area else other), area):
        (kept if on else left).append(LineString([start, end]))
    return unary_union(kept), unary_union(left)


def line_overlay_exactly(ga, gb, op, ours, sl, tolerance):
    """Whether the engine's answer to a line less or intersected with an area or a line, or to
    the union or symmetric difference of two lines, is the exact one (exact_line_overlay) by
    length and place, where GEOS's is not; None for other overlays. GEOS put a loop of a line
    that crosses itself exactly on the area's side inside the area (seed 282505880 of this sweep,
    case 1437), and a stretch a unit in the last place long into two lines' common part where two
    segments of one cross exactly on a segment of the other (seed 1602558358, case 2942)."""
    if op == "intersection" and ga_dim(ga) == 2:
        ga, gb = gb, ga
    if ga_dim(ga) != 1 or ga_dim(gb) == 0 or op in ("union", "symdifference") and ga_dim(gb) != 1:
        return None
    kept, left = exact_line_overlay(ga, gb)
    if op in ("union", "symdifference"):
        # The second line less the first, with the first whole or less the second.
        expected = unary_union([left, exact_line_overlay(gb, ga)[1]] +
                               ([kept] if op == "union" else []))
    else:
        expected = kept if op == "intersection" else left
    # The engine writes 15 significant digits: far from the origin they move the length more
    # than the comparison allows, so it is held against the exact answer as written too.
    if all(abs(ours.length - e.length) > RELATIVE * sl for e in (expected, written(expected))):
        return False
    return ours.is_empty == expected.is_empty and (
        ours.is_empty or ours.hausdorff_distance(expected) <= tolerance)


def exact_area_shape(g):
    """An area as an ExactShape by its sides; any other shape as one with no faces."""
    if ga_dim(g) == 2:
        return ExactShape(2, line_segments(g.boundary))
    return ExactShape(ga_dim(g))


def polygons(g):
    """The polygons of g, as written (no union)."""
    if hasattr(g, "geoms"):
        return [p for part in g.geoms for p in polygons(part)]
    return [g] if g.geom_type == "Polygon" and not g.is_empty else []


def exact_area(parts):
    """The area of the polygons, in fractions from the doubles of their corners."""
    def ring(coords):
        return abs(enclosed_area([(exact(p), exact(q)) for p, q in zip(coords, coords[1:])]))
    return sum((ring(list(p.exterior.coords)) - sum(ring(list(h.coords)) for h in p.interiors)
                for p in parts), Fraction(0))


def area_overlay_exactly(ga, gb, op, ours):
    """Whether the engine's answer to an overlay whose result is an area is the exact one: the
    sides of the exact result cut in fractions (result_sides), its area within what writing
    WRITTEN_DIGITS digits (and a unit in the last place of the crossings' rounding) can move the
    area of ours, and every corner of ours within that reach of a side; None for overlays whose
    result is no area."""
    if ga_dim(ga) != 2 or ga_dim(gb) != 2 and op != "difference":
        return None
    kept = result_sides(exact_area_shape(ga), exact_area_shape(gb), op)
    parts = polygons(ours)
    written_corners = [c for p in parts for c in coordinates(p)]
    corners = [exact(c) for c in written_corners]
    reaches = [written_reach(c, WRITTEN_DIGITS) + Fraction(math.ulp(max(map(abs, c))))
               for c in written_corners]
    reach = max(reaches, default=Fraction(0))
    # Each corner moved by at most the reach moves the area by at most the reach times the two
    # sides it joins, and their moved ends' product.
    n = len(corners)
    perimeter = Fraction(sum(p.length for p in parts)) * (1 + Fraction(1, 10 ** 12))
    bound = reach * (perimeter + 2 * n * reach) + n * reach ** 2
    if abs(exact_area(parts) - enclosed_area(kept)) > bound:
        return False
    return all(any(distance2(c, p, q) <= r ** 2 for p, q in kept)
               for c, r in zip(corners, reaches))


def vertices(shape):
    kind, data = shape
    if kind == "point":
        return [data]
    if kind == "multipoint":
        return list(data)
    return [p for seg in segments(shape) for p in seg]


def engine_tolerance(ga, gb):
    """The engine's tolerance for the pair, as it draws it from their size and distance from the
    origin: a share of the larger size, ten times more for each decade of the nearest coordinate
    beyond a thousand up to 1e-8, never beyond a millionth of the smaller operand's own size, and
    never below what the coordinates' precision allows (eight units in the last place of the
    largest coordinate, down to two for an operand only a few dozen units across)."""
    boxes = [g.bounds for g in (ga, gb)]
    size = max(max(x1 - x0, y1 - y0) for x0, y0, x1, y1 in boxes)
    lowest = min(min(abs(x0), abs(y0)) for x0, y0, x1, y1 in boxes)
    largest = max(max(abs(x0), abs(y0), abs(x1), abs(y1)) for x0, y0, x1, y1 in boxes)
    t = size / 70710678118654.75 * 2
    while lowest > 1000 and t < 1e-8:
        lowest /= 10
        t *= 10
    own = min((s for s in (max(x1 - x0, y1 - y0) for x0, y0, x1, y1 in boxes) if s > 0),
              default=0)
    if own > 0 and t > 1e-6 * own:
        t = 1e-6 * own
    t = t or 1e-15
    unit = math.ulp(largest) if largest > 0 else 0
    floor = 8 * unit if own <= 0 else min(max(0.25 * own, 2 * unit), 8 * unit)
    return max(t, floor)


def join_reach(tolerance):
    """How near a corner must lie to a segment, or to another corner, for the engine to join them
    where the two shapes are made to meet: 0.9 of a grid step, a quarter of the tolerance's
    diagonal."""
    return tolerance / 2 * 0.7071067811865476 * 0.9


def within_tolerance(a, b, ga, gb):
    """Whether a corner or point lies off a segment, or off another corner, by no more than ten
    times the engine's tolerance: the engine joins them, GEOS tells them apart."""
    near = 10 * engine_tolerance(ga, gb)
    points = vertices(a) + vertices(b)
    for p, q in segments(a) + segments(b):
        dx, dy = q[0] - p[0], q[1] - p[1]
        length2 = dx * dx + dy * dy
        for v in points:
            if v == p or v == q:
                continue
            k = ((v[0] - p[0]) * dx + (v[1] - p[1]) * dy) / length2
            if 0 <= k <= 1 and cross(exact(p), exact(q), exact(v)) != 0:
                off = abs(dx * (v[1] - p[1]) - dy * (v[0] - p[0])) / math.sqrt(length2)
                if off <= near:
                    return True
    return any(v != w and math.dist(v, w) <= near for v in points for w in points)


def joined(a, b, near, crossings=False):
    """The shapes with what lies within `near` joined, as the engine joins it: each corner moved
    onto the first (in order) within that of it, then put into every segment it lies within that
    of. With `crossings`, so is every point where a segment of one shape crosses one of the other,
    decided in fractions: the engine nodes a crossing it meets before the corner beside it, and a
    segment put through both then runs along the other's between them (seed 1946646828 case 384 of
    the far hostile oracle: a line 8.8e-9 off one corner of an edge it crosses)."""
    home = {}
    for v in sorted({tuple(v) for v in vertices(a) + vertices(b)}):
        home[v] = next((h for h in home.values() if math.dist(v, h) <= near), v)
    moved = [mapped(s, lambda p: home[tuple(p)]) for s in (a, b)]
    nodes = set(home.values())
    if crossings:
        sa, sb = ([(exact(p), exact(q)) for p, q in segments(s)] for s in moved)
        nodes |= {x for p, q in sa for r, t in sb
                  for x in [proper_crossing(p, q, r, t)] if x is not None}
    return [with_corners_put_in(s, nodes, near) for s in moved]


def flawed_cells(ga, gb):
    """The cells where GEOS's matrix gives a line's interior and the other shape's boundary a
    common stretch (dimension 1) that GEOS's own intersection of the two does not have."""
    theirs = ga.relate(gb)
    cells = []
    for cell, lined, area in ((1, ga, gb), (3, gb, ga)):
        # Cell 1: interior of A with boundary of B; cell 3: boundary of A with interior of B.
        if (theirs[cell] == "1" and ga_dim(lined) == 1 and ga_dim(area) == 2 and
                lined.intersection(area.boundary).length == 0):
            cells.append(cell)
    return cells


def flawed_matrix_explains(ga, gb, answer):
    """Whether the answer (a matrix, or a named relation's word) differs from GEOS only where its
    matrix is flawed: there a point meeting or none."""
    flawed = flawed_cells(ga, gb) or flawed_cells(gb, ga)
    if not flawed:
        return False
    if len(answer) != 9:
        return True
    for g1, g2 in ((ga, gb), (gb, ga)):
        theirs = list(g1.relate(g2))
        for cell in flawed_cells(g1, g2):
            if answer[cell] in "0F":
                theirs[cell] = answer[cell]
        if "".join(theirs) == answer:
            return True
    return False


def end_on_own_line(shape):
    """Whether a line ends on a segment of its own (other than the one it ends with)."""
    kind, data = shape
    chains = [data] if kind == "line" else data if kind == "multiline" else []
    # A closed chain's end lies on its first segment, and counts twice: no boundary.
    for chain in (c for c in chains if c[0] != c[-1]):
        segs = [(exact(p), exact(q)) for p, q in zip(chain, chain[1:]) if p != q]
        for end, own in ((exact(chain[0]), segs[:1]), (exact(chain[-1]), segs[-1:])):
            for p, q in segs:
                if (p, q) in own or cross(p, q, end) != 0:
                    continue
                axis = 0 if p[0] != q[0] else 1
                if min(p[axis], q[axis]) <= end[axis] <= max(p[axis], q[axis]):
                    return True
    return False


def exact_relation(a, b):
    """The exact answer to a relation question (its name, and whether asked of b and a) about
    the shapes a and b: the matrix, or a named relation's word; worked out once for the pair."""
    known = {}

    def answer(question):
        name, swapped = question
        if "shapes" not in known:
            known["shapes"] = [ExactShape(DIMENSION[s[0]], chains_of(s), vertices(s))
                               for s in (a, b)]
        first, second = known["shapes"][::-1] if swapped else known["shapes"]
        if swapped not in known:
            known[swapped] = exact_matrix(first, second)
        matrix = known[swapped]
        if name == "relate":
            return matrix
        return "true" if named_relation(matrix, first.dimension, second.dimension,
                                        name) else "false"
    return answer


def once(work):
    """A function of no arguments that does the work when first called and keeps its result."""
    kept = []

    def result():
        if not kept:
            kept.append(work())
        return kept[0]
    return result


def excuse_of(a, b, ga, gb, exact_answer, crossing_of):
    """Why GEOS and the engine may tell a pair apart where the engine's answer is not a wrong one
    of its own making: the reason, or None. `crossing_of` tells (once for the pair) the crossing
    GEOS rounds."""

    def reason(answer, question=None):
        """Relations (question: the relation's name and whether asked of b and a) pass where
        they are the exact answer, noted with what GEOS stumbles on there; overlays where GEOS
        rounds a crossing are held to the exact answer by their check. Where a corner lies within
        the engine's tolerance of a segment or corner, either (overlays: question their name and
        whether asked of b and a) passes as the exact answer of the shapes as the engine may join
        them."""
        if question and question[0] in OVERLAYS:
            if not within_tolerance(a, b, ga, gb):
                return None
            for ma, mb in [(a, b)] + joined_models():
                sa, sb = (shapely_wkt.loads(wkt(mapped(m, lambda p: tuple(map(float, p)))))
                          for m in ((mb, ma) if question[1] else (ma, mb)))
                if overlay_exactly(sa, sb, question[0], answer):
                    return ("a corner lies within the engine's tolerance of a segment or corner: "
                            "the engine's answer is the exact one of the shapes as typed or with "
                            "them joined")
            return None
        if question and answer == exact_answer(question):
            return f"{stumble(answer)}: the engine's answer is the exact one"
        if not within_tolerance(a, b, ga, gb):
            return None
        if any(answer == exact_relation(*model)(question) for model in joined_models()):
            return ("a corner lies within the engine's tolerance of a segment or corner: the "
                    "engine's answer is the exact one with them joined")
        return None

    @once
    def joined_models():
        """The shapes as the engine may join them: what lies within its tolerance (the excuse
        reaches ten times that), or, where the shapes are made to meet, what lies within less,
        with or without the crossings it meets: a corner it joins first bends the other's
        segment through it, and a segment from that corner then meets the bent one there alone
        (seed 1060401458 case 252 of the far hostile oracle: a corner 4.9e-9 inside the other's
        edge joined, the next one 9.9e-9 off it beyond the reach, the sliver between them gone).
        A crossing it nodes is rounded to doubles, which moves the segment beside a corner by up
        to a unit in the last place: a corner that much beyond the reach may be joined too (seed
        11 case 72 of the far hostile oracle's nearly parallel shapes: a corner 9.79e-9 off an
        edge, the reach 9.48e-9, a unit 3.7e-9)."""
        tolerance = engine_tolerance(ga, gb)
        reach = join_reach(tolerance)
        unit = math.ulp(max(abs(c) for g in (ga, gb) for c in g.bounds))
        return [joined(a, b, near, crossings) for near, crossings in
                ((tolerance, False), (10 * tolerance, False), (reach, True),
                 (reach + unit, True), (reach, False), (reach + unit, False))]

    def stumble(answer):
        crossing = crossing_of()
        if crossing:
            return f"GEOS rounds a crossing {crossing}"
        # Against a polygon only: two lines agree with GEOS there.
        if 2 in (DIMENSION[a[0]], DIMENSION[b[0]]) and (end_on_own_line(a) or end_on_own_line(b)):
            return ("a line ends on its own interior: the engine takes the end as boundary "
                    "(mod 2), GEOS as interior too where the line passes there against a polygon")
        if flawed_matrix_explains(ga, gb, answer):
            return "GEOS's matrix has a common stretch its own intersection lacks"
        return "GEOS off the exact answer"
    return reason


def overlay_exactly(ga, gb, op, answer):
    """Whether the engine's answer to the overlay `op` of ga and gb is the exact one: an area's
    by its sides cut in fractions, a line's by length and place; points (and what neither holds
    exactly) by GEOS's answer, exact for points."""
    ours = shapely_wkt.loads(answer)
    area = area_overlay_exactly(ga, gb, op, ours)
    if area is not None:
        return area
    tolerance = place_tolerance(ga, gb)
    if ga_dim(ours) == 1:
        ours = unary_union(split_at_near_corners(ours, tolerance))
    line = line_overlay_exactly(ga, gb, op, ours, max(ga.length, gb.length, ours.length),
                                tolerance)
    if line is not None:
        return line
    return overlay_check(ga, gb, op, Counter())(answer) is None


def split_at_near_corners(g, tolerance):
    """The lines of g with every corner of g that lies within the tolerance of a segment put into
    it, so that a stretch run twice (its second run written at 15 digits, a hair off the first)
    is made of the same segments both times and dissolves."""
    corners = [c for seg in line_segments(g) for c in seg]
    pieces = []
    for p, q in line_segments(g):
        segment = LineString([p, q])
        inner = [c for c in set(corners) if c not in (p, q) and
                 segment.distance(Point(c)) <= tolerance]
        chain = [p] + sorted(inner, key=lambda c: segment.project(Point(c))) + [q]
        pieces.extend(LineString([u, v]) for u, v in zip(chain, chain[1:]) if u != v)
    return pieces or [g]


def inside_segment(v, p, q, near=0):
    """Whether the point lies on the segment p-q, between its ends, in exact arithmetic on the
    doubles (a bounding-box test first, then the exact orientation); with `near`, whether it lies
    off it by no more than that, beside it."""
    v, p, q = tuple(v), tuple(p), tuple(q)
    if v == p or v == q:
        return False
    if near:
        v, p, q = exact(v), exact(p), exact(q)
        dx, dy = q[0] - p[0], q[1] - p[1]
        length2 = dx * dx + dy * dy
        along = (v[0] - p[0]) * dx + (v[1] - p[1]) * dy
        return 0 < along < length2 and cross(p, q, v) ** 2 <= Fraction(near) ** 2 * length2
    if not (min(p[0], q[0]) <= v[0] <= max(p[0], q[0]) and
            min(p[1], q[1]) <= v[1] <= max(p[1], q[1])):
        return False
    return cross(exact(p), exact(q), exact(v)) == 0


def with_corners_put_in(shape, corners, near=0):
    """The shape with each of the corners that lies exactly inside one of its segments (or within
    `near` of it) put into that segment as a corner of its own: the same point set, written so
    that no orientation test decides whether the corner is on the segment (or the segment bent
    through the corner, as the engine joins it)."""
    def chain(points):
        out = [points[0]]
        for p, q in zip(points, points[1:]):
            axis = 0 if p[0] != q[0] else 1
            inner = sorted({c for c in corners if inside_segment(c, p, q, near)},
                           key=lambda c: abs(Fraction(c[axis]) - Fraction(p[axis])))
            out += inner
            out.append(q)
        return out
    kind, data = shape
    if kind == "polygon":
        return kind, [chain(r) for r in data]
    if kind == "multipolygon":
        return kind, [[chain(r) for r in poly] for poly in data]
    if kind == "line":
        return kind, chain(data)
    if kind == "multiline":
        return kind, [chain(l) for l in data]
    return shape


def corner_on_segment(a, b):
    """Whether a corner of either shape lies exactly inside a segment of the other or of its own.
    GEOS's double-double orientation can place such a corner off the segment (seed 1057268229 of
    this sweep; seed 320805102 of the hostile one, a line's corner on its own stretch that the
    other line runs over, where GEOS kept the stretch), so that its answers for the pair are
    wrong: it is asked instead about the operands with those corners put into the segments they
    lie on, the same point sets."""
    corners = {tuple(v) for v in vertices(a) + vertices(b)}
    return any(inside_segment(v, p, q) for v in corners for p, q in segments(a) + segments(b))


def boxes_apart(ga, gb):
    ax0, ay0, ax1, ay1 = ga.bounds
    bx0, by0, bx1, by1 = gb.bounds
    return ax1 < bx0 or bx1 < ax0 or ay1 < by0 or by1 < ay0


def written(g):
    """The geometry as the engine's WKT writes it: every coordinate to 15 significant digits."""
    return transform(lambda x, y: (float(f"{x:.{WRITTEN_DIGITS}g}"),
                                   float(f"{y:.{WRITTEN_DIGITS}g}")), g)


def turns(points):
    """The signed turn at each corner of a chain (left turns positive), in radians."""
    out = []
    for a, b, c in zip(points, points[1:], points[2:]):
        u = (b[0] - a[0], b[1] - a[1])
        v = (c[0] - b[0], c[1] - b[1])
        if u != (0, 0) and v != (0, 0):
            out.append(math.atan2(u[0] * v[1] - u[1] * v[0], u[0] * v[0] + u[1] * v[1]))
    return out


def arc_turn(g, distance):
    """How far the arcs of the buffer of g at the distance turn altogether: a full turn about
    each point; a half turn at each end of an open line and, at each corner of a line, its turn;
    at each corner of a polygon's ring (its inside on the left) that turns away from the side
    the buffer moves to, its turn (left turns outward, right turns inward)."""
    turn = 0.0
    for part in getattr(g, "geoms", [g]):
        if part.is_empty:
            continue
        if part.geom_type == "Point":
            turn += 2 * math.pi
        elif part.geom_type in ("LineString", "LinearRing"):
            pts = [p for k, p in enumerate(part.coords) if k == 0 or p != part.coords[k - 1]]
            if len(pts) >= 3 and pts[0] == pts[-1]:
                turn += sum(abs(t) for t in turns(pts + pts[1:2]))
            else:
                turn += 2 * math.pi + sum(abs(t) for t in turns(pts))
        else:
            oriented = orient(part, 1.0)
            for ring in [oriented.exterior, *oriented.interiors]:
                pts = [p for k, p in enumerate(ring.coords) if k == 0 or p != ring.coords[k - 1]]
                turn += sum(max(t if distance > 0 else -t, 0.0) for t in turns(pts + pts[1:2]))
    return turn


def buffer_tolerance(g, distance):
    """What a correct buffer may differ from GEOS's by, in area of their symmetric difference:
    both draw an arc of turn t as chords of a quarter over QUADRANT_SEGMENTS, each chord short of
    its arc by r^2 (a - sin a) / 2 but placed where each engine starts its arcs; two such
    approximations differ by at most the sum of both shortfalls, over the arcs the buffer has."""
    a = math.pi / 2 / QUADRANT_SEGMENTS
    per_radian = (a - math.sin(a)) / (2 * a)
    return (2 * per_radian * distance * distance * arc_turn(g, distance) +
            1e-9 * max(g.area, g.length ** 2))


def convex_inset(g, inset):
    """What is left of the convex polygon g `inset` in from its boundary: the intersection of the
    half-planes inside its sides, each moved in by the inset (no arcs: an inward offset of a
    convex outline keeps its straight corners). None where g is not convex or holds holes."""
    ring = list(g.exterior.coords)[:-1]
    if g.interiors or len(ring) < 3 or not g.equals(g.convex_hull):
        return None
    if Polygon(ring).exterior.is_ccw is False:
        ring.reverse()
    remnant = ring
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        length = math.hypot(x1 - x0, y1 - y0)
        if length == 0:
            continue
        # Inside is to the left of the side: a point's signed distance in, less the inset.
        def inside(p, x0=x0, y0=y0, x1=x1, y1=y1, length=length):
            return ((x1 - x0) * (p[1] - y0) - (y1 - y0) * (p[0] - x0)) / length - inset
        kept = []
        for p, q in zip(remnant, remnant[1:] + remnant[:1]):
            dp, dq = inside(p), inside(q)
            if dp >= 0:
                kept.append(p)
            if (dp >= 0) != (dq >= 0):
                k = dp / (dp - dq)
                kept.append((p[0] + k * (q[0] - p[0]), p[1] + k * (q[1] - p[1])))
        remnant = kept
        if len(remnant) < 3:
            return Polygon()
    return Polygon(remnant)


def inset_remnant(ours, g, inset):
    """Whether `ours`, an answer where GEOS's negative buffer of the polygon g is empty, is what
    is left of g `inset` in from its boundary (GEOS drops a remnant within a hundredth of the
    distance, as it simplifies the outline by that much first, seed 226432725; and a remnant
    narrower than a chord's sagitta of the distance, seed 432943679). Something is left (where
    g is convex, its exact remnant's area decides instead: squares touching at corners shrunk by
    half their width keep a point each, seed 13324772), proven by a point of g farther than the
    inset from its boundary: the centre of a part's widest
    inscribed circle where it clears the inset by more than the thousandth of the inset it is
    found to, which must then lie inside the answer, or else a corner of the answer, or a point
    inside the answer, by exact arithmetic (farther_in_exactly), or else the centre of the widest
    inscribed circle solved from the sides and corners that define it, placed as a fraction and
    proven farther than the inset in fractions. Every
    corner of the answer lies inside g no nearer its boundary than the inset, as written, but one
    where an arc's chord crosses another side, which may lie nearer by the chord's sagitta
    (those chords cut into the discs the remnant stays out of; corners_clear: an answer shrunk
    by 0.997 of the distance, 0.9 % too large, passed while every corner might lie that near);
    the answer
    covers all that lies the inset in and nothing nearer than the inset less that sagitta
    (inset_bounds); for a convex g its area is that of the exact remnant; for any other polygon
    the answer stands where the exact remnant does (remnant_holds: its corners so placed in
    fractions, the widest circle's centre inside it where the remnant is not empty, its area
    between the exact remnant's and that of the inset less the sagitta). Seed 242153884, case
    1394: a hexagon whose widest circle is 0.3199633 shrunk by 0.319875, GEOS empty, the
    engine's a triangle 1.7e-3 across about the centre, of 8.0e-7 against the exact 6.3e-8."""
    if g.geom_type not in ("Polygon", "MultiPolygon"):
        return False
    parts = list(getattr(g, "geoms", [g]))
    if len(parts) > 1 and shrink_apart(parts):
        return inset_remnants_of_parts(ours, g, inset)
    sagitta = chord_sagitta(inset)
    ours_sides = sides(ours)
    if not ours_sides or not corners_clear(ours_sides, sides(g), inset, sagitta, chord_step(),
                                           WRITTEN_DIGITS):
        return False
    corners = [Point(c) for side in ours_sides for c in side]
    remnant = convex_inset(g, inset) if g.geom_type == "Polygon" else None
    if remnant is None:
        proven = False
        if g.geom_type == "Polygon":
            stands, proven = remnant_holds(ours, g, inset, sagitta, chord_step(),
                                           ours.length * place_tolerance(g), WRITTEN_DIGITS)
            if not stands:
                return False
        centres = [polylabel(part, inset * 1e-3) for part in parts]
        widest = max(centres, key=lambda c: c.distance(g.boundary))
        if widest.distance(g.boundary) > inset * (1 + 1e-3):
            if not ours.contains(widest):
                return False
        elif not proven and not any(g.boundary.distance(c) > inset for c in corners) and \
                not any(farther_in_exactly(g, piece.representative_point(), inset)
                        for piece in getattr(ours, "geoms", [ours])):
            return False
    held, reach = inset_bounds(g, inset, sagitta)
    slack = 1e-6 * ours.area + RELATIVE * g.area
    if held.difference(ours).area > slack or ours.difference(reach).area > slack:
        return False
    return remnant is None or abs(ours.area - remnant.area) <= 1e-6 * remnant.area + \
        RELATIVE * g.area


def farther_in_exactly(g, point, inset):
    """Whether the point lies inside the polygon g and, in exact arithmetic, farther than `inset`
    from every side of it. A remnant narrower than any floating tolerance (a rectangle 2^-19 wide
    with a hole, shrunk by 9.53674e-07, a hair less than half, keeps a sliver 6.3e-13 wide whose
    corners all lie on the inset, seed 1194410849 of the hostile oracle) is proven there by a
    point inside it."""
    return g.contains(point) and farther_than(line_segments(g.boundary), (point.x, point.y),
                                              inset)


def segment_buffers_where_geos_fills_a_hole(ours, theirs, g, distance):
    """The union of the buffers of a line's segments (the buffer of the point set) where GEOS's
    buffer of the line covers a point inside a hole of the engine's that lies, exactly, farther
    than the distance from every segment: GEOS's buffer of a closed line with a corner put in
    exactly on one of its segments lost the hole its buffer as typed keeps (seed 68065290 of
    this sweep, case 1827). None where no such point is found."""
    if ga_dim(g) != 1 or distance <= 0:
        return None
    segs = line_segments(g)
    for part in getattr(ours, "geoms", [ours]):
        for ring in getattr(part, "interiors", []):
            point = Polygon(ring).representative_point()
            if theirs.contains(point) and farther_than(segs, (point.x, point.y), distance):
                return sides_buffer(g, distance)
    return None


def shrink_apart(parts):
    """Whether the parts of a multipolygon shrink each on its own: no two share inside ground
    (they may touch at points: the way from a point of one part to another part crosses its own
    part's boundary first, so only that boundary is near it)."""
    return not any(p.relate_pattern(q, "T********") for i, p in enumerate(parts)
                   for q in parts[i + 1:])


def chord_speck(ours, g, inset):
    """Whether `ours`, an answer where GEOS's negative buffer of the polygon g is empty, is a
    speck the arcs' chords leave where nothing lies `inset` in from g's boundary: a widest
    inscribed circle found to a millionth of the inset, and widened by that, is narrower than the
    inset; every corner of the answer lies inside g between the inset less the chords' sagitta
    and the inset from its boundary, the answer within all that lies that far in (inset_bounds);
    and its area is within the arcs' tolerance (buffer_tolerance) of nothing. Seed 80814563: the
    widest circle 0.998454 of the inset, a triangle of 7e-19 whose corners are 0.9963 of it."""
    if g.geom_type not in ("Polygon", "MultiPolygon") or ours.is_empty:
        return False
    parts = list(getattr(g, "geoms", [g]))
    if not all(inscribed_radius_below(part, inset, inset * 1e-6) for part in parts):
        return False
    sagitta = chord_sagitta(inset)
    corners = [Point(c) for side in line_segments(ours.boundary) for c in side]
    if not all(g.contains(c) and inset - sagitta <= g.boundary.distance(c) <= inset
               for c in corners):
        return False
    _, reach = inset_bounds(g, inset, sagitta)
    return ours.difference(reach).area <= RELATIVE * g.area and \
        ours.area <= buffer_tolerance(g, -inset)


def inset_bounds(g, inset, sagitta):
    """Two polygons about what lies `inset` in from the boundary of the polygon g: the first
    inside it (g less a band about every side at least the inset wide: its arcs' chords lie
    outside their circles), the second holding all that lies `inset - sagitta` in (g less a
    band about every side at most that wide: its chords lie inside their circles)."""
    steps = 64
    outside = 1 / math.cos(math.pi / 4 / steps)
    sides = [LineString(side) for side in line_segments(g.boundary)]
    wide = unary_union([side.buffer(inset * outside, steps) for side in sides])
    narrow = unary_union([side.buffer(inset - sagitta, steps) for side in sides])
    return g.difference(wide), g.difference(narrow)


def is_exact_inset(ours, g, distance):
    """Whether `ours`, a negative buffer of the polygon g, is the exact remnant where g is convex,
    or made of convex parts apart (an inward offset of a convex outline has no arcs: the
    half-planes inside its sides, moved in): the two cover
    the same ground within a millionth of the remnant's area and the rounding of g's. GEOS's
    answer is held to nothing there; a rectangle shrunk by a hair less than half its width
    leaves a sliver whose area GEOS gets wrong by half."""
    if distance >= 0 or g.geom_type not in ("Polygon", "MultiPolygon"):
        return False
    parts = list(getattr(g, "geoms", [g]))
    # Parts apart from each other shrink each on its own (no disc inside the whole straddles two).
    if not shrink_apart(parts):
        return False
    remnants = [convex_inset(part, -distance) for part in parts]
    if any(r is None for r in remnants):
        return False
    remnant = unary_union([r for r in remnants if not r.is_empty])
    if remnant.is_empty or ours.is_empty:
        return remnant.is_empty and ours.is_empty
    return area_apart(ours, remnant) <= 1e-6 * remnant.area + RELATIVE * g.area


def apart_beyond_filled_holes(ours, theirs, g, distance):
    """The area between the engine's buffer and GEOS's of the polygon g at a positive distance,
    less the hole remnants GEOS fills where ours keeps them: a hole of g whose widest inscribed
    circle is wider than the distance keeps a remnant (GEOS simplifies the offset curve by a
    hundredth of the distance first and may drop it); a piece GEOS covers and ours leaves open
    inside such a hole counts as a remnant only when it is exactly what the distance leaves of
    the hole (inset_remnant). None where GEOS cannot subtract the two."""
    try:
        apart = ours.symmetric_difference(theirs)
        if not apart.is_valid:
            apart = make_valid(apart)
        missing = theirs.difference(ours)
    except Exception:  # a TopologyException of GEOS's overlay
        return None
    if distance <= 0 or g.geom_type not in ("Polygon", "MultiPolygon"):
        return apart.area
    holes_of_g = [Polygon(ring) for part in getattr(g, "geoms", [g]) for ring in part.interiors]
    explained = 0.0
    for piece in getattr(missing, "geoms", [missing]):
        if piece.is_empty or piece.geom_type != "Polygon":
            continue
        inside = piece.representative_point()
        for hole in holes_of_g:
            if hole.contains(inside) and inset_remnant(piece, hole, distance):
                explained += piece.area
                break
    return apart.area - explained


def pieces_of_parts_apart(ours, g):
    """The parts of the multipolygon g and the pieces of the answer `ours` in each, when the
    parts lie apart (each shrinks on its own) and every piece lies in one; else None."""
    parts = list(g.geoms)
    if not shrink_apart(parts):
        return None
    pieces = pieces_by_part(ours, parts)
    return None if pieces is None else (parts, pieces)


def pieces_by_part(ours, parts):
    """The pieces of the answer `ours` that lie in each of the parts, in the parts' order; None
    when a piece lies in none of them."""
    pieces = [[] for _ in parts]
    for piece in getattr(ours, "geoms", [ours]):
        holder = [k for k, part in enumerate(parts) if part.contains(piece.representative_point())]
        if not holder:
            return None
        pieces[holder[0]].append(piece)
    return pieces


def inset_remnants_of_parts(ours, g, inset):
    """inset_remnant for a multipolygon whose parts lie apart (each shrinks on its own): the
    pieces of the answer inside each part are that part's remnant, and a part that holds none
    has none (its widest inscribed circle, found to a thousandth of the inset, is narrower)."""
    split = pieces_of_parts_apart(ours, g)
    if split is None:
        return False
    for part, held in zip(*split):
        if held:
            if not inset_remnant(unary_union(held), part, inset):
                return False
        elif not inscribed_radius_below(part, inset, inset * 1e-3):
            return False
    return True


def no_remnant(g, inset):
    """Whether nothing of the polygon or multipolygon g lies `inset` in from its boundary, proven
    part by part: a convex part's exact remnant (convex_inset) has no area beyond the rounding of
    the part's (the 3-4-5 triangle shrunk by its inradius 1 keeps one point, seed 773292016), any
    other part's widest inscribed circle is narrower than the inset, proven twice: bounded cell
    by cell to a ten-thousandth of the inset (seed 8307073: 1.6062 against 1.60842, where GEOS
    kept a sliver of 6e-5), and by polylabel's centre, found to a millionth of the inset and
    widened by that (seed 1721554557 of the hostile oracle: GEOS's chords of the arcs round a
    reflex corner fell short of them and left a sliver)."""
    if g.geom_type not in ("Polygon", "MultiPolygon"):
        return False
    precision = inset * 1e-6
    for part in getattr(g, "geoms", [g]):
        remnant = convex_inset(part, inset)
        if remnant is not None:
            if remnant.area > RELATIVE * part.area:
                return False
        elif not inscribed_radius_below(part, inset, inset * 1e-4) or \
                polylabel(part, precision).distance(part.boundary) + precision >= inset:
            return False
    return True


def chord_step(quarter=QUADRANT_SEGMENTS):
    """The angle of an arc's chord stroked with `quarter` points a quarter circle (the engine's:
    QUADRANT_SEGMENTS), at most."""
    return math.pi / (2 * quarter)


def chord_sagitta(radius, quarter=QUADRANT_SEGMENTS):
    """How far a chord of a circle of the radius stroked with `quarter` points a quarter circle
    (the engine's: QUADRANT_SEGMENTS) falls inside it: a negative buffer's arcs cut that much
    short of the distance."""
    return radius * (1 - math.cos(math.pi / (4 * quarter)))


def inscribed_radius_below(part, inset, finest, budget=40000):
    """Whether the widest circle inscribed in the polygon `part` is proven narrower than `inset`,
    its cells refined no finer than `finest`. Branch and bound over square cells: a cell's circles are at most its
    centre's distance from the boundary plus its half diagonal; cells are split, the most
    promising first, until every cell left is bounded below the inset less `finest` (proven), a
    centre lies the inset in (disproven), or `budget` cells were read (not proven: the check then
    fails rather than taking minutes over a large ragged shape)."""
    import heapq
    boundary = part.boundary

    def signed(x, y):
        at = Point(x, y)
        d = boundary.distance(at)
        return d if part.contains(at) else -d

    x0, y0, x1, y1 = part.bounds
    half = max(x1 - x0, y1 - y0) / 2
    if half <= 0:
        return True
    cells = []

    def push(x, y, h):
        d = signed(x, y)
        heapq.heappush(cells, (-(d + h * math.sqrt(2)), x, y, h, d))

    push((x0 + x1) / 2, (y0 + y1) / 2, half)
    for _ in range(budget):
        if not cells:
            return True
        bound, x, y, h, d = heapq.heappop(cells)
        if -bound < inset:
            return True
        if d >= inset or h <= finest:
            return False
        h /= 2
        for dx in (-h, h):
            for dy in (-h, h):
                push(x + dx, y + dy, h)
    return False


def exactly_empty_inset(ours, g, inset):
    """Whether nothing of the polygon or multipolygon g lies `inset` in from its boundary, proven
    by an upper bound of its widest inscribed circle's radius (polylabel's, found to 1e-9 of g's
    size, plus that tolerance and the rounding of g's place) below the inset, and `ours`, the
    engine's negative buffer, is empty or lies within its stroking of that answer: every corner
    inside g at least the inset less the chords' sagitta from its boundary, and its area no more
    than that band holds (GEOS's buffer at 256 points a quarter, grown by its own chords' sagitta
    along its outline). Seed 22: a part whose inscribed radius is 1.687602 shrunk by 1.68879 left
    the engine a triangle 2e-3 across, within the sagitta of 6.4e-3; seed 846102246: a star whose
    inscribed radius is 0.7052604 shrunk by 0.70593, the engine's empty answer exact."""
    if g.geom_type not in ("Polygon", "MultiPolygon") or g.is_empty:
        return False
    x0, y0, x1, y1 = g.bounds
    tolerance = 1e-9 * max(x1 - x0, y1 - y0) + 1e-14 * max(abs(x0), abs(y0), abs(x1), abs(y1))
    whole = unary_union(g)
    for part in getattr(whole, "geoms", [whole]):
        if not inscribed_radius_below(part, inset, tolerance):
            return False
    if ours.is_empty:
        return True
    band = inset - chord_sagitta(inset) - tolerance
    corners = [c for piece in getattr(ours, "geoms", [ours])
               for ring in [piece.exterior, *piece.interiors] for c in ring.coords]
    if not all(g.contains(Point(c)) and g.boundary.distance(Point(c)) >= band for c in corners):
        return False
    fine = 256
    held = g.buffer(-band, fine)
    reach = band * (1 - math.cos(math.pi / (4 * fine)))
    return ours.area <= held.area + held.length * reach


def dropped_part_remnants(ours, g, distance):
    """Whether `ours`, a negative buffer of the multipolygon g whose parts lie apart (each
    shrinks on its own), is GEOS's buffer part by part but for remnants GEOS drops: the pieces of
    the answer inside each part agree with GEOS's buffer of that part within the arcs' tolerance,
    or, where GEOS's is empty, are that part's remnant (inset_remnant: for a convex part, the
    exact remnant's area). Seed 599278711: shrunk by 0.833, a convex part whose widest inscribed
    circle has a radius of 1.067 keeps a triangle of 0.29151628 (its exact remnant, in 60
    digits), which GEOS dropped while it kept the other part's remnant."""
    if distance >= 0 or g.geom_type != "MultiPolygon":
        return False
    split = pieces_of_parts_apart(ours, g)
    if split is None:
        return False
    dropped = False
    for part, held in zip(*split):
        theirs = part.buffer(distance, QUADRANT_SEGMENTS)
        mine = unary_union(held) if held else Polygon()
        if theirs.is_empty and not mine.is_empty:
            if not inset_remnant(mine, part, -distance):
                return False
            dropped = True
        elif area_apart(mine, theirs) > buffer_tolerance(part, distance):
            return False
    return dropped


def sides_buffer(g, distance):
    """GEOS's buffer of g as the union of its sides' buffers, each side a segment alone; of a
    polygon, with its area added, or taken away for a negative distance. A lone segment leaves
    GEOS nothing to simplify, where its buffer of a whole outline first drops corners within a
    hundredth of the distance (seed 666856938 of the hostile oracle: a side 0.0017 long dropped
    at a distance of 0.28 moved the remnant's apex 0.0029)."""
    sides = line_segments(g if ga_dim(g) == 1 else g.boundary)
    pieces = unary_union([LineString(seg).buffer(abs(distance), QUADRANT_SEGMENTS)
                          for seg in sides])
    if ga_dim(g) < 2:
        return pieces
    return g.union(pieces) if distance > 0 else g.difference(pieces)


def reference_buffer(g, distance):
    """GEOS's buffer of the shape, 9 points a quarter circle; of a line, its buffer of the same
    point set noded (as typed, GEOS's buffer of a line running over itself can lose area that
    its buffer of a piece of the line covers); of a closed simple line at a distance of half its
    box's diagonal or more, its buffer of the area the line bounds, every point of which lies
    that near the line (there GEOS's buffer of the line may hold a hole, seed 1211165594 of the
    hostile oracle)."""
    if g.geom_type == "LineString" and g.is_closed and g.is_simple and len(g.coords) >= 4:
        x0, y0, x1, y1 = g.bounds
        area = Polygon(g.coords)
        if distance >= math.hypot(x1 - x0, y1 - y0) / 2 and area.is_valid:
            return area.buffer(distance, QUADRANT_SEGMENTS)
    direct = (unary_union(g) if ga_dim(g) == 1 else g).buffer(distance, QUADRANT_SEGMENTS)
    if ga_dim(g) == 1 and distance > 0 and holes(direct):
        # The buffer of a point set is the union of its segments' buffers. A hole GEOS's buffer
        # of the whole line holds that this union lacks is no place farther than the distance
        # from the line (seed 364159951 of the hostile oracle: a ragged closed line at twenty
        # times its size). GEOS's union of the pieces may cover a real hole in turn (seed
        # 2053057176 of the hostile oracle: a line and its reverse, a hole's middle 747,233 from
        # them at a distance of 610,276): the union is taken only where it keeps the holes of
        # the whole line's buffer that hold a point farther than the distance from the line.
        pieces = sides_buffer(g, distance)
        if far_holes(direct, g, distance) <= holes(pieces) < holes(direct):
            return pieces
    return direct


def far_holes(area, g, distance):
    """The holes of a buffer `area` of g whose pole of inaccessibility lies farther than the
    distance from g: holes there beyond doubt, whatever chords drew them. A hole no wider than
    twice the chords' sagitta holds no place deeper than the chords move its sides, so none there
    beyond doubt, and it is not searched: the search's first grid cuts the hole's box in squares
    of its smaller side, millions of them for such a sliver (seed 860934944 of the wide oracle: a
    hole 3.2e-13 wide and 2.9e-6 long at a distance of 4.8e-7 took minutes and gigabytes)."""
    sagitta = chord_sagitta(distance)

    def far(ring):
        x0, y0, x1, y1 = ring.bounds
        if min(x1 - x0, y1 - y0) <= 2 * sagitta:
            return False
        return g.distance(polylabel(Polygon(ring), 1e-3 * distance)) > distance
    parts = area.geoms if area.geom_type == "MultiPolygon" else [area]
    return sum(1 for part in parts for ring in part.interiors if far(ring))


def area_apart(one, other):
    """The area of the symmetric difference of two areas (of their areas' difference where GEOS
    cannot subtract them)."""
    try:
        return valid_area(one.symmetric_difference(other))
    except Exception:  # a TopologyException of GEOS's overlay
        return abs(one.area - other.area)


def apart_from_geos(ours, theirs):
    """The area between the engine's answer and GEOS's, as GEOS computed it or as the engine's
    writing of 15 significant digits would give it, the nearer: 1e7 off the origin that writing
    moves corners by up to 5e-8 (seed 1529981151 of the hostile oracle: a buffer's corners all
    GEOS's as written, 9.2e-8 of area apart from GEOS's as computed)."""
    return min(area_apart(ours, theirs), area_apart(ours, written(theirs)))


def origin_shift(*shapes):
    """The whole numbers nearest the middle of the shapes' box, by which they move exactly (every
    coordinate within a factor of two of the shift, so each difference is exact), or None where
    they lie too near the origin or too wide for that."""
    x0, y0, x1, y1 = unary_union(shapes).bounds
    shift = (float(round((x0 + x1) / 2)), float(round((y0 + y1) / 2)))
    for low, high, by in ((x0, x1, shift[0]), (y0, y1, shift[1])):
        if by == 0 or not (by / 2 <= low <= high <= 2 * by or 2 * by <= low <= high <= by / 2):
            return None
    return shift


def moved_to_origin(*shapes):
    """The shapes moved exactly by their origin_shift, or None where they cannot be."""
    shift = origin_shift(*shapes)
    if shift is None:
        return None
    return [moved_by(g, -shift[0], -shift[1]) for g in shapes]


def moved_by(g, dx, dy):
    """The shape g moved by (dx, dy)."""
    return transform(lambda x, y: (x + dx, y + dy), g)


def apart_at_origin(ours, g, distance):
    """The area between the engine's buffer of g and GEOS's buffer of g, both moved exactly to
    the origin (moved_to_origin); None where they cannot be. Far off the origin GEOS's noding of
    a buffer can fail, and GEOS then buffers again on a grid of twelve significant digits (every
    corner of its answer a multiple of 1e-4 at 3e7), where ours keeps to its buffer of the same
    shape at the origin (seed 1655352111 of the hostile oracle: a ragged line 1e7 off, GEOS's
    buffers there and at the origin 0.0026 apart of 14.14, ours 2e-6 from the moved one), so
    GEOS's buffer of the moved shape is the expectation there too."""
    moved = moved_to_origin(ours, g) if not ours.is_empty else None
    if moved is None:
        return None
    return area_apart(moved[0], reference_buffer(moved[1], distance))


def ask_buffer(ask, notes, label, text, g, distance):
    """geomop's buffer of the shape held to GEOS's of the same quadrant segments by area
    (reference_buffer), and where GEOS's is proven off, to what the distance exactly leaves; each
    such answer counted in `notes`. Every buffer of the wide and the hostile oracle goes through
    this one check."""
    theirs = reference_buffer(g, distance)
    near = buffer_tolerance(g, distance)

    def check(answer):
        ours = shapely_wkt.loads(answer)
        if ours.is_empty and theirs.is_empty:
            return None
        if ours.is_empty != theirs.is_empty:
            if theirs.is_empty and distance < 0 and (inset_remnant(ours, g, -distance) or
                                                     is_exact_inset(ours, g, distance)):
                notes["buffer: GEOS's negative buffer empty where the engine's is the "
                      "remnant the inset leaves"] += 1
                return None
            if theirs.is_empty and distance < 0 and chord_speck(ours, g, -distance):
                notes["buffer: GEOS's negative buffer empty where the engine's is a speck "
                      "the arcs' chords leave"] += 1
                return None
            if ours.is_empty and distance < 0 and theirs.area <= near and \
                    no_remnant(g, -distance):
                notes["buffer: GEOS's negative buffer keeps a sliver where nothing lies the "
                      "distance in, the engine's is empty"] += 1
                return None
            if distance < 0 and exactly_empty_inset(ours, g, -distance):
                notes["buffer: nothing lies the distance in (an upper bound of the widest "
                      "inscribed circle shorter), the engine's empty or within its "
                      "stroking of empty"] += 1
                return None
            return f"{answer[:200]}, GEOS {theirs.wkt[:200]}"
        # Both engines draw arcs as chords, placed differently.
        if apart_from_geos(ours, theirs) <= near:
            if ga_dim(g) == 1 and apart_from_geos(ours, g.buffer(distance, QUADRANT_SEGMENTS)) > \
                    near:
                # Two GEOS answers for one point set that part by more than the arcs' tolerance:
                # the one of the line noded is the expectation (seed 857158169 of the hostile
                # oracle: GEOS lost 8.8 of 328 as typed, within the arcs' tolerance of 9.2, and
                # the engine's, 0.88 from the noded one, lay 9.4 from the typed).
                notes["buffer: GEOS's buffer of the line as typed differs from its buffer of "
                      "the same line noded, which the engine's agrees with"] += 1
            return None
        at_origin = apart_at_origin(ours, g, distance)
        if at_origin is not None and at_origin <= near:
            notes["buffer: GEOS's buffer far off the origin off its buffer of the shape moved "
                  "to the origin, the engine's on the latter"] += 1
            return None
        if is_exact_inset(ours, g, distance):
            notes["buffer: GEOS's inward buffer of a convex polygon off the exact remnant, "
                  "the engine's on it"] += 1
            return None
        pieces = segment_buffers_where_geos_fills_a_hole(ours, theirs, g, distance)
        if pieces is not None and apart_from_geos(ours, pieces) <= near:
            notes["buffer: GEOS's buffer of a line fills a hole lying farther than the distance "
                  "from the line, the engine's is its segments' buffers"] += 1
            return None
        if dropped_part_remnants(ours, g, distance):
            notes["buffer: GEOS drops the remnant of a multipolygon's part and keeps the "
                  "others', the engine keeps them all"] += 1
            return None
        beyond = apart_beyond_filled_holes(ours, theirs, g, distance)
        if beyond is not None and beyond <= near:
            notes["buffer: GEOS fills a hole's remnant the distance leaves, the engine keeps "
                  "it exactly"] += 1
            return None
        if ga_dim(g) == 2:
            try:
                sides = sides_buffer(g, distance)
            except Exception:  # a TopologyException of GEOS's overlay
                sides = None
            if sides is not None and apart_from_geos(ours, sides) <= near < area_apart(theirs,
                                                                                        sides):
                notes["buffer: GEOS's buffer off its buffer of the sides one by one (it drops "
                      "corners within a hundredth of the distance first), the engine's on the "
                      "latter"] += 1
                return None
        return (f"area {ours.area!r} differs by {area_apart(ours, theirs)!r} (at most "
                f"{near!r}), GEOS {theirs.area!r}")
    ask(f"buffer\t{text}\t{distance!r}", (label, "buffer", check))


def holes(area):
    """The holes of a polygon or multipolygon."""
    parts = area.geoms if area.geom_type == "MultiPolygon" else [area]
    return sum(len(p.interiors) for p in parts if p.geom_type == "Polygon")


def line_segments(g):
    """The segments of a line or of the lines of a collection, each a pair of distinct points."""
    if hasattr(g, "geoms"):
        return [seg for part in g.geoms for seg in line_segments(part)]
    if ga_dim(g) != 1:
        return []
    return [(p, q) for p, q in zip(g.coords, list(g.coords)[1:]) if p != q]


def place_tolerance(*shapes):
    """How far apart two answers' corners may lie: 1e-9 of the operands' size, and what writing
    15 significant digits moves a corner far from the origin."""
    x0, y0, x1, y1 = unary_union(shapes).bounds
    return RELATIVE * max(x1 - x0, y1 - y0) + 1e-14 * max(abs(x0), abs(y0), abs(x1), abs(y1))


def exact_corners(shapes):
    """The corners an exact overlay of the shapes may have: theirs, and each point where two of
    their edges cross, computed exactly and rounded to the nearest doubles."""
    segs = [(exact(p), exact(q)) for g in shapes
            for p, q in line_segments(g.boundary if ga_dim(g) == 2 else g)]
    corners = {c for g in shapes for c in coordinates(g)}
    for i, (p, q) in enumerate(segs):
        for r, t in segs[i + 1:]:
            if max(r[0], t[0]) < min(p[0], q[0]) or max(p[0], q[0]) < min(r[0], t[0]) or \
                    max(r[1], t[1]) < min(p[1], q[1]) or max(p[1], q[1]) < min(r[1], t[1]):
                continue
            d1, d2 = cross(p, q, r), cross(p, q, t)
            d3, d4 = cross(r, t, p), cross(r, t, q)
            if d1 == d2 or (d1 > 0 and d2 > 0) or (d1 < 0 and d2 < 0) or \
                    (d3 > 0 and d4 > 0) or (d3 < 0 and d4 < 0):
                continue
            k = d1 / (d1 - d2)
            corners.add((float(r[0] + k * (t[0] - r[0])), float(r[1] + k * (t[1] - r[1]))))
    return corners


def exact_version(g, corners):
    """g with each corner moved onto the exact corner it stands for, a hundred times nearer than
    any other; None when a corner of g stands for none."""
    def move(x, y):
        first, second = sorted(corners, key=lambda c: math.hypot(x - c[0], y - c[1]))[:2]
        if 100 * math.hypot(x - first[0], y - first[1]) >= math.hypot(x - second[0],
                                                                     y - second[1]):
            raise ValueError("no exact corner")
        return first
    try:
        return transform(move, g)
    except ValueError:
        return None


def held_to_exact_corners(ours, theirs, operands, apart):
    """Whether an overlay's answer whose measures are `apart` from GEOS's answer `theirs` stands
    where GEOS's would with each corner moved onto the exact corner it stands for (one of the
    operands', or where two of their edges cross, rounded to doubles), every corner of the answer
    an exact corner as 15 digits write it. GEOS may put a crossing a unit or more off where the
    edges cross (seed 1501336745 of the hostile oracle: 3.65e-7 off at 1e7), and far from the
    origin 15 digits then write it a digit apart (seed 706375433: a sliver between nearly
    parallel edges 1e6 off, its length 1.4e-9 apart)."""
    corners = exact_corners(operands)
    moved = exact_version(theirs, corners)
    if moved is None:
        return False
    written_corners = {(float(f"{x:.15g}"), float(f"{y:.15g}")) for x, y in corners}
    if not set(coordinates(ours)) <= written_corners:
        return False
    if not apart(moved):
        return True
    # Ours with each corner on the exact corner it writes, against GEOS's so moved: a corner ours
    # keeps on a straight stretch where GEOS's has none (a corner of one operand exactly on an edge
    # of the other) lies on the line there, where 15 digits write it a hair off (seed 1628137059 of
    # the far hostile oracle: areas 2e-8 apart 1e7 off the origin). Both are moved near the origin
    # first (exactly: by a whole number near their corners) so that the comparison's own overlay
    # rounds nothing that matters.
    ours_exact = exact_version(ours, corners)
    if ours_exact is None:
        return False
    x0, y0, _, _ = moved.bounds
    shift = (-float(round(x0)), -float(round(y0)))
    near_ours = transform(lambda x, y: (x + shift[0], y + shift[1]), ours_exact)
    near_theirs = transform(lambda x, y: (x + shift[0], y + shift[1]), moved)
    return (area_apart(near_ours, near_theirs) <= RELATIVE * moved.area and
            abs(near_ours.length - near_theirs.length) <= RELATIVE * moved.length)


def measure_scale(*shapes):
    return max(s.area for s in shapes), max(s.length for s in shapes)


# Buffers that once failed, asked on every run: (shape, distance, where it was drawn).
FIXED_BUFFERS = [
    ("POLYGON((4.76837158203125e-06 2.86102294921875e-06,4.76837158203125e-06 3.814697265625e-06,"
     "3.814697265625e-06 3.814697265625e-06,1.9073486328125e-06 2.86102294921875e-06,"
     "1.9073486328125e-06 1.9073486328125e-06,3.814697265625e-06 9.5367431640625e-07,"
     "4.76837158203125e-06 9.5367431640625e-07,4.76837158203125e-06 2.86102294921875e-06))",
     -8.41062e-07, "seed 1874857695"),
]


# The cases compared when CORVAXA_SWEEP_CASES names some (comma-separated numbers, as a failure
# prints them): a seed kept for the case it failed on draws every case as before, so that the one
# it failed on comes out the same, and compares only that one.
ONLY_CASES = sweep_cases()


def compared_case(number):
    return not ONLY_CASES or number in ONLY_CASES


def buffer_distance(rnd, g, fr, dimension):
    """The distance a case's first shape is buffered by: a step of its size, a third of it inward
    for some areas, to six digits."""
    size = max(math.sqrt(g.area), g.length / 4, fr.scale)
    bx0, by0, bx1, by1 = g.bounds
    size = max(size, 0.1 * max(bx1 - bx0, by1 - by0))
    distance = size * rnd.choice([0.05, 0.2, 0.5, 1.0])
    if dimension == 2 and rnd.random() < 0.3:
        distance = -distance / 3
    return float(f"{distance:.6g}")


def overlay_check(ga, gb, op, notes, held_exactly=False, crossing=lambda: None):
    """The check of geomop's answer to the overlay `op` of ga and gb against GEOS's by measures,
    emptiness and place; where the two are known to differ, the reason is counted in `notes`.
    Held exactly (three segments meet at a point no double holds, which GEOS rounds apart), a
    line less or intersected with another shape is held to the exact answer alone. Where GEOS
    rounds a crossing inside a shared stretch (`crossing`, worked out when asked), an answer
    apart from GEOS's passes only as the exact one."""
    theirs = getattr(ga, OVERLAYS[op])(gb)
    if op == "intersection":
        # A shape holds one dimension: the engine answers the part of the lower operand's
        # dimension; GEOS adds where two areas touch along a line or at a point.
        kept = of_dimension(theirs, min(ga_dim(ga), ga_dim(gb)))
        if kept.length != theirs.length or kept.area != theirs.area:
            notes["intersection: GEOS adds parts of lower dimension"] += 1
        theirs = kept

    def check(answer):
        wrong, ours, sl = compared(answer)
        if not (wrong or held_exactly):
            return None
        exactly = line_overlay_exactly(ga, gb, op, ours, sl, place_tolerance(ga, gb))
        if held_exactly and exactly is False:
            return f"off the exact answer (the line cut in fractions): {answer[:300]}"
        if wrong and exactly:
            notes[f"{op}: GEOS's answer for a line and another shape off the exact one (the "
                  "line cut in fractions), the engine's on it"] += 1
            return None
        if wrong and exactly is None and crossing() == IN_SHARED_STRETCH:
            if area_overlay_exactly(ga, gb, op, ours):
                notes[f"{op}: GEOS rounds a crossing {IN_SHARED_STRETCH}: the engine's area is "
                      "the exact one (the sides cut in fractions)"] += 1
                return None
            return f"{wrong}; off the exact area (the sides cut in fractions)"
        return wrong

    def compared(answer):
        """What is wrong with the answer (None when nothing), the answer as compared, and the
        measure of length it was compared by."""
        ours, expected = shapely_wkt.loads(answer), theirs
        # The answer as written too: a line whose return leg runs a hair (under the
        # engine's tolerance, over GEOS's exactness) beside its first leg is two stretches
        # to GEOS, which the dissolving below would merge into one.
        readings = [ours]
        if ga_dim(ours) == 1 and not ours.is_empty:
            # The engine takes a line's edges in order: a line running over itself gives the
            # stretch twice. The set is compared.
            dissolved = unary_union(split_at_near_corners(ours, place_tolerance(ga, gb)))
            if abs(dissolved.length - ours.length) > RELATIVE * ours.length:
                notes["line answer covering a stretch twice"] += 1
            ours = dissolved
            readings.insert(0, ours)
        if ga_dim(expected) == 1 and not expected.is_empty and boxes_apart(ga, gb):
            # So is GEOS's where the operands' boxes lie apart: it answers the lines as
            # typed, a line running over itself with its stretch twice.
            dissolved = unary_union(expected)
            if abs(dissolved.length - expected.length) > RELATIVE * expected.length:
                notes["GEOS's line answer covering a stretch twice"] += 1
            expected = dissolved
        sa, sl = measure_scale(ga, gb, expected)

        # The engine writes 15 significant digits: its answer is held against GEOS's as
        # computed and as that writing would give it.
        def apart(reference):
            return all(abs(o.area - t.area) > RELATIVE * sa or
                       abs(o.length - t.length) > RELATIVE * sl
                       for t in (reference, written(reference)) for o in readings)
        if apart(expected):
            if not held_to_exact_corners(ours, expected, (ga, gb), apart):
                return (f"area {ours.area!r} length {ours.length!r}, GEOS {expected.area!r} "
                        f"{expected.length!r}: {answer[:300]}"), ours, sl
            notes[f"{op}: GEOS puts a crossing off the exact one (the answer held to the "
                  "exact corners)"] += 1
        # Right measures in the wrong place (and points, which have none): the answer's
        # corners and points lie on GEOS's answer and GEOS's on the answer.
        if ours.is_empty != expected.is_empty:
            return f"{answer[:300]}, GEOS {expected.wkt[:300]}", ours, sl
        if not ours.is_empty and ours.hausdorff_distance(expected) > place_tolerance(ga, gb):
            return (f"{ours.hausdorff_distance(expected)!r} from GEOS's answer: "
                    f"{answer[:300]}, GEOS {expected.wkt[:300]}"), ours, sl
        return None, ours, sl
    return check


def main(title="wide shapes", families=FAMILIES, frame=Frame, invalid=invalid_polygon,
         even_odd_rings=EVEN_ODD_RINGS, more=None):
    """The sweep: CASES pairs drawn from the families in frames, a tenth as many rings from
    `invalid`, and the lines `more(rnd, ask, notes)` adds; exits with the number of differences."""
    # The pairs, the rings after them and what `more` asks, numbered as `ask` numbers them.
    refuse_cases_beyond(ONLY_CASES, CASES + CASES // 10 + (1 if more else 0))
    rnd = random.Random(SEED)
    print(f"{CASES} cases" + (f", of them only {sorted(ONLY_CASES)} compared" if ONLY_CASES else ""))
    lines, checks, numbers = [], [], []
    notes = Counter()

    excuse, held, crossing = None, False, None
    # The number of the case being asked about: the pairs count from 0, the rings GEOS may find
    # invalid follow them, and everything `more` asks is the one case after those.
    number = 0

    def ask(line, check, excused=False, question=None):
        lines.append(line)
        reason = (lambda answer, e=excuse: e(answer, question)) if question else excuse
        checks.append(check + (reason if excused else None,))
        numbers.append(number)

    def overlay(ga, gb, op, ta, tb, label, swapped=False):
        ask(f"{op}\t{ta}\t{tb}", (label, op, overlay_check(ga, gb, op, notes, held, crossing)),
            True, (op, swapped))

    def same(line, expected, label, what, question=None):
        peer = "GEOS"
        if held and question:
            # GEOS rounds apart the crossing where three segments meet: the exact answer only.
            theirs, expected, peer = expected, exact_answer(question), "exactly"
            if theirs != expected:
                notes[f"{what}: GEOS off the exact answer where three segments meet at a point "
                      "no double holds"] += 1
        ask(line, (label, what, lambda answer: None if answer == expected else
                   f"{answer}, {peer} {expected}"), what in ("relate", "named"), question)

    cases = []
    for number in range(CASES):
        name, fr, a, ta, ga, b, tb, gb = draw_case(rnd, families, frame)
        if not compared_case(number):
            buffer_distance(rnd, ga, fr, DIMENSION[a[0]])
            continue
        label = (name, fr.name, ta, tb)
        # The buffer is of one operand alone: GEOS's buffer of the shape as typed is the
        # expectation, not of the shape with the other's corners put in (GEOS's buffer of a line
        # with a corner put in exactly on its side gained 2.8e-4 of its area, seed 1345520291
        # case 456, or lost a hole, seed 68065290 case 1827).
        typed = ga
        if corner_on_segment(a, b):
            notes["GEOS asked about the operands with the corners that lie exactly on a segment "
                  "put into it"] += 1
            corners = {tuple(v) for v in vertices(a) + vertices(b)}
            ga = shapely_wkt.loads(wkt(with_corners_put_in(a, corners)))
            gb = shapely_wkt.loads(wkt(with_corners_put_in(b, corners)))
        exact_answer = exact_relation(a, b)
        crossing = once(lambda a=a, b=b: rounded_crossing(a, b))
        excuse = excuse_of(a, b, ga, gb, exact_answer, crossing)
        held = three_meet_at_rounded_point(segments(a) + segments(b))
        cases.append(label)
        ka, kb = DIMENSION[a[0]], DIMENSION[b[0]]
        for op in OVERLAYS:
            if built(op, ka, kb):
                overlay(ga, gb, op, ta, tb, label)
            if op == "difference":
                overlay(gb, ga, op, tb, ta, label, True)
        same(f"relate\t{ta}\t{tb}", ga.relate(gb), label, "relate", ("relate", False))
        same(f"relate\t{tb}\t{ta}", gb.relate(ga), label, "relate", ("relate", True))
        for name_, method in NAMED.items():
            same(f"{name_}\t{ta}\t{tb}", "true" if getattr(ga, method)(gb) else "false", label,
                  "named", (name_, False))
            same(f"{name_}\t{tb}\t{ta}", "true" if getattr(gb, method)(ga) else "false", label,
                  "named", (name_, True))
        for s, g in ((ta, ga), (tb, gb)):
            hull = g.convex_hull

            def hull_check(answer, hull=hull, g=g):
                ours = shapely_wkt.loads(answer)
                wrongs = [hull_difference(ours, h, coordinates(g), RELATIVE)
                          for h in (hull, written(hull))]
                return None if None in wrongs else wrongs[0]
            ask(f"convexhull\t{s}", (label, "hull", hull_check))
        distance = buffer_distance(rnd, ga, fr, ka)
        ask_buffer(ask, notes, label + (distance,), ta, typed, distance)
        same(f"isvalid\t{ta}", "true", label, "isvalid")
        for what, value in (("area", even_odd_area(a)), ("length", ga.length)):
            def measure_check(answer, value=value):
                if abs(float(answer) - value) > RELATIVE * max(value, 1e-300):
                    return f"{answer}, expected {value!r}"
            ask(f"{what}\t{ta}", (label, what, measure_check))
    # Rings GEOS may find invalid: the validity answer's first word against GEOS's.
    invalid_cases = CASES // 10
    for number in range(CASES, CASES + invalid_cases):
        fr = frame(rnd)
        where = fr.name
        # On the grid (in quarters), so that what touches or lies on one line does so exactly.
        kind, shape = invalid(rnd, fr, rnd.randint(-5, 5), rnd.randint(-5, 5),
                                      rnd.randint(1, 4) * 4)
        if not compared_case(number):
            continue
        text = wkt(shape)
        valid = shapely_wkt.loads(text).is_valid

        def validity_check(answer, valid=valid, kind=kind):
            if (answer == "true") == valid:
                return None
            if answer == "true" and kind in even_odd_rings:
                notes[f"isvalid: {kind}: valid where rings have no roles"] += 1
                return None
            return f"{answer}, GEOS {valid}"
        ask(f"isvalid\t{text}", (("invalid: " + kind, where, text, ""), "isvalid", validity_check))
    number = CASES + invalid_cases
    if more and compared_case(number):
        more(rnd, ask, notes)
    # The fixed cases of every run (nothing drawn: numbered after the drawn ones).
    number += 1
    if not ONLY_CASES:
        for text, distance, drawn in FIXED_BUFFERS:
            ask_buffer(ask, notes, (f"buffer once failed ({drawn})", "plain", text, "", distance),
                       text, shapely_wkt.loads(text), distance)

    answers = run_geomop(GEOMOP, lines)
    failures = []
    compared = Counter()
    per_family = Counter(c[0] for c in cases)
    per_frame = Counter(c[1] for c in cases)
    failed_kinds = Counter()
    for (label, what, check, excused), answer, number in zip(checks, answers, numbers):
        compared[what] += 1
        try:
            wrong = check(answer)
        except Exception as e:  # an answer shapely cannot read
            wrong = f"not read back ({e.__class__.__name__}): {answer[:200]}"
        reason = excused(answer) if wrong and excused else None
        if reason:
            notes[f"{what}: {reason}"] += 1
        elif wrong:
            failed_kinds[(label[0], what)] += 1
            extra = f" distance {label[4]!r}" if len(label) > 4 else ""
            failures.append(f"{what} [{label[0]}, {label[1]}, case {number}]{extra}: {wrong}\n  "
                            f"{label[2]}\n  {label[3]}")
    print("cases per family:", dict(per_family), "per frame:", dict(per_frame),
          f"invalid rings: {invalid_cases}")
    for what, n in sorted(notes.items()):
        print(f"  {n} noted: {what}")
    for (family, what), n in sorted(failed_kinds.items()):
        print(f"  {n} differences: {what} in {family}")
    return report(f"geomop against GEOS on {title} (seed {SEED})", CASES, compared, failures)


if __name__ == "__main__":
    sys.exit(main())
