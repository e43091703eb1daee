#!/usr/bin/env bash
# Every whole-file input of the fuzz corpora through the release tools: drawings (dxf_read,
# dgn_read, dwg_read) and shapefiles (shp_records) through layerdump, pictures (jpeg_decoder
# without its leading mode byte, tiff_layer, png) through rasterdump, output to /dev/null.
# Seconds, peak memory and exit code of each, then per format the slowest file and the largest.
# The goal: every file answered within 2 s and 256 MB, by a result or a refusal.
# Usage: fuzz_corpus_bounds_bench.sh LAYERDUMP RASTERDUMP [FOLDER]
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0 QT_QPA_PLATFORM=offscreen
layerdump="$1"
rasterdump="$2"
work="${3:-/tmp/corvaxa_corpus_bounds}"
corpus="$(cd "$(dirname "$0")/../tests/fuzz/corpus" && pwd)"
rm -rf "$work"
mkdir -p "$work/in"

# format tool corpus extension (the extension the tool needs; files are copied to carry it)
inputs=(
  "dxf $layerdump dxf_read .dxf"
  "dgn $layerdump dgn_read .dgn"
  "dwg $layerdump dwg_read .dwg"
  "shapefile $layerdump shp_records .shp"
  "tiff $rasterdump tiff_layer .tif"
  "png $rasterdump png .png"
  "jpeg $rasterdump jpeg_decoder .jpg"
)
: > "$work/report"
python3 - "$work/empty.dbf" <<'PY'
import struct, sys
header = bytearray(32)
header[0] = 3
struct.pack_into("<IHH", header, 4, 0, 32 + 32 + 1, 1 + 10)
field = bytearray(32)
field[0:2] = b"ID"
field[11] = ord("N")
field[16] = 10
open(sys.argv[1], "wb").write(bytes(header) + bytes(field) + b"\r\x1a")
PY
for line in "${inputs[@]}"; do
  read -r format tool folder extension <<< "$line"
  for source in "$corpus/$folder"/*; do
    name="$(basename "$source")"
    file="$work/in/$format-${name%.*}$extension"
    if [ "$format" = jpeg ]; then
      tail -c +2 "$source" > "$file"  # the first byte picks the fuzz target's mode
    else
      cp "$source" "$file"
    fi
    # A shapefile opens with its table: one with a field and no rows, so every shape reads.
    [ "$format" = shapefile ] && cp "$work/empty.dbf" "${file%.shp}.dbf"
    status=0
    /usr/bin/time -f '%e %M' -o "$work/time" timeout 60 "$tool" "$file" > /dev/null 2> "$work/err" ||
      status=$?
    read -r seconds kb < <(tail -n 1 "$work/time")
    printf '%-10s %-44s %8s %8d %4s  %s\n' "$format" "$name" "$seconds" $((kb / 1024)) "$status" \
      "$(grep -v '^Command exited' "$work/err" | head -n 1 | head -c 90)" | tee -a "$work/report"
  done
done
echo
printf '%-10s %6s  %-44s %8s  %-44s %8s\n' format files slowest seconds largest MB
for line in "${inputs[@]}"; do
  read -r format _ <<< "$line"
  count=$(awk -v f="$format" '$1 == f' "$work/report" | wc -l)
  slow=$(awk -v f="$format" '$1 == f' "$work/report" | sort -k3 -g -r | head -n 1)
  large=$(awk -v f="$format" '$1 == f' "$work/report" | sort -k4 -g -r | head -n 1)
  printf '%-10s %6s  %-44s %8s  %-44s %8s\n' "$format" "$count" "$(echo "$slow" | awk '{print $2}')" \
    "$(echo "$slow" | awk '{print $3}')" "$(echo "$large" | awk '{print $2}')" \
    "$(echo "$large" | awk '{print $4}')"
done
awk '$3 > 2 || $4 > 256 {over = over "\n  " $1 " " $2 " " $3 " s " $4 " MB"} END {
  if (over) print "over 2 s or 256 MB:" over; else print "every file within 2 s and 256 MB" }' \
  "$work/report"
