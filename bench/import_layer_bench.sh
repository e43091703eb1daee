#!/usr/bin/env bash
# ImportLayer of a 1,000,000-point shapefile with three fields into an in-memory layer, next to
# GDAL's `ogr2ogr -f Memory` of the same file, same machine and run.
# The shapefile is made once from generated data with ogr2ogr into /tmp/corvaxa_import_bench.
# Usage: import_layer_bench.sh BENCH_BINARY [POINTS] (default 1,000,000).
set -euo pipefail
export LC_ALL=C
bench="$1"
points="${2:-1000000}"
work=/tmp/corvaxa_import_bench
command -v ogr2ogr >/dev/null 2>&1 || { echo "ogr2ogr is not installed" >&2; exit 2; }

if [ ! -s "$work/points.shp" ] || [ "$(cat "$work/count" 2>/dev/null)" != "$points" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  awk -v n="$points" 'BEGIN { srand(7); print "X,Y,ID,NAME,VALUE";
    for (i = 1; i <= n; i++)
      printf "%.6f,%.6f,%d,point %d,%.4f\n", -180 + 360 * rand(), -80 + 160 * rand(), i, i,
        1000 * rand() }' > "$work/points.csv"
  ogr2ogr -f "ESRI Shapefile" "$work/points.shp" "$work/points.csv" \
    -oo X_POSSIBLE_NAMES=X -oo Y_POSSIBLE_NAMES=Y -oo KEEP_GEOM_COLUMNS=NO \
    -oo AUTODETECT_TYPE=YES -a_srs EPSG:4326
  rm "$work/points.csv"
  echo "$points" > "$work/count"
fi

CORVAXA_IMPORT_BENCH="$work/points.shp" "$bench" --benchmark_counters_tabular=true
TIMEFORMAT="ogr2ogr -f Memory: cpu %U s user + %S s system, wall %R s"
for run in 1 2 3; do
  time ogr2ogr -f Memory out "$work/points.shp"
done
