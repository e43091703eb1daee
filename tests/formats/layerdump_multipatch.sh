#!/usr/bin/env bash
# layerdump on multipatch shapefiles equals ogr2ogr -f CSV /vsistdout/ FILE -lco GEOMETRY=AS_WKT:
# - files ogr2ogr writes with -lco SHPT=MULTIPATCH from TIN Z and MULTIPOLYGON Z text (fans and
#   outer, inner rings), compared by layerdump_compare.py;
# - a file of every part type (strip, fan, triangles, first ring with rings, a lone inner ring,
#   a record of triangles and rings together, rings left open), built here byte by byte,
#   compared as text.
# Usage: layerdump_multipatch.sh LAYERDUMP. Exits 77 (skipped) when ogr2ogr is missing.
set -uo pipefail
export LC_ALL=C
layerdump="$1"
here="$(cd "$(dirname "$0")" && pwd)"
command -v ogr2ogr >/dev/null 2>&1 || { echo "ogr2ogr is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

cat >"$work/tin.csv" <<'CSV'
id,WKT
1,"TIN Z (((0 0 1,0 1 2,1 1 3,0 0 1)),((0 0 1,1 1 3,1 0 4,0 0 1)))"
2,"TIN Z (((5 5 1,5 6 2,6 6 3,5 5 1)))"
CSV
cat >"$work/areas.csv" <<'CSV'
id,WKT
1,"MULTIPOLYGON Z (((0 0 1,0 10 1,10 10 1,10 0 1,0 0 1),(2 2 1,8 2 1,8 8 1,2 8 1,2 2 1)),((20 0 5,20 5 5,25 5 5,20 0 5)))"
2,"POLYGON Z ((30 30 2,30 31 2,31 31 2,31 30 2,30 30 2))"
3,"MULTIPOLYGON Z (((0 0 -1.5,0 1 0.25,1 1 1e-7,0 0 -1.5)),((3 3 0,3 4 0,4 4 0,4 3 0,3 3 0)))"
CSV
for name in tin areas; do
  ogr2ogr -lco SHPT=MULTIPATCH -select id "$work/$name.shp" "$work/$name.csv" 2>/dev/null ||
    { fail "$name: ogr2ogr could not write it"; continue; }
  "$layerdump" "$work/$name.shp" >"$work/$name.ours.csv" 2>"$work/err" ||
    { fail "$name: exit $? $(cat "$work/err")"; continue; }
  ogr2ogr -f CSV /vsistdout/ "$work/$name.shp" -lco GEOMETRY=AS_WKT >"$work/$name.ogr.csv" 2>/dev/null
  /usr/bin/python3 "$here/layerdump_compare.py" "$work/$name.ours.csv" "$work/$name.ogr.csv" "$name" ||
    failures=$((failures + 1))
done

# Every part type: 0 strip, 1 fan, 6 triangles, 4 first ring + 5 rings, 3 a lone inner ring;
# rings left open.
/usr/bin/python3 - "$work/mixed" <<'PY'
import struct, sys
base = sys.argv[1]
def record(parts):
    points = [p for _, ps in parts for p in ps]
    xs, ys, zs = [p[0] for p in points], [p[1] for p in points], [p[2] for p in points]
    c = struct.pack('<i4d', 31, min(xs), min(ys), max(xs), max(ys))
    c += struct.pack('<ii', len(parts), len(points))
    start = 0
    for _, ps in parts:
        c += struct.pack('<i', start)
        start += len(ps)
    c += b''.join(struct.pack('<i', t) for t, _ in parts)
    c += b''.join(struct.pack('<2d', p[0], p[1]) for p in points)
    c += struct.pack('<2d', min(zs), max(zs)) + b''.join(struct.pack('<d', z) for z in zs)
    return c
records = [
    record([(1, [(0, 0, 1), (0, 1, 2), (1, 1, 3), (1, 0, 4)]),
            (2, [(5, 5, 0), (5, 6, 0), (6, 6, 0), (5, 5, 0)])]),
    record([(0, [(0, 0, 1), (0, 1, 2), (1, 0, 3), (1, 1, 4), (2, 0, 5)])]),
    record([(6, [(0, 0, 1), (0, 1, 2), (1, 0, 3), (5, 5, 1), (5, 6, 2), (6, 5, 3)])]),
    record([(4, [(0, 0, 0), (0, 10, 0), (10, 10, 0), (10, 0, 0), (0, 0, 0)]),
            (5, [(2, 2, 0), (8, 2, 0), (8, 8, 0), (2, 2, 0)]),
            (5, [(20, 20, 0), (20, 21, 0), (21, 21, 0), (20, 20, 0)])]),
    record([(3, [(0, 0, 0), (0, 10, 0), (10, 10, 0), (0, 0, 0)])]),
    # Rings left open, in Z only or in all three: closed with a copy of their first point.
    record([(4, [(0, 0, 1), (0, 10, 2), (10, 10, 3), (0, 0, 4)]),
            (5, [(2, 2, 0), (8, 2, 0), (8, 8, 0)])]),
]
def header(words):
    return struct.pack('>7i', 9994, 0, 0, 0, 0, 0, words) + struct.pack('<ii', 1000, 31) + \
        struct.pack('<8d', 0, 0, 21, 21, 0, 10, 0, 0)
body, index, offset = b'', b'', 50
for i, c in enumerate(records):
    index += struct.pack('>ii', offset, len(c) // 2)
    body += struct.pack('>ii', i + 1, len(c) // 2) + c
    offset += 4 + len(c) // 2
open(base + '.shp', 'wb').write(header(50 + len(body) // 2) + body)
open(base + '.shx', 'wb').write(header(50 + len(index) // 2) + index)
n = len(records)
table = struct.pack('<BBBBIHH20x', 3, 126, 1, 1, n, 33 + 32, 1 + 5)
table += b'ID'.ljust(11, b'\0') + b'N' + b'\0' * 4 + bytes([5, 0]) + b'\0' * 14 + b'\r'
table += b''.join(b' ' + str(i + 1).rjust(5).encode() for i in range(n)) + b'\x1a'
open(base + '.dbf', 'wb').write(table)
PY
"$layerdump" "$work/mixed.shp" | cut -d'"' -f2 >"$work/mixed.ours" 2>"$work/err" ||
  fail "mixed: exit $? $(cat "$work/err")"
ogr2ogr -f CSV /vsistdout/ "$work/mixed.shp" -lco GEOMETRY=AS_WKT 2>/dev/null | cut -d'"' -f2 >"$work/mixed.ogr"
diff "$work/mixed.ours" "$work/mixed.ogr" >"$work/mixed.diff" || fail "mixed: $(cat "$work/mixed.diff")"

[ "$failures" = 0 ] || exit 1
echo "multipatch files equal ogr2ogr's"
