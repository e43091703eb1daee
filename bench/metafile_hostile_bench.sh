#!/usr/bin/env bash
# rasterdump on the hostile metafiles of metafile_hostile_pictures.py (each under 1 MB, each
# asking for far more work than it holds bytes: dashes, crossing wide lines, run-length coded
# bitmaps, bitmaps declaring more than they hold, clip operations, shapes gathered into a path,
# objects past a large table): the picture and --info, CPU seconds
# (user + system) and peak memory of each, with the exit code and the caps the tool reports.
# The goal: every one within 2 s of CPU and 256 MB. Release build, CORVAXA_HUGE_PAGES=0.
# Usage: metafile_hostile_bench.sh RASTERDUMP.
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0 QT_QPA_PLATFORM=offscreen
rasterdump="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$(dirname "$0")/metafile_hostile_pictures.py" "$work"
printf '%-22s %-7s %8s %8s %5s  %s\n' file mode "cpu s" "peak MB" exit "caps reached"
for file in "$work"/*.emf "$work"/*.wmf; do
  for how in picture --info; do
    args=("$file")
    [ "$how" = --info ] && args+=(--info)
    status=0
    /usr/bin/time -v "$rasterdump" "${args[@]}" > /dev/null 2> "$work/err" || status=$?
    cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f", u + s}' "$work/err")
    peak=$(awk -F': ' '/Maximum resident/ {printf "%.0f", $2 / 1024}' "$work/err")
    caps=$(grep -o 'caps reached: [^)]*' "$work/err" | head -n 1 | cut -d' ' -f3- || true)
    printf '%-22s %-7s %8s %8s %5s  %s\n' "$(basename "$file")" "$how" "$cpu" "$peak" "$status" \
      "${caps:--}"
  done
done
