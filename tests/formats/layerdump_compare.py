#!/usr/bin/env python3
"""Compares layerdump's CSV of a file with ogr2ogr's (-f CSV -lco GEOMETRY=AS_WKT) feature by
feature: the same field names, the same number of rows, the same WKT geometry type and structure
with coordinates within 1e-9 relative, and equal attributes (numbers compared as numbers, so that
"0.114" equals "0.114000000000000"). Prints each difference. Several files may be given, three
arguments each; the exit code is the number of files that differ."""
import csv
import re
import sys

sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
import many_files  # noqa: E402

TOLERANCE = 1e-9


def rows_of(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    # OGR names an empty column when the table has no fields.
    while len(header) > 1 and header[-1] == "":
        header.pop()
    return header, [r[: len(header)] for r in rows[1:]]


def geometry(wkt):
    """(type with its Z/M tag, nested lists of coordinates)."""
    wkt = wkt.strip()
    if not wkt:
        return "", []
    m = re.match(r"([A-Z]+(?: ZM| Z| M)?)\s*(\(.*\))$", wkt)
    if not m:
        return wkt, []
    tokens = re.findall(r"\(|\)|,|[^(),\s]+", m.group(2))
    stack = [[]]
    point = []
    for t in tokens:
        if t == "(":
            stack.append([])
        elif t == ")":
            if point:
                stack[-1].append(point)
                point = []
            done = stack.pop()
            stack[-1].append(done)
        elif t == ",":
            if point:
                stack[-1].append(point)
                point = []
        else:
            point.append(float(t))
    return m.group(1), stack[0]


def close(a, b):
    return abs(a - b) <= TOLERANCE * max(1.0, abs(a), abs(b))


def same_structure(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return isinstance(a, float) and isinstance(b, float) and close(a, b)
    return len(a) == len(b) and all(same_structure(x, y) for x, y in zip(a, b))


def same_value(ours, theirs):
    if ours == theirs:
        return True
    try:
        return close(float(ours), float(theirs))
    except ValueError:
        return False


def main(ours_path, theirs_path, name):
    ours_header, ours = rows_of(ours_path)
    theirs_header, theirs = rows_of(theirs_path)
    problems = []
    if ours_header != theirs_header:
        problems.append(f"fields {ours_header} vs {theirs_header}")
    if len(ours) != len(theirs):
        problems.append(f"{len(ours)} features vs {len(theirs)}")
    for i, (a, b) in enumerate(zip(ours, theirs), start=1):
        if len(problems) > 20:
            break
        type_a, coords_a = geometry(a[0])
        type_b, coords_b = geometry(b[0])
        if type_a != type_b:
            problems.append(f"feature {i}: {type_a} vs {type_b}")
        elif not same_structure(coords_a, coords_b):
            problems.append(f"feature {i}: coordinates differ")
        for field, x, y in zip(ours_header[1:], a[1:], b[1:]):
            if not same_value(x, y):
                problems.append(f"feature {i} {field}: {x!r} vs {y!r}")
    for p in problems:
        print(f"FAIL {name}: {p}")
    if not problems:
        print(f"ok {name}: {len(ours)} features")
    return 1 if problems else 0


if __name__ == "__main__":
    # Several files: the arguments again for each; the exit code counts the files that differ.
    sys.exit(many_files.run_groups(main, 3))
