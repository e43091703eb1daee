#!/usr/bin/env python3
"""Prints what the peers read of the texts of drawings: for each file given, one line per entity
with the file's index, the entity's index, then OGR's layer and text, ezdxf's layer, text and
extended-data strings (group 1000, joined by "|"), and the same read by ezdxf's recovering
reader, which also decodes "\\U+XXXX" codes; tab-separated, UTF-8. A missing value is empty.
Exits 77 without GDAL's Python module or ezdxf."""
import sys

try:
    import ezdxf
    from ezdxf import recover
    from osgeo import gdal, ogr
except ImportError as missing:
    print(f"{missing}", file=sys.stderr)
    sys.exit(77)

gdal.PushErrorHandler("CPLQuietErrorHandler")


def ezdxf_rows(doc):
    rows = []
    for entity in doc.modelspace():
        text = entity.dxf.text if entity.dxftype() == "TEXT" else ""
        xdata = entity.get_xdata("ADE") if entity.has_xdata("ADE") else []
        rows.append([entity.dxf.layer, text, "|".join(v for c, v in xdata if c == 1000)])
    return rows


def main():
    sys.stdout.reconfigure(encoding="utf-8")
    for index, path in enumerate(sys.argv[1:]):
        source = ogr.Open(path)  # held while its layer is read
        ogr_rows = [[f.GetField("Layer") or "", f.GetField("Text") or ""]
                    for f in source.GetLayer(0)]
        plain = ezdxf_rows(ezdxf.readfile(path))
        recovered = ezdxf_rows(recover.readfile(path)[0])
        for k in range(max(len(ogr_rows), len(plain), len(recovered))):
            row = [str(index), str(k)]
            for rows, width in ((ogr_rows, 2), (plain, 3), (recovered, 3)):
                row += rows[k] if k < len(rows) else [""] * width
            print("\t".join(row))
    return 0


if __name__ == "__main__":
    sys.exit(main())
