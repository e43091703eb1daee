#!/usr/bin/env python3
"""geomop's inward buffers of polygons that are not convex (stars, with a hole or on the integer
grid, a millionth across or 1e6 off the origin), shrunk by a part of their widest inscribed
circle's radius up to a hair past it, where GEOS drops what is left: each answer held exactly to
the remnant (geomop_remnant.remnant_holds: its corners inside the polygon and no nearer a side
than the distance less the chords' sagitta, in fractions, less what writing them to 15
significant digits may move them; the widest inscribed circle's centre,
solved and placed as a fraction, inside it where it lies farther than the distance; its area
between the exact remnant's and that of the distance less the sagitta), an empty answer only
where nothing is proven left.

The exact check is held against GEOS on every case: the exact remnant's area lies between the
areas GEOS leaves of the polygon less the union of its sides' buffers of 64 points a quarter at
the distance (chords inside the circles) and at the distance over the cosine of half a chord's
angle (chords outside them); where GEOS leaves something at the distance, that check passes it.
And it rejects answers made wrong from a right one: shrunk about its middle to 0.12 % of its
area, moved aside by its width, grown by a tenth of the distance; and the polygon shrunk by 0.997
of the distance.

Usage: geomop_remnant_oracle.py GEOMOP [CASES [SEED]] [--seed SEED]; exits 77 (skipped) when
shapely is missing. CORVAXA_SWEEP_CASES=N[,N...] compares only those cases (every case is still
drawn, so each comes out as in the whole run)."""
import math
import random
import sys
from collections import Counter

import geomop_wide_oracle as wide
from geomop_hostile_oracle import WideFrame
from geomop_batch import geomop as run_geomop, report, star
from geomop_remnant import remnant_area, remnant_holds, widest_of
from shapely import affinity
from shapely import wkt as shapely_wkt
from shapely.geometry import LineString
from shapely.ops import unary_union
from sweep_seed import refuse_cases_beyond

if len(sys.argv) <= 2:
    wide.CASES = 100
# GEOS's chords here: 64 points a quarter circle.
FINE = 64
# How far in each case shrinks, as parts of its widest inscribed circle's radius.
PARTS = [0.2, 0.5, 0.8, 0.95, 0.99, 0.999, 0.99999, 1.00001, 1.001]

# Buffers that once failed, asked on every run: (polygon, distance, where it was drawn).
FIXED = [
    # GEOS empty; the remnant's widest circle 0.3199633 against the distance.
    ("POLYGON((0.078155 -1.175547,-0.989714 -2.795911,1.081639 -0.990359,0.935068 -0.393469,"
     "0.501853 -0.774086,0.59455 -0.140365,0.078155 -1.175547))", 0.319875,
     "seed 242153884 of the hostile oracle, case 1394"),
    # 1e7 off the origin: a corner where two chords cross, 1.1e-8 clear of the distance less
    # the sagitta, written 2.5e-8 inside it.
    ("POLYGON((-9999996.458098 29999999.401203,-9999997.966123 30000001.461359,"
     "-9999999.015748 30000001.662193,-10000000.687596 30000003.192056,"
     "-10000002.752472 30000002.778693,-10000002.184682 30000000.519399,"
     "-10000003.349481 29999998.74848,-10000002.037641 29999997.596374,"
     "-10000000.130017 29999995.901928,-9999998.977242 29999998.168107,"
     "-9999998.245178 29999999.07116,-9999996.458098 29999999.401203))", 2.06848,
     "seed 333153485, case 32"),
]


def drawn_polygon(rnd, fr):
    """A polygon that is not convex: a star, with a hole now and then, or on the integer grid."""
    while True:
        w = rnd.random()
        if w < 0.5:
            shape = wide.star_polygon(rnd, fr, 0, 0, rnd.uniform(1, 5), hole=rnd.random() < 0.3)
        elif w < 0.8:
            shape = wide.grid_star(rnd, fr, 0, 0, rnd.uniform(3, 8))
        else:
            # Six corners or so, as the hexagon GEOS emptied.
            shape = fr.shape(("polygon", [star(rnd, 0, 0, rnd.uniform(1, 4),
                                               rnd.randint(5, 7), 0.3)]))
        text = wide.wkt(shape)
        g = shapely_wkt.loads(text)
        if g.is_valid and not g.equals(g.convex_hull):
            return text, g


def sides_left(g, distance, quarter=FINE):
    """What GEOS leaves of g less the union of its sides' buffers of `quarter` points a quarter."""
    return g.difference(unary_union([LineString(s).buffer(distance, quarter) for s in
                                     wide.line_segments(g.boundary)]))


def slack_of(answer, g):
    return answer.length * wide.place_tolerance(g)


def wrong_answers(right, distance, g):
    """Answers a wrong engine could give, made from a right one of the polygon g, or from g
    shrunk by a hair less than the distance with the engine's arcs (their corners 0.3 % nearer
    the sides, within the chords' sagitta)."""
    x0, y0, x1, y1 = right.bounds
    middle = right.centroid
    return [("shrunk to 0.12 %", affinity.scale(right, math.sqrt(0.0012), math.sqrt(0.0012),
                                                origin=middle)),
            ("moved aside", affinity.translate(right, 1.5 * (x1 - x0) + distance * 1e-3, 0)),
            ("grown", right.buffer(distance / 10, wide.QUADRANT_SEGMENTS)),
            ("inset 0.997 of the distance",
             sides_left(g, 0.997 * distance, wide.QUADRANT_SEGMENTS))]


def case_checks(g, distance, notes):
    """The checks of the exact remnant against GEOS, and the one of geomop's answer."""
    wrongs = []
    near = wide.RELATIVE * g.area
    # GEOS's areas 1e7 off the origin carry its rounding there, some 1e-9 of the area (seed
    # 1872275002: the exact remnant 1.6e-9 above GEOS's bound); moved exactly to the origin the
    # polygon leaves the same remnant and GEOS's bounds lose that rounding.
    placed = (wide.moved_to_origin(g) or [g])[0]
    # At the distance, and at the least distance the engine's corners may lie at.
    for inset in (distance, distance - wide.chord_sagitta(distance)):
        least = sides_left(placed, inset / math.cos(math.pi / 4 / FINE)).area
        most = sides_left(placed, inset)
        area = float(remnant_area(g, inset))
        if not least - near <= area <= most.area + near:
            wrongs.append(f"exact remnant's area {area!r} at {inset!r} beyond GEOS's "
                          f"{least!r} .. {most.area!r}")
    _, radius = widest_of(g)
    theirs, where = sides_left(g, distance), g
    if not theirs.is_empty:
        held, proven = remnant_holds(theirs, g, distance, wide.chord_sagitta(distance, FINE),
                                     wide.chord_step(FINE), slack_of(theirs, g))
        if not held and placed is not g:
            # 1e7 off the origin GEOS's difference can stand a corner microns inside the inset
            # less its chords' sagitta (seed 1225506490: 4.8e-6), where its remnant of the same
            # polygon moved to the origin holds; the check is then proven there.
            at_origin = sides_left(placed, distance)
            held, proven = remnant_holds(at_origin, placed, distance,
                                         wide.chord_sagitta(distance, FINE),
                                         wide.chord_step(FINE), slack_of(at_origin, placed))
            if held:
                notes["GEOS's remnant off 1e7 out, held at the origin"] += 1
                theirs, where = at_origin, placed
        if not held:
            wrongs.append(f"GEOS's remnant not held (area {theirs.area!r})")
        if held and proven:
            notes["the remnant proven not empty by the widest circle's centre"] += 1
            for what, answer in wrong_answers(theirs, distance, where):
                if remnant_holds(answer, where, distance, wide.chord_sagitta(distance),
                                 wide.chord_step(), slack_of(answer, where))[0]:
                    wrongs.append(f"a wrong answer ({what}) held")
                else:
                    notes[f"wrong answer rejected: {what}"] += 1
    elif radius > distance:
        wrongs.append(f"GEOS leaves nothing where the widest circle {radius} is wider")

    def check(answer):
        ours = shapely_wkt.loads(answer)
        problems = list(wrongs)
        if ours.is_empty:
            if radius > distance:
                problems.append(f"empty, the widest circle {float(radius)!r} wider")
        else:
            held, _ = remnant_holds(ours, g, distance, wide.chord_sagitta(distance),
                                    wide.chord_step(), slack_of(ours, g),
                                    wide.WRITTEN_DIGITS)
            if not held:
                problems.append(f"not the remnant: area {ours.area!r}, exact "
                                f"{float(remnant_area(g, distance))!r}: {answer[:200]}")
            elif g.buffer(-distance, wide.QUADRANT_SEGMENTS).is_empty:
                notes["GEOS's own buffer empty where the engine's holds the remnant"] += 1
        return "; ".join(problems) or None
    return check


def main():
    rnd = random.Random(wide.SEED)
    lines, labels, checks = [], [], []
    notes = Counter()
    # A drawn case's distance is a part of its widest circle's radius, solved only where the
    # case is compared (solving draws nothing, so every case comes out as in the whole run).
    cases = [(text, shapely_wkt.loads(text), "fixed: " + drawn, distance, None)
             for text, distance, drawn in FIXED]
    for _ in range(wide.CASES):
        fr = WideFrame(rnd)
        text, g = drawn_polygon(rnd, fr)
        cases.append((text, g, fr.name, None, rnd.choice(PARTS)))
    refuse_cases_beyond(wide.ONLY_CASES, len(cases))
    for number, (text, g, where, distance, part) in enumerate(cases):
        if not wide.compared_case(number):
            continue
        if part is not None:
            distance = float(f"{float(widest_of(g)[1]) * part:.6g}")
        lines.append(f"buffer\t{text}\t{-distance!r}")
        labels.append(f"[{where}, case {number}] distance {-distance!r}\n  {text}")
        checks.append(case_checks(g, distance, notes))
    failures = []
    for label, check, answer in zip(labels, checks, run_geomop(wide.GEOMOP, lines)):
        wrong = check(answer)
        if wrong:
            failures.append(f"buffer {label}: {wrong}")
    for what, n in sorted(notes.items()):
        print(f"  {n} noted: {what}")
    return report(f"geomop's inward buffers against the exact remnant (seed {wide.SEED})",
                  len(cases), Counter(buffer=len(lines)), failures)


if __name__ == "__main__":
    sys.exit(main())
