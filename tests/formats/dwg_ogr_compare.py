#!/usr/bin/env python3
"""Compares layerdump's CSV of a DWG drawing with ogr2ogr's CSV (-f CSV -lco GEOMETRY=AS_WKT) of
its companion DXF, a later save of the same drawing. The entity kind of each handle is taken from
the companion (its ENTITIES and BLOCKS sections). For the kinds below of model space, every OGR
feature must match one of our features of the same handle and layer: LINE, POINT, TEXT, ATTDEF
and MTEXT coordinates within 1e-9 relative (a justified TEXT or ATTDEF ours at its alignment
point, OGR's at its insertion point), texts equal (our label's line breaks as OGR's new lines; an
ATTDEF's label its tag, OGR's text its default value);
curve end points equal (in either order: OGR may run an arc backwards); the vertex lists of
polylines without bulge arcs equal (bulge arcs OGR samples its own way: their end points only),
each edge of a polyface mesh one of OGR's faces' edges; SOLID and 3DFACE the same corners; each
segment of an MLINE one of the segments OGR draws of its lines; each point of OGR's MULTILEADER
lines on one of our segments of it; per drawing layer and kind, the same number of features.
Lines placed by INSERTs and DIMENSIONs (each drawn by its block): every two-point line of OGR's
exploded INSERT and DIMENSION features, and every point of its DIMENSION features (definition
points, measurement texts), equals one of ours that no entity of the companion's ENTITIES section
names (a block-placed one; R13 hatches are blocks of lines whose handles the later save does not
keep). Several drawings may be given, four
arguments each; the exit code is the number of drawings with a difference."""
import collections
import csv
import re
import sys

sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
import many_files  # noqa: E402

csv.field_size_limit(1 << 30)
RELATIVE = 1e-9
KINDS = {"LINE", "POINT", "CIRCLE", "ARC", "ELLIPSE", "SPLINE", "LWPOLYLINE", "POLYLINE", "SOLID",
         "3DFACE", "TEXT", "MTEXT", "ATTDEF", "MLINE"}
# Differences that come from the companions being later saves: the table and the multileader of
# these drawings are objects of classes their releases do not know (proxies, which build nothing),
# and the later save wrote them as inserts of anonymous blocks.
LATER_SAVE_INSERTS = {"example_r13.dwg": {0x399, 0x4F2}, "example_r14.dwg": {0x399, 0x4F2}}
EXACT = {"LINE", "POINT"}
VERTICES = {"LWPOLYLINE", "POLYLINE"}
CORNERS = {"SOLID", "3DFACE"}
TEXTS = {"TEXT", "MTEXT", "ATTDEF"}
# Kinds placed like a TEXT: at the alignment point when justified.
JUSTIFIED = {"TEXT", "ATTDEF"}


def companion(path):
    """handle (number) -> (section, kind) of every entity with a handle, the handles of the
    polylines with a bulge arc (a group 42 of their own or of their vertices), handle -> the
    point our layer places a TEXT or an ATTDEF at, and handle -> the tag of an ATTDEF."""
    with open(path, encoding="latin-1") as f:
        lines = [l.strip() for l in f.read().splitlines()]
    where, bulged, section, kind, handle, owner = {}, set(), None, None, None, None
    text_groups = {}
    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i], lines[i + 1]
        if code == "2" and i >= 2 and lines[i - 1] == "SECTION":
            section = value
        elif code == "0":
            kind, handle = value, None
        elif code == "5" and value and section in ("ENTITIES", "BLOCKS"):
            handle = int(value, 16)
            where.setdefault(handle, (section, kind))
            if kind != "VERTEX":
                owner = handle
        elif code == "42" and float(value) != 0:
            bulged.add(owner if kind == "VERTEX" else handle)
        elif kind in JUSTIFIED and handle is not None:
            text_groups.setdefault(handle, {}).setdefault(code, value)
    tags = {h: g.get("2", "") for h, g in text_groups.items() if where[h][1] == "ATTDEF"}
    return where, bulged, {h: text_point(g) for h, g in text_groups.items()}, tags


def text_point(groups):
    """A justified TEXT (not aligned or fitted, which start at their insertion point) sits at its
    alignment point, which OGR leaves for the insertion point."""
    number = lambda code: float(groups.get(code, "0"))
    h, v = int(number("72")), int(number("74" if "74" in groups else "73"))
    if (h, v) != (0, 0) and h not in (3, 5) and "11" in groups:
        return (number("11"), number("21"))
    return (number("10"), number("20"))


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


def distinct(p):
    """The points without repeats of the one before."""
    return [a for i, a in enumerate(p) if i == 0 or not same_points([a], [p[i - 1]])]


def rounded(p):
    return [(round(a[0], 6), round(a[1], 6)) for a in p]


def corners(p):
    return sorted(set(rounded(p)))


def on_segment(q, a, b):
    """Whether q lies on the segment from a to b, within the coordinates' relative tolerance."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    along = (q[0] - a[0]) * dx + (q[1] - a[1]) * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, along / length2))
    return close(q[0], a[0] + t * dx) and close(q[1], a[1] + t * dy)


def rows_of(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def main(dxf_path, ours_path, theirs_path, name):
    where, bulged, text_points, tags = companion(dxf_path)
    ours, theirs = rows_of(ours_path), rows_of(theirs_path)
    by_handle = collections.defaultdict(list)
    placed = []
    counts_ours, counts_theirs, checked = (collections.Counter() for _ in range(3))
    leaders = {}
    for o in ours:
        section, kind = where.get(int(o["DWG_HANDLE"]), (None, None))
        if section == "ENTITIES" and kind == "MULTILEADER":
            parts = re.findall(r"\(([^()]*)\)", o["WKT"])
            leaders[int(o["DWG_HANDLE"])] = [points(part) for part in parts]
        elif section == "ENTITIES" and kind in KINDS:
            by_handle[int(o["DWG_HANDLE"])].append(o)
            counts_ours[(o["DWG_LAYER"], kind)] += 1
        elif section != "ENTITIES":
            placed.append(points(o["WKT"]))
    problems, block_lines = [], []
    for t in theirs:
        handle = int(t["EntityHandle"], 16)
        section, kind = where.get(handle, (None, None))
        if kind in ("INSERT", "DIMENSION"):
            if handle not in LATER_SAVE_INSERTS.get(name, ()):
                block_lines += two_point_lines(t["WKT"])
            if kind == "DIMENSION" and t["WKT"].startswith("POINT"):
                block_lines.append(points(t["WKT"]))
            continue
        if kind == "MULTILEADER" and t["WKT"].startswith("MULTILINESTRING"):
            # OGR's leader lines start at the arrowhead's base, ours at its tip: each point of
            # OGR's lies on one of our segments. (Arrowheads and texts we do not draw.)
            segments = [(a, b) for part in leaders.get(handle, []) for a, b in zip(part, part[1:])]
            for line in two_point_lines(t["WKT"]):
                for q in line:
                    if not any(on_segment(q, a, b) for a, b in segments):
                        problems.append(f"{kind} {t['EntityHandle']}: {q} not on ours")
            checked[kind] += 1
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
        if kind in EXACT or kind in TEXTS:
            if handle in text_points:
                # A TEXT: OGR's point is its insertion point, ours the text's anchor.
                if not same_points(p[:1], [text_points[handle]]):
                    problems.append(f"{kind} {t['EntityHandle']}: {p[:1]}, expected {text_points[handle]}")
            elif not same_points(p, q):
                problems.append(f"{kind} {t['EntityHandle']}: {p[:2]} vs {q[:2]}")
            # The line breaks of our label mark-up are OGR's new lines.
            label = tags[handle] if kind == "ATTDEF" else t["Text"]
            if kind in TEXTS and o["DWG_LABEL"].replace("<BR>", "\n") != label:
                problems.append(f"{kind} {t['EntityHandle']}: {o['DWG_LABEL']!r} vs {label!r}")
        elif kind in CORNERS:
            if corners(p) != corners(q):
                problems.append(f"{kind} {t['EntityHandle']} corners: {corners(p)} vs {corners(q)}")
        elif t["WKT"].startswith("POLYHEDRALSURFACE"):
            # A polyface mesh: each edge of ours (a pair of points) is an edge of a face of OGR's.
            edges = {(a, b) for ring in re.findall(r"\(([^()]*)\)", t["WKT"])
                     for a, b in zip(rounded(points(ring)), rounded(points(ring))[1:])}
            for k in range(0, len(p) - 1, 2):
                a, b = rounded(p[k:k + 2])
                if (a, b) not in edges and (b, a) not in edges:
                    problems.append(f"{kind} {t['EntityHandle']}: edge {a} {b} not OGR's")
        elif kind == "MLINE":
            # OGR draws every line of the multiline's style, segment by segment; ours is the path
            # of its vertices (closed when the multiline is), which the samples' style draws as
            # its line at the reference: each of our segments is one of OGR's.
            lines = two_point_lines(t["WKT"])
            for a, b in zip(distinct(p), distinct(p)[1:]):
                if not any(same_points([a, b], l) or same_points([b, a], l) for l in lines):
                    problems.append(f"{kind} {t['EntityHandle']}: segment {a} {b} not OGR's")
        elif kind in VERTICES and handle not in bulged:
            if not (same_points(distinct(p), distinct(q)) or same_points(distinct(p), distinct(q)[::-1])):
                problems.append(f"{kind} {t['EntityHandle']}: {distinct(p)[:3]} vs {distinct(q)[:3]}")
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
            what = "point" if len(line) == 1 else "line"
            problems.append(f"block-placed {what} {line} not in ours")
        else:
            placed.remove(match)
            checked["block points" if len(line) == 1 else "block lines"] += 1
    for p in problems[:25]:
        print(f"FAIL {name}: {p}")
    if not problems:
        print(f"ok {name}: checked {dict(checked)}")
    return 1 if problems else 0


if __name__ == "__main__":
    # Several files: the arguments again for each; the exit code counts the files that differ.
    sys.exit(many_files.run_groups(main, 4))
