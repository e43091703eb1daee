#!/usr/bin/env bash
# The North Sea chart drawn by the viewer and by Mapnik in the same run, alternately: the same
# shapefiles (written once by chart_paint_bench into /tmp/corvaxa-chart-bench), the same two
# styles, 1920 x 1080 over the same map rectangle, in EPSG:4326 and reprojected to EPSG:23031.
# Ours on both drawing devices (plain and antialiased), Mapnik (Debian's python3-mapnik) with its
# one. Wall times of drawing the loaded map and of opening and drawing it, min and median over
# ROUNDS rounds of two drawings each; then how alike the pictures are: both downscaled by four,
# the share of pixels whose colours lie within 10 % of each other.
# Usage: chart_paint_bench.sh BENCH_BINARY [ROUNDS] (default 5). Pin it off the timing cores
# with taskset when the machine is shared.
set -euo pipefail
export LC_ALL=C
bench="$(realpath "$1")"
rounds="${2:-5}"
here="$(dirname "$(realpath "$0")")"
data="${CORVAXA_CHART_BENCH_DIR:-/tmp/corvaxa-chart-bench}"
export CORVAXA_CHART_BENCH_DIR="$data"
out="$(mktemp -d /tmp/corvaxa-chart-run.XXXXXX)"
echo "results in $out"

# Writes the data set when missing, warms the file cache and keeps each picture with its extent.
CORVAXA_CHART_PICTURES="$out" "$bench" --benchmark_filter='BM_ChartPaint/' \
  --benchmark_min_time=0.001 > "$out/pictures.txt"
for epsg in 4326 23031; do
  /usr/bin/python3 "$here/chart_paint_mapnik.py" "$data" "$epsg" "$out/ours-$epsg.extent" 0 \
    "$out/mapnik-$epsg.png"
done

for round in $(seq "$rounds"); do
  for epsg in 4326 23031; do
    "$bench" --benchmark_filter="BM_Chart(Open)?Paint/epsg:$epsg/" --benchmark_min_time=0.001 \
      --benchmark_repetitions=2 --benchmark_format=json \
      --benchmark_out="$out/ours-$epsg-$round.json" > /dev/null
    /usr/bin/python3 "$here/chart_paint_mapnik.py" "$data" "$epsg" "$out/ours-$epsg.extent" 2 \
      >> "$out/mapnik.jsonl"
  done
  echo "round $round of $rounds done"
done

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 "$here/chart_paint_report.py" "$out"

echo "Pictures alike (downscaled 480 x 270, colours within 10 %):"
for epsg in 4326 23031; do
  convert "$out/mapnik-$epsg.png" -background white -flatten -alpha off -filter Box \
    -resize '480x270!' "$out/small-mapnik-$epsg.png"
  for device in plain antialiased; do
    convert "$out/ours-$epsg-$device.png" -background white -flatten -alpha off -filter Box \
      -resize '480x270!' "$out/small-ours-$epsg-$device.png"
    differing=$(compare -metric AE -fuzz 10% "$out/small-ours-$epsg-$device.png" \
      "$out/small-mapnik-$epsg.png" null: 2>&1 || true)
    awk -v e="$epsg" -v d="$device" -v n="$differing" \
      'BEGIN { printf "  EPSG:%s %-11s %.4f of pixels alike\n", e, d, 1 - n / (480 * 270) }'
  done
done
