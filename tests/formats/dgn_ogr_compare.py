#!/usr/bin/env python3
"""Compares layerdump's CSV of a design file with ogr2ogr's CSV of the same file (-f CSV
-lco GEOMETRY=AS_WKT), feature by feature:
- geometry: the same type and points; OGR's zero-length line is our point, OGR's complex chain
  (a MULTILINESTRING of its components) is our one line, and joint points repeated between
  components count once. Coordinates agree within 1e-9 relative, or 4e-9 absolute: OGR takes a
  point as stored * scale - origin * scale with an origin near 2^31 storage units, so its own
  values carry up to one double ulp at 2e7 (3.7e-9) of cancellation error. The largest
  difference met is printed.
- fields: DGN_LEVEL = Level, DGN_COLOR = ColorIndex + 1, DGN_WEIGHT = Weight + 1,
  DGN_STYLE = Style, DGN_LABEL = Text; a complex chain or shape carries its header's level only.
Our layer hands out a complex element's components before it; OGR gives only the complex
feature, so rows of ours that are lines before a complex feature are passed over.
Exit 1 on any difference."""
import csv
import re
import sys

RELATIVE = 1e-9
ABSOLUTE = 4e-9
COMPLEX = {"12", "14"}


def rows_of(path):
    with open(path, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header = rows[0]
    return [dict(zip(header, r)) for r in rows[1:]]


def parse(wkt):
    """(base type, Z flag, flat list of points with consecutive repeats dropped)."""
    m = re.match(r"([A-Z]+)( Z)?\s*\((.*)\)$", wkt.strip())
    if not m:
        return wkt, False, []
    points = []
    for chunk in re.split(r"[(),]+", m.group(3)):
        chunk = chunk.strip()
        if not chunk:
            continue
        p = tuple(float(v) for v in chunk.split())
        if not points or points[-1] != p:
            points.append(p)
    kind = m.group(1)
    if kind == "MULTILINESTRING":
        kind = "LINESTRING"
    if kind == "LINESTRING" and len(points) == 1:
        kind = "POINT"
    return kind, bool(m.group(2)), points


class Compare:
    def __init__(self):
        self.largest = 0.0

    def close(self, a, b):
        d = abs(a - b)
        self.largest = max(self.largest, d)
        return d <= max(ABSOLUTE, RELATIVE * max(1.0, abs(a), abs(b)))

    def same_geometry(self, ours, theirs):
        ka, za, pa = parse(ours)
        kb, zb, pb = parse(theirs)
        if (ka, za) != (kb, zb):
            return f"{ka}{' Z' if za else ''} vs {kb}{' Z' if zb else ''}"
        if len(pa) != len(pb):
            return f"{len(pa)} points vs {len(pb)}"
        for p, q in zip(pa, pb):
            if len(p) != len(q) or not all(self.close(x, y) for x, y in zip(p, q)):
                return f"point {p} vs {q}"
        return None


def number(text):
    return int(float(text)) if text not in ("", None) else None


def main(ours_path, theirs_path, name):
    ours = rows_of(ours_path)
    theirs = rows_of(theirs_path)
    types = {}
    for t in theirs:
        types[t["Type"]] = types.get(t["Type"], 0) + 1
    cmp = Compare()
    problems = []
    j = 0
    for i, t in enumerate(theirs, start=1):
        if len(problems) > 20:
            break
        complex_feature = t["Type"] in COMPLEX
        matched, problem = None, None
        while j < len(ours):
            o = ours[j]
            j += 1
            problem = cmp.same_geometry(o["WKT"], t["WKT"])
            if problem and complex_feature and parse(o["WKT"])[0] in ("LINESTRING", "POINT"):
                continue  # a component handed out before its complex element
            matched = o
            break
        if matched is None:
            problems.append(f"feature {i}: missing in ours")
            break
        if problem:
            problems.append(f"feature {i} (type {t['Type']}): {problem}")
            continue
        o = matched
        expected = {"DGN_LEVEL": number(t["Level"])}
        if not complex_feature:
            expected.update({"DGN_COLOR": number(t["ColorIndex"]) + 1,
                             "DGN_WEIGHT": number(t["Weight"]) + 1,
                             "DGN_STYLE": number(t["Style"])})
        for key, value in expected.items():
            if number(o[key]) != value:
                problems.append(f"feature {i} {key}: {o[key]!r} vs {value!r}")
        if o["DGN_LABEL"] != t["Text"]:
            problems.append(f"feature {i} DGN_LABEL: {o['DGN_LABEL']!r} vs {t['Text']!r}")
    if j < len(ours) and not problems:
        problems.append(f"{len(ours) - j} features of ours left over")
    for p in problems:
        print(f"FAIL {name}: {p}")
    if not problems:
        print(f"ok {name}: {len(theirs)} features of OGR, {len(ours)} of ours, "
              f"largest coordinate difference {cmp.largest:.3g}, OGR types {sorted(types.items())}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
