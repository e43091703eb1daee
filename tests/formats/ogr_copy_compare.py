#!/usr/bin/env python3
"""OGR's reading of a file we wrote, compared with its reading of the file it was copied from:
the layer's geometry type, every field's type, width and precision (names without regard to
case: the table writer writes dBASE names in upper case), the feature count, every geometry as
ISO WKB byte for byte (so every coordinate, Z and M exactly, and which features have none) and
every attribute value exactly (unset and null alike as missing).

One difference OGR's own writer causes is checked otherwise: OGR writes the holes of a polygon
whose Z varies from vertex to vertex clockwise, whichever way they ran (with one Z for every
vertex it winds them counter-clockwise), and so reads such a hole back as an area of its own,
while the copy, whose rings the engine winds by where they lie, holds it as a hole. There the copy's rings must be the source's, vertex for vertex with Z and
M, and GEOS (shapely) must find each hole inside its area and no area inside another's: the
case is counted among those whose source OGR misreads.

Usage: ogr_copy_compare.py SOURCE COPY NAME [SOURCE COPY NAME]...; prints each difference,
exits with the number of pairs that differ. Exits 77 when GDAL's Python module is missing."""
import collections
import math
import os
import sys

sys.dont_write_bytecode = True  # the shared module leaves no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import many_files  # noqa: E402

try:
    from osgeo import ogr
    from shapely.geometry import Polygon
except ImportError:
    print("GDAL's Python module or shapely not installed")
    sys.exit(77)


def reading(path):
    """(geometry type, [(name, type, subtype, width, precision)], [(wkb, [values])]) as OGR
    reads the file, or the text of OGR's refusal (of the file, or of a record on the way)."""
    ogr.UseExceptions()
    try:
        source = ogr.Open(path)
        if source is None:
            return "OGR finds no file"
        layer = source.GetLayer(0)
        definition = layer.GetLayerDefn()
        fields = []
        for i in range(definition.GetFieldCount()):
            field = definition.GetFieldDefn(i)
            fields.append((field.GetName().upper(), field.GetTypeName(), field.GetSubType(),
                           field.GetWidth(), field.GetPrecision()))
        features = []
        for feature in layer:
            geometry = feature.GetGeometryRef()
            wkb = bytes(geometry.ExportToIsoWkb()) if geometry is not None else None
            values = [feature.GetField(i) if feature.IsFieldSetAndNotNull(i) else None
                      for i in range(definition.GetFieldCount())]
            features.append((wkb, values))
        return layer.GetGeomType(), fields, features
    except RuntimeError as error:
        return f"OGR refuses it: {error}"


def same_value(a, b):
    if isinstance(a, float) and isinstance(b, float) and math.isnan(a) and math.isnan(b):
        return True
    return a == b


def polygons(wkb):
    """The polygons of a (multi)polygon's WKB, each a list of rings of (X, Y, Z, M) vertices;
    None for any other geometry."""
    geometry = ogr.CreateGeometryFromWkb(wkb)
    flat = ogr.GT_Flatten(geometry.GetGeometryType())
    if flat == ogr.wkbPolygon:
        members = [geometry]
    elif flat == ogr.wkbMultiPolygon:
        members = [geometry.GetGeometryRef(i) for i in range(geometry.GetGeometryCount())]
    else:
        return None
    return [[[ring.GetPointZM(k) for k in range(ring.GetPointCount())]
             for ring in (polygon.GetGeometryRef(j) for j in range(polygon.GetGeometryCount()))]
            for polygon in members]


def ring_key(ring):
    """A ring as a cycle of vertices, whichever vertex it starts at and whichever way it runs."""
    cycle = [tuple(v) for v in (ring[:-1] if len(ring) > 1 and ring[0] == ring[-1] else ring)]
    return min(tuple(order[s:] + order[:s]) for order in (cycle, cycle[::-1])
               for s in range(len(cycle)))


def area(polygon):
    return Polygon([v[:2] for v in polygon[0]], [[v[:2] for v in hole] for hole in polygon[1:]])


def nested_apart(groups):
    """Whether each hole lies inside its polygon's outer ring and no polygon lies inside
    another's area (GEOS)."""
    for polygon in groups:
        shell = Polygon([v[:2] for v in polygon[0]])
        if any(not shell.contains(Polygon([v[:2] for v in hole])) for hole in polygon[1:]):
            return False
    areas = [area(polygon) for polygon in groups]
    return not any(i != j and a.contains(b.representative_point())
                   for i, a in enumerate(areas) for j, b in enumerate(areas))


def source_holes_misread(source_wkb, copy_wkb):
    """Whether the copy holds the source's rings, nested as GEOS finds them, where OGR read a
    hole of the source as an area of its own."""
    source, copy = polygons(source_wkb), polygons(copy_wkb)
    if source is None or copy is None or nested_apart(source) or not nested_apart(copy):
        return False
    rings = collections.Counter(ring_key(r) for polygon in source for r in polygon)
    return rings == collections.Counter(ring_key(r) for polygon in copy for r in polygon)


def geometry_text(wkb):
    return "none" if wkb is None else ogr.CreateGeometryFromWkb(wkb).ExportToIsoWkt()


def differences(source_path, copy_path, misread=None):
    """What OGR reads otherwise in the copy than in the source. The features whose source OGR
    misreads (the copy checked as above) are appended to `misread` when given."""
    source = reading(source_path)
    copy = reading(copy_path)
    if isinstance(source, str):
        return [f"the source: {source}"]
    if isinstance(copy, str):
        return [f"the copy: {copy}"]
    problems = []
    if source[0] != copy[0]:
        problems.append(f"geometry type {ogr.GeometryTypeToName(copy[0])}, the source's "
                        f"{ogr.GeometryTypeToName(source[0])}")
    if source[1] != copy[1]:
        problems.append(f"fields {copy[1]}, the source's {source[1]}")
    if len(source[2]) != len(copy[2]):
        problems.append(f"{len(copy[2])} features, the source {len(source[2])}")
    names = [field[0] for field in source[1]]
    for k, ((wkb_a, values_a), (wkb_b, values_b)) in enumerate(zip(source[2], copy[2])):
        if len(problems) > 20:
            break
        if wkb_a != wkb_b and wkb_a is not None and wkb_b is not None and \
                source_holes_misread(wkb_a, wkb_b):
            if misread is not None:
                misread.append(f"{copy_path} feature {k}")
        elif wkb_a != wkb_b:
            problems.append(f"feature {k}: {geometry_text(wkb_b)}, the source's "
                            f"{geometry_text(wkb_a)}")
        for name, a, b in zip(names, values_a, values_b):
            if not same_value(a, b):
                problems.append(f"feature {k} {name}: {b!r}, the source's {a!r}")
    return problems


def main(source_path, copy_path, name):
    problems = differences(source_path, copy_path)
    for problem in problems:
        print(f"FAIL {name}: {problem}")
    if not problems:
        print(f"ok {name}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(many_files.run_groups(main, 3))
