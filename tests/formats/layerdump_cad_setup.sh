# Sourced by the layerdump scripts of drawings (layerdump_dwg.sh, layerdump_dxf.sh) as
#   source layerdump_cad_setup.sh LAYERDUMP SOURCE_DIR SAMPLE KIND
# Sets layerdump, here (the scripts' folder), samples (shared/testdata/cad, found beside the
# source tree or above it; a missing folder or SAMPLE in it fails, naming the KIND samples),
# work (a temporary folder removed on exit) and failures=0, and defines the closing steps and
# layerdump_each (layerdump_each.sh).
set -uo pipefail
export LC_ALL=C
layerdump="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
samples=""
dir="$(cd "$2" && pwd)"
while [ "$dir" != / ]; do
  [ -d "$dir/shared/testdata/cad" ] && { samples="$dir/shared/testdata/cad"; break; }
  dir="$(dirname "$dir")"
done
[ -n "$samples" ] && [ -f "$samples/$3" ] ||
  { echo "FAIL the $4 samples (shared/testdata/cad) not found"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
source "$here/layerdump_each.sh"

# Without ogr2ogr the comparison with OGR is skipped: exit 77 when nothing failed before, else 1.
require_ogr2ogr() {
  command -v ogr2ogr >/dev/null 2>&1 && return 0
  echo "ogr2ogr not installed: the comparison with OGR is skipped"
  [ "$failures" = 0 ] && exit 77
  exit 1
}

# The count of failures and exit 1, or "all checks passed".
finish() {
  if [ "$failures" != 0 ]; then
    echo "$failures failures"
    exit 1
  fi
  echo "all checks passed"
}
