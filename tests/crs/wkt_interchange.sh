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

# PROJ's texts of a system, as projinfo gives them (proj_texts.py, one process for all systems):
# $work/texts/CODE.wkt2 (WKT2 with the area of use), .proj (-o PROJ -q), .esri (-o WKT1_ESRI -q).
texts="$work/texts"
mkdir "$texts"

# "lon lat 0" lines on a 3 x 3 grid inside the system's area of use (latitudes kept within 80).
grid() {
  tr -d ' ' <"$texts/$1.wkt2" 2>/dev/null | sed -n 's/.*BBOX\[\([-0-9.,]*\)\].*/\1/p' | head -1 |
    awk -F, '{ s = $1; w = $2; n = $3; e = $4; if (e < w) e += 360
      if (s < -80) s = -80; if (n > 80) n = 80
      for (i = 1; i <= 3; i++) for (j = 1; j <= 3; j++) {
        lon = w + (e - w) * i / 4; if (lon > 180) lon -= 360
        printf "%.6f %.6f 0\n", lon, s + (n - s) * j / 4 } }'
}

# Our side runs in three batches of crsconv (a start of the sanitized tool costs more than a
# case): the systems' information, their well-known texts, then every conversion.
# add_command BATCH "INPUT LINES" ARGUMENTS...: adds a command to the batch $work/BATCH; its
# output will be the file named in $added.
declare -A added_to=()
add_command() {
  local name="$1" input="$2"
  shift 2
  printf '> %s\n' "$*" >>"$work/$name"
  [ -z "$input" ] || printf '%s\n' "$input" >>"$work/$name"
  added="$work/$name.${added_to[$name]:-0}"
  added_to[$name]=$((${added_to[$name]:-0} + 1))
}
# run_batch BATCH: crsconv --batch over $work/BATCH; the output of its k-th command (from 0)
# goes to $work/BATCH.k.
run_batch() {
  "$crsconv" --batch <"$work/$1" >"$work/$1.out" 2>"$work/$1.err" || true
  awk -v prefix="$work/$1." '/^> / { if (file) close(file); file = prefix (n++); printf "" >file; next }
    { print >file }' "$work/$1.out"
}

projected=(23031 32631 3785 32614 2056 31467 27700 2154 3092 26917 28992)
geographic=(4230 4258 4267 4277 4283 4314 4322 4148 4204 4807)
declare -A info=()
for code in "${projected[@]}" "${geographic[@]}"; do
  add_command info "" --info "$code"
  info[$code]="$added"
done
run_batch info
# A system the registries hold prints its information.
registered() { [ -s "${info[$1]}" ]; }
base_of() { sed -n 's/^geographic: \([0-9]*\) .*/\1/p' "${info[$1]}"; }

declare -A wkt=()
for code in 4326 "${projected[@]}" "${geographic[@]}"; do
  [ "$code" = 4326 ] || registered "$code" || continue
  bases=()
  [ "$code" = 4326 ] || mapfile -t bases < <(base_of "$code")
  for system in "$code" "${bases[@]}"; do
    [ -n "${wkt[$system]:-}" ] && continue
    add_command wkt "" --wkt "$system"
    wkt[$system]="$added"
  done
done
run_batch wkt
/usr/bin/python3 "$(dirname "$0")/proj_texts.py" "$texts" "${!wkt[@]}"

# The cases: a name, the tolerances, and the files of the two sides' results, compared once the
# conversions have run.
names=()
tolerances=()
ours=()
theirs=()
case_of() {
  names+=("$1")
  tolerances+=("$2 $3")
  ours+=("$4")
  theirs+=("$5")
}

for code in "${projected[@]}"; do
  registered "$code" || continue
  base=$(base_of "$code")
  points=$(grid "$code")
  [ -n "$points" ] || continue
  n=${#names[@]}
  # A side that fails leaves lines short, which the comparison reports.
  printf '%s\n' "$points" | cs2cs -f %.6f "$(<"${wkt[$base]}")" "$(<"${wkt[$code]}")" \
    >"$work/$n.ours" || true
  # shellcheck disable=SC2046
  printf '%s\n' "$points" | # the words of the PROJ strings are cs2cs's arguments
    cs2cs -f %.6f $(<"$texts/$base.proj") +to $(<"$texts/$code.proj") \
    >"$work/$n.theirs" || true
  case_of "our WKT of $code read by PROJ" 0.001 0.001 "$work/$n.ours" "$work/$n.theirs"
  cp "$texts/$code.esri" "$work/$code.prj"
  # PROJ writes projections ESRI has no name for under their EPSG names; those are no ESRI text.
  grep -q 'PROJECTION\["[A-Za-z_]*"\]' "$work/$code.prj" || continue
  add_command conversions "$points" --from "$base" --to "@$work/$code.prj" -f %.6f
  from_file="$added"
  add_command conversions "$points" --from "$base" --to "$code" -f %.6f
  case_of "PROJ's ESRI WKT of $code read by crsconv" 0.001 0.001 "$from_file" "$added"
done

for code in "${geographic[@]}"; do
  registered "$code" || continue
  points=$(grid "$code")
  [ -n "$points" ] || continue
  text=$(<"${wkt[$code]}")
  # Only degrees from Greenwich read the same on both sides of cs2cs.
  if [[ "$text" == *'PRIMEM["Greenwich",0],UNIT["Degree",'* && "$text" == *TOWGS84* ]]; then
    n=${#names[@]}
    printf '%s\n' "$points" | cs2cs -f %.10f "$text" "$(<"${wkt[4326]}")" >"$work/$n.ours" || true
    add_command conversions "$points" --from "$code" --to 4326 -f %.10f
    # PROJ leaves the height of a geographic 2D system alone; the engine shifts it: XY only.
    case_of "our WKT of $code shifted by PROJ" 1e-8 1e9 "$work/$n.ours" "$added"
  fi
  cp "$texts/$code.esri" "$work/$code.prj"
  add_command conversions "$points" --from 4326 --to "@$work/$code.prj" -f %.10f
  from_file="$added"
  add_command conversions "$points" --from 4326 --to "$code" -f %.10f
  case_of "PROJ's ESRI WKT of $code read by crsconv" 1e-9 0.001 "$from_file" "$added"
done

[ -f "$work/conversions" ] && run_batch conversions
for n in "${!names[@]}"; do
  # shellcheck disable=SC2086
  compare "${names[n]}" ${tolerances[n]} "$(<"${ours[n]}")" \
    "$(<"${theirs[n]}")"
done

echo "$checked comparisons, $failures failed"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
