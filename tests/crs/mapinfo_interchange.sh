#!/usr/bin/env bash
# The engine's CoordSys clause of a system against GDAL's for the same EPSG code: the same
# numbers, unit and parameters (1e-9 relative). Systems the registries do not hold yet are passed
# over. Exits 77 when GDAL (its Python module) is not installed.
set -euo pipefail
export LC_ALL=C
crsconv="$1"
/usr/bin/python3 -c 'import osgeo.osr' >/dev/null 2>&1 || {
  echo "GDAL's Python module not installed"
  exit 77
}
failures=0
checked=0

# The words of a clause after "Earth Projection", numbers in one notation.
words() {
  sed -e 's/.*Earth Projection//' -e "s/[',]/ /g" -e 's/"//g' |
    awk '{ for (i = 1; i <= NF; i++) printf "%s ", ($i ~ /^-?[0-9.]+$/ ? sprintf("%.9g", $i) : $i); print "" }'
}

# 2227 is in US survey feet ("survey ft") and 3388 a Mercator with a standard parallel (type 26).
# Not compared: 31467 (DHDN), which GDAL writes on WGS 84 (datum 104) where the engine keeps
# MapInfo's own DHDN datum 1000 with its shift.
codes=(4326 4230 4267 4269 4277 4283 4258 4301 4322 4148 4204 4201 23031 32631 27700 26917 32614
  2227 3388)
# Each side runs once for all codes (a start of the sanitized tool costs more than a clause):
# our clauses from crsconv --batch, the k-th command's output in $work/<k>.ours (empty for a
# system it refused); GDAL's from its library in one Python process, as gdalsrsinfo -o mapinfo
# prints them, in $work/<k>.gdal (empty when GDAL gives none).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '> --mapinfo %s\n' "${codes[@]}" | "$crsconv" --batch 2>/dev/null |
  awk -v folder="$work/" '/^> / { if (file) close(file); file = folder (n++) ".ours"; printf "" >file; next }
    { print >file }' || true
/usr/bin/python3 - "$work" "${codes[@]}" <<'PY'
import sys
from osgeo import osr
osr.UseExceptions()
for k, code in enumerate(sys.argv[2:]):
    try:
        srs = osr.SpatialReference()
        srs.SetFromUserInput(f"EPSG:{code}")
        clause = f"'{srs.ExportToMICoordSys()}'\n"
    except RuntimeError:
        clause = ""
    with open(f"{sys.argv[1]}/{k}.gdal", "w", encoding="utf-8") as f:
        f.write(clause)
PY
for k in "${!codes[@]}"; do
  code="${codes[k]}"
  ours=$(cat "$work/$k.ours" 2>/dev/null) && [ -n "$ours" ] || continue
  theirs=$(grep Earth "$work/$k.gdal") || continue
  if [ "$(printf '%s\n' "$ours" | words)" != "$(printf '%s\n' "$theirs" | words)" ]; then
    printf 'FAIL %s: ours "%s", GDAL %s\n' "$code" "$ours" "$theirs"
    failures=$((failures + 1))
  fi
  checked=$((checked + 1))
done

echo "$checked comparisons, $failures failed"
[ "$checked" -gt 0 ] && [ "$failures" -eq 0 ]
