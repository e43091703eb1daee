#!/usr/bin/env bash
# Whole-process start of the check tools on the smallest inputs, next to their peers in the same
# run: crsconv --info 4326 (cs2cs converting one point), geomop answering one line, layerdump of
# a one-point DXF, rasterdump of an 8 x 8 JPEG (djpeg of the same file), and /bin/true as the
# machine's floor for starting any process. Prints for each the instructions the process
# executed, dynamic loader included (valgrind; independent of the machine's load), and when
# perf is usable the mean page faults, task clock and wall time `perf stat` measured over RUNS
# processes (each started by its own `perf stat`, so that every run reads its input from the
# start). On a virtual machine a page fault costs tens of microseconds: the faults are most of
# what a tool's start costs beyond the process itself.
# Usage: tool_start_bench.sh BUILD_DIR [RUNS] (default 20; BUILD_DIR holds tools/).
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0
build="$1"
runs="${2:-20}"
tools="$build/tools"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

printf 'length\tLINESTRING (0 0, 3 4)\n' > "$work/line"
printf '0\nSECTION\n2\nENTITIES\n0\nPOINT\n8\n0\n10\n1.0\n20\n2.0\n30\n0.0\n0\nENDSEC\n0\nEOF\n' \
  > "$work/point.dxf"
printf '0 0\n' > "$work/point"
# An 8 x 8 baseline JPEG of a gradient.
{ printf 'P6\n8 8\n255\n'; for ((i = 0; i < 64; i++)); do printf "\\$(printf %o $((i * 4)))\\0\\200"; done; } |
  cjpeg -baseline > "$work/p8.jpg"

# NAME INPUT COMMAND...: one line per measure.
measure() {
  local name="$1" input="$2"
  shift 2
  local instructions="-" faults="-" clock="-" elapsed="-"
  if command -v valgrind >/dev/null 2>&1; then
    instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" < "$input" \
      2>&1 >/dev/null | awk '/Collected :/ { printf "%.2f M", $4 / 1e6 }')
  fi
  if perf stat -r 1 true >/dev/null 2>&1; then
    local stats="$work/stats"
    : > "$stats"
    for ((i = 0; i < runs; i++)); do
      perf stat -e task-clock,page-faults "$@" < "$input" 2>> "$stats" >/dev/null
    done
    faults=$(awk '/page-faults/ { sum += $1; n++ } END { printf "%.1f", sum / n }' "$stats")
    clock=$(awk '/task-clock/ { sum += $1; n++ } END { printf "%.2f ms", sum / n }' "$stats")
    elapsed=$(awk '/seconds time elapsed/ { sum += $1; n++ } END { printf "%.2f ms", 1000 * sum / n }' \
      "$stats")
  fi
  printf '%-26s instructions %10s  faults %6s  task clock %10s  wall %10s\n' \
    "$name" "$instructions" "$faults" "$clock" "$elapsed"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
measure "/bin/true" /dev/null /bin/true
measure "crsconv --info 4326" /dev/null "$tools/crsconv/crsconv" --info 4326
command -v cs2cs >/dev/null 2>&1 &&
  measure "cs2cs 4326 -> 4326" "$work/point" cs2cs EPSG:4326 EPSG:4326
measure "geomop one line" "$work/line" "$tools/geomop/geomop"
measure "layerdump one-point DXF" /dev/null "$tools/layerdump/layerdump" "$work/point.dxf"
measure "rasterdump 8 x 8 JPEG" /dev/null "$tools/rasterdump/rasterdump" "$work/p8.jpg"
command -v djpeg >/dev/null 2>&1 &&
  measure "djpeg 8 x 8 JPEG" /dev/null djpeg "$work/p8.jpg"
exit 0
