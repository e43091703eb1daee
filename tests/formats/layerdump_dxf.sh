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
# One run of the tool dumps every file (the fixtures' twins and all files compared with OGR),
# one more gives the twins' information (layerdump_each).
files=()
binaries=()
for version in R12 R2000; do
  ascii="$work/fixture_$version.dxf"
  binary="$work/fixture_${version}_binary.dxf"
  [ -f "$ascii" ] && [ -f "$binary" ] && binaries+=("$binary")
  files+=("$ascii")
done
while IFS= read -r f; do files+=("$f"); done < <(find "$samples" -name '*.dxf' | sort)
layerdump_each dump "${binaries[@]}" "${files[@]}"
layerdump_each info --info "${binaries[@]}"
# dumped FILE: the number under which layerdump_each keeps FILE's dump.
dumped() {
  local all=("${binaries[@]}" "${files[@]}") k
  for k in "${!all[@]}"; do
    [ "${all[k]}" = "$1" ] && { echo "$k"; return; }
  done
}

for k in "${!binaries[@]}"; do
  binary="${binaries[k]}"
  version="${binary#"$work"/fixture_}"
  version="${version%_binary.dxf}"
  ascii_dump="$work/dump.$(dumped "$work/fixture_$version.dxf")"
  binary_dump="$work/dump.$(dumped "$binary")"
  [ -s "$ascii_dump.err" ] || [ -s "$binary_dump.err" ] &&
    { echo "FAIL $version: layerdump refused a fixture"; failures=$((failures + 1)); continue; }
  if cmp -s "$ascii_dump" "$binary_dump"; then
    echo "ok $version: the binary twin dumps as the ASCII file ($(($(wc -l <"$ascii_dump") - 1)) features)"
  else
    echo "FAIL $version: the binary twin dumps differently"; failures=$((failures + 1))
  fi
  case "$version" in R12) release="R11 or R12";; *) release="AutoCAD 2000";; esac
  grep -qx "file: AutoCAD Export ($release binary DXF)" "$work/info.$k" ||
    { echo "FAIL $version: file information of the binary twin"; failures=$((failures + 1)); }
done

require_ogr2ogr
# OGR's CSV of every file from one process (ogr_csv.py, as ogr2ogr writes it), then one
# comparison run over all files.
present=()
for f in "${files[@]}"; do [ -f "$f" ] && present+=("$f"); done
mkdir "$work/ogr"
/usr/bin/python3 "$here/ogr_csv.py" "$work/ogr" "${present[@]}"
groups=()
for k in "${!present[@]}"; do
  f="${present[k]}"
  name="${f#"$samples"/}"
  ours="$work/dump.$(dumped "$f")"
  [ -s "$ours.err" ] &&
    { echo "FAIL $name: layerdump $(cat "$ours.err")"; failures=$((failures + 1)); continue; }
  groups+=("$f" "$ours" "$work/ogr/$k.csv" "$name")
done
/usr/bin/python3 "$here/dxf_ogr_compare.py" "${groups[@]}" || failures=$((failures + $?))

finish
