"""How two shapes made of segments and points lie to each other, decided in fractions: every
segment cut wherever another segment or a point meets it, each piece and each node placed
against both shapes exactly, and the faces between them placed by a point just beside each piece.
From these the DE-9IM matrix, the named relations and the pieces of a line on or off another
shape, where GEOS rounds a crossing that no double holds."""
from collections import Counter
from fractions import Fraction

import numpy as np

from geomop_remnant import exact, inside_exactly

INTERIOR, BOUNDARY, EXTERIOR = range(3)


def cross(o, a, b):
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])


def meeting_parameters(p, q, r, t):
    """Where along p-q (0 at p, 1 at q) the segment r-t meets it: the crossing, or the ends of a
    collinear overlap; r == t asks about a point."""
    d = (q[0] - p[0]) * (t[1] - r[1]) - (q[1] - p[1]) * (t[0] - r[0])
    if d != 0:
        k = ((r[0] - p[0]) * (t[1] - r[1]) - (r[1] - p[1]) * (t[0] - r[0])) / d
        u = ((r[0] - p[0]) * (q[1] - p[1]) - (r[1] - p[1]) * (q[0] - p[0])) / d
        return [k] if 0 <= k <= 1 and 0 <= u <= 1 else []
    if cross(p, q, r) != 0 or cross(p, q, t) != 0:
        return []
    pq = (q[0] - p[0], q[1] - p[1])
    norm = pq[0] ** 2 + pq[1] ** 2
    return [k for k in (((v[0] - p[0]) * pq[0] + (v[1] - p[1]) * pq[1]) / norm
                        for v in (r, t)) if 0 <= k <= 1]


def at(p, q, k):
    return (p[0] + k * (q[0] - p[0]), p[1] + k * (q[1] - p[1]))


def pieces(segs, cutters):
    """Each segment of `segs` cut where another of them or one of `cutters` (segments, or points
    as segments of one point) meets it: (start, end, middle) of every piece, in fractions."""
    out = []
    for i, (p, q) in enumerate(segs):
        ks = {Fraction(0), Fraction(1)}
        for j, (r, t) in enumerate(segs + cutters):
            if j != i:
                ks.update(meeting_parameters(p, q, r, t))
        ks = sorted(ks)
        out += [(at(p, q, k0), at(p, q, k1), at(p, q, (k0 + k1) / 2))
                for k0, k1 in zip(ks, ks[1:])]
    return out


def on_any(segs, m):
    return any(cross(a, b, m) == 0 and min(a[0], b[0]) <= m[0] <= max(a[0], b[0]) and
               min(a[1], b[1]) <= m[1] <= max(a[1], b[1]) for a, b in segs)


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

    def locate(self, m):
        if self.dimension == 0:
            return INTERIOR if m in self.points else EXTERIOR
        if self.dimension == 1:
            if m in self.ends:
                return BOUNDARY
            return INTERIOR if on_any(self.segs, m) else EXTERIOR
        if on_any(self.segs, m):
            return BOUNDARY
        return INTERIOR if inside_exactly(self.segs, m) else EXTERIOR

    def locate_face(self, m):
        """Where a point on no segment lies: a face of the plane between the segments."""
        if self.dimension < 2:
            return EXTERIOR
        return INTERIOR if inside_exactly(self.segs, m) else EXTERIOR


def distance2(m, a, b):
    ab = (b[0] - a[0], b[1] - a[1])
    k = ((m[0] - a[0]) * ab[0] + (m[1] - a[1]) * ab[1]) / (ab[0] ** 2 + ab[1] ** 2)
    c = at(a, b, min(max(k, Fraction(0)), Fraction(1)))
    return (m[0] - c[0]) ** 2 + (m[1] - c[1]) ** 2


def beside(start, end, middle, segs):
    """Two points just beside the piece's middle, one either side, nearer to it than any segment
    that does not run through it (only segments along the piece do): inside the faces the piece
    parts."""
    n = (start[1] - end[1], end[0] - start[0])
    n2 = n[0] ** 2 + n[1] ** 2
    clear = [d for d in (distance2(middle, a, b) for a, b in segs) if d > 0]
    step = Fraction(1)
    while clear and step ** 2 * n2 >= min(clear):
        step /= 2
    return [(middle[0] + s * step * n[0], middle[1] + s * step * n[1]) for s in (1, -1)]


def exact_matrix(a, b):
    """The DE-9IM matrix of two ExactShapes (neither empty) as nine characters."""
    cells = [-1] * 9

    def meet(la, lb, dimension):
        cells[3 * la + lb] = max(cells[3 * la + lb], dimension)
    segs = a.segs + b.segs
    points = [(v, v) for v in a.points | b.points]
    cut = pieces(segs, points)
    for v in {v for s, e, _ in cut for v in (s, e)} | a.points | b.points:
        meet(a.locate(v), b.locate(v), 0)
    for start, end, middle in cut:
        meet(a.locate(middle), b.locate(middle), 1)
        if max(a.dimension, b.dimension) == 2:
            for f in beside(start, end, middle, segs):
                meet(a.locate_face(f), b.locate_face(f), 2)
    meet(EXTERIOR, EXTERIOR, 2)
    return "".join("F" if c < 0 else str(c) for c in cells)


# Whether a face is in an overlay's result, from whether it is in the first and the second shape.
IN_RESULT = {"intersection": lambda p, q: p and q, "union": lambda p, q: p or q,
             "difference": lambda p, q: p and not q, "symdifference": lambda p, q: p != q}


def result_sides(a, b, op):
    """The sides of the area the overlay `op` of two ExactShapes leaves: the pieces of both
    shapes' segments whose faces either side differ in membership of the result, each once as
    (start, end) with the result on its left."""
    segs = a.segs + b.segs
    kept = set()
    for start, end, middle in pieces(segs, []):
        if (start, end) in kept or (end, start) in kept:
            continue
        left, right = (IN_RESULT[op](a.locate_face(f) == INTERIOR, b.locate_face(f) == INTERIOR)
                       for f in beside(start, end, middle, segs))
        if left != right:
            kept.add((start, end) if left else (end, start))
    return kept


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
    return any(pairs > 1 for pairs in rounded_crossings([(exact(p), exact(q))
                                                         for p, q in segs]).values())


def rounded_crossings(segs):
    """The points where segments cross properly at a place no double holds, each with how many
    pairs of the segments cross there (more than one: three or more segments meet there)."""
    found = Counter()
    for i, (p, q) in enumerate(segs):
        for r, t in segs[i + 1:]:
            x = proper_crossing(p, q, r, t)
            if x and (Fraction(float(x[0])) != x[0] or Fraction(float(x[1])) != x[1]):
                found[x] += 1
    return found


def proper_crossing(p, q, r, t):
    """Where the segments p-q and r-t (in fractions) cross away from the ends of both; None where
    they do not."""
    d1, d2 = cross(p, q, r), cross(p, q, t)
    d3, d4 = cross(r, t, p), cross(r, t, q)
    if d1 * d2 >= 0 or d3 * d4 >= 0:
        return None
    return at(r, t, d1 / (d1 - d2))
