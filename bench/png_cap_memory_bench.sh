#!/usr/bin/env bash
# rasterdump and rasterdump --info on PNGs at the picture cap (8192 x 8192, png_cap_picture.py):
# interlaced 16-bit RGB, interlaced RGBA of every alpha value, plain RGBA of half alpha. Each
# picture is read alone and by four processes at once; prints their CPU time and peak memory and
# fails when a peak passes LIMIT_MB (default 192, three quarters of 256 MB: the picture is never
# held whole). CPU time is shown, never judged (the aim is under 2 s). Release build,
# CORVAXA_HUGE_PAGES=0.
# Usage: png_cap_memory_bench.sh RASTERDUMP [LIMIT_MB].
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0
rasterdump="$1"
limit_kb=$(( ${2:-192} * 1024 ))
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
kinds="rgb16-interlaced rgba-interlaced-partial rgba-half-alpha"
for kind in $kinds; do
  /usr/bin/python3 "$(dirname "$0")/png_cap_picture.py" "$work/$kind.png" "$kind" &
done
wait
failed=0
# LABEL ARGS...: runs once, leaving user and system seconds and the peak in time.LABEL.
run() {
  local label="$1"; shift
  /usr/bin/time -o "$work/time.$label" -f "%U %S %M" "$rasterdump" "$@" >/dev/null
}
for kind in $kinds; do
  for info in "" --info; do
    for copies in 1 4; do
      for ((i = 1; i <= copies; i++)); do
        run "$kind$info.$copies.$i" $info "$work/$kind.png" &
      done
      wait
      for ((i = 1; i <= copies; i++)); do
        read -r user sys peak < "$work/time.$kind$info.$copies.$i"
        cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.2f", u + s }')
        verdict=ok
        if (( peak > limit_kb )); then
          verdict=FAILED
          failed=1
        fi
        printf '%-24s %-6s %d at once #%d: %5s s CPU, %6d KB peak  %s\n' "$kind" "${info:-dump}" \
          "$copies" "$i" "$cpu" "$peak" "$verdict"
      done
    done
  done
done
exit "$failed"
