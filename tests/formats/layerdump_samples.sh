#!/usr/bin/env bash
# layerdump on the public sample shapefiles:
# - its CSV equals ogr2ogr's feature by feature (layerdump_compare.py): field names, geometry
#   types with their Z and M, coordinates within 1e-9 relative, attribute values;
# - --info gives the feature count and the coordinate system each .prj names;
# - --copy saves every sample through the shapefile writer, and OGR reads each copy as it reads
#   the sample (ogr_copy_compare.py: fields, geometry byte for byte, every value);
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

source "$here/layerdump_each.sh"

# The samples and their coordinate systems ("unknown" without a .prj).
declare -A systems=([nc]="EPSG:4267" [lux]="EPSG:4326" [NY8_utm18]="EPSG:32618" [columbus]=unknown
                    [auckland]=unknown [storms_xyz]=unknown [storms_xyzm]=unknown)

# One run of the tool dumps every sample, one more gives their information (layerdump_each).
names=()
shapes=()
for name in "${!systems[@]}"; do
  shp="$samples/$name.shp"
  [ -f "$shp" ] || { fail "$name: sample missing"; continue; }
  names+=("$name")
  shapes+=("$shp")
done
layerdump_each dump "${shapes[@]}"
layerdump_each info --info "${shapes[@]}"
# OGR's CSV of every sample from one process (ogr_csv.py, as ogr2ogr writes it), compared in one
# run after the loop.
if [ "$have_ogr" = 1 ]; then
  mkdir "$work/ogr"
  /usr/bin/python3 "$here/ogr_csv.py" "$work/ogr" "${shapes[@]}"
fi
groups=()
for k in "${!names[@]}"; do
  name="${names[k]}"
  [ -s "$work/dump.$k.err" ] && { fail "$name: $(cat "$work/dump.$k.err")"; continue; }
  [ "$have_ogr" = 1 ] && groups+=("$work/dump.$k" "$work/ogr/$k.csv" "$name")
  [ -s "$work/info.$k.err" ] && fail "$name --info: $(cat "$work/info.$k.err")"
  rows=$(($(wc -l <"$work/dump.$k") - 1))
  grep -qx "features: $rows" "$work/info.$k" || fail "$name --info: feature count is not $rows"
  grep -q "^coordinate system: ${systems[$name]}\b" "$work/info.$k" ||
    fail "$name --info: $(grep '^coordinate system' "$work/info.$k") instead of ${systems[$name]}"
done
[ "${#groups[@]}" = 0 ] || /usr/bin/python3 "$here/layerdump_compare.py" "${groups[@]}" ||
  failures=$((failures + $?))
for k in "${!names[@]}"; do
  [ "${names[k]}" = storms_xyz ] || continue
  grep -qx "file: ArcView Shape Files (SHP) 3D" "$work/info.$k" || fail "storms_xyz --info: not a 3D file"
done

# Every sample saved through the shapefile writer in one start, without a word.
pairs=()
checks=()
for k in "${!names[@]}"; do
  pairs+=("${shapes[k]}" "$work/copy$k.shp")
  checks+=("${shapes[k]}" "$work/copy$k.shp" "${names[k]} copied")
done
status=0
"$layerdump" --copy "${pairs[@]}" 2>"$work/copy.err" || status=$?
[ "$status" = 0 ] && [ ! -s "$work/copy.err" ] ||
  fail "--copy of the samples: exit $status, $(head -c 300 "$work/copy.err")"
if [ "$have_ogr" = 1 ]; then
  /usr/bin/python3 "$here/ogr_copy_compare.py" "${checks[@]}" >"$work/copy.cmp" ||
    fail "copies OGR reads otherwise: $(grep FAIL "$work/copy.cmp" | head -c 600)"
fi

# Damaged copies of one sample: each must be refused as corrupt (exit 1), never crash. Each is a
# copy of its own (d<k>/NAME.shp, .shx, .dbf), all of them given to one run of the tool. The
# copies are made from writable copies of the (read-only) samples, with one cp each.
damaged=()
what=()
for name in nc storms_xyz; do
  mkdir "$work/$name"
  cp "$samples/$name".{shp,shx,dbf} "$work/$name"
  chmod u+w "$work/$name"/*
done
# fresh NAME WHAT: a new copy of the sample NAME, the damage done to it described by WHAT; sets
# copy to the new copy's path without extension.
fresh() {
  copy="$work/d${#damaged[@]}/$1"
  mkdir "${copy%/*}"
  cp "$work/$1"/* "${copy%/*}"
  damaged+=("$copy.shp")
  what+=("$2")
}
# Writes the 4 bytes given as hex at a byte offset of the new copy's file of that extension.
patch() { printf "$(printf '%s' "$3" | sed 's/../\\x&/g')" | dd of="$copy.$1" bs=1 seek="$2" conv=notrunc status=none; }

for name in nc storms_xyz; do
  size=$(stat -c %s "$samples/$name.shp")
  for cut in 50 $((size / 5)) $((size / 2)) $((size - 9)); do
    fresh "$name" "$name.shp cut at $cut"; truncate -s "$cut" "$copy.shp"
  done
  for cut in 20 $(($(stat -c %s "$samples/$name.dbf") - 40)); do
    fresh "$name" "$name.dbf cut at $cut"; truncate -s "$cut" "$copy.dbf"
  done
  # Record 1's content length, its part and point counts, the first index offset, the table's
  # row count and header size.
  for spot in "shp 104 7fffffff" "shp 144 ffffff7f" "shp 148 ffffff7f" "shp 148 ffffffff" \
              "shp 104 00000001" "shx 100 7fffffff" "dbf 4 ffffff7f" "dbf 8 ffff0000"; do
    set -- $spot
    fresh "$name" "$name.$1 with $3 at $2"; patch "$1" "$2" "$3"
  done
done
layerdump_each refused "${damaged[@]}"
for k in "${!damaged[@]}"; do
  grep -q "has wrong format or was corrupted" "$work/refused.$k.err" ||
    fail "${what[k]}: not refused as corrupt: $(head -c 300 "$work/refused.$k.err")"
done
# Refused as corrupt is exit 1: any copy that ended otherwise raises the run's status.
[ "$each_status" = 1 ] || fail "damaged copies: exit $each_status, where each copy exits 1"

# Several files in one run: each file's output after its "==> FILE <==" line, as it is alone.
for option in "" --info; do
  alone=""
  for name in nc lux; do
    alone+="==> $samples/$name.shp <=="$'\n'"$("$layerdump" $option "$samples/$name.shp")"$'\n'
  done
  [ "$("$layerdump" $option "$samples/nc.shp" "$samples/lux.shp")" = "${alone%$'\n'}" ] ||
    fail "two files in one run ${option:-dump}: not each file's output after its line"
done
status=0
"$layerdump" "$samples/nc.shp" "$work/none.shp" "$samples/lux.shp" >"$work/two.csv" 2>"$work/err" ||
  status=$?
[ "$status" = 2 ] && [ "$(grep -c '^==> ' "$work/two.csv")" = 3 ] &&
  grep -qx "layerdump: $work/none.shp: no such file" "$work/err" ||
  fail "a missing file among others: exit $status, $(cat "$work/err")"
"$layerdump" --help | grep -q '==> FILE <==' || fail "--help does not tell of several files"

"$layerdump" >/dev/null 2>&1; [ $? = 2 ] || fail "no argument: exit is not 2"
"$layerdump" --bogus "$samples/nc.shp" >/dev/null 2>&1; [ $? = 2 ] || fail "unknown option: exit is not 2"
"$layerdump" "$work/none.shp" >/dev/null 2>&1; [ $? = 2 ] || fail "missing file: exit is not 2"
"$layerdump" --copy "$samples/nc.shp" >/dev/null 2>&1; [ $? = 2 ] || fail "--copy IN alone: exit is not 2"
"$layerdump" --copy "$samples/nc.shp" "$work/nc.txt" >/dev/null 2>&1; [ $? = 2 ] ||
  fail "--copy to a file no layer writes: exit is not 2"
echo "x" >"$work/notes.txt"
"$layerdump" "$work/notes.txt" >/dev/null 2>&1; [ $? = 2 ] || fail "unread file: exit is not 2"

if [ "$failures" != 0 ]; then
  echo "$failures failures"
  exit 1
fi
[ "$have_ogr" = 1 ] || { echo "ogr2ogr not installed: the GDAL comparison was skipped"; exit 77; }
echo "all checks passed"
