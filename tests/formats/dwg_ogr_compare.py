#!/usr/bin/env python3
"""Compares layerdump's CSV of a DWG drawing with ogr2ogr's CSV (-f CSV -lco GEOMETRY=AS_WKT) of
its companion DXF, a later save of the same drawing. The entity kind of each handle is taken from
the companion (its ENTITIES and BLOCKS sections). For the kinds LINE, POINT, CIRCLE, ARC, ELLIPSE
and SPLINE of model space, every OGR feature must match one of our features of the same handle
and layer: LINE and POINT coordinates within 1e-9 relative, curve end points equal (in either
order: OGR may run an arc backwards); per drawing layer and kind, the same number of features.
Lines placed by INSERTs: every two-point line of OGR's exploded INSERT features equals a line of
ours that no entity of the companion's ENTITIES section names (a block-placed one; R13 hatches are
blocks of lines whose handles the later save does not keep). Exit 1 on any difference."""
import collections
import csv
import re
import sys

csv.field_size_limit(1 << 30)
RELATIVE = 1e-9
KINDS = {"LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "SPLINE"}
# Differences that come from the companions being later saves: the table and the multileader of
# these drawings are objects of classes their releases do not know (proxies, which build nothing),
# and the later save wrote them as inserts of anonymous blocks.
LATER_SAVE_INSERTS = {"example_r13.dwg": {0x399, 0x4F2}, "example_r14.dwg": {0x399, 0x4F2}}
EXACT = {"LINE", "POINT"}


def companion(path):
    """handle (number) -> (section, kind) of every entity with a handle."""
    with open(path, encoding="latin-1") as f:
        lines = [l.strip() for l in f.read().splitlines()]
    where, section, kind = {}, None, None
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i], lines[i + 1]
        if code == "2" and i >= 2 and lines[i - 1] == "SECTION":
            section = value
        elif code == "0":
            kind = value
        elif code == "5" and value and section in ("ENTITIES", "BLOCKS"):
            where.setdefault(int(value, 16), (section, kind))
    return where


def points(wkt):
    return [tuple(float(v) for v in chunk.split())
            for chunk in re.split(r"[(),]+", re.sub(r"^[A-Z ]+", "", wkt.strip()))
            if chunk.strip()]


def two_point_lines(wkt):
    return [points(inner) for inner in re.findall(r"\(([^()]*)\)", wkt)
            if len(points(inner)) == 2]


def close(a, b):
    return abs(a - b) <= RELATIVE * max(1.0, abs(a), abs(b))


def same_points(p, q):
    return len(p) == len(q) and all(
        all(close(x, y) for x, y in zip(a[:2], b[:2])) for a, b in zip(p, q))


def rows_of(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def main(dxf_path, ours_path, theirs_path, name):
    where = companion(dxf_path)
    ours, theirs = rows_of(ours_path), rows_of(theirs_path)
    by_handle = collections.defaultdict(list)
    placed = []
    counts_ours, counts_theirs, checked = (collections.Counter() for _ in range(3))
    for o in ours:
        section, kind = where.get(int(o["DWG_HANDLE"]), (None, None))
        if section == "ENTITIES" and kind in KINDS:
            by_handle[int(o["DWG_HANDLE"])].append(o)
            counts_ours[(o["DWG_LAYER"], kind)] += 1
        elif section != "ENTITIES":
            placed.append(points(o["WKT"]))
    problems, block_lines = [], []
    for t in theirs:
        handle = int(t["EntityHandle"], 16)
        section, kind = where.get(handle, (None, None))
        if kind == "INSERT":
            if handle not in LATER_SAVE_INSERTS.get(name, ()):
                block_lines += two_point_lines(t["WKT"])
            continue
        if kind not in KINDS:
            continue
        counts_theirs[(t["Layer"], kind)] += 1
        mine = by_handle.get(handle, [])
        if len(mine) != 1:
            problems.append(f"{kind} {t['EntityHandle']}: {len(mine)} features of ours")
            continue
        o = mine[0]
        if o["DWG_LAYER"] != t["Layer"]:
            problems.append(f"{kind} {t['EntityHandle']}: layer {o['DWG_LAYER']!r} vs {t['Layer']!r}")
        p, q = points(o["WKT"]), points(t["WKT"])
        if kind in EXACT:
            if not same_points(p, q):
                problems.append(f"{kind} {t['EntityHandle']}: {p[:2]} vs {q[:2]}")
        elif not (same_points([p[0], p[-1]], [q[0], q[-1]]) or
                  same_points([p[0], p[-1]], [q[-1], q[0]])):
            problems.append(f"{kind} {t['EntityHandle']} end points: {p[0]},{p[-1]} vs {q[0]},{q[-1]}")
        checked[kind] += 1
    for key in sorted(set(counts_ours) | set(counts_theirs)):
        if counts_ours[key] != counts_theirs[key]:
            problems.append(f"layer {key[0]!r} {key[1]}: {counts_ours[key]} features vs {counts_theirs[key]}")
    for line in block_lines:
        match = next((p for p in placed if same_points(p, line)), None)
        if match is None:
            problems.append(f"block-placed line {line} not in ours")
        else:
            placed.remove(match)
            checked["block lines"] += 1
    for p in problems[:25]:
        print(f"FAIL {name}: {p}")
    if not problems:
        print(f"ok {name}: checked {dict(checked)}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
