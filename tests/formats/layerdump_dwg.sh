#!/usr/bin/env bash
# layerdump on the public DWG samples (shared/testdata/cad, found beside the source tree or above
# it; missing samples fail): every drawing with a companion DXF agrees with ogr2ogr's CSV of the
# companion (dwg_ogr_compare.py); without ogr2ogr that comparison is skipped (exit 77). Every
# drawing opens with the file information "AutoCAD DWG".
# Usage: layerdump_dwg.sh LAYERDUMP SOURCE_DIR.
source "$(dirname "$0")/layerdump_cad_setup.sh" "$1" "$2" example_2000.dwg DWG

while IFS= read -r f; do
  grep -qx "file: AutoCAD DWG" <("$layerdump" --info "$f" 2>/dev/null) ||
    { echo "FAIL $f: not opened as a drawing"; failures=$((failures + 1)); }
done < <(find "$samples" -name '*.dwg' | sort)

require_ogr2ogr
while IFS= read -r f; do
  dxf="${f%.dwg}.dxf"
  [ -f "$dxf" ] || continue
  name="${f#"$samples"/}"
  "$layerdump" "$f" >"$work/ours.csv" ||
    { echo "FAIL $name: layerdump refused it"; failures=$((failures + 1)); continue; }
  ogr2ogr -f CSV /vsistdout/ "$dxf" -lco GEOMETRY=AS_WKT >"$work/ogr.csv" 2>/dev/null ||
    { echo "FAIL $name: ogr2ogr refused the companion"; failures=$((failures + 1)); continue; }
  /usr/bin/python3 "$here/dwg_ogr_compare.py" "$dxf" "$work/ours.csv" "$work/ogr.csv" "$name" ||
    failures=$((failures + 1))
done < <(find "$samples" -name '*.dwg' | sort)

finish
