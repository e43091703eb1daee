#!/usr/bin/env bash
# Every hostile TIFF of tiff_hostile_files.py (each under 1 MB) through a release rasterdump, the
# picture written to /dev/null, and through `rasterdump --info`: seconds, peak memory and exit
# code of each, then the slowest and the largest. The goal: every file answered within 2 s and
# 256 MB, by a picture or a refusal.
# Usage: tiff_hostile_bench.sh RASTERDUMP [FOLDER]
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0
rasterdump="$1"
work="${2:-/tmp/corvaxa_tiff_hostile}"
python3 "$(dirname "$0")/tiff_hostile_files.py" "$work"
printf '%-36s %-6s %8s %8s %4s  %s\n' file mode seconds MB exit message
for file in "$work"/*.tif; do
  for mode in picture info; do
    args=("$file")
    [ "$mode" = info ] && args+=(--info)
    status=0
    /usr/bin/time -f '%e %M' -o "$work/time" timeout 60 "$rasterdump" "${args[@]}" \
      > /dev/null 2> "$work/err" || status=$?
    read -r seconds kb < <(tail -n 1 "$work/time")
    printf '%-36s %-6s %8s %8d %4s  %s\n' "$(basename "$file")" "$mode" "$seconds" \
      $((kb / 1024)) "$status" "$(head -c 90 "$work/err" | head -n 1)"
  done
done | tee "$work/report"
sort -k3 -n -r "$work/report" | head -n 1 | awk '{print "slowest:", $1, $2, $3 " s"}'
sort -k4 -n -r "$work/report" | head -n 1 | awk '{print "largest:", $1, $2, $4 " MB"}'
