#!/usr/bin/env bash
# crsconv on many lines next to PROJ's cs2cs on the same lines, same machine and run:
# ED50 -> ED50 / UTM 31N with four decimals. Prints CPU seconds (user + system) and wall
# seconds of each. Usage: crsconv_lines_bench.sh CRSCONV [LINES] (default 1,000,000 lines).
set -euo pipefail
export LC_ALL=C
crsconv="$1"
lines="${2:-1000000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk -v n="$lines" 'BEGIN { srand(7); for (i = 0; i < n; i++)
  printf "%.6f %.6f %.1f\n", -3 + 12 * rand(), 36 + 34 * rand(), 100 * rand() }' > "$work/lonlat"
awk '{ print $2, $1, $3 }' "$work/lonlat" > "$work/latlon"  # cs2cs follows EPSG's axis order

measure() {  # NAME INPUT COMMAND...
  local name="$1" input="$2"
  shift 2
  local times TIMEFORMAT="%U %S %R"
  times=$( { time "$@" < "$input" > /dev/null 2>&1; } 2>&1)
  awk -v n="$name" -v l="$lines" '{ printf "%-8s %d lines: cpu %.2f s, wall %.2f s\n", n, l, $1 + $2, $3 }' \
    <<< "$times"
}

measure crsconv "$work/lonlat" "$crsconv" --from 4230 --to 23031 -f %.4f
if command -v cs2cs >/dev/null 2>&1; then
  measure cs2cs "$work/latlon" cs2cs -f %.4f EPSG:4230 EPSG:23031
else
  echo "cs2cs not installed: no comparison"
fi
