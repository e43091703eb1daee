#!/usr/bin/env bash
# layerdump on the public sample shapefiles:
# - its CSV equals ogr2ogr's feature by feature (layerdump_compare.py): field names, geometry
#   types with their Z and M, coordinates within 1e-9 relative, attribute values;
# - --info gives the feature count and the coordinate system each .prj names;
# - copies cut short or with a count overwritten are refused with exit 1 and the corrupt-file
#   message, never a crash (the tool runs under the sanitizers in test builds);
# - a usage error and a file that no layer reads exit 2.
# Usage: layerdump_samples.sh LAYERDUMP SOURCE_DIR; the samples are the shared/testdata/gis/shp
# folder found beside the source tree or above it (missing: skipped, or failed under
# CORVAXA_REQUIRE_SAMPLES=1). The comparison with GDAL is passed over when ogr2ogr is missing,
# and the script then exits 77 (skipped) after the other checks.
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
if [ -z "$samples" ]; then
  echo "the public samples are not beside the source tree"
  # CI requires them: there a missing folder is a failure, not a skip.
  [ "${CORVAXA_REQUIRE_SAMPLES:-}" = 1 ] && exit 1
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }
have_ogr=1
command -v ogr2ogr >/dev/null 2>&1 || have_ogr=0

# The samples and their coordinate systems ("unknown" without a .prj).
declare -A systems=([nc]="EPSG:4267" [lux]="EPSG:4326" [NY8_utm18]="EPSG:32618" [columbus]=unknown
                    [auckland]=unknown [storms_xyz]=unknown [storms_xyzm]=unknown)

for name in "${!systems[@]}"; do
  shp="$samples/$name.shp"
  [ -f "$shp" ] || { fail "$name: sample missing"; continue; }
  "$layerdump" "$shp" >"$work/$name.csv" 2>"$work/err" || { fail "$name: exit $? $(cat "$work/err")"; continue; }
  if [ "$have_ogr" = 1 ]; then
    ogr2ogr -f CSV /vsistdout/ "$shp" -lco GEOMETRY=AS_WKT >"$work/$name.ogr.csv" 2>/dev/null
    /usr/bin/python3 "$here/layerdump_compare.py" "$work/$name.csv" "$work/$name.ogr.csv" "$name" ||
      failures=$((failures + 1))
  fi
  "$layerdump" --info "$shp" >"$work/info" 2>&1 || fail "$name --info: exit $?"
  rows=$(($(wc -l <"$work/$name.csv") - 1))
  grep -qx "features: $rows" "$work/info" || fail "$name --info: feature count is not $rows"
  grep -q "^coordinate system: ${systems[$name]}\b" "$work/info" ||
    fail "$name --info: $(grep '^coordinate system' "$work/info") instead of ${systems[$name]}"
done
grep -qx "file: ArcView Shape Files (SHP) 3D" <("$layerdump" --info "$samples/storms_xyz.shp") ||
  fail "storms_xyz --info: not a 3D file"

# Damaged copies of one sample: each must be refused as corrupt (exit 1), never crash.
refused() {
  local what="$1" code
  "$layerdump" "$work/d.shp" >/dev/null 2>"$work/err"
  code=$?
  if [ "$code" != 1 ] || ! grep -q "has wrong format or was corrupted" "$work/err"; then
    fail "$what: exit $code: $(head -c 300 "$work/err")"
  fi
}
fresh() { for ext in shp shx dbf; do cp "$samples/$1.$ext" "$work/d.$ext"; chmod u+w "$work/d.$ext"; done; }
# Writes the 4 bytes given as hex at a byte offset of a file.
patch() { printf "$(printf '%s' "$3" | sed 's/../\\x&/g')" | dd of="$work/d.$1" bs=1 seek="$2" conv=notrunc status=none; }

for name in nc storms_xyz; do
  size=$(stat -c %s "$samples/$name.shp")
  for cut in 50 $((size / 5)) $((size / 2)) $((size - 9)); do
    fresh "$name"; truncate -s "$cut" "$work/d.shp"; refused "$name.shp cut at $cut"
  done
  for cut in 20 $(($(stat -c %s "$samples/$name.dbf") - 40)); do
    fresh "$name"; truncate -s "$cut" "$work/d.dbf"; refused "$name.dbf cut at $cut"
  done
  # Record 1's content length, its part and point counts, the first index offset, the table's
  # row count and header size.
  for spot in "shp 104 7fffffff" "shp 144 ffffff7f" "shp 148 ffffff7f" "shp 148 ffffffff" \
              "shp 104 00000001" "shx 100 7fffffff" "dbf 4 ffffff7f" "dbf 8 ffff0000"; do
    set -- $spot
    fresh "$name"; patch "$1" "$2" "$3"; refused "$name.$1 with $3 at $2"
  done
done

"$layerdump" >/dev/null 2>&1; [ $? = 2 ] || fail "no argument: exit is not 2"
"$layerdump" --bogus "$samples/nc.shp" >/dev/null 2>&1; [ $? = 2 ] || fail "unknown option: exit is not 2"
"$layerdump" "$work/none.shp" >/dev/null 2>&1; [ $? = 2 ] || fail "missing file: exit is not 2"
echo "x" >"$work/notes.txt"
"$layerdump" "$work/notes.txt" >/dev/null 2>&1; [ $? = 2 ] || fail "unread file: exit is not 2"

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
[ "$have_ogr" = 1 ] || { echo "ogr2ogr not installed: the GDAL comparison was skipped"; exit 77; }
echo "all checks passed"
