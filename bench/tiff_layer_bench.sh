#!/usr/bin/env bash
# Every row of 10000 x 10000 RGB TIFFs (LZW with predictor 2; Deflate) through the TIFF layer,
# beside `tiffcp -c none` of the same files, and a georeferenced 10000 x 10000 picture fitted to
# a 1920 x 1080 offscreen viewer with gdaladdo's overviews and without them, and coded as JPEG
# tiles, in one run.
# The pictures are made once with GDAL into /tmp/corvaxa_tiff_layer_bench.
# Usage: tiff_layer_bench.sh BENCH_BINARY [benchmark options]
set -euo pipefail
export LC_ALL=C
bench="$1"
shift
work=/tmp/corvaxa_tiff_layer_bench
for tool in gdal_translate gdaladdo tiffcp tiffinfo; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed" >&2; exit 2; }
done

if [ ! -s "$work/overviews.tif" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  # A 1000 x 1000 picture of ramps, rings and noise, enlarged with bilinear smoothing: content
  # that compresses as photographs and charts do, not as flat colour.
  python3 - "$work/seed.ppm" <<'PY'
import math, random, sys
random.seed(63)
w = h = 1000
rows = bytearray()
for y in range(h):
    for x in range(w):
        r = int(127 + 120 * math.sin(x / 37.0) * math.cos(y / 53.0))
        g = (x * 255 // w + random.randint(0, 12)) % 256
        b = (int(math.hypot(x - 500, y - 500)) * 3) % 256
        rows += bytes((r, g, b))
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    f.write(rows)
PY
  common=(-q -outsize 10000 10000 -r bilinear -of GTiff)
  gdal_translate "${common[@]}" -co COMPRESS=LZW -co PREDICTOR=2 "$work/seed.ppm" "$work/lzw.tif"
  gdal_translate "${common[@]}" -co COMPRESS=DEFLATE "$work/seed.ppm" "$work/deflate.tif"
  gdal_translate "${common[@]}" -a_srs EPSG:32631 -a_ullr 500000 4600000 600000 4500000 \
    "$work/seed.ppm" "$work/plain.tif"
  cp "$work/plain.tif" "$work/overviews.tif"
  gdaladdo -q -r average "$work/overviews.tif" 2 4 8 16 32
  rm "$work/seed.ppm"
fi
if [ ! -s "$work/jpeg.tif" ]; then
  gdal_translate -q -co COMPRESS=JPEG -co PHOTOMETRIC=YCBCR -co TILED=YES "$work/plain.tif" \
    "$work/jpeg.tif"
fi
echo "overview levels in overviews.tif (width x height of each directory):"
tiffinfo "$work/overviews.tif" 2>/dev/null | grep "Image Width" | sed 's/^ */  /'

CORVAXA_TIFF_LAYER_BENCH="$work" "$bench" --benchmark_counters_tabular=true "$@"
TIMEFORMAT="%U s user + %S s system, wall %R s"
for name in lzw deflate; do
  for run in 1 2 3; do
    echo -n "tiffcp -c none $name.tif run $run: "
    time tiffcp -c none "$work/$name.tif" "$work/copy.tif"
  done
done
rm -f "$work/copy.tif"
