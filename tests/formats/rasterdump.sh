#!/usr/bin/env bash
# rasterdump FILE [--scale N]: PPM headers and sizes per scale, exit codes of refused files and
# usage errors, and one picture against djpeg's when djpeg is installed.
set -euo pipefail
rasterdump="$1"
data="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

expect() {
  if [ "$2" != "$3" ]; then
    printf 'FAIL %s\n got: %s\n want: %s\n' "$1" "$2" "$3"
    failures=$((failures + 1))
  fi
}

# The pictures are 37 × 29; scale N gives ceil(37/N) × ceil(29/N).
for scale in 1 2 4 8; do
  "$rasterdump" "$data/small_420.jpg" --scale "$scale" > "$scratch/out.ppm"
  w=$(( (37 + scale - 1) / scale )); h=$(( (29 + scale - 1) / scale ))
  expect "header at scale $scale" "$(head -n 2 "$scratch/out.ppm" | tr '\n' ' ')" \
    "P6 $w $h "
  expect "size at scale $scale" "$(stat -c %s "$scratch/out.ppm")" \
    "$(( w * h * 3 + ${#w} + ${#h} + 9 ))"
done

printf 'not a picture' > "$scratch/bad.jpg"
status=0; "$rasterdump" "$scratch/bad.jpg" > /dev/null 2> "$scratch/err" || status=$?
expect "refused file exit" "$status" 1
expect "refused file message" "$(grep -c 'result code 68' "$scratch/err")" 1

for args in "" "--scale" "$data/small_420.jpg --scale 3" "$scratch/missing.jpg" "-x"; do
  status=0; "$rasterdump" $args > /dev/null 2>&1 || status=$?
  expect "usage error for '$args'" "$status" 2
done

if command -v djpeg > /dev/null 2>&1; then
  "$rasterdump" "$data/small_444.jpg" > "$scratch/ours.ppm"
  djpeg -nosmooth -ppm -outfile "$scratch/ref.ppm" "$data/small_444.jpg"
  expect "same size as djpeg's" "$(stat -c %s "$scratch/ours.ppm")" \
    "$(stat -c %s "$scratch/ref.ppm")"
  largest=$(paste <(od -An -v -tu1 -w1 "$scratch/ours.ppm") <(od -An -v -tu1 -w1 "$scratch/ref.ppm") |
            awk '{d = $1 - $2; if (d < 0) d = -d; if (d > m) m = d} END {print m + 0}')
  [ "$largest" -le 4 ] || expect "largest difference to djpeg" "$largest" "at most 4"
fi

[ "$failures" -eq 0 ] && echo "rasterdump: all checks passed"
exit "$failures"
