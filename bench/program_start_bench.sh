#!/usr/bin/env bash
# The program's whole process from its start to its first painted window, dynamic loader
# included (program_start_bench times the part after main in process). Each start is a new user's:
# an empty home folder and no XDG folders set, on the display given (a virtual one through
# xvfb-run when none is). The probe preloaded into it ends the process with status 77 at its first
# request to put a painted window on the display, so the process's lifetime is the measure.
# Prints the instructions of one start (valgrind; independent of the load; all threads, and the
# main thread alone), then the task clock and wall time of RUNS starts under perf stat (minimum,
# median, mean) and the median of their page faults (as steady as the instructions whatever the
# load, and on a virtual machine each fault costs microseconds), beside a bare window of the
# toolkit (the floor: a label of the same size), with the load average.
# Usage: program_start_bench.sh BUILD_DIR [RUNS] (default 20; BUILD_DIR holds corvaxa, and
# bench/ the probe and the bare window).
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi
export LC_ALL=C CORVAXA_HUGE_PAGES=0
unset XDG_CONFIG_HOME XDG_STATE_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_DOCUMENTS_DIR
build="$(cd "$1" && pwd)"
runs="${2:-20}"
probe="$build/bench/libfirst_paint_probe.so"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# COMMAND...: started once as a new user with the probe; fails unless it painted.
start_once() {
  local home="$work/home"
  rm -rf "$home" && mkdir -p "$home"
  local status=0
  HOME="$home" LD_PRELOAD="$probe" timeout 60 "$@" </dev/null >/dev/null 2>>"$work/errors" ||
    status=$?
  if [ "$status" -ne 77 ]; then
    echo "$* ended with status $status before its first painted window:" >&2
    cat "$work/errors" >&2
    exit 1
  fi
}

# NAME COMMAND...: one line per measure.
measure() {
  local name="$1"
  shift
  local instructions="-" clock="-" elapsed="-" faults="-"
  if command -v valgrind >/dev/null 2>&1; then
    # Every thread's, and the main thread's alone: work on the other threads (the font
    # configuration, the toolkit's parallel fills) runs beside it.
    rm -f "$work"/callgrind.*
    instructions=$(start_once valgrind --tool=callgrind --separate-threads=yes \
      --callgrind-out-file="$work/callgrind" --child-silent-after-fork=yes \
      --log-file="$work/valgrind" "$@" &&
      awk '/Collected :/ { printf "%.1f M", $4 / 1e6 }' "$work/valgrind" &&
      awk '/^totals:/ { printf " (main thread %.1f M)", $2 / 1e6 }' "$work/callgrind-01")
  fi
  if perf stat -r 1 true >/dev/null 2>&1; then
    : > "$work/stats"
    for ((i = 0; i < runs; i++)); do
      start_once perf stat -e task-clock,page-faults -o "$work/stat" "$@"
      cat "$work/stat" >> "$work/stats"
    done
    summary() {
      sort -n | awk '{ v[NR] = $1; sum += $1 }
        END { printf "min %.1f med %.1f mean %.1f ms", v[1], v[int((NR + 1) / 2)], sum / NR }'
    }
    clock=$(awk '/task-clock/ { print $1 }' "$work/stats" | summary)
    elapsed=$(awk '/seconds time elapsed/ { print 1000 * $1 }' "$work/stats" | summary)
    faults=$(awk '/page-faults/ { gsub(",", "", $1); print $1 }' "$work/stats" | sort -n |
      awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
  fi
  printf '%-12s instructions %-30s  task clock %-34s  wall %-34s  page faults %s\n' \
    "$name" "$instructions" "$clock" "$elapsed" "$faults"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg), $runs starts each"
measure "bare window" "$build/bench/bare_window"
measure "corvaxa" "$build/corvaxa"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
