#!/usr/bin/env bash
# Opening each public sample drawing through the DWG layer and each companion DXF of the same
# drawing through the DXF layer (the benchmark binary: ms and MB/s per file, the median of five
# runs), next to GDAL's `ogrinfo -al -q` on the companion DXF files (one run per file: ms
# and MB/s, process start included), same machine and run. Debian has no DWG reader to compare
# with.
# Usage: dwg_read_bench.sh BENCH_BINARY [SAMPLE_FOLDER] (default: shared/testdata/cad beside the
# source tree).
set -euo pipefail
export LC_ALL=C
bench="$1"
samples="${2:-$(cd "$(dirname "$0")/../.." && pwd)/shared/testdata/cad}"
[ -d "$samples" ] || samples="$(cd "$(dirname "$0")/../../.." && pwd)/shared/testdata/cad"
[ -d "$samples" ] || { echo "no sample folder: $samples" >&2; exit 2; }

CORVAXA_DWG_SAMPLES="$samples" "$bench" --benchmark_repetitions=5 \
  --benchmark_report_aggregates_only=true --benchmark_counters_tabular=true
command -v ogrinfo >/dev/null 2>&1 || { echo "ogrinfo is not installed" >&2; exit 2; }
printf '%-40s %12s %10s\n' "ogrinfo -al -q (companion DXF)" "ms" "MB/s"
find "$samples" -name '*.dwg' | sort | while read -r dwg; do
  dxf="${dwg%.dwg}.dxf"
  [ -f "$dxf" ] || continue
  bytes=$(stat -c %s "$dxf")
  start=$(date +%s%N)
  ogrinfo -al -q "$dxf" > /dev/null 2>&1 || true
  end=$(date +%s%N)
  awk -v name="${dxf#"$samples"/}" -v ns=$((end - start)) -v bytes="$bytes" \
    'BEGIN { printf "%-40s %12.2f %10.2f\n", name, ns / 1e6, bytes / 1048576 / (ns / 1e9) }'
done
