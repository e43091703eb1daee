#!/usr/bin/env bash
# rasterdump on an interlaced 16-bit PNG at the picture cap (8192 x 8192, png_cap_picture.py):
# wall and CPU time and peak memory of decoding it whole and writing it out (to /dev/null), the
# best of three runs. Release build, CORVAXA_HUGE_PAGES=0.
# Usage: png_interlaced_bench.sh RASTERDUMP.
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0
rasterdump="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
/usr/bin/python3 "$(dirname "$0")/png_cap_picture.py" "$work/cap.png"
for run in 1 2 3; do
  /usr/bin/time -f "run $run: %e s wall, %U s user, %S s system, %M KB peak" \
    "$rasterdump" "$work/cap.png" >/dev/null
done
