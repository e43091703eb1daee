#!/usr/bin/env python3
"""geomop's overlays of random grid unions held against GEOS through shapely: every answer valid.

Each operand is the union of random cells of a small grid (as GEOS unites them: polygons touching
at corners, holes touching their outer ring or each other at a point); the second one now and then
shifted by half a cell, so that its edges cross the first one's cells. For union, intersection,
difference and symmetric difference, our answer must be valid by GEOS (is_valid) and by our own
isvalid, and cover the same point set as GEOS's answer (the area of the symmetric difference
within 1e-9 of the operands' area).

Usage: geomop_grid_oracle.py GEOMOP [CASES [SEED]] [--seed SEED]; without a seed (or
CORVAXA_SEED) a new one is drawn and printed. Exits 77 (skipped) when shapely is missing."""
import random
import sys

from geomop_batch import area_apart, command_line, geomop as run_geomop, report

try:
    from shapely import wkt as shapely_wkt
    from shapely.geometry import box
    from shapely.ops import unary_union
    from shapely.validation import explain_validity
except ImportError:
    print("shapely not installed: skipped")
    sys.exit(77)

GEOMOP, CASES, SEED = command_line(2400)
OPERATIONS = ("union", "intersection", "difference", "symdifference")
# Pairs of seeds that once failed, run every time: a piece of an interior cut apart that touches
# itself at a corner (seed 123928567).
FIXED = [
    ("symdifference",
     "MULTIPOLYGON (((2 1, 1 1, 1 2, 2 2, 2 3, 1 3, 1 4, 0 4, 0 5, 1 5, 2 5, 3 5, 4 5, 5 5, 5 4, "
     "5 3, 4 3, 4 2, 4 1, 3 1, 2 1), (3 3, 3 4, 2 4, 2 3, 3 3)), ((1 2, 0 2, 0 3, 1 3, 1 2)), "
     "((5 0, 4 0, 4 1, 5 1, 5 0)))",
     "MULTIPOLYGON (((1.5 1.5, 1.5 0.5, 0.5 0.5, 0.5 1.5, 1.5 1.5)), ((2.5 2.5, 3.5 2.5, 3.5 1.5, "
     "4.5 1.5, 4.5 0.5, 3.5 0.5, 2.5 0.5, 2.5 1.5, 2.5 2.5)), ((2.5 4.5, 2.5 3.5, 1.5 3.5, "
     "1.5 4.5, 2.5 4.5)), ((4.5 4.5, 4.5 3.5, 3.5 3.5, 3.5 4.5, 4.5 4.5)), ((1.5 5.5, 1.5 4.5, "
     "0.5 4.5, 0.5 5.5, 1.5 5.5)), ((3.5 5.5, 3.5 4.5, 2.5 4.5, 2.5 5.5, 3.5 5.5)))"),
]


def grid_union(rnd, size, shift):
    cells = [box(i + shift, j + shift, i + 1 + shift, j + 1 + shift)
             for i in range(size) for j in range(size) if rnd.random() < 0.5]
    if not cells:
        cells = [box(shift, shift, 1 + shift, 1 + shift)]
    return unary_union(cells)


def main():
    rnd = random.Random(SEED)
    lines, pairs = [], []
    for op, ta, tb in FIXED:
        lines.append(f"{op}\t{ta}\t{tb}")
        pairs.append((op, shapely_wkt.loads(ta), shapely_wkt.loads(tb), True))
    for case in range(CASES):
        size = rnd.randint(2, 6)
        shifted = case % 4 == 3
        a = grid_union(rnd, size, 0)
        b = grid_union(rnd, size, 0.5 if shifted else 0)
        op = OPERATIONS[case % 4 if not shifted else rnd.randint(0, 3)]
        lines.append(f"{op}\t{a.wkt}\t{b.wkt}")
        pairs.append((op, a, b, shifted))
    answers = run_geomop(GEOMOP, lines)
    checks = [f"isvalid\t{answer}" for answer in answers
              if not answer.startswith("*") and not answer.endswith("EMPTY")]
    verdicts = iter(run_geomop(GEOMOP, checks))
    failures = []
    counts = {"grid": [0, 0], "shifted": [0, 0]}
    for line, answer, (op, a, b, shifted) in zip(lines, answers, pairs):
        kind = counts["shifted" if shifted else "grid"]
        kind[1] += 1
        if answer.startswith("*"):
            failures.append(f"no answer: {line}")
            continue
        geos = {"union": a.union, "intersection": a.intersection, "difference": a.difference,
                "symdifference": a.symmetric_difference}[op](b)
        ours = shapely_wkt.loads(answer)
        ok = True
        if not ours.is_empty:
            verdict = next(verdicts)
            if not ours.is_valid:
                failures.append(f"GEOS: {explain_validity(ours)}: {line} -> {answer}")
                ok = False
            if verdict != "true":
                failures.append(f"isvalid: {verdict}: {line} -> {answer}")
                ok = False
        if ok and ours.is_valid and geos.is_valid:
            reach = 1e-9 * max(a.area + b.area, 1e-300)
            if area_apart(ours, geos) > reach:
                failures.append(f"point set differs from GEOS {geos.wkt}: {line} -> {answer}")
                ok = False
        kind[0] += 1 if ok else 0
    for name, (good, total) in counts.items():
        print(f"{name}: {good} of {total} answers valid by GEOS and by isvalid, GEOS's point set")
    return report("grid overlays", len(lines), {"answers": len(lines)}, failures)


if __name__ == "__main__":
    sys.exit(main())
