#!/usr/bin/env bash
# Well-known text exchanged with PROJ, on a grid inside each system's area of use:
# - the engine's WKT of a projected system and of its geographic base, read by PROJ (cs2cs), gives
#   the same plane coordinates as PROJ's own definitions of the two EPSG codes (1 mm);
# - the engine's WKT of a geographic system, read by PROJ, shifts to WGS 84 as the engine does
#   (1e-8 degree), so TOWGS84 carries the datum shift with PROJ's sign conventions;
# - PROJ's ESRI WKT of a system, given to crsconv as @FILE, converts like the system's code (1 mm,
#   1e-9 degree).
# Systems the registries do not hold yet are passed over. Exits 77 when PROJ is not installed.
set -euo pipefail
# awk reads and prints numbers with ".", whatever the caller's locale.
export LC_ALL=C
crsconv="$1"
command -v cs2cs >/dev/null 2>&1 && command -v projinfo >/dev/null 2>&1 || {
  echo "PROJ not installed"
  exit 77
}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
checked=0

compare() {
  local bad
  bad=$(paste -d ' ' <(printf '%s\n' "$4") <(printf '%s\n' "$5") |
    awk -v txy="$2" -v tz="$3" 'function abs(v) { return v < 0 ? -v : v }
      NF != 6 || abs($1 - $4) > txy || abs($2 - $5) > txy || abs($3 - $6) > tz { print }')
  if [ -n "$bad" ]; then
    printf 'FAIL %s (ours, reference):\n%s\n' "$1" "$bad"
    failures=$((failures + 1))
  fi
  checked=$((checked + 1))
}

# "lon lat 0" lines on a 3 x 3 grid inside the system's area of use (latitudes kept within 80).
grid() {
  projinfo "EPSG:$1" 2>/dev/null | tr -d ' ' | sed -n 's/.*BBOX\[\([-0-9.,]*\)\].*/\1/p' | head -1 |
    awk -F, '{ s = $1; w = $2; n = $3; e = $4; if (e < w) e += 360
      if (s < -80) s = -80; if (n > 80) n = 80
      for (i = 1; i <= 3; i++) for (j = 1; j <= 3; j++) {
        lon = w + (e - w) * i / 4; if (lon > 180) lon -= 360
        printf "%.6f %.6f 0\n", lon, s + (n - s) * j / 4 } }'
}

registered() { "$crsconv" --info "$1" >/dev/null 2>&1; }

base_of() { "$crsconv" --info "$1" | sed -n 's/^geographic: \([0-9]*\) .*/\1/p'; }

for code in 23031 32631 3785 32614 2056 31467 27700 2154 3092 26917 28992; do
  registered "$code" || continue
  base=$(base_of "$code")
  points=$(grid "$code")
  [ -n "$points" ] || continue
  compare "our WKT of $code read by PROJ" 0.001 0.001 \
    "$(printf '%s\n' "$points" | cs2cs -f %.6f "$("$crsconv" --wkt "$base")" "$("$crsconv" --wkt "$code")")" \
    "$(printf '%s\n' "$points" | # the words of the PROJ strings are cs2cs's arguments
      cs2cs -f %.6f $(projinfo -o PROJ -q "EPSG:$base") +to $(projinfo -o PROJ -q "EPSG:$code"))"
  projinfo -o WKT1_ESRI -q "EPSG:$code" >"$work/$code.prj"
  # PROJ writes projections ESRI has no name for under their EPSG names; those are no ESRI text.
  grep -q 'PROJECTION\["[A-Za-z_]*"\]' "$work/$code.prj" || continue
  compare "PROJ's ESRI WKT of $code read by crsconv" 0.001 0.001 \
    "$(printf '%s\n' "$points" | "$crsconv" --from "$base" --to "@$work/$code.prj" -f %.6f)" \
    "$(printf '%s\n' "$points" | "$crsconv" --from "$base" --to "$code" -f %.6f)"
done

for code in 4230 4258 4267 4277 4283 4314 4322 4148 4204 4807; do
  registered "$code" || continue
  points=$(grid "$code")
  [ -n "$points" ] || continue
  wkt=$("$crsconv" --wkt "$code")
  # Only degrees from Greenwich read the same on both sides of cs2cs.
  if [[ "$wkt" == *'PRIMEM["Greenwich",0],UNIT["Degree",'* && "$wkt" == *TOWGS84* ]]; then
    # PROJ leaves the height of a geographic 2D system alone; the engine shifts it: XY only.
    compare "our WKT of $code shifted by PROJ" 1e-8 1e9 \
      "$(printf '%s\n' "$points" | cs2cs -f %.10f "$wkt" "$("$crsconv" --wkt 4326)")" \
      "$(printf '%s\n' "$points" | "$crsconv" --from "$code" --to 4326 -f %.10f)"
  fi
  projinfo -o WKT1_ESRI -q "EPSG:$code" >"$work/$code.prj"
  compare "PROJ's ESRI WKT of $code read by crsconv" 1e-9 0.001 \
    "$(printf '%s\n' "$points" | "$crsconv" --from 4326 --to "@$work/$code.prj" -f %.10f)" \
    "$(printf '%s\n' "$points" | "$crsconv" --from 4326 --to "$code" -f %.10f)"
done

echo "$checked comparisons, $failures failed"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
