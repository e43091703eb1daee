"""What an inward (negative) buffer leaves of a polygon, decided without floating rounding: the
remnant of a polygon shrunk by d is every point of it at least d from each of its sides. Points
are placed in fractions; the widest inscribed circle and the remnant's area, whose corners and
arcs need square roots, are solved to DIGITS significant digits (mpmath), far below any rounding
of a double, and the centre so found is then placed exactly as a fraction and proven in
fractions."""
import math
from fractions import Fraction
from itertools import combinations

from mpmath import mp, mpf
from shapely.ops import polylabel

DIGITS = 60
# How near two curves may pass, relative to their size, and still be taken to touch.
TOUCH = mpf(10) ** (-DIGITS + 15)


def exact(p):
    return (Fraction(p[0]), Fraction(p[1]))


def lattice(points):
    """The points (pairs of doubles or fractions) on a lattice where they are integers: its scale,
    a common denominator of all their coordinates (of doubles, the largest: a power of two), and
    the points times it. Integers add and multiply exactly as fractions do, at far less cost."""
    ratios = [(p[0].as_integer_ratio(), p[1].as_integer_ratio()) for p in points]
    scale = math.lcm(*(d for pair in ratios for _, d in pair))
    return scale, [(nx * (scale // dx), ny * (scale // dy)) for (nx, dx), (ny, dy) in ratios]


def distance2(m, a, b):
    """The square of the distance from the point m to the segment a-b, as a fraction: exact for
    coordinates in integers or fractions."""
    ab, am = (b[0] - a[0], b[1] - a[1]), (m[0] - a[0], m[1] - a[1])
    along, length2 = am[0] * ab[0] + am[1] * ab[1], ab[0] ** 2 + ab[1] ** 2
    if along <= 0:
        return Fraction(am[0] ** 2 + am[1] ** 2)
    if along >= length2:
        return Fraction((m[0] - b[0]) ** 2 + (m[1] - b[1]) ** 2)
    # The foot falls inside the segment: the square of the cross product over the length's.
    return Fraction((ab[0] * am[1] - ab[1] * am[0]) ** 2) / length2


def rings(g):
    """The rings of a polygon or multipolygon, each a list of corners closing on the first."""
    return [list(r.coords) for part in getattr(g, "geoms", [g]) if not part.is_empty
            for r in [part.exterior, *part.interiors]]


def sides(g):
    """The sides of a polygonal shape's rings, each a pair of distinct corners."""
    return [(p, q) for ring in rings(g) for p, q in zip(ring, ring[1:]) if p != q]


def farther_than(segs, point, distance):
    """Whether the point (a pair of numbers) lies, in exact arithmetic, farther than `distance`
    from every segment."""
    scale, (p, *ends) = lattice([point, *(v for seg in segs for v in seg)])
    reach = (Fraction(distance) * scale) ** 2
    return all(distance2(p, a, b) > reach for a, b in zip(ends[::2], ends[1::2]))


def inside_exactly(segs, m):
    """Whether the point m lies inside the rings whose sides are `segs` by the even-odd rule (a
    ray to the right crosses them an odd number of times), in the arithmetic of m's numbers:
    exact for fractions."""
    crossings = 0
    for a, b in segs:
        if (a[1] > m[1]) != (b[1] > m[1]):
            if a[0] + (m[1] - a[1]) * (b[0] - a[0]) / (b[1] - a[1]) > m[0]:
                crossings += 1
    return crossings % 2 == 1


def as_fraction(x):
    """An mpmath number exactly as a fraction."""
    sign, man, exp, _ = mpf(x)._mpf_
    return (-1) ** sign * Fraction(int(man)) * Fraction(2) ** int(exp)


def _mp(x):
    """A fraction as an mpmath number, to the working digits."""
    return mpf(x.numerator) / x.denominator


def _distance(p, a, b, root):
    """The distance from the point p to the segment ab, `root` the square root of the numbers."""
    ab = (b[0] - a[0], b[1] - a[1])
    t = ((p[0] - a[0]) * ab[0] + (p[1] - a[1]) * ab[1]) / (ab[0] ** 2 + ab[1] ** 2)
    t = min(max(t, 0), 1)
    return root((p[0] - a[0] - t * ab[0]) ** 2 + (p[1] - a[1] - t * ab[1]) ** 2)


def _sites_near(segs, hint, count):
    """The `count` sides or corners nearest the point `hint`: a side stands for its line where the
    point's foot falls strictly inside it, else its nearer end does."""
    found = {}
    for a, b in segs:
        ab = (b[0] - a[0], b[1] - a[1])
        t = ((hint[0] - a[0]) * ab[0] + (hint[1] - a[1]) * ab[1]) / (ab[0] ** 2 + ab[1] ** 2)
        if 0 < t < 1:
            key = ("line", a, b)
        else:
            key = ("corner", a if t <= 0 else b)
        found[key] = _distance(hint, a, b, math.sqrt)
    return sorted(found, key=found.get)[:count]


def _det3(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
            m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
            m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def _solve_centre(sites, hint, size):
    """The point as far from the three sites (lines and corners) as from each other, and that
    distance, by Newton's steps from `hint` in DIGITS digits; None where they do not settle
    within `size` of it."""
    x, y = mpf(hint[0]), mpf(hint[1])
    rows = []
    for kind, *at in sites:
        if kind == "line":
            (ax, ay), (bx, by) = [(mpf(u), mpf(v)) for u, v in at]
            length = mp.sqrt((bx - ax) ** 2 + (by - ay) ** 2)
            nx, ny = -(by - ay) / length, (bx - ax) / length
            side = 1 if nx * (x - ax) + ny * (y - ay) >= 0 else -1
            rows.append((side * nx, side * ny, -side * (nx * ax + ny * ay)))
        else:
            rows.append((mpf(at[0][0]), mpf(at[0][1])))

    def away(row):
        """The distance from (x, y) to the site and its slope in x and y."""
        if len(row) == 3:
            return row[0] * x + row[1] * y + row[2], row[0], row[1]
        rho = mp.sqrt((x - row[0]) ** 2 + (y - row[1]) ** 2)
        return rho, (x - row[0]) / rho, (y - row[1]) / rho

    r = away(rows[0])[0]
    settled = mpf(10) ** (-DIGITS + 8) * size
    for _ in range(40):
        (f0, a0, b0), (f1, a1, b1), (f2, a2, b2) = (away(row) for row in rows)
        # Newton's step for f_i - r = 0: rows (a_i, b_i, -1), by Cramer's rule.
        jac = [(a0, b0, -1), (a1, b1, -1), (a2, b2, -1)]
        rest = (f0 - r, f1 - r, f2 - r)
        det = _det3(jac)
        if det == 0:
            return None
        dx, dy, dr = (_det3([row[:k] + (v,) + row[k + 1:] for row, v in zip(jac, rest)]) / det
                      for k in range(3))
        x, y, r = x - dx, y - dy, r - dr
        if abs(x - hint[0]) + abs(y - hint[1]) > size:
            return None
        if abs(dx) + abs(dy) + abs(dr) <= settled:
            return (x, y), r
    return None


def widest_circle(g, hint):
    """The centre of the widest circle inside the polygon g, as a fraction, and its radius (in
    DIGITS digits): solved from the three sides or corners that define it, those nearest
    `hint` (a centre found to a small tolerance), the widest of the solutions no side comes
    nearer to; `hint` itself, with its distance, where none is."""
    segs = sides(g)
    x0, y0, x1, y1 = g.bounds
    size = max(x1 - x0, y1 - y0)
    best = None
    with mp.workdps(DIGITS):
        msegs = [((mpf(a[0]), mpf(a[1])), (mpf(b[0]), mpf(b[1]))) for a, b in segs]
        for three in combinations(_sites_near(segs, hint, 6), 3):
            solved = _solve_centre(three, hint, size)
            if solved is None:
                continue
            centre, radius = solved
            nearest = min(_distance(centre, a, b, mp.sqrt) for a, b in msegs)
            if nearest >= radius * (1 - mpf(10) ** (-DIGITS + 10)) and \
                    inside_exactly(msegs, centre) and (best is None or radius > best[1]):
                best = (centre, radius)
        if best is None:
            at = (mpf(hint[0]), mpf(hint[1]))
            return exact(hint), min(_distance(at, a, b, mp.sqrt) for a, b in msegs)
        return (as_fraction(best[0][0]), as_fraction(best[0][1])), +best[1]


def shoelace(g):
    """The area a polygonal shape's rings enclose, in fractions (holes turning the other way)."""
    total = Fraction(0)
    for part in getattr(g, "geoms", [g]):
        if part.is_empty:
            continue
        for k, ring in enumerate([part.exterior, *part.interiors]):
            pts = [exact(p) for p in ring.coords]
            twice = sum(p[0] * q[1] - q[0] * p[1] for p, q in zip(pts, pts[1:]))
            total += abs(twice) / 2 * (1 if k == 0 else -1)
    return total


def written_reach(corner, digits):
    """How far a corner written to `digits` significant digits may lie from the point it was
    rounded from, at most: half a unit in the last digit of each coordinate, their hypotenuse
    rounded up to a fraction (None digits: written exactly, nothing)."""
    if digits is None:
        return Fraction(0)
    halves = [Fraction(1, 2) * Fraction(10) ** (int(f"{v:.{digits - 1}e}".split("e")[1]) -
                                                  digits + 1) if v else Fraction(0)
              for v in corner]
    # hypot is within a unit in its last place; a trillionth more covers that and the halves'
    # conversion to doubles.
    return Fraction(math.hypot(*map(float, halves))) * (1 + Fraction(1, 10 ** 12))


def _arc_step(corner, other, centre, radius, step, moved):
    """Whether the side from `corner` (on the circle of `radius` round `centre`) to `other` runs
    along a chord of that circle `step` radians long at most and stays within it, the corners
    each up to `moved` off. A short side is turned by that much: the line's distance from the
    centre moves by `moved` times the centre's distance over the side's length, which moves a
    chord near one step long by about the radius over half the chord times that."""
    dx, dy = other[0] - corner[0], other[1] - corner[1]
    length = math.hypot(dx, dy)
    if math.dist(centre, other) > radius + 2 * moved or length == 0:
        return False
    across = abs(dx * (centre[1] - corner[1]) - dy * (centre[0] - corner[0])) / length
    chord = 2 * math.sqrt(max(radius * radius - across * across, 0.0))
    longest = 2 * radius * math.sin(step / 2)
    turned = moved * (1 + radius / max(length, moved))
    reach = longest + 4 * radius / longest * turned if longest > 0 else turned
    return chord <= reach * (1 + 1e-9)


def corners_clear(ours_sides, segs, inset, sagitta, step, digits):
    """Whether every corner of the sides `ours_sides` lies inside the rings whose sides are
    `segs` and as far from every one of them as the remnant `inset` in lets it (in fractions). A
    corner on an arc round a corner of the rings, and one where offset sides meet, lie on the
    remnant's outline: no nearer than `inset`. Only a corner where a chord of an arc crosses
    another chord or side may lie nearer, by up to the chords' `sagitta`: nearest to a corner of
    the rings, and no corner of an arc of a narrower circle round it (each of its sides running
    to a corner no farther from that centre, along a chord of the circle through it of at most
    `step` radians), as an answer shrunk by a hair less than the inset has them. Two arcs round
    one corner stroked from different starts (GEOS's buffers of two sides meeting there) cross
    between their own corners, each crossing with its sides running out to the arcs. Each is
    held less four units in the last place of the rings' farthest coordinate (a corner is
    rounded to a double: 1e7 off the origin GEOS's stood 1.3e-9 nearer than its chords'
    sagitta) and, where the corners were written to `digits` significant digits, less how far
    that writing may move it (written_reach: 1e7 off the origin a corner of the engine's 1.1e-8
    clear of the sagitta stood 2.5e-8 inside it as written, seed 333153485 of the remnant
    oracle)."""
    inset, sagitta = Fraction(inset), Fraction(sagitta)
    rounding = Fraction(4 * math.ulp(max(abs(v) for side in segs for p in side for v in p)))
    neighbours = {}
    for p, q in ours_sides:
        neighbours.setdefault(p, set()).add(q)
        neighbours.setdefault(q, set()).add(p)
    ring_corners = {p for side in segs for p in side}
    for corner, beside in neighbours.items():
        slack = rounding + written_reach(corner, digits)
        if not inside_exactly(segs, exact(corner)):
            return False
        if farther_than(segs, corner, inset - slack):
            continue
        if not farther_than(segs, corner, inset - sagitta - slack):
            return False
        nearest = min(ring_corners, key=lambda v: math.dist(v, corner))
        radius = math.dist(nearest, corner)
        if radius - min(math.sqrt(distance2(corner, a, b)) for a, b in segs) > 2 * slack:
            return False
        if all(_arc_step(corner, n, nearest, radius, step,
                         float(slack + written_reach(n, digits))) for n in beside):
            return False
    return True


def remnant_holds(ours, g, inset, tolerance, step, slack, digits=None):
    """Whether `ours`, an answer for the polygon g shrunk by `inset` whose arcs are chords up to
    `tolerance` inside their circles (each `step` radians of arc), stands where the remnant does, and whether the remnant is
    proven to hold something. Every corner of the answer lies inside g, as far from every side
    as the inset, or, where a chord crosses another side, the inset less the tolerance
    (corners_clear, `digits` the significant digits
    the answer was written to, None for one not written); where the widest inscribed circle's
    centre, solved from the sites that define it and placed as a fraction, lies farther than
    the inset from every side (the remnant is not empty), the answer holds it; and the answer's
    area lies between the exact remnant's and that of the remnant of the inset less the
    tolerance (chords inside their circles take less away), within `slack`."""
    segs = sides(g)
    ours_sides = sides(ours)
    floor = Fraction(inset) - Fraction(tolerance)
    if not ours_sides or not corners_clear(ours_sides, segs, inset, tolerance, step, digits):
        return False, False
    centre, radius = widest_of(g)
    proven = radius > inset and inside_exactly(segs, centre) and farther_than(segs, centre, inset)
    if proven and not inside_exactly(ours_sides, centre):
        return False, proven
    with mp.workdps(DIGITS):
        area, slack = _mp(shoelace(ours)), _mp(Fraction(slack))
        least, most = remnant_area(g, inset), remnant_area(g, floor)
        return least - slack <= area <= most + slack, proven


# What one polygon's checks share: its widest circle, its remnants' areas (keyed by its WKB).
_WIDEST, _AREAS = {}, {}


def widest_of(g):
    """widest_circle of the polygon or multipolygon g from the centre polylabel finds in each
    part (to a ten-thousandth of g's size: finer, polylabel takes minutes over a ragged polygon
    with holes, and the sides near its centre are what it is asked for), the widest."""
    if g.wkb not in _WIDEST:
        x0, y0, x1, y1 = g.bounds
        hints = [polylabel(part, 1e-4 * max(x1 - x0, y1 - y0))
                 for part in getattr(g, "geoms", [g])]
        _WIDEST[g.wkb] = max((widest_circle(g, (h.x, h.y)) for h in hints), key=lambda c: c[1])
    return _WIDEST[g.wkb]


def remnant_area(g, inset):
    """The area of the remnant of the polygon or multipolygon g shrunk by `inset`, in DIGITS
    digits: the region inside g and outside every side's band (the rectangle `inset` either side
    of it) and every corner's disc of radius `inset`, measured by Green's theorem along the
    pieces of those rectangles' long edges and circles that bound it (each cut where it meets
    another, kept where its middle lies inside g and inside none of them)."""
    key = (g.wkb, Fraction(inset))
    if key not in _AREAS:
        segs = sides(g)
        with mp.workdps(DIGITS):
            _AREAS[key] = _remnant_area(segs, sorted(set(p for seg in segs for p in seg)),
                                        _mp(key[1])) if segs else mpf(0)
    return _AREAS[key]


def _remnant_area(segs, corners, d):
    msegs = [((mpf(a[0]), mpf(a[1])), (mpf(b[0]), mpf(b[1]))) for a, b in segs]
    # Primitives: ("edge", p0, p1, normal) with the band on its right, and ("circle", centre)
    # walked clockwise, the disc on its right: the remnant lies left of every boundary piece.
    prims = []
    for a, b in msegs:
        length = mp.sqrt((b[0] - a[0]) ** 2 + (b[1] - a[1]) ** 2)
        n = (-(b[1] - a[1]) / length, (b[0] - a[0]) / length)
        prims.append(("edge", (a[0] + d * n[0], a[1] + d * n[1]),
                      (b[0] + d * n[0], b[1] + d * n[1]), n))
        prims.append(("edge", (b[0] - d * n[0], b[1] - d * n[1]),
                      (a[0] - d * n[0], a[1] - d * n[1]), (-n[0], -n[1])))
    for c in corners:
        prims.append(("circle", (mpf(c[0]), mpf(c[1]))))
    eps = mpf(10) ** (-DIGITS + 12) * max(
        [abs(v) for a, b in msegs for v in (*a, *b)] + [d])
    boxes = [_box(p, d) for p in prims]
    near = float(eps) + 1e-12 * float(max(abs(v) for box in boxes for v in box))
    spots = [_in_doubles(p) for p in prims]
    area = mpf(0)
    for k, prim in enumerate(prims):
        cuts = []
        for j, other in enumerate(prims):
            if j != k and _boxes_meet(boxes[k], boxes[j], near) and \
                    not _far_apart(spots[k], spots[j], float(d), near):
                cuts.extend(_cuts(prim, other, d, eps))
        for start, end in _pieces(prim, cuts):
            m, outward = _middle(prim, start, end, d)
            if not _covered(m, outward, k, prims, segs, msegs, d, eps, near) and \
                    inside_exactly(msegs, m):
                area += _green(prim, start, end, d)
    return max(area, mpf(0))


def _box(prim, d):
    """A primitive's box, in doubles."""
    if prim[0] == "edge":
        (x0, y0), (x1, y1) = prim[1], prim[2]
        box = min(x0, x1), min(y0, y1), max(x0, x1), max(y0, y1)
    else:
        cx, cy = prim[1]
        box = cx - d, cy - d, cx + d, cy + d
    return tuple(float(v) for v in box)


def _boxes_meet(a, b, eps):
    return a[0] <= b[2] + eps and b[0] <= a[2] + eps and a[1] <= b[3] + eps and b[1] <= a[3] + eps


def _in_doubles(prim):
    """A primitive's points in doubles: an edge's ends, or a circle's centre."""
    return [(float(x), float(y)) for x, y in (prim[1:3] if prim[0] == "edge" else prim[1:2])]


def _far_apart(a, b, d, slack):
    """Whether two primitives (as _in_doubles gives them, of radius d) meet nowhere by far more
    than the doubles' rounding (`slack`): an edge and a circle whose centre lies farther than d
    from it, or two circles whose centres lie farther apart than 2 d; never two edges."""
    if len(a) == len(b) == 2:
        return False
    if len(a) == len(b) == 1:
        return math.dist(a[0], b[0]) > 2 * d + slack
    edge, centre = (a, b[0]) if len(a) == 2 else (b, a[0])
    return _distance(centre, *edge, math.sqrt) > d + slack


def _line_circle(p0, p1, c, d):
    """The parameters along p0 -> p1 where its line meets the circle of radius d about c. A band's
    edge touches the discs at its side's ends: a touch rounded a hair apart still counts."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    fx, fy = p0[0] - c[0], p0[1] - c[1]
    qa, qb, qc = dx * dx + dy * dy, 2 * (fx * dx + fy * dy), fx * fx + fy * fy - d * d
    disc = qb * qb - 4 * qa * qc
    if disc < -TOUCH * 4 * qa * d * d:
        return []
    root = mp.sqrt(max(disc, 0))
    return [(-qb - root) / (2 * qa), (-qb + root) / (2 * qa)]


def _cuts(prim, other, d, eps):
    """Where `other` meets `prim`: parameters along an edge (0 to 1) or angles round a circle."""
    if prim[0] == "edge":
        p0, p1 = prim[1], prim[2]
        if other[0] == "circle":
            return [t for t in _line_circle(p0, p1, other[1], d) if -eps <= t <= 1 + eps]
        q0, q1 = other[1], other[2]
        r = (p1[0] - p0[0], p1[1] - p0[1])
        s = (q1[0] - q0[0], q1[1] - q0[1])
        den = r[0] * s[1] - r[1] * s[0]
        w = (q0[0] - p0[0], q0[1] - p0[1])
        rr = r[0] * r[0] + r[1] * r[1]
        if abs(den) <= eps * mp.sqrt(rr * (s[0] * s[0] + s[1] * s[1])):
            if abs(w[0] * r[1] - w[1] * r[0]) > eps * mp.sqrt(rr):
                return []
            # Along one line: the other's ends cut this edge.
            return [t for t in ((w[0] * r[0] + w[1] * r[1]) / rr,
                                ((q1[0] - p0[0]) * r[0] + (q1[1] - p0[1]) * r[1]) / rr)
                    if 0 <= t <= 1]
        t = (w[0] * s[1] - w[1] * s[0]) / den
        u = (w[0] * r[1] - w[1] * r[0]) / den
        return [t] if -eps <= t <= 1 + eps and -eps <= u <= 1 + eps else []
    c = prim[1]
    if other[0] == "edge":
        p0, p1 = other[1], other[2]
        points = [(p0[0] + t * (p1[0] - p0[0]), p0[1] + t * (p1[1] - p0[1]))
                  for t in _line_circle(p0, p1, c, d) if -eps <= t <= 1 + eps]
    else:
        e = other[1]
        gap = mp.sqrt((e[0] - c[0]) ** 2 + (e[1] - c[1]) ** 2)
        if gap == 0 or gap > 2 * d * (1 + TOUCH):
            return []
        h = mp.sqrt(max(d * d - gap * gap / 4, 0))
        mx, my = (c[0] + e[0]) / 2, (c[1] + e[1]) / 2
        ux, uy = (e[0] - c[0]) / gap, (e[1] - c[1]) / gap
        points = [(mx - h * uy, my + h * ux), (mx + h * uy, my - h * ux)]
    return [mp.atan2(y - c[1], x - c[0]) % (2 * mp.pi) for x, y in points]


def _pieces(prim, cuts):
    """The pieces a primitive is cut into, in the direction it is walked: parameter pairs along
    an edge, angle pairs (from the larger, clockwise) round a circle."""
    if prim[0] == "edge":
        ts = sorted(set([mpf(0), mpf(1)] + [min(max(t, mpf(0)), mpf(1)) for t in cuts]))
        return [(a, b) for a, b in zip(ts, ts[1:]) if b > a]
    angles = sorted(set(cuts))
    if not angles:
        return [(2 * mp.pi, mpf(0))]
    ring = angles + [angles[0] + 2 * mp.pi]
    return [(b, a) for a, b in zip(ring, ring[1:]) if b > a]


def _middle(prim, start, end, d):
    """The middle of a piece and the outward direction there (away from its band or disc)."""
    if prim[0] == "edge":
        t = (start + end) / 2
        p0, p1 = prim[1], prim[2]
        return (p0[0] + t * (p1[0] - p0[0]), p0[1] + t * (p1[1] - p0[1])), prim[3]
    a = (start + end) / 2
    c = prim[1]
    return (c[0] + d * mp.cos(a), c[1] + d * mp.sin(a)), (mp.cos(a), mp.sin(a))


def _covered(m, outward, k, prims, segs, msegs, d, eps, slack):
    """Whether the middle m of a piece of primitive k lies inside another band or disc, or on
    another's boundary facing the other way (the piece then lies inside the union), or on an
    earlier one's facing the same way (one piece drawn twice counts once). Doubles decide first
    where they leave no doubt: m nearer a side than the distance by far more than their rounding
    (of the distance, and of the places far off the origin) lies in its band, and a band or disc
    whose side or centre lies farther from m than the distance by far more than that and `slack`
    (their rounding at the polygon's size) neither holds m nor passes through it."""
    near = (float(m[0]), float(m[1]))
    rounding = 1e-9 * float(d) + 1e-12 * max(abs(near[0]), abs(near[1]))
    apart = [_distance(near, a, b, math.sqrt) for a, b in segs]
    if min(apart) < float(d) - rounding:
        return True
    reach = float(d) + rounding + slack
    for j, prim in enumerate(prims):
        if j == k:
            continue
        if prim[0] == "edge":
            if apart[j // 2] > reach:
                continue
            a, b = msegs[j // 2]
            ab = (b[0] - a[0], b[1] - a[1])
            rr = ab[0] ** 2 + ab[1] ** 2
            t = ((m[0] - a[0]) * ab[0] + (m[1] - a[1]) * ab[1]) / rr
            if t <= 0 or t >= 1:
                continue
            n = prim[3]
            offset = (m[0] - a[0]) * n[0] + (m[1] - a[1]) * n[1]
            if offset < -eps:
                continue  # the other edge of this band answers for that side
            toward = n
        else:
            c = prim[1]
            if math.dist(near, (float(c[0]), float(c[1]))) > reach:
                continue
            offset = mp.sqrt((m[0] - c[0]) ** 2 + (m[1] - c[1]) ** 2)
            toward = ((m[0] - c[0]) / max(offset, eps), (m[1] - c[1]) / max(offset, eps))
        if offset < d - eps:
            return True
        if offset <= d + eps:
            facing = outward[0] * toward[0] + outward[1] * toward[1]
            if facing < 0 or j < k:
                return True
    return False


def _green(prim, start, end, d):
    """Half the integral of x dy - y dx along a piece."""
    if prim[0] == "edge":
        p0, p1 = prim[1], prim[2]
        a = (p0[0] + start * (p1[0] - p0[0]), p0[1] + start * (p1[1] - p0[1]))
        b = (p0[0] + end * (p1[0] - p0[0]), p0[1] + end * (p1[1] - p0[1]))
        return (a[0] * b[1] - b[0] * a[1]) / 2
    cx, cy = prim[1]
    return (d * d * (end - start) + cx * d * (mp.sin(end) - mp.sin(start)) -
            cy * d * (mp.cos(end) - mp.cos(start))) / 2
