#!/usr/bin/env python3
"""Compares layerdump's CSV of an ASCII DXF file with ogr2ogr's CSV of it (-f CSV
-lco GEOMETRY=AS_WKT). The entity kind of each handle is taken from the file itself (its
ENTITIES section). OGR features whose entity is one of the kinds our layer reads must match one
of our features of the same handle, layer and kind:
- POINT, LINE, TEXT, ATTRIB, ATTDEF, MTEXT positions and plain (unbulged) POLYLINE and
  LWPOLYLINE vertices within 1e-9 relative;
- ARC, CIRCLE, bulged polylines: equal end points (curves are sampled differently);
- TEXT and ATTRIB labels equal; an ATTDEF labelled with its tag (OGR's text is its default
  value);
- MULTILEADER: each point of OGR's leader lines on one of our segments (OGR starts them at the
  arrowhead's base; its arrowheads and texts we do not draw);
- per drawing layer and kind, the same number of features.
Entities on frozen or switched-off layers (LAYER flag 1, negative colour) are not read by our
layer, while OGR reads them: they are counted apart.
Lines placed by INSERTs and by DIMENSIONs (drawn by their blocks): every two-point line of OGR's
exploded INSERT and DIMENSION features equals a line of ours that no handle of the ENTITIES
section names (a block-placed one). Kinds our layer does not read (LEADER, ...) are counted and
passed over. Several files may be given, four
arguments each; the exit code is the number of files with a difference."""
import collections
import csv
import re
import sys

sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
import many_files  # noqa: E402

csv.field_size_limit(1 << 30)
RELATIVE = 1e-9
READ = {"POINT", "LINE", "TEXT", "MTEXT", "ATTRIB", "ATTDEF", "LWPOLYLINE", "POLYLINE", "ARC",
        "CIRCLE", "ELLIPSE", "SPLINE", "SOLID", "3DFACE", "HATCH", "MLINE", "MPOLYGON",
        "MULTILEADER"}
EXACT = {"POINT", "LINE", "TEXT", "ATTRIB", "ATTDEF", "MTEXT"}
TEXTS = {"TEXT", "ATTRIB", "ATTDEF"}
ENDS = {"ARC", "CIRCLE"}


def handle_kinds(path):
    """handle -> entity kind of the ENTITIES section (codes and values are line pairs), and
    handle -> the groups of each TEXT, ATTRIB and ATTDEF there."""
    with open(path, encoding="latin-1") as f:
        lines = [l.strip() for l in f.read().splitlines()]
    kinds, texts, in_entities, kind, groups = {}, {}, False, None, {}
    hidden = set()

    def layer_record_ends():
        if kind == "LAYER" and "2" in groups and (
                int(groups.get("70", "0")) & 1 or int(groups.get("62", "0")) < 0):
            hidden.add(groups["2"])

    for i in range(0, len(lines) - 1, 2):
        code, value = lines[i], lines[i + 1]
        if code == "0":
            layer_record_ends()
        if code == "2" and value == "ENTITIES":
            in_entities = True
        elif code == "0" and value == "ENDSEC":
            in_entities = False
        elif code == "0":
            kind, groups = value, {}
        elif code == "5" and in_entities and kind:
            kinds.setdefault(value, kind)
            if kind in TEXTS:
                texts[value] = groups
        else:
            groups[code] = value
    return kinds, texts, hidden


def text_points(groups):
    """(insertion point, the point the layer places a TEXT at): the alignment point when the
    text is justified (not aligned or fitted, which start at the insertion point) and that
    point has non-zero X and Y."""
    number = lambda code: float(groups.get(code, "0"))
    insertion = [(number("10"), number("20"))]
    h, v = int(number("72")), int(number(groups.get("74") and "74" or "73"))
    second = (number("11"), number("21"))
    if (h, v) != (0, 0) and h not in (3, 5) and second[0] != 0 and second[1] != 0:
        return insertion, [second]
    return insertion, insertion


def rows_of(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def points(wkt):
    return [tuple(float(v) for v in chunk.split())
            for chunk in re.split(r"[(),]+", re.sub(r"^[A-Z ]+", "", wkt.strip()))
            if chunk.strip()]


def lines_of(wkt):
    """The coordinate lists of every line string in a WKT text, collections and multi-lines
    included."""
    result = []
    for m in re.finditer(r"(MULTILINESTRING|LINESTRING|MULTIPOLYGON|POLYGON|MULTIPOINT|POINT)"
                         r"(?: Z)? ", wkt):
        if m.group(1) not in ("LINESTRING", "MULTILINESTRING"):
            continue
        depth, start = 0, m.end()
        for i in range(start, len(wkt)):
            depth += {"(": 1, ")": -1}.get(wkt[i], 0)
            if depth == 0:
                body = wkt[start:i + 1]
                break
        result += [points(inner) for inner in re.findall(r"\(([^()]*)\)", body)]
    return result


def close(a, b):
    return abs(a - b) <= RELATIVE * max(1.0, abs(a), abs(b))


def same_points(p, q):
    return len(p) == len(q) and all(
        all(close(x, y) for x, y in zip(a[:2], b[:2])) for a, b in zip(p, q))


def on_segment(q, a, b):
    """Whether q lies on the segment from a to b, within the coordinates' relative tolerance."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length2 = dx * dx + dy * dy
    along = (q[0] - a[0]) * dx + (q[1] - a[1]) * dy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, along / length2))
    return close(q[0], a[0] + t * dx) and close(q[1], a[1] + t * dy)


def main(dxf_path, ours_path, theirs_path, name):
    kinds, texts, hidden = handle_kinds(dxf_path)
    ours = rows_of(ours_path)
    theirs = rows_of(theirs_path)
    by_handle = collections.defaultdict(list)
    for o in ours:
        by_handle[o["DXF_HANDLE"]].append(o)
    problems, skipped = [], collections.Counter()
    counts_ours, counts_theirs = collections.Counter(), collections.Counter()
    checked = collections.Counter()
    block_lines = []
    for t in theirs:
        kind = kinds.get(t["EntityHandle"], "?")
        if kind in ("INSERT", "DIMENSION"):
            block_lines += [l for l in lines_of(t["WKT"]) if len(l) == 2]
            continue
        if kind == "MULTILEADER" and not t["WKT"].startswith("MULTILINESTRING"):
            skipped["MULTILEADER arrowheads and texts"] += 1
            continue
        if kind not in READ:
            skipped[kind] += 1
            continue
        if t["Layer"] in hidden:
            # Frozen and switched-off layers are not read (OGR reads them).
            skipped["on hidden layers"] += 1
            continue
        counts_theirs[(t["Layer"], kind)] += 1
        mine = [o for o in by_handle.get(t["EntityHandle"], []) if o["DXF_TYPE"] == kind]
        if len(mine) != 1:
            problems.append(f"{kind} {t['EntityHandle']}: {len(mine)} features of ours")
            continue
        o = mine[0]
        if o["DXF_LAYER"] != t["Layer"]:
            problems.append(f"{kind} {t['EntityHandle']}: layer {o['DXF_LAYER']!r} vs {t['Layer']!r}")
        p, q = points(o["WKT"]), points(t["WKT"])
        plain = (kind in ("LWPOLYLINE", "POLYLINE") and len(p) == len(q)
                 and t["WKT"].startswith("LINESTRING"))
        if kind == "MULTILEADER":
            # OGR's leader lines start at the arrowhead's base, ours at its tip: each point of
            # OGR's lies on one of our segments.
            segments = [(a, b) for line in lines_of(o["WKT"]) for a, b in zip(line, line[1:])]
            for line in lines_of(t["WKT"]):
                for x in line:
                    if not any(on_segment(x, a, b) for a, b in segments):
                        problems.append(f"{kind} {t['EntityHandle']}: {x} not on ours")
            checked["leader lines"] += 1
        elif t["EntityHandle"] in texts:
            # OGR places every text at its insertion point, the layer justified ones at their
            # alignment point.
            insertion, placed = text_points(texts[t["EntityHandle"]])
            if not (same_points(q, insertion) and same_points(p, placed)):
                problems.append(f"{kind} {t['EntityHandle']}: {p} vs {q}, expected {placed}")
            checked["points"] += 1
        elif kind in EXACT or plain:
            if not same_points(p, q):
                problems.append(f"{kind} {t['EntityHandle']}: {o['WKT'][:80]} vs {t['WKT'][:80]}")
            checked["points"] += 1
        elif kind in ENDS or (kind in ("LWPOLYLINE", "POLYLINE") and t["WKT"].startswith("LINESTRING")):
            ends, theirs_ends = [p[0], p[-1]], [q[0], q[-1]]
            if not (same_points(ends, theirs_ends) or same_points(ends, theirs_ends[::-1])):
                problems.append(f"{kind} {t['EntityHandle']} end points: {p[0]},{p[-1]} vs {q[0]},{q[-1]}")
            checked["end points"] += 1
        if kind in TEXTS:
            label = texts[t["EntityHandle"]].get("2", "") if kind == "ATTDEF" else t["Text"]
            if o["DXF_LABEL"] != label:
                problems.append(f"{kind} {t['EntityHandle']} label {o['DXF_LABEL']!r} vs {label!r}")
            checked["labels"] += 1
    for o in ours:
        if kinds.get(o["DXF_HANDLE"]) == o["DXF_TYPE"]:
            counts_ours[(o["DXF_LAYER"], o["DXF_TYPE"])] += 1
    for key in sorted(set(counts_ours) | set(counts_theirs)):
        if counts_ours[key] != counts_theirs[key]:
            problems.append(f"layer {key[0]!r} {key[1]}: {counts_ours[key]} features vs {counts_theirs[key]}")
    placed = [points(o["WKT"]) for o in ours if o["DXF_HANDLE"] not in kinds]
    placed = [p for p in placed if len(p) == 2]
    pool = collections.defaultdict(list)
    for p in placed:
        pool[(round(p[0][0], 3), round(p[0][1], 3))].append(p)
    for line in block_lines:
        candidates = pool.get((round(line[0][0], 3), round(line[0][1], 3)), [])
        match = next((c for c in candidates if same_points(c, line)), None)
        if match is None:
            problems.append(f"block-placed line {line} not in ours")
            if len(problems) > 20:
                break
        else:
            candidates.remove(match)
            checked["block lines"] += 1
    for p in problems[:25]:
        print(f"FAIL {name}: {p}")
    if not problems:
        print(f"ok {name}: {len(theirs)} OGR features, {len(ours)} of ours; checked "
              f"{dict(checked)}; kinds not read {dict(skipped)}")
    return 1 if problems else 0


if __name__ == "__main__":
    # Several files: the arguments again for each; the exit code counts the files that differ.
    sys.exit(many_files.run_groups(main, 4))
