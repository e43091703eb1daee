#!/usr/bin/env bash
# rasterdump FILE --info on the public GeoTIFF samples: size, pages, extent and EPSG code equal
# what gdalinfo and listgeo say; a damaged TIFF is refused with exit 1, a missing file and mixed
# options are exit 2. Skipped (77) without gdalinfo, python3 or listgeo; without the samples a
# skip, or a failure when CORVAXA_REQUIRE_SAMPLES=1.
set -euo pipefail
rasterdump="$1"
samples="$2/../shared/testdata/gis/tif"
if [ ! -d "$samples" ]; then
  echo "shared/testdata/gis/tif not found beside the sources"
  [ "${CORVAXA_REQUIRE_SAMPLES:-}" = 1 ] && exit 1
  exit 77
fi
for tool in gdalinfo listgeo /usr/bin/python3; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed"; exit 77; }
done
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

expect() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n got: %s\n want: %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

for file in "$samples"/*.tif; do
  name="$(basename "$file")"
  "$rasterdump" "$file" --info > "$scratch/info"
  gdalinfo -json "$file" > "$scratch/gdal.json"
  expect "$name size" "$(grep '^size: ' "$scratch/info")" \
    "$(/usr/bin/python3 -c 'import json,sys; s=json.load(open(sys.argv[1]))["size"]; print(f"size: {s[0]} x {s[1]}")' "$scratch/gdal.json")"
  expect "$name pages" "$(grep '^pages: ' "$scratch/info")" "pages: 1"
  # gdal's corners of unrotated pictures; the extent's four numbers within a millionth of a pixel.
  verdict="$(/usr/bin/python3 - "$scratch/gdal.json" "$(grep '^extent: ' "$scratch/info")" <<'PY'
import json, sys
d = json.load(open(sys.argv[1]))
gt = d.get("geoTransform")
if gt is None or gt[2] != 0 or gt[4] != 0:
    print("ok")
    sys.exit()
w, h = d["size"]
want = [gt[0], gt[3] + h * gt[5], gt[0] + w * gt[1], gt[3]]
got = [float(v) for v in sys.argv[2].split()[1:]]
tol = 1e-6 * abs(gt[1])
print("ok" if all(abs(a - b) <= tol for a, b in zip(got, want)) else f"{got} != {want}")
PY
)"
  expect "$name extent" "$verdict" "ok"
  code="$(listgeo "$file" 2>/dev/null | awk '/ModelTypeProjected/ {p = 1} /^PCS = / {pcs = $3} /^GCS: / {split($2, a, "/"); gcs = a[1]} END {print (p ? pcs : gcs)}')"
  if [ -n "$code" ] && [ "$code" != 32767 ]; then
    expect "$name epsg" "$(grep '^epsg: ' "$scratch/info")" "epsg: $code"
  fi
done

head -c 400 "$samples/grain.tif" > "$scratch/cut.tif"
status=0; "$rasterdump" "$scratch/cut.tif" --info > /dev/null 2> "$scratch/err" || status=$?
expect "cut file status" "$status" 1
expect "cut file message" "$(grep -c '0997 Unsupported TIFF format' "$scratch/err")" 1
status=0; "$rasterdump" "$scratch/none.tif" --info > /dev/null 2>&1 || status=$?
expect "missing file status" "$status" 2
status=0; "$rasterdump" "$samples/grain.tif" --info --scale 2 > /dev/null 2>&1 || status=$?
expect "mixed options status" "$status" 2

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "rasterdump --info: all checks passed"
