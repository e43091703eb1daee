#!/usr/bin/env bash
# layerdump on hostile drawings: the DXF seeds of tests/fuzz/corpus/dxf_read that damage data,
# the DWG seeds of tests/fuzz/corpus/dwg_read whose bytes were changed, and DWG samples of shared/testdata/cad cut short by 1,000 bytes (missing samples fail). Each
# must end with exit code 1 and a message naming what was lost or why the file was refused.
# Usage: layerdump_cad_hostile.sh LAYERDUMP SOURCE_DIR.
source "$(dirname "$0")/layerdump_cad_setup.sh" "$1" "$2" example_2000.dwg DWG
corpus="$2/tests/fuzz/corpus/dxf_read"

# expect FILE PATTERN: exit code 1 and PATTERN on standard error.
expect() {
  "$layerdump" "$1" >"$work/out" 2>"$work/err"
  local code=$?
  if [ "$code" = 1 ] && grep -q "$2" "$work/err"; then
    echo "ok $(basename "$1"): $(head -1 "$work/err")"
  else
    echo "FAIL $(basename "$1"): exit $code, stderr: $(head -2 "$work/err")"
    failures=$((failures + 1))
  fi
  if grep -qi 'nan\|inf' "$work/out"; then
    echo "FAIL $(basename "$1"): a number that is not finite in the output"
    failures=$((failures + 1))
  fi
}

expect "$corpus/nested_fanout.dxf" "block copies stopped at 20000 placed entities"
expect "$corpus/non_finite_numbers.dxf" "5 entities left out"
expect "$corpus/overflowing_geometry.dxf" "3 entities left out"
expect "$corpus/bad_group_code.dxf" "0090 File structure error .* as line 7"
expect "$corpus/cut_after_code.dxf" "0090 File structure error .* as line 8"
# Changed bytes of a drawing, found by the checks of its objects and object map.
dwg="$2/tests/fuzz/corpus/dwg_read"
expect "$dwg/r2000_object_byte_changed.dwg" "1 drawing objects fail their check"
expect "$dwg/r2000_object_map_check_changed.dwg" "the object map fails its check in 1 sections"
expect "$dwg/r2000_cut_1000_bytes.dwg" "0034 .*corrupted"

for sample in example_r13.dwg example_r14.dwg example_2000.dwg example_2004.dwg; do
  size=$(stat -c %s "$samples/$sample")
  head -c $((size - 1000)) "$samples/$sample" >"$work/cut_$sample"
  expect "$work/cut_$sample" "0034 .*corrupted"
done
finish
