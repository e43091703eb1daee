#!/usr/bin/env bash
# OGR SQL over the records of sql_query_bench (a CSV of 1,000,000 rows of the same fields) with the
# same five-term WHERE, next to a plain count of the rows, so that the difference is the cost of
# the condition. Prints wall seconds of each. Usage: sql_query_ogr_bench.sh [ROWS]
set -euo pipefail
export LC_ALL=C
command -v ogrinfo >/dev/null 2>&1 || { echo "ogrinfo not installed: no comparison"; exit 0; }
rows="${1:-1000000}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

awk -v n="$rows" 'BEGIN { srand(3); print "POP,NAME,AREA,CODE,FLAG";
  for (i = 0; i < n; i++) printf "%d,%c%s%d,%.2f,%d,%d\n", int(5000 * rand()), 65 + int(4 * rand()),
    "town", int(1000 * rand()), int(100000 * rand()) / 100, int(10 * rand()), rand() < 0.02 }' \
  > "$work/records.csv"
# Field types for the CSV driver: integers, text, real, integer, integer.
echo '"Integer","String","Real","Integer","Integer"' > "$work/records.csvt"

measure() {  # NAME SQL
  local start end
  start=$(date +%s.%N)
  ogrinfo -ro -q -dialect OGRSQL -sql "$2" "$work/records.csv" > "$work/out.txt"
  end=$(date +%s.%N)
  awk -v n="$1" -v s="$start" -v e="$end" -v r="$rows" 'BEGIN { printf "%-10s %d rows: wall %.2f s\n", n, r, e - s }'
  grep -m1 -E "COUNT|count" "$work/out.txt" || true
}

measure count "SELECT COUNT(*) FROM records"
measure where "SELECT COUNT(*) FROM records WHERE POP > 1000 AND NAME LIKE 'A%' AND AREA BETWEEN 10 AND 500 AND CODE IN (1, 5, 9) OR FLAG = 1"
