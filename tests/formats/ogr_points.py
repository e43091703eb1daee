#!/usr/bin/env python3
"""The X and Y of every vertex OGR reads from a vector file, one feature a line in the file's
order: "x y,x y,..." with every digit (repr). Usage: ogr_points.py FILE. Exits 77 when GDAL's
Python module is missing, 1 when OGR cannot open the file."""
import sys

try:
    from osgeo import ogr
except ImportError:
    print("GDAL's Python module not installed")
    sys.exit(77)


def vertices(geometry):
    if geometry.GetGeometryCount():
        for i in range(geometry.GetGeometryCount()):
            yield from vertices(geometry.GetGeometryRef(i))
        return
    for i in range(geometry.GetPointCount()):
        yield geometry.GetX(i), geometry.GetY(i)


def main(path):
    ogr.UseExceptions()
    try:
        source = ogr.Open(path)
    except RuntimeError as error:
        print(error)
        return 1
    layer = source.GetLayer(0)
    for feature in layer:
        geometry = feature.GetGeometryRef()
        points = vertices(geometry) if geometry else ()
        print(",".join(f"{x!r} {y!r}" for x, y in points))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
