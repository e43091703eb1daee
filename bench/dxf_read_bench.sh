#!/usr/bin/env bash
# Opening a DXF drawing of 1,000,000 entities (a quarter each LINE, LWPOLYLINE, TEXT and INSERT
# of a two-line block, on 20 layers) and walking every shape, next to GDAL's `ogrinfo -al -q` on
# the same file, same machine and run.
# The drawing is written once with ezdxf (Debian's python3-ezdxf) into /tmp/corvaxa_dxf_bench.
# Usage: dxf_read_bench.sh BENCH_BINARY [ENTITIES] (default 1,000,000).
set -euo pipefail
export LC_ALL=C
bench="$1"
entities="${2:-1000000}"
work=/tmp/corvaxa_dxf_bench
command -v ogrinfo >/dev/null 2>&1 || { echo "ogrinfo is not installed" >&2; exit 2; }

if [ ! -s "$work/drawing.dxf" ] || [ "$(cat "$work/count" 2>/dev/null)" != "$entities" ]; then
  rm -rf "$work"
  mkdir -p "$work"
  /usr/bin/python3 - "$work/drawing.dxf" "$entities" <<'PY'
import random
import sys

import ezdxf

path, n = sys.argv[1], int(sys.argv[2])
random.seed(48)
doc = ezdxf.new("R2000")
msp = doc.modelspace()
block = doc.blocks.new("MARK")
block.add_line((0, 0), (1, 0))
block.add_line((0, 0), (0, 1))
for i in range(n):
    x, y = random.uniform(0, 100000), random.uniform(0, 100000)
    attribs = {"layer": f"L{i % 20}"}
    kind = i % 4
    if kind == 0:
        msp.add_line((x, y), (x + 10, y + 5), dxfattribs=attribs)
    elif kind == 1:
        msp.add_lwpolyline([(x, y), (x + 5, y), (x + 5, y + 5), (x, y + 7)], dxfattribs=attribs)
    elif kind == 2:
        msp.add_text(f"T{i}", dxfattribs=dict(attribs, insert=(x, y), rotation=15))
    else:
        msp.add_blockref("MARK", (x, y), dxfattribs=dict(attribs, rotation=30))
doc.saveas(path)
PY
  echo "$entities" > "$work/count"
fi

CORVAXA_DXF_BENCH="$work/drawing.dxf" "$bench" --benchmark_counters_tabular=true
TIMEFORMAT="ogrinfo -al -q: cpu %U s user + %S s system, wall %R s"
time ogrinfo -al -q "$work/drawing.dxf" > /dev/null
