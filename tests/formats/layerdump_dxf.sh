#!/usr/bin/env bash
# layerdump on DXF drawings:
# - fixtures that dxf_fixtures.py writes with ezdxf (Debian's python3-ezdxf, run by Debian's
#   python3): every entity kind, frozen and switched-off layers, line types, nested blocks, in
#   R12 and R2000, each also as its binary twin, which must dump byte for byte as the ASCII file;
# - the public samples shared/testdata/cad (*.dxf, also in the release folders), which must be
#   found beside the source tree or above it (missing samples fail);
# every ASCII file is then compared with ogr2ogr's CSV of it (dxf_ogr_compare.py); without
# ogr2ogr that comparison is skipped (exit 77 when nothing else failed).
# Usage: layerdump_dxf.sh LAYERDUMP SOURCE_DIR.
source "$(dirname "$0")/layerdump_cad_setup.sh" "$1" "$2" example_r12.dxf DXF

/usr/bin/python3 "$here/dxf_fixtures.py" "$work" ||
  { echo "FAIL ezdxf could not write the fixtures"; failures=$((failures + 1)); }
for version in R12 R2000; do
  ascii="$work/fixture_$version.dxf"
  binary="$work/fixture_${version}_binary.dxf"
  [ -f "$ascii" ] && [ -f "$binary" ] || continue
  "$layerdump" "$ascii" >"$work/ascii.csv" && "$layerdump" "$binary" >"$work/binary.csv" ||
    { echo "FAIL $version: layerdump refused a fixture"; failures=$((failures + 1)); continue; }
  if cmp -s "$work/ascii.csv" "$work/binary.csv"; then
    echo "ok $version: the binary twin dumps as the ASCII file ($(($(wc -l <"$work/ascii.csv") - 1)) features)"
  else
    echo "FAIL $version: the binary twin dumps differently"; failures=$((failures + 1))
  fi
  case "$version" in R12) release="R11 or R12";; *) release="AutoCAD 2000";; esac
  grep -qx "file: AutoCAD Export ($release binary DXF)" <("$layerdump" --info "$binary") ||
    { echo "FAIL $version: file information of the binary twin"; failures=$((failures + 1)); }
done

require_ogr2ogr
files=("$work"/fixture_R12.dxf "$work"/fixture_R2000.dxf)
while IFS= read -r f; do files+=("$f"); done < <(find "$samples" -name '*.dxf' | sort)
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  name="${f#"$samples"/}"
  "$layerdump" "$f" >"$work/ours.csv" 2>"$work/err" ||
    { echo "FAIL $name: layerdump exit $? $(cat "$work/err")"; failures=$((failures + 1)); continue; }
  ogr2ogr -f CSV /vsistdout/ "$f" -lco GEOMETRY=AS_WKT >"$work/ogr.csv" 2>/dev/null
  /usr/bin/python3 "$here/dxf_ogr_compare.py" "$f" "$work/ours.csv" "$work/ogr.csv" "$name" ||
    failures=$((failures + 1))
done

finish
