#!/usr/bin/env python3
"""geomop held against GEOS through shapely on polygons whose rings come in any order and turn:
outer rings with holes in their thirds (now and then a triangle with a corner on the outer
ring's edge), islands in holes, polygons side by side; every ring wound either way, started at
any vertex, all rings shuffled and typed as one POLYGON or as a MULTIPOLYGON of one-ring
polygons. Drawn on a grid scaled by a power of two (touching stays exact) from 2^-8 to 2^20,
now and then 2^20 off the origin. GEOS is given the same polygons with their roles.

Compared: area and length (within 1e-9), the point tests (intersects, contains) of points
anywhere, on vertices and on edges, the union and the difference of two such shapes (area of the
symmetric difference within 1e-9 of the operands' area), and that every answer GEOS reads is
valid. Counted and printed, not failed: an overlay answer with a ring that touches itself at a
vertex, or a hole touching its outer ring at two vertices (where a hole of an operand touches its
outer ring), which GEOS calls invalid though the point set is right; the point set is still
compared.

Usage: geomop_rings_oracle.py GEOMOP [CASES [SEED]] [--seed SEED]; without a seed (or
CORVAXA_SEED) a new one is drawn and printed. Exits 77 (skipped) when shapely is missing."""
import random
import sys

from geomop_batch import area_apart, command_line, geomop as run_geomop, report


try:
    from shapely import wkt as shapely_wkt
    from shapely.geometry import MultiPolygon, Point, Polygon
    from shapely.validation import explain_validity
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)

GEOMOP, CASES, SEED = command_line(600)
RELATIVE = 1e-9


def pieces(rnd, x0):
    """Polygons with their roles: (outer, [holes]) each, in cells from x0 on."""
    result = []
    for k in range(rnd.randint(1, 3)):
        left0 = x0 + k * 40
        # Thirds of whole units: every corner and every edge's middle exact in binary.
        w, h = 3 * rnd.randint(4, 10), rnd.randint(6, 30)
        slant = rnd.randint(1, 4) if rnd.randint(0, 2) == 0 else 0
        outer = [(left0, 0), (left0 + w, slant), (left0 + w, h + slant), (left0, h)]
        holes = []
        third = w / 3
        for slot in range(3):
            if rnd.randint(0, 3) == 0:
                continue
            left = left0 + slot * third
            low, high = slant + 1, h - 1
            if high - low < 2:
                continue
            kind = rnd.randint(0, 3)
            mid = (low + high) // 2
            if kind == 0 and slot == 2 and slant == 0:
                holes.append([(left0 + w, mid), (left + 1, high), (left + 1, low)])
            elif kind == 0 and slot == 0:
                holes.append([(left0, mid), (left + third - 1, low), (left + third - 1, high)])
            else:
                holes.append([(left + 1, low), (left + third - 1, low), (left + third - 1, high),
                              (left + 1, high)])
                if kind == 1 and third > 4:
                    result.append(([(left + 1.5, low + 0.5), (left + third - 1.5, low + 0.5),
                                    (left + third - 1.5, high - 0.5), (left + 1.5, high - 0.5)],
                                   []))
        result.append((outer, holes))
    return result


def place(polys, scale, offset):
    move = lambda ring: [(x * scale + offset, y * scale) for x, y in ring]
    return [(move(o), [move(h) for h in hs]) for o, hs in polys]


def ring_text(ring):
    return "(" + ",".join(f"{x!r} {y!r}" for x, y in ring + [ring[0]]) + ")"


def typed(rnd, polys):
    """All rings turned either way, started anywhere, shuffled, as our input text."""
    rings = [list(r) for o, hs in polys for r in [o] + hs]
    for r in rings:
        if rnd.random() < 0.5:
            r.reverse()
        k = rnd.randrange(len(r))
        r[:] = r[k:] + r[:k]
    rnd.shuffle(rings)
    if rnd.random() < 0.5:
        return "POLYGON(" + ",".join(ring_text(r) for r in rings) + ")"
    return "MULTIPOLYGON(" + ",".join("(" + ring_text(r) + ")" for r in rings) + ")"


def moved(g):
    """The area that rounding every coordinate to 15 significant digits may move."""
    if g.is_empty:
        return 0.0
    largest = max(abs(v) for v in g.bounds)
    return g.length * largest * 1e-14


def main():
    rnd = random.Random(SEED)
    lines, checks = [], []
    for case in range(CASES):
        # Answers are written with 15 significant digits: grids fine enough to need more would
        # compare the writer's rounding, so the finest is 2^-8 (and 2^-4 far off the origin).
        scale = 2.0 ** rnd.randint(-8, 20)
        offset = 2.0 ** 20 if rnd.random() < 0.2 and scale >= 2.0 ** -4 else 0.0
        a = place(pieces(rnd, 0), scale, offset)
        b = place(pieces(rnd, rnd.randint(0, 30)), scale, offset)
        ga = MultiPolygon([Polygon(o, hs) for o, hs in a])
        gb = MultiPolygon([Polygon(o, hs) for o, hs in b])
        assert ga.is_valid and gb.is_valid, (ga.wkt, gb.wkt)
        ta, tb = typed(rnd, a), typed(rnd, b)
        label = f"case {case}: {ta}"
        lines += [f"area\t{ta}", f"length\t{ta}"]
        checks += [(label, "area", ga.area), (label, "length", ga.length)]
        box = ga.bounds
        for _ in range(8):
            pick = rnd.randint(0, 3)
            if pick == 0:
                o, hs = rnd.choice(a)
                p = rnd.choice(rnd.choice([o] + hs))
            elif pick == 1:
                o, hs = rnd.choice(a)
                r = rnd.choice([o] + hs)
                k = rnd.randrange(len(r))
                (x0, y0), (x1, y1) = r[k], r[(k + 1) % len(r)]
                p = ((x0 + x1) / 2, (y0 + y1) / 2)
            else:
                p = (rnd.uniform(box[0], box[2]), rnd.uniform(box[1], box[3]))
            pt = f"POINT({p[0]!r} {p[1]!r})"
            for op, answer in (("intersects", ga.intersects(Point(p))),
                               ("contains", ga.contains(Point(p)))):
                lines.append(f"{op}\t{ta}\t{pt}")
                checks.append((f"{label} {pt}", op, "true" if answer else "false"))
        for op, theirs in (("union", ga.union(gb)), ("difference", ga.difference(gb))):
            lines.append(f"{op}\t{ta}\t{tb}")
            checks.append((f"{label}\n  {tb}", op, (theirs, max(ga.area, gb.area))))
    answers = run_geomop(GEOMOP, lines)
    failures, compared, touching = [], {}, {}
    for (label, what, expected), answer in zip(checks, answers):
        compared[what] = compared.get(what, 0) + 1
        if what in ("area", "length"):
            try:
                ok = abs(float(answer) - expected) <= RELATIVE * max(expected, 1e-300)
            except ValueError:
                ok = False
            if not ok:
                failures.append(f"{what} {answer}, GEOS {expected!r}: {label}")
        elif what in ("intersects", "contains"):
            if answer != expected:
                failures.append(f"{what} {answer}, GEOS {expected}: {label}")
        else:
            theirs, size = expected
            try:
                ours = shapely_wkt.loads(answer)
            except Exception:  # an answer GEOS cannot read is a failure, whatever it says
                failures.append(f"{what} unreadable {answer[:80]}: {label}")
                continue
            if not ours.is_valid:
                reason = explain_validity(ours)
                if not reason.startswith(("Ring Self-intersection", "Interior is disconnected")):
                    failures.append(f"{what} invalid ({reason}) {answer}: {label}")
                    continue
                touching[(what, reason.split("[")[0])] = touching.get((what, reason.split("[")[0]), 0) + 1
            if area_apart(ours, theirs) > RELATIVE * size + moved(theirs):
                failures.append(f"{what} {answer}, GEOS {theirs.wkt}: {label}")
    for (what, reason), n in touching.items():
        print(f"  {n} noted: {what}: a ring of the answer touches itself or its outer ring at "
              f"vertices (GEOS: {reason}; the point set is compared)")
    return report(f"geomop against GEOS on rings in any order (seed {SEED})", CASES, compared,
                  failures)


if __name__ == "__main__":
    sys.exit(main())
