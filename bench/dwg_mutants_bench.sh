#!/usr/bin/env bash
# Mutants of the sample drawings (dwg_mutants.py) through a release layerdump: each must end in
# bounded time and memory with the drawing's own features and exit 0, or with a message and
# exit 1. Counts each outcome, lists the silent changes (exit 0, features differing from the
# whole drawing's), and the slowest and largest run.
# Usage: dwg_mutants_bench.sh LAYERDUMP COUNT_PER_DRAWING DRAWING...
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0
layerdump="$1"
count="$2"
shift 2
work=/tmp/corvaxa_dwg_mutants
rm -rf "$work"
mkdir -p "$work/m"
python3 "$(dirname "$0")/dwg_mutants.py" "$work/m" "$count" "$@"
for drawing in "$@"; do
  "$layerdump" "$drawing" > "$work/$(basename "$drawing" .dwg).csv" 2> /dev/null || true
done
same=0; reported=0; silent=0; other=0
: > "$work/report"
for mutant in "$work"/m/*.dwg; do
  base="$(basename "$mutant" .dwg)"
  base="${base%_*}"; base="${base%_*}"
  status=0
  /usr/bin/time -f '%e %M' -o "$work/time" timeout 60 "$layerdump" "$mutant" \
    > "$work/out.csv" 2> "$work/err" || status=$?
  read -r seconds kb < <(tail -n 1 "$work/time")
  if [ "$status" = 0 ] && cmp -s "$work/out.csv" "$work/$base.csv"; then
    same=$((same + 1)); outcome=same
  elif [ "$status" = 1 ] && [ -s "$work/err" ]; then
    reported=$((reported + 1)); outcome=reported
  elif [ "$status" = 0 ]; then
    silent=$((silent + 1)); outcome=SILENT
  else
    other=$((other + 1)); outcome="exit-$status"
  fi
  printf '%s %s %s %s\n' "$(basename "$mutant")" "$outcome" "$seconds" "$((kb / 1024))" >> "$work/report"
done
grep -E ' (SILENT|exit-)' "$work/report" || true
echo "mutants: $((same + reported + silent + other)); read as the whole drawing: $same;" \
  "reported (exit 1): $reported; silent changes: $silent; other: $other"
sort -k3 -n -r "$work/report" | head -n 1 | awk '{print "slowest:", $1, $3 " s"}'
sort -k4 -n -r "$work/report" | head -n 1 | awk '{print "largest:", $1, $4 " MB"}'
