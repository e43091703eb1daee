#!/usr/bin/env bash
# Reading a 1,000,000-feature polygon shapefile, like with like on the same file, machine and run:
# in process, the engine's record readers and its shapefile layer next to OGR's C API (every
# feature, point and attribute; the benchmark binary); as programs, the CSV dump of `layerdump`
# next to `ogr2ogr -f CSV /vsistdout/` (geometry as WKT), each run three times, alternately.
# The shapefile is made once (shapefile_bench_source.sh) into /tmp/corvaxa_shp_bench.
# Usage: shapefile_read_bench.sh BENCH_BINARY LAYERDUMP_BINARY [FEATURES] (default 1,000,000).
set -euo pipefail
export LC_ALL=C
bench="$1"
layerdump="$2"
features="${3:-1000000}"
work=/tmp/corvaxa_shp_bench
source "$(dirname "$0")/shapefile_bench_source.sh"
make_shapefile_source "$work" "$features"

CORVAXA_SHP_BENCH="$work/features.shp" "$bench" --benchmark_counters_tabular=true
for run in 1 2 3; do
  TIMEFORMAT="run $run layerdump CSV: wall %R s (cpu %U s user + %S s system)"
  time "$layerdump" "$work/features.shp" > /dev/null
  TIMEFORMAT="run $run ogr2ogr -f CSV /vsistdout/: wall %R s (cpu %U s user + %S s system)"
  time ogr2ogr -f CSV /vsistdout/ "$work/features.shp" -lco GEOMETRY=AS_WKT > /dev/null
done
