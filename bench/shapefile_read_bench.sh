#!/usr/bin/env bash
# Reading a 1,000,000-feature polygon shapefile, like with like on the same file, machine and run:
# in process, the engine's record readers and its shapefile layer next to OGR's C API (every
# feature, point and attribute; the benchmark binary); as programs, the CSV dump of `layerdump`
# next to `ogr2ogr -f CSV /vsistdout/` (geometry as WKT), each run three times, alternately.
# The shapefile is made once from generated data with ogr2ogr into /tmp/corvaxa_shp_bench.
# Usage: shapefile_read_bench.sh BENCH_BINARY LAYERDUMP_BINARY [FEATURES] (default 1,000,000).
set -euo pipefail
export LC_ALL=C
bench="$1"
layerdump="$2"
features="${3:-1000000}"
work=/tmp/corvaxa_shp_bench
command -v ogr2ogr >/dev/null 2>&1 || { echo "ogr2ogr is not installed" >&2; exit 2; }

if [ ! -s "$work/features.shp" ] || [ "$(cat "$work/count" 2>/dev/null)" != "$features" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  # Small squares with five attributes of four types.
  awk -v n="$features" 'BEGIN { srand(11); print "WKT,ID,NAME,VALUE,CLASS,SURVEYED";
    for (i = 1; i <= n; i++) { x = -180 + 360 * rand(); y = -80 + 160 * rand(); d = 0.01 * rand();
      printf "\"POLYGON ((%.6f %.6f,%.6f %.6f,%.6f %.6f,%.6f %.6f,%.6f %.6f))\",%d,feature %d,%.4f,%d,%04d-%02d-%02d\n",
        x, y, x, y + d, x + d, y + d, x + d, y, x, y, i, i, 1000 * rand(), i % 17,
        1990 + i % 30, 1 + i % 12, 1 + i % 28 } }' > "$work/features.csv"
  ogr2ogr -f "ESRI Shapefile" "$work/features.shp" "$work/features.csv" \
    -oo GEOM_POSSIBLE_NAMES=WKT -oo KEEP_GEOM_COLUMNS=NO -oo AUTODETECT_TYPE=YES -a_srs EPSG:4326
  rm "$work/features.csv"
  echo "$features" > "$work/count"
fi

CORVAXA_SHP_BENCH="$work/features.shp" "$bench" --benchmark_counters_tabular=true
for run in 1 2 3; do
  TIMEFORMAT="run $run layerdump CSV: wall %R s (cpu %U s user + %S s system)"
  time "$layerdump" "$work/features.shp" > /dev/null
  TIMEFORMAT="run $run ogr2ogr -f CSV /vsistdout/: wall %R s (cpu %U s user + %S s system)"
  time ogr2ogr -f CSV /vsistdout/ "$work/features.shp" -lco GEOMETRY=AS_WKT > /dev/null
done
