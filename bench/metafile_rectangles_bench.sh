#!/usr/bin/env bash
# rasterdump on a hostile metafile of 300,000 rectangle records at the metafile picture cap
# (metafile_rectangles_picture.py): small rectangles (up to 12 pixels a side), which the shape
# cap stops, and large ones (up to 300), which the painted-area cap stops; the tool reports the
# caps reached with exit 1. Wall and CPU time and peak memory of three runs each; the goal is 2 s
# and 256 MB. Release build,
# CORVAXA_HUGE_PAGES=0.
# Usage: metafile_rectangles_bench.sh RASTERDUMP.
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0 QT_QPA_PLATFORM=offscreen
rasterdump="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for largest in 12 300; do
  /usr/bin/python3 "$(dirname "$0")/metafile_rectangles_picture.py" "$work/r$largest.emf" "$largest"
  { "$rasterdump" "$work/r$largest.emf" --info 2>/dev/null || true; } | grep -E '^(drawn|skipped|capped)' | tr '\n' ' '
  echo "(rectangles up to $largest pixels)"
  for run in 1 2 3; do
    # The caps stop the drawing: reported with exit 1, which is expected here.
    /usr/bin/time -f "run $run: %e s wall, %U s user, %S s system, %M KB peak" \
      "$rasterdump" "$work/r$largest.emf" >/dev/null 2>"$work/err" || true
    grep -q 'caps reached' "$work/err" || { cat "$work/err"; exit 1; }
    grep '^run' "$work/err"
  done
done
