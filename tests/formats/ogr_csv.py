#!/usr/bin/env python3
"""OGR's CSV of many files from one process, as `ogr2ogr -f CSV /vsistdout/ FILE
-lco GEOMETRY=AS_WKT` writes each (the same translation of GDAL's library), instead of an
ogr2ogr start per file. Usage: ogr_csv.py FOLDER FILE...; the CSV of the k-th FILE (from 0)
goes to FOLDER/k.csv, an empty file when OGR refuses it. Exits 77 when GDAL's Python module is
missing."""
import os
import sys

try:
    from osgeo import gdal
except ImportError:
    print("GDAL's Python module not installed")
    sys.exit(77)


def main(folder, files):
    gdal.UseExceptions()
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    options = gdal.VectorTranslateOptions(format="CSV", layerCreationOptions=["GEOMETRY=AS_WKT"])
    for k, path in enumerate(files):
        target = os.path.join(folder, f"{k}.csv")
        memory = f"/vsimem/ogr_csv_{k}.csv"
        try:
            gdal.VectorTranslate(memory, path, options=options)
            # Written in memory and copied out, as ogr2ogr writes to standard output.
            stat = gdal.VSIStatL(memory)
            handle = gdal.VSIFOpenL(memory, "rb")
            data = gdal.VSIFReadL(1, stat.size, handle) if stat.size else b""
            gdal.VSIFCloseL(handle)
            gdal.Unlink(memory)
        except RuntimeError:
            data = b""
        with open(target, "wb") as out:
            out.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
