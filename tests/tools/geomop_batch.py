"""What the shapely comparisons share: their command line, ring text, one run of geomop over many
lines, the report."""
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402


def command_line(default_cases):
    """GEOMOP [CASES [SEED]] [--seed SEED]: the tool, how many cases, and the seed (a fresh one,
    printed, when none is given, or CORVAXA_SEED)."""
    given = seed_option(sys.argv)
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else default_cases
    return sys.argv[1], cases, sweep_seed(given, sys.argv[3] if len(sys.argv) > 3 else None)


def ring_text(pts):
    """A ring's WKT coordinates, every digit of each number kept."""
    return "(" + ",".join(f"{x!r} {y!r}" for x, y in pts) + ")"


def star(rnd, cx, cy, radius, corners, low):
    """A ring around (cx, cy): corners spread over the turn (no two more than 0.32 of a turn
    apart), each at a radius jittered between `low` and 1 of `radius`."""
    step = 2 * math.pi / corners
    pts = []
    for k in range(corners):
        a = k * step + rnd.uniform(-0.3, 0.3) * step
        r = radius * rnd.uniform(low, 1.0)
        pts.append((round(cx + r * math.cos(a), 6), round(cy + r * math.sin(a), 6)))
    return pts + [pts[0]]


def geomop(tool, lines):
    """The answer line of each input line, from one start of the tool."""
    result = subprocess.run([tool], input="".join(l + "\n" for l in lines).encode(),
                            capture_output=True, timeout=3000)
    answers = result.stdout.decode().split("\n")[:-1]
    if len(answers) != len(lines):
        sys.exit(f"geomop gave {len(answers)} answers for {len(lines)} lines")
    return answers


def built(op, ka, kb):
    """Whether the engine builds this overlay for the pair of kinds (geomop refuses the others)."""
    return ka == kb or op in ("intersection", "difference")


def report(title, pairs, compared, failures):
    """Prints the first failures and the counts; the exit status of the comparison."""
    for f in failures[:40]:
        print("FAIL", f)
    print(f"{title}: {pairs} pairs, " +
          ", ".join(f"{n} {what}" for what, n in compared.items()) +
          f" compared, {len(failures)} differences")
    return 1 if failures else 0


def coordinates(g):
    """Every corner of a shapely geometry, as (x, y)."""
    if hasattr(g, "geoms"):
        return [c for part in g.geoms for c in coordinates(part)]
    if g.geom_type == "Polygon":
        return [c[:2] for ring in [g.exterior, *g.interiors] for c in ring.coords]
    return [c[:2] for c in g.coords]


def exact_hull(points):
    """The convex hull of the points in exact rational arithmetic (the doubles as they are): its
    corners in turn, without corners in the middle of a side; one corner for a point, two for
    points on one line."""
    from fractions import Fraction
    # Every double is an integer over a power of two: over their largest denominator all corners
    # are integers, and the turns are exact in integer arithmetic (far faster than fractions).
    ratios = [(x.as_integer_ratio(), y.as_integer_ratio()) for x, y in
              ((float(x), float(y)) for x, y in points)]
    scale = max(d for pair in ratios for _, d in pair)
    corners = sorted({(n * (scale // d), m * (scale // e)) for (n, d), (m, e) in ratios})

    def rational(corner):
        return (Fraction(corner[0], scale), Fraction(corner[1], scale))
    if len(corners) <= 2:
        return [rational(c) for c in corners]

    def turn(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    def chain(ordered):
        kept = []
        for p in ordered:
            while len(kept) >= 2 and turn(kept[-2], kept[-1], p) <= 0:
                kept.pop()
            kept.append(p)
        return kept
    lower, upper = chain(corners), chain(reversed(corners))
    hull = lower[:-1] + upper[:-1]
    return [rational(c) for c in (hull if len(hull) > 2 else [corners[0], corners[-1]])]


HULL_KIND = {1: "Point", 2: "LineString"}


def hull_difference(ours, theirs, points, relative):
    """What is wrong with `ours`, the engine's convex hull of the points, or None. GEOS's hull
    `theirs` is the expectation (kind, and area within `relative` of the hull's size) unless its
    kind is not that of the exact hull: GEOS's double-double orientation calls corners a hair
    off one line collinear, and can call exactly collinear points a polygon. There the answer
    must be the exact hull: its kind, and its corners those of the exact hull as written to 15
    significant digits."""
    exact = exact_hull(points)
    kind = HULL_KIND.get(len(exact), "Polygon")
    if theirs.geom_type == kind:
        # The area of a sliver hull is summed from another first corner: its rounding is that of
        # the hull's size (a square of its perimeter), not of its tiny area.
        scale = max(theirs.area, (theirs.length / 4) ** 2)
        if ours.geom_type != kind or abs(ours.area - theirs.area) > relative * scale:
            return f"{ours.wkt[:200]}, GEOS {theirs.wkt[:200]}"
        return None
    written = {(float(f"{float(x):.15g}"), float(f"{float(y):.15g}")) for x, y in exact}
    if ours.geom_type != kind or set(coordinates(ours)) != written:
        return (f"{ours.wkt[:200]}, exact hull {kind} of corners {sorted(written)} (GEOS's "
                f"{theirs.geom_type} proven wrong)")
    return None


def valid_area(shape):
    """The area of a shape GEOS gave back, made valid first where it is not: an overlay of two
    areas sharing an edge once came back as one of them for a shell and the other for its
    "hole", of negative area, which would pass for nothing apart."""
    if shape.is_valid:
        return shape.area
    from shapely.validation import make_valid
    return make_valid(shape).area


def polygonal(g):
    """The polygons of a shape (GEOS's make_valid adds the lines a ring collapsed to)."""
    if g.geom_type in ("Polygon", "MultiPolygon"):
        return g
    from shapely.ops import unary_union
    return unary_union([part for part in getattr(g, "geoms", []) if part.area > 0])


def area_apart(one, other):
    """The area of the ground one area covers and the other does not (GEOS's exceptions pass)."""
    return valid_area(one.symmetric_difference(other))

