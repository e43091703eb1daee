#!/usr/bin/env bash
# Writing a 1,000,000-feature polygon shapefile into a new shapefile, like with like on the same
# file, machine and run: the engine's ImportLayer (the benchmark binary, with its peak memory)
# next to `ogr2ogr -f "ESRI Shapefile"` (time and peak memory from GNU time), three runs each.
# The source is made once from generated data with ogr2ogr into /tmp/corvaxa_shp_import_bench.
# Usage: shapefile_import_bench.sh BENCH_BINARY [FEATURES] (default 1,000,000).
set -euo pipefail
export LC_ALL=C
bench="$1"
features="${2:-1000000}"
work=/tmp/corvaxa_shp_import_bench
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

CORVAXA_SHP_IMPORT_BENCH="$work/features.shp" "$bench" --benchmark_counters_tabular=true
for run in 1 2 3; do
  rm -rf "$work/ogr"
  /usr/bin/time -f "run $run ogr2ogr -f \"ESRI Shapefile\": wall %e s, peak %M KB" \
    ogr2ogr -f "ESRI Shapefile" "$work/ogr/copy.shp" "$work/features.shp"
done
