#!/usr/bin/env bash
# layerdump on design files that ogr2ogr writes in set-up, compared with OGR's reading of the same
# files element by element (dgn_ogr_compare.py):
# - generated 2D and 3D data with Level (1..63), ColorIndex, Weight, Style and Text columns:
#   points, lines, long lines that become complex chains, polygons, large polygons that become
#   complex shapes, texts;
# - nc.shp of the public samples with a Level added by SQL.
# The seed design OGR writes into holds coordinates from about -0.47 up only, so the data stays
# positive.
# Usage: layerdump_dgn.sh LAYERDUMP SOURCE_DIR. The samples folder shared/testdata/gis/shp must be
# found beside the source tree or above it (a missing sample fails); without ogr2ogr the script
# exits 77 (skipped).
set -uo pipefail
export LC_ALL=C
layerdump="$1"
here="$(cd "$(dirname "$0")" && pwd)"
samples=""
dir="$(cd "$2" && pwd)"
while [ "$dir" != / ]; do
  [ -d "$dir/shared/testdata/gis/shp" ] && { samples="$dir/shared/testdata/gis/shp"; break; }
  dir="$(dirname "$dir")"
done
[ -n "$samples" ] && [ -f "$samples/nc.shp" ] || { echo "FAIL nc.shp of the public samples not found"; exit 1; }
command -v ogr2ogr >/dev/null 2>&1 || { echo "ogr2ogr not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

/usr/bin/python3 - "$work" <<'PY'
import math, sys
work = sys.argv[1]
for dims in (2, 3):
    rows = []
    def z(i):
        return f" {i % 17 * 1.25}" if dims == 3 else ""
    for i in range(120):
        level, color, weight, style = 1 + i % 63, (i * 7) % 255, i % 32, i % 8
        x, y = 1000 + 37.5 * i, 500 + 12.25 * i
        kind = i % 6
        text = ""
        if kind == 0:
            wkt = f"POINT ({x} {y}{z(i)})"
        elif kind == 1:
            wkt = f"POINT ({x} {y}{z(i)})"
            text = f"T{i} é"
        elif kind == 2:
            wkt = "LINESTRING (" + ",".join(f"{x + k * 3.5} {y + (k % 3) * 2.25}{z(i + k)}" for k in range(2 + i % 9)) + ")"
        elif kind == 3:
            n = 150 + 11 * i
            wkt = "LINESTRING (" + ",".join(f"{x + k * 0.5} {y + math.sin(k / 9) * 40:.2f}{z(k)}" for k in range(n)) + ")"
        elif kind == 4:
            wkt = f"POLYGON (({x} {y}{z(i)},{x + 20} {y}{z(i)},{x + 20} {y + 15}{z(i)},{x} {y + 15}{z(i)},{x} {y}{z(i)}))"
        else:
            n = 120 + 13 * i
            ring = [f"{x + 60 * math.cos(2 * math.pi * k / n):.2f} {y + 60 * math.sin(2 * math.pi * k / n):.2f}{z(i)}" for k in range(n)]
            wkt = "POLYGON ((" + ",".join(ring + ring[:1]) + "))"
        rows.append((wkt, level, color, weight, style, text))
    with open(f"{work}/data{dims}d.csv", "w", encoding="utf-8") as f:
        f.write("WKT,Level,ColorIndex,Weight,Style,Text\n")
        for r in rows:
            f.write('"%s",%d,%d,%d,%d,"%s"\n' % r)
PY

ogr2ogr -f DGN "$work/gen2d.dgn" "$work/data2d.csv" -oo GEOM_POSSIBLE_NAMES=WKT 2>/dev/null ||
  { echo "FAIL ogr2ogr could not write the 2D design"; failures=$((failures + 1)); }
ogr2ogr -f DGN -dsco 3D=YES "$work/gen3d.dgn" "$work/data3d.csv" -oo GEOM_POSSIBLE_NAMES=WKT 2>/dev/null ||
  { echo "FAIL ogr2ogr could not write the 3D design"; failures=$((failures + 1)); }
ogr2ogr -f DGN "$work/nc.dgn" "$samples/nc.shp" -dialect SQLite \
  -sql "SELECT Geometry, 1 + (rowid % 63) AS Level, rowid % 255 AS ColorIndex FROM nc" 2>/dev/null ||
  { echo "FAIL ogr2ogr could not write nc.dgn"; failures=$((failures + 1)); }

for name in gen2d gen3d nc; do
  [ -f "$work/$name.dgn" ] || continue
  "$layerdump" "$work/$name.dgn" >"$work/$name.ours.csv" 2>"$work/err" ||
    { echo "FAIL $name: layerdump exit $? $(cat "$work/err")"; failures=$((failures + 1)); continue; }
  ogr2ogr -f CSV /vsistdout/ "$work/$name.dgn" -lco GEOMETRY=AS_WKT >"$work/$name.ogr.csv" 2>/dev/null
  /usr/bin/python3 "$here/dgn_ogr_compare.py" "$work/$name.ours.csv" "$work/$name.ogr.csv" "$name" ||
    failures=$((failures + 1))
done
grep -qx "file: MicroStation Native Format (DGN)" <("$layerdump" --info "$work/gen3d.dgn") ||
  { echo "FAIL gen3d --info"; failures=$((failures + 1)); }

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "all checks passed"
