#!/usr/bin/env bash
# crsconv --from/--to against fixed values of the default pair ED50 -> ED50 / UTM 31N, and on
# grids against PROJ: cs2cs EPSG:4230 EPSG:23031 and EPSG:4326 EPSG:32631 (1 mm), and for
# ED50 -> WGS 84 cct with the Helmert of ED50's default transformation (1e-9 degree, 1 mm in
# height). Exits 77 when the fixed checks pass and PROJ is not installed.
set -euo pipefail
export LC_ALL=C  # awk prints and reads numbers with "." whatever the user's locale
crsconv="$1"
failures=0

expect() {
  local what="$1" got="$2" want="$3"
  if [ "$got" != "$want" ]; then
    printf 'FAIL %s\n got:\n%s\n want:\n%s\n' "$what" "$got" "$want"
    failures=$((failures + 1))
  fi
}

# compare NAME TOLERANCE_XY TOLERANCE_Z OURS THEIRS: both "x y z" lines.
compare() {
  local bad
  bad=$(paste -d ' ' <(printf '%s\n' "$4") <(printf '%s\n' "$5") |
    awk -v txy="$2" -v tz="$3" 'function abs(v) { return v < 0 ? -v : v }
      NF != 6 || abs($1 - $4) > txy || abs($2 - $5) > txy || abs($3 - $6) > tz { print }')
  if [ -n "$bad" ]; then
    printf 'FAIL %s (ours, reference):\n%s\n' "$1" "$bad"
    failures=$((failures + 1))
  fi
}

# The projection's series lands 2 micrometres from PROJ's exact one: compared to the millimetre.
compare "4230 -> 23031" 0.001 0.001 \
  "$(printf '3 52 0\n4.5 51.5 0\n' | "$crsconv" --from 4230 --to 23031 -f %.4f)" \
  "$(printf '500000.0000 5761157.9805 0.0000\n604121.4490 5706613.6305 0.0000')"
compare "23031 -> 4230" 1e-8 0.001 \
  "$(printf '500000 5761157.9805 0\n604121.4490 5706613.6305 0\n' |
    "$crsconv" --from 23031 --to 4230 -f %.10f)" \
  "$(printf '3 52 0\n4.5 51.5 0')"
# run NAME "ARGS" INPUT EXPECTED_OUTPUT EXPECTED_STATUS: standard output and exit status.
# Each run is kept by its name (ran_args, ran_input, ran_output, ran_status) for the batch check.
declare -A ran_args=() ran_input=() ran_output=() ran_status=()
run() {
  local status=0 out
  # shellcheck disable=SC2086
  out=$(printf '%b' "$3" | "$crsconv" $2 2>/dev/null) || status=$?
  expect "$1" "$out
exit $status" "$4
exit $5"
  ran_args[$1]="$2" ran_input[$1]="$3" ran_output[$1]="$out" ran_status[$1]=$status
}
run "unknown code" "--from 4230 --to 999" '1 2 3\n' "" 2
run "code 0" "--from 0 --to 4326" '1 2 3\n' "" 2
# One output line for every input line; a line that is no point gives "* * *" and status 1.
run "strict fields" "--from 4326 --to 4326 -f %.2f" \
  '3,5 52,25 100\n3 52 abc\n3 52abc\n3 52 1 4\n\n3\n3,,52\n3 95\n1e999 2\n+3, 52\n3\t52 7\r\n' \
  '* * *
* * *
* * *
* * *
* * *
* * *
* * *
* * *
* * *
3.00 52.00 0.00
3.00 52.00 7.00' 1
run "all good" "--from 4326 --to 4326 -f %.1f" '3 52\n-3, -52, 10\n' '3.0 52.0 0.0
-3.0 -52.0 10.0' 0
run "projection mode keeps step too" "-f %.0f 9807" 'x\n0 0\n' '* *
0 0' 1
run "help" "--help" '' "$("$crsconv" --help)" 0
case "$(printf '' | "$crsconv" --from 4326 -f %.1f 2>&1 >/dev/null)" in
  *"missing --to"*) ;;
  *) printf 'FAIL missing argument not named\n'; failures=$((failures + 1)) ;;
esac
expect "info" "$("$crsconv" --info 23031 | head -3)" \
  "$(printf '23031 ED50_UTM_zone_31N\nkind: projected\ngeographic: 4230 ED50')"
status=0
info=$("$crsconv" --info 900913) || status=$?
expect "info by an alternative code" "${info%%$'\n'*} exit $status" \
  "3785 Popular_Visualisation_CRS_Mercator exit 0"
status=0
"$crsconv" --info 999 >/dev/null 2>&1 || status=$?
expect "info of an unknown code" "exit $status" "exit 2"
# Numbers that are not finite are no coordinates: reported, never printed as a result.
status=0
converted=$(printf 'nan 52 0\n3 inf 0\n3 52 -inf\n3 52 0\n' |
  "$crsconv" --from 4326 --to 4230 -f %.0f 2>/dev/null) || status=$?
expect "non-finite input" "$converted exit $status" "* * *
* * *
* * *
3 52 -42 exit 1"

# A decimal comma shifts every value into the wrong field: a line mixing commas and blanks
# between its numbers is refused, while commas alone or blanks alone still separate.
run "decimal comma" "--from 4326 --to 4326 -f %.1f" '3,5 52\n3 52,5\n3,52,7\n3 52 7\n' \
  '* * *
* * *
3.0 52.0 7.0
3.0 52.0 7.0' 1

# Systems that do not resolve are usage errors in every mode, never a crash.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkfifo "$scratch/pipe.prj"
for system in 99999 junk 0 "@$scratch/missing.prj" "@$scratch/pipe.prj"; do
  for mode in "--mapinfo $system" "--info $system" "--from 4326 --to $system"; do
    status=0
    # shellcheck disable=SC2086
    timeout 20 "$crsconv" $mode </dev/null >/dev/null 2>&1 || status=$?
    expect "$mode" "exit $status" "exit 2"
  done
done
# A projection parameter that is not finite and an automatic system whose centre is off the
# globe are usage errors, not replaced by defaults.
for args in "9807 ScaleFactor=nan" \
  "9807 CentralMeridian=nan" "9807 FalseEasting=inf" "--from AUTO:42001,9001,-100 --to 4326" \
  "--from AUTO:42001,200,10 --to 4326" "--from AUTO:42001,9001,10,95 --to 4326"; do
  status=0
  # shellcheck disable=SC2086
  printf '3 52\n' | "$crsconv" $args >/dev/null 2>&1 || status=$?
  expect "$args" "exit $status" "exit 2"
done
# Systems the engine refuses as no formula can use them (a scale factor that is not positive, a
# semi-minor axis below 0, a latitude beyond the pole, both standard parallels at one pole) are
# bad input: exit 1 with the engine's refusal, in every mode and from every source, and nothing
# on standard output but --resolve's line.
geogcs() { printf 'GEOGCS["g",DATUM["d",SPHEROID["s",%s,%s]],PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]]' "$1" "$2"; }
utm_scale() {
  printf 'PROJCS["p",%s,PROJECTION["Transverse_Mercator"],PARAMETER["False_Easting",500000],PARAMETER["False_Northing",0],PARAMETER["Central_Meridian",3],PARAMETER["Scale_Factor",%s],PARAMETER["Latitude_Of_Origin",0],UNIT["Meter",1]]' "$(geogcs 6378137 298.257223563)" "$1"
}
lcc_poles='PROJCS["p",GEOGCS["GCS_WGS_1984",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137,298.257223563]],PRIMEM["Greenwich",0],UNIT["Degree",0.0174532925199433]],PROJECTION["Lambert_Conformal_Conic"],PARAMETER["False_Easting",0],PARAMETER["False_Northing",0],PARAMETER["Central_Meridian",0],PARAMETER["Standard_Parallel_1",90],PARAMETER["Standard_Parallel_2",90],PARAMETER["Latitude_Of_Origin",45],UNIT["Meter",1]]'
utm_scale 0 >"$scratch/scale0.prj"
refused() {
  local what="$1" pattern="$2" status=0 out
  shift 2
  out=$(printf '3 52\n' | "$crsconv" "$@" 2>"$scratch/err") || status=$?
  if [ "$status" != 1 ] || ! grep -q "$pattern" "$scratch/err" || { [ -n "$out" ] && [ "$1" != --resolve ]; }; then
    printf 'FAIL %s: exit %s, output "%s", stderr: %s\n' "$what" "$status" "$out" "$(cat "$scratch/err")"
    failures=$((failures + 1))
  fi
}
refused "scale 0 as --to" "refused: scale factor 0" --from 4326 --to "$(utm_scale 0)"
refused "scale -1 as --from" "refused: scale factor -1" --from "$(utm_scale -1)" --to 4326
refused "scale 0 in a file" "refused: scale factor 0" --from 4326 --to "@$scratch/scale0.prj"
refused "scale 0 --info" "refused: scale factor 0" --info "$(utm_scale 0)"
refused "scale 0 --wkt" "refused: scale factor 0" --wkt "$(utm_scale 0)"
refused "scale 0 --resolve" "refused: scale factor 0" --resolve "$(utm_scale 0)"
refused "scale 0 --mapinfo" "refused: scale factor 0" --mapinfo "$(utm_scale 0)"
refused "flattening 0.5" "refused: inverse flattening 0.5" --from "$(geogcs 6378137 0.5)" --to 4326
refused "semi-major 0" "refused: semi-major axis 0" --wkt "$(geogcs 0 298.257223563)"
refused "flattening 1" "refused: inverse flattening 1" --from "$(geogcs 6378137 1)" --to 4326
refused "prime meridian 1e300" "refused: prime meridian" --from \
  'GEOGCS["g",DATUM["D_WGS_1984",SPHEROID["WGS_1984",6378137,298.257223563]],PRIMEM["Greenwich",1e300],UNIT["Degree",0.0174532925199433]]' \
  --to 4326
refused "parallels at one pole" "refused: both standard parallels at one pole" --wkt "$lcc_poles"
refused "projection scale 0" "refused: scale factor 0" 9807 ScaleFactor=0
refused "projection scale -1" "refused: scale factor -1" 9807 ScaleFactor=-1
refused "projection latitude 100" "refused: latitude of origin" 9807 LatitudeOfOrigin=100
run "automatic system with its latitude" "--from AUTO:42001,9001,3,52 --to 4326 -f %.4f" \
  '500000 5761037.4\n' '3.0000 52.0000 0.0000' 0

# An error one command leaves on a shared system (the point off the projection's domain) is no
# error of the next command's road between two equal systems.
run "point off the domain" "--from 3857 --to 4326 -f %.1f" '1e20 1e20\n' "* * *" 1
run "equal systems" "--from 3857 --to 3857 -f %.1f" '3 52\n' "3.0 52.0 0.0" 0
# A projected point a thousand earth radii and more from the origin is no place, not the pole.
run "far off the projection" "--from 32631 --to 4326 -f %.1f" \
  '1e308 0\n500000 1e20\n1e308 1e308\n500000 5761038.2\n' '* * *
* * *
* * *
3.0 52.0 0.0' 1
# Measuring: GeodSolve's length and azimuth (a point to itself 0); a line that is no pair of
# places gives "* *" and status 1.
run "distance" "--distance 4326 -f %.3f" '0 -45 179 -45\n3 52 3 52\n3 52 4\n0 95 1 1\n' \
  '10033556.643 179.294
0.000 0.000
* *
* *' 1
run "distance without a system" "--distance" '0 0 1 1\n' "" 2
run "distance in an unknown system" "--distance 99999" '0 0 1 1\n' "" 2
# Grid references: the texts of 3 E 51 N and of 3 E 64.01 N (as GeoConvert writes them), a
# GEOREF cell's corner, and a text whose row letter names no place in band W.
run "grid" "--grid MGRS" '3 51\n3 64.01\n3 95\n' '31UES0000049824
31WEL0000098128
*' 1
run "grid read" "--grid GEOREF -I" 'NKDG3015\nNKDG\n' '3.5000000000 51.2500000000
3.0000000000 51.0000000000' 0
run "grid refused" "--grid MGRS -I" '31WEA0000098128\n' '* *' 1
run "grid of no grid" "--grid UTM" '3 51\n' "" 2
# A batch prints each command's line and then what the command printed when run alone above; its
# exit status is the highest of the commands'. A batch inside a batch or a line before the first
# command is refused.
batch="" alone="" alone_status=0
for name in "all good" "unknown code" "projection mode keeps step too" \
  "automatic system with its latitude" "point off the domain" "equal systems" "decimal comma" \
  "distance" "grid" "grid read"; do
  batch+="> ${ran_args[$name]}"$'\n'"${ran_input[$name]}"
  alone+="> ${ran_args[$name]}"$'\n'"${ran_output[$name]:+${ran_output[$name]}$'\n'}"
  [ "${ran_status[$name]}" -gt "$alone_status" ] && alone_status=${ran_status[$name]}
done
run "batch" "--batch" "$batch" "${alone%$'\n'}" "$alone_status"
run "batch in a batch" "--batch" '> --batch\n> --resolve 4326\n' "> --batch
> --resolve 4326
4326 4326" 2
run "line before the first command" "--batch" '3 52\n> --from 4326 --to 4326 -f %.0f\n3 52\n' \
  "> --from 4326 --to 4326 -f %.0f
3 52 0" 2

if ! command -v cs2cs >/dev/null 2>&1 || ! command -v cct >/dev/null 2>&1; then
  [ "$failures" -eq 0 ] || exit 1
  echo "PROJ not installed: comparisons skipped"
  exit 77
fi

grid=$(awk 'BEGIN { for (lon = -3; lon <= 9.01; lon += 1.5) for (lat = 36; lat <= 70.01; lat += 4)
  printf "%.2f %.2f %d\n", lon, lat, (lon * 10) % 50 }')

compare "4230 -> 23031" 0.001 0.001 \
  "$(printf '%s\n' "$grid" | "$crsconv" --from 4230 --to 23031 -f %.6f)" \
  "$(printf '%s\n' "$grid" | awk '{ print $2, $1, $3 }' | cs2cs -f %.6f EPSG:4230 EPSG:23031 |
    awk '{ print $1, $2, $3 }')"

compare "4326 -> 32631" 0.001 0.001 \
  "$(printf '%s\n' "$grid" | "$crsconv" --from 4326 --to 32631 -f %.6f)" \
  "$(printf '%s\n' "$grid" | awk '{ print $2, $1, $3 }' | cs2cs -f %.6f EPSG:4326 EPSG:32631 |
    awk '{ print $1, $2, $3 }')"

compare "4230 -> 4326" 1e-9 0.001 \
  "$(printf '%s\n' "$grid" | "$crsconv" --from 4230 --to 4326 -f %.12f)" \
  "$(printf '%s\n' "$grid" | awk '{ print $1, $2, $3, 0 }' |
    cct -d 12 +proj=pipeline +step +proj=cart +ellps=intl \
      +step +proj=helmert +x=-87 +y=-98 +z=-121 +step +inv +proj=cart +ellps=WGS84 |
    awk '{ print $1, $2, $3 }')"

[ "$failures" -eq 0 ]
