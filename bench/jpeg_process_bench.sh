#!/usr/bin/env bash
# Whole processes decoding a 3000 x 2000 photo-like JPEG (quality 90) to PPM: djpeg -ppm beside
# rasterdump --scale 1 (the bare decoder) and rasterdump (through the raster layer), for 4:2:0
# and 4:4:4 sampling. Prints for each the instructions the process executed (valgrind callgrind,
# dynamic loader included; independent of the machine's load) and, when perf is usable, the mean
# task clock and wall time over RUNS processes, the three alternating, and the ratios the goals
# name: rasterdump / djpeg and rasterdump / rasterdump --scale 1.
# Usage: jpeg_process_bench.sh RASTERDUMP [RUNS] (default 10). The pictures are made once in
# /tmp/corvaxa-jpeg-process (cjpeg and python3 needed).
set -euo pipefail
export LC_ALL=C CORVAXA_HUGE_PAGES=0
rasterdump="$1"
runs="${2:-10}"
folder=/tmp/corvaxa-jpeg-process
mkdir -p "$folder"

# Smooth gradients and waves with a little noise in every channel, so that the coefficients are
# like a photo's.
if [[ ! -s "$folder/photo.ppm" ]]; then
  python3 - "$folder/photo.ppm" <<'PY'
import math, random, sys
w, h = 3000, 2000
rnd = random.Random(4242)
out = bytearray(b"P6\n%d %d\n255\n" % (w, h))
sx = [math.sin(x / 53.0) for x in range(w)]
cx = [math.cos(x / 53.0) for x in range(w)]
for y in range(h):
    sy, cy = math.sin(y / 71.0), math.cos(y / 71.0)
    gy = 200.0 * y / h
    row = bytearray(3 * w)
    noise = rnd.randbytes(3 * w)
    for x in range(w):
        s = sx[x] * cy + cx[x] * sy
        r = 127 + 90 * s + (noise[3 * x] & 15) - 8
        g = gy + 40 * math.sin((x + y) / 37.0) + (noise[3 * x + 1] & 15) - 8
        b = 255.0 * x / w * 0.7 + 30 * s + (noise[3 * x + 2] & 15) - 8
        row[3 * x] = 0 if r < 0 else 255 if r > 255 else int(r)
        row[3 * x + 1] = 0 if g < 0 else 255 if g > 255 else int(g)
        row[3 * x + 2] = 0 if b < 0 else 255 if b > 255 else int(b)
    out += row
open(sys.argv[1], "wb").write(out)
PY
fi
for sampling in 2x2 1x1; do
  [[ -s "$folder/$sampling.jpg" ]] ||
    cjpeg -baseline -quality 90 -sample "$sampling" -outfile "$folder/$sampling.jpg" "$folder/photo.ppm"
done

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { printf "%.1f", $4 / 1e6 }'
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
perf_usable=0
perf stat -r 1 true >/dev/null 2>&1 && perf_usable=1
for sampling in 2x2 1x1; do
  picture="$folder/$sampling.jpg"
  names=("djpeg -ppm" "rasterdump --scale 1" "rasterdump")
  commands=("djpeg -ppm $picture" "$rasterdump $picture --scale 1" "$rasterdump $picture")
  declare -A clock=() wall=() count=()
  if ((perf_usable)); then
    for ((i = 0; i < runs; i++)); do
      for k in 0 1 2; do
        stats=$(perf stat -e task-clock ${commands[$k]} 2>&1 >/dev/null)
        clock[$k]=$(awk -v s="${clock[$k]:-0}" '/task-clock/ { printf "%.6f", s + $1 }' <<<"$stats")
        wall[$k]=$(awk -v s="${wall[$k]:-0}" '/seconds time elapsed/ { printf "%.6f", s + 1000 * $1 }' <<<"$stats")
      done
    done
  fi
  echo "sampling $sampling ($(stat -c %s "$picture") bytes):"
  for k in 0 1 2; do
    mean_clock="-" mean_wall="-"
    if ((perf_usable)); then
      mean_clock=$(awk -v s="${clock[$k]}" -v n="$runs" 'BEGIN { printf "%.2f", s / n }')
      mean_wall=$(awk -v s="${wall[$k]}" -v n="$runs" 'BEGIN { printf "%.2f", s / n }')
      count[$k]=$mean_clock
    fi
    printf '  %-22s instructions %8s M  task clock %8s ms  wall %8s ms\n' "${names[$k]}" \
      "$(instructions ${commands[$k]})" "$mean_clock" "$mean_wall"
  done
  if ((perf_usable)); then
    awk -v d="${count[0]}" -v b="${count[1]}" -v l="${count[2]}" 'BEGIN {
      printf "  rasterdump / djpeg %.2fx (goal 1.3x), rasterdump / --scale 1 %.2fx (goal 1.1x), --scale 1 / djpeg %.2fx\n",
        l / d, l / b, b / d }'
  fi
  unset clock wall count
done
