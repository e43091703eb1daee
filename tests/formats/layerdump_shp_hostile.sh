#!/usr/bin/env bash
# layerdump on shapefiles built here byte by byte (layerdump_shp_hostile.py):
# - points and lines holding NaN or infinite coordinates: those points are left out of the WKT
#   and counted, exit 1;
# - a PolygonZ whose Z block, and one whose M block, is cut short: read without it, said, exit 1;
# - a number column holding 1e400: read as empty, said, exit 1;
# - a multipatch of parts too short for a triangle: "TIN Z EMPTY", exit 0;
# - multipatch parts whose code names no kind of part: left out of the faces (as OGR reads them),
#   said, exit 1;
# - a point beside a .prj of a unit of no size, a negative one, an angular unit of 0, a datum
#   shift of 1e300 or NaN: the layer is in no known system, said, exit 1.
# Usage: layerdump_shp_hostile.sh LAYERDUMP.
set -uo pipefail
export LC_ALL=C
layerdump="$1"
here="$(cd "$(dirname "$0")" && pwd)"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
/usr/bin/python3 "$here/layerdump_shp_hostile.py" "$work" || exit 1

# check NAME STATUS STDERR_PATTERN OUTPUT_PATTERN (an empty STDERR_PATTERN: nothing said)
check() {
  "$layerdump" "$work/$1.shp" >"$work/out" 2>"$work/err"
  local code=$? said=1
  if [ -n "$3" ]; then grep -q "$3" "$work/err" || said=0; else [ -s "$work/err" ] && said=0; fi
  if [ "$code" != "$2" ] || [ "$said" = 0 ] || ! grep -q "$4" "$work/out"; then
    echo "FAIL $1: exit $code, stderr: $(head -2 "$work/err"), output: $(tail -2 "$work/out")"
    failures=$((failures + 1))
  elif grep -qi 'nan\|inf' "$work/out"; then
    echo "FAIL $1: a number that is not finite in the output"
    failures=$((failures + 1))
  else
    echo "ok $1: $(head -1 "$work/err")"
  fi
}

check not_finite 1 "3 points left out: their coordinates are not finite" "^POINT (1 2),2$"
check cut_z 1 "record 2: its Z or M values are cut short" '^"POLYGON ((0 0,0 1,1 1,0 0))",2$'
check cut_m 1 "record 1: its Z or M values are cut short" '^"POLYGON Z ((0 0 7,0 1 7,1 1 7,0 0 7))",1$'
check beyond_range 1 "field \"V\" holds numbers too large to read, first in row 1" "^POINT (1 2),$"
check empty_tin 0 "" '^"GEOMETRYCOLLECTION (TIN EMPTY,TIN EMPTY)",1$'
check patch_no_kind 1 "record 1: multipatch parts of no known part type are left out" \
  '^"TIN Z (((0 0 0,1 0 0,0 1 0,0 0 0)))",1$'
check patch_no_kind 1 "record 2: multipatch parts of no known part type are left out" \
  '^GEOMETRYCOLLECTION EMPTY,2$'
for prj in unit_zero unit_negative angular_zero shift_huge shift_nan; do
  check "prj_$prj" 1 "its coordinate system is unknown: Well-known text refused" "^POINT (1 2),1$"
  "$layerdump" --info "$work/prj_$prj.shp" >"$work/info" 2>/dev/null
  grep -q '^coordinate system: unknown$' "$work/info" ||
    { echo "FAIL prj_$prj: not in the unknown system"; failures=$((failures + 1)); }
done
[ "$failures" -eq 0 ] || exit 1
echo "all hostile shapefiles ended as they should"
