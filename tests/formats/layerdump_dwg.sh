#!/usr/bin/env bash
# layerdump on the public DWG samples (shared/testdata/cad, found beside the source tree or above
# it; missing samples fail): every drawing with a companion DXF agrees with ogr2ogr's CSV of the
# companion (dwg_ogr_compare.py); without ogr2ogr that comparison is skipped (exit 77). Every
# drawing opens with the file information "AutoCAD DWG".
# Usage: layerdump_dwg.sh LAYERDUMP SOURCE_DIR.
source "$(dirname "$0")/layerdump_cad_setup.sh" "$1" "$2" example_2000.dwg DWG

# One run of the tool over all drawings, one over those with a companion (layerdump_each).
mapfile -t drawings < <(find "$samples" -name '*.dwg' | sort)
layerdump_each info --info "${drawings[@]}"
for k in "${!drawings[@]}"; do
  grep -qx "file: AutoCAD DWG" "$work/info.$k" ||
    { echo "FAIL ${drawings[k]}: not opened as a drawing"; failures=$((failures + 1)); }
done

require_ogr2ogr
paired=()
for f in "${drawings[@]}"; do
  [ -f "${f%.dwg}.dxf" ] && paired+=("$f")
done
layerdump_each dump "${paired[@]}"
# OGR's CSV of every companion from one process (ogr_csv.py, as ogr2ogr writes it), then one
# comparison run over all drawings.
companions=()
for f in "${paired[@]}"; do companions+=("${f%.dwg}.dxf"); done
mkdir "$work/ogr"
/usr/bin/python3 "$here/ogr_csv.py" "$work/ogr" "${companions[@]}"
groups=()
for k in "${!paired[@]}"; do
  name="${paired[k]#"$samples"/}"
  [ -s "$work/dump.$k.err" ] &&
    { echo "FAIL $name: layerdump refused it: $(cat "$work/dump.$k.err")"; failures=$((failures + 1)); continue; }
  [ -s "$work/ogr/$k.csv" ] ||
    { echo "FAIL $name: ogr2ogr refused the companion"; failures=$((failures + 1)); continue; }
  groups+=("${companions[k]}" "$work/dump.$k" "$work/ogr/$k.csv" "$name")
done
/usr/bin/python3 "$here/dwg_ogr_compare.py" "${groups[@]}" || failures=$((failures + $?))

finish
