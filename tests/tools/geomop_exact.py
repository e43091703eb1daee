"""How two shapes made of segments and points lie to each other, decided in exact arithmetic:
every segment cut wherever another segment or a point meets it, each piece and each node placed
against both shapes exactly, and the faces between them placed by a point just beside each piece.
From these the DE-9IM matrix, the named relations and the pieces of a line on or off another
shape, where GEOS rounds a crossing that no double holds.

The work is done in integers, which add and multiply exactly as fractions do at a fraction of
the cost: the corners of both shapes times a common denominator (geomop_remnant.lattice) are
integers, and each point found on the way (a node, a piece's middle, a point beside a piece) is a
triple (X, Y, W) of integers, W > 0, standing for (X / W, Y / W) on that lattice; nodes are kept
in lowest terms, so that equal points are equal triples."""
import math
from collections import Counter, namedtuple
from fractions import Fraction

import numpy as np

from geomop_remnant import distance2, exact, lattice

INTERIOR, BOUNDARY, EXTERIOR = range(3)


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def at(p, q, k):
    return (p[0] + k * (q[0] - p[0]), p[1] + k * (q[1] - p[1]))


def meeting_parameters(p, q, r, t):
    """Where along p-q (0 at p, 1 at q) the segment r-t meets it, all four corners integers: the
    crossing, or the ends of a collinear overlap, as fractions; r == t asks about a point."""
    ex, ey = q[0] - p[0], q[1] - p[1]
    fx, fy = t[0] - r[0], t[1] - r[1]
    gx, gy = r[0] - p[0], r[1] - p[1]
    d = ex * fy - ey * fx
    if d != 0:
        k, u = gx * fy - gy * fx, gx * ey - gy * ex
        if d < 0:
            d, k, u = -d, -k, -u
        return [Fraction(k, d)] if 0 <= k <= d and 0 <= u <= d else []
    hx, hy = t[0] - p[0], t[1] - p[1]
    if gx * ey - gy * ex != 0 or hx * ey - hy * ex != 0:
        return []
    norm = ex * ex + ey * ey
    return [Fraction(k, norm) for k in (gx * ex + gy * ey, hx * ex + hy * ey) if 0 <= k <= norm]


def box(seg):
    (px, py), (qx, qy) = seg
    return min(px, qx), max(px, qx), min(py, qy), max(py, qy)


def reduced(x, y, w):
    g = math.gcd(x, y, w)
    return (x // g, y // g, w // g)


def point_at(p, q, k):
    """The point a fraction k of the way from p to q (integers) as a triple in lowest terms."""
    n, d = k.numerator, k.denominator
    return reduced(p[0] * d + n * (q[0] - p[0]), p[1] * d + n * (q[1] - p[1]), d)


# A piece of the segment `seg` from the fraction k0 of its way to k1, its ends and middle triples.
Piece = namedtuple("Piece", "start end middle seg k0 k1")


def pieces(segs, cutters):
    """Each segment of `segs` cut where another of them or one of `cutters` (segments, or points
    as segments of one point) meets it, all on the lattice. A meeting point lies in the boxes of
    both segments: pairs whose boxes are apart meet nowhere, and are passed by unworked."""
    others = segs + cutters
    boxes = [box(s) for s in others]
    out = []
    for i, (p, q) in enumerate(segs):
        x0, x1, y0, y1 = boxes[i]
        ks = {Fraction(0), Fraction(1)}
        for j, (r, t) in enumerate(others):
            b = boxes[j]
            if j != i and b[0] <= x1 and x0 <= b[1] and b[2] <= y1 and y0 <= b[3]:
                ks.update(meeting_parameters(p, q, r, t))
        ks = sorted(ks)
        nodes = [point_at(p, q, k) for k in ks]
        out += [Piece(s, e, point_at(p, q, (k0 + k1) / 2), (p, q), k0, k1)
                for s, e, k0, k1 in zip(nodes, nodes[1:], ks, ks[1:])]
    return out


class ExactShape:
    """A shape of dimension 0 (points), 1 (chains of a line) or 2 (rings, filled by the even-odd
    rule), its corners taken exactly as the doubles typed."""

    def __init__(self, dimension, chains=(), points=()):
        self.dimension = dimension
        self.segs = [(exact(p), exact(q)) for c in chains for p, q in zip(c, c[1:]) if p != q]
        self.points = {exact(p) for p in points} | {v for s in self.segs for v in s}
        # A line's boundary: the ends that close no even number of its chains (mod 2).
        ends = Counter(exact(v) for c in chains if dimension == 1 for v in (c[0], c[-1]))
        self.ends = {v for v, n in ends.items() if n % 2}


class LatticeShape:
    """An ExactShape on a lattice (`where` gives each of its corners there), placing triples."""

    def __init__(self, shape, where):
        self.dimension = shape.dimension
        self.segs = [(where[p], where[q]) for p, q in shape.segs]
        self.points = {where[p] + (1,) for p in shape.points}
        self.ends = {where[v] + (1,) for v in shape.ends}
        # Each segment as its first corner, its step to the second and its box.
        self._runs = [(p, (q[0] - p[0], q[1] - p[1]), box((p, q))) for p, q in self.segs]

    def on_a_segment(self, m):
        x, y, w = m
        return any(x0 * w <= x <= x1 * w and y0 * w <= y <= y1 * w and
                   dx * (y - py * w) == dy * (x - px * w)
                   for (px, py), (dx, dy), (x0, x1, y0, y1) in self._runs)

    def inside(self, m):
        """Whether m lies inside the rings by the even-odd rule: a ray to the right crosses them
        an odd number of times."""
        x, y, w = m
        crossings = 0
        for (px, py), (dx, dy), _ in self._runs:
            if (py * w > y) != ((py + dy) * w > y):
                # The ray meets the segment right of m: px + (y/w - py) dx/dy > x/w, times w dy².
                crossings += ((px * w - x) * dy + (y - py * w) * dx) * dy > 0
        return crossings % 2 == 1

    def locate(self, m):
        if self.dimension == 0:
            return INTERIOR if m in self.points else EXTERIOR
        if self.dimension == 1:
            if m in self.ends:
                return BOUNDARY
            return INTERIOR if self.on_a_segment(m) else EXTERIOR
        if self.on_a_segment(m):
            return BOUNDARY
        return INTERIOR if self.inside(m) else EXTERIOR

    def locate_face(self, m):
        """Where a point on no segment lies: a face of the plane between the segments."""
        if self.dimension < 2:
            return EXTERIOR
        return INTERIOR if self.inside(m) else EXTERIOR


def on_one_lattice(*shapes):
    """The ExactShapes as LatticeShapes on one lattice, and its scale."""
    corners = list(set().union(*(s.points | s.ends for s in shapes)))
    scale, placed = lattice(corners)
    where = dict(zip(corners, placed))
    return scale, [LatticeShape(s, where) for s in shapes]


def beside(piece, segs):
    """Two points just beside the piece's middle, one either side (left of it first), nearer to
    it than any segment that does not run through it (only segments along the piece do): inside
    the faces the piece parts. As triples on the lattice of the piece and `segs`."""
    x, y, w = piece.middle
    # Distances are compared from the middle times w: integers all.
    clear = [d for d in (distance2((x, y), (a[0] * w, a[1] * w), (b[0] * w, b[1] * w))
                         for a, b in segs) if d > 0]
    (px, py), (qx, qy) = piece.seg
    # The piece turned left: (py - qy, qx - px) times the share of the segment it is.
    share = piece.k1 - piece.k0
    n2 = share ** 2 * ((qx - px) ** 2 + (qy - py) ** 2) * w ** 2
    step = Fraction(1)
    nearest = min(clear, default=None)
    while clear and step ** 2 * n2 >= nearest:
        step /= 2
    along = step * share
    e, f = along.numerator, along.denominator
    return [(x * f + s * w * e * (py - qy), y * f + s * w * e * (qx - px), w * f) for s in (1, -1)]


def exact_matrix(a, b):
    """The DE-9IM matrix of two ExactShapes (neither empty) as nine characters."""
    cells = [-1] * 9

    def meet(la, lb, dimension):
        cells[3 * la + lb] = max(cells[3 * la + lb], dimension)
    _, (a, b) = on_one_lattice(a, b)
    segs = a.segs + b.segs
    points = a.points | b.points
    cut = pieces(segs, [(v[:2], v[:2]) for v in points])
    for v in {v for piece in cut for v in (piece.start, piece.end)} | points:
        meet(a.locate(v), b.locate(v), 0)
    for piece in cut:
        meet(a.locate(piece.middle), b.locate(piece.middle), 1)
        if max(a.dimension, b.dimension) == 2:
            for f in beside(piece, segs):
                meet(a.locate_face(f), b.locate_face(f), 2)
    meet(EXTERIOR, EXTERIOR, 2)
    return "".join("F" if c < 0 else str(c) for c in cells)


def in_fractions(m, scale):
    """A triple on the lattice of `scale` as a point in fractions."""
    return (Fraction(m[0], m[2] * scale), Fraction(m[1], m[2] * scale))


def line_pieces(segs, sides, area):
    """The pieces of a line's segments `segs` (pairs of doubles) cut where they meet one another
    or `sides` (the segments of another line, or of an area's rings when `area`), each as (start,
    end, whether it lies on the other shape: on one of `sides`, or inside the area by the
    even-odd rule), its ends the doubles nearest the exact points."""
    scale, (line, other) = on_one_lattice(ExactShape(1, segs), ExactShape(2 if area else 1, sides))
    return [(*((v[0] / (v[2] * scale), v[1] / (v[2] * scale)) for v in (piece.start, piece.end)),
             other.on_a_segment(piece.middle) or area and other.inside(piece.middle))
            for piece in pieces(line.segs, other.segs)]


# Whether a face is in an overlay's result, from whether it is in the first and the second shape.
IN_RESULT = {"intersection": lambda p, q: p and q, "union": lambda p, q: p or q,
             "difference": lambda p, q: p and not q, "symdifference": lambda p, q: p != q}


def result_sides(a, b, op):
    """The sides of the area the overlay `op` of two ExactShapes leaves: the pieces of both
    shapes' segments whose faces either side differ in membership of the result, each once as
    (start, end) in fractions with the result on its left."""
    scale, (a, b) = on_one_lattice(a, b)
    segs = a.segs + b.segs
    kept = set()
    for piece in pieces(segs, []):
        start, end = piece.start, piece.end
        if (start, end) in kept or (end, start) in kept:
            continue
        left, right = (IN_RESULT[op](a.locate_face(f) == INTERIOR, b.locate_face(f) == INTERIOR)
                       for f in beside(piece, segs))
        if left != right:
            kept.add((start, end) if left else (end, start))
    return {(in_fractions(s, scale), in_fractions(e, scale)) for s, e in kept}


def enclosed_area(sides):
    """The area the sides enclose (each with the area on its left), by the shoelace."""
    return sum((p[0] * q[1] - q[0] * p[1] for p, q in sides), Fraction(0)) / 2


def named_relation(matrix, da, db, name):
    """The named relation of two shapes of dimensions da and db from their matrix."""
    def holds(pattern):
        return all(p == "*" or (p == "T" and m != "F") or p == m for p, m in zip(pattern, matrix))
    if name == "equals":
        return holds("T*F**FFF*")
    if name in ("disjoint", "intersects"):
        return holds("FF*FF****") == (name == "disjoint")
    if name == "touches":
        return (da, db) != (0, 0) and any(holds(p) for p in ("FT*******", "F**T*****",
                                                           "F***T****"))
    if name == "crosses":
        if da < db:
            return holds("T*T******")
        if da > db:
            return holds("T*****T**")
        return da == db == 1 and holds("0********")
    if name == "within":
        return holds("T*F**F***")
    if name == "contains":
        return holds("T*****FF*")
    if name == "overlaps":
        return da == db and holds(("1" if da == 1 else "T") + "*T***T**")
    raise ValueError(name)


def three_meet_at_rounded_point(segs):
    """Whether three or more of the segments (pairs of points) meet at a point no double holds,
    decided in fractions; asked only where a search in doubles finds two segments crossing away
    from their ends within a hair of a third (a crossing within a hair of a corner stands for the
    corner)."""
    if len(segs) < 3:
        return False
    s = np.array([(*p, *q) for p, q in segs], dtype=float)
    s -= np.tile(s[:, :2].min(axis=0), 2)
    hair = 1e-9 * max(np.abs(s).max(), np.finfo(float).tiny)
    p, d = s[:, :2], s[:, 2:] - s[:, :2]
    with np.errstate(divide="ignore", invalid="ignore"):
        den = d[:, None, 0] * d[None, :, 1] - d[:, None, 1] * d[None, :, 0]
        r = p[None, :, :] - p[:, None, :]
        k = (r[..., 0] * d[None, :, 1] - r[..., 1] * d[None, :, 0]) / den
        u = (r[..., 0] * d[:, None, 1] - r[..., 1] * d[:, None, 0]) / den
    i, j = np.nonzero(np.triu((k >= 0) & (k <= 1) & (u >= 0) & (u <= 1), 1))
    if not len(i):
        return False
    x = p[i] + k[i, j, None] * d[i]
    ends = np.concatenate([s[i, :2], s[i, 2:], s[j, :2], s[j, 2:]], axis=1).reshape(-1, 4, 2)
    x = x[np.linalg.norm(ends - x[:, None, :], axis=2).min(axis=1) > hair]
    if not len(x):
        return False
    along = np.clip(np.einsum("mnc,nc->mn", x[:, None, :] - p[None], d) /
                    np.einsum("nc,nc->n", d, d), 0, 1)
    off = np.linalg.norm(x[:, None, :] - p[None] - along[..., None] * d[None], axis=2)
    if not ((off <= hair).sum(axis=1) >= 3).any():
        return False
    return any(pairs > 1 for pairs in rounded_crossings(segs).values())


def rounded_crossings(segs):
    """The points where segments (pairs of doubles) cross properly at a place no double holds, in
    fractions, each with how many pairs of the segments cross there (more than one: three or more
    segments meet there). Worked on the lattice; segments whose boxes are apart cross nowhere."""
    scale, corners = lattice([v for seg in segs for v in seg])
    segs = list(zip(corners[::2], corners[1::2]))
    boxes = [box(s) for s in segs]
    found = Counter()
    for i, (p, q) in enumerate(segs):
        x0, x1, y0, y1 = boxes[i]
        for j in range(i + 1, len(segs)):
            b = boxes[j]
            if b[0] <= x1 and x0 <= b[1] and b[2] <= y1 and y0 <= b[3]:
                x = proper_crossing(p, q, *segs[j])
                if x:
                    x = (x[0] / scale, x[1] / scale)
                    if Fraction(float(x[0])) != x[0] or Fraction(float(x[1])) != x[1]:
                        found[x] += 1
    return found


def proper_crossing(p, q, r, t):
    """Where the segments p-q and r-t (in integers or fractions) cross away from the ends of both,
    in fractions; None where they do not."""
    d1, d2 = cross(p, q, r), cross(p, q, t)
    d3, d4 = cross(r, t, p), cross(r, t, q)
    if d1 * d2 >= 0 or d3 * d4 >= 0:
        return None
    return at(r, t, Fraction(d1, d1 - d2))
