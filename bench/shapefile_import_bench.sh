#!/usr/bin/env bash
# Writing a 1,000,000-feature polygon shapefile into a new shapefile, like with like on the same
# file, machine and run: the engine's ImportLayer (the benchmark binary, with its peak memory)
# next to `ogr2ogr -f "ESRI Shapefile"` (time and peak memory from GNU time), three runs each.
# The source is made once (shapefile_bench_source.sh) into /tmp/corvaxa_shp_import_bench.
# Usage: shapefile_import_bench.sh BENCH_BINARY [FEATURES] (default 1,000,000).
set -euo pipefail
export LC_ALL=C
bench="$1"
features="${2:-1000000}"
work=/tmp/corvaxa_shp_import_bench
source "$(dirname "$0")/shapefile_bench_source.sh"
make_shapefile_source "$work" "$features"

CORVAXA_SHP_IMPORT_BENCH="$work/features.shp" "$bench" --benchmark_counters_tabular=true
for run in 1 2 3; do
  rm -rf "$work/ogr" && mkdir -p "$work/ogr"
  /usr/bin/time -f "run $run ogr2ogr -f \"ESRI Shapefile\": wall %e s, peak %M KB" \
    ogr2ogr -f "ESRI Shapefile" "$work/ogr/copy.shp" "$work/features.shp"
done
