#!/usr/bin/env python3
"""Seeded shapefiles that OGR writes, each copied through the engine's shapefile writer
(`layerdump --copy`, one start for all of them) and read back by OGR: the copy must read as OGR
reads the source (ogr_copy_compare.py: geometry type, fields with their widths and precisions,
every geometry byte for byte, every value exactly). Our own reader must read the copy as it reads
the source too (`layerdump`, one start for all files), and the copy must give no warning, since
every value fits the columns OGR made for it.

Each case is one layer: a shape type of every family with or without Z and M (multipatches of
triangles and faces among them), features without geometry and with empty geometries, coordinates
from 1e-300 to 1e15 on either side, and fields of every kind OGR writes: texts of every width in
the case's code page, integers of 32 and 64 bits and of chosen widths, real numbers in OGR's
default column N(24,15) and in columns of chosen widths and decimals (values that fill them,
tiny, huge), dates and date-times, missing values of each. The code page is one of those OGR's
ENCODING= names (written to the .cpg) or a language-driver byte (LDID/), with texts in its own
letters.

Usage: shapefile_copy_sweep.py LAYERDUMP [CASES] [--seed SEED] (default 40 cases, a fresh seed,
which is printed). Exits 77 when GDAL's Python module is missing; otherwise with the number of
failing cases (at most 100)."""
import math
import os
import random
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # the shared modules leave no cache in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402

try:
    from osgeo import gdal, ogr
except ImportError:
    print("GDAL's Python module not installed")
    sys.exit(77)
import ogr_copy_compare  # noqa: E402

# OGR's ENCODING= value and letters each code page holds beside ASCII.
ENCODINGS = [
    ("UTF-8", "Москва Ёж Zürich Αθήνα 東京 ąęł"),
    ("CP1251", "Москва Ёж ЙЦУКЕН"),
    ("CP437", "Zürich äöüÄÖÜéèàç£¥"),
    ("CP850", "Zürich ÆØÅæøå äöüéÉ"),
    ("CP1252", "Zürich €ŠšŽžŒœŸ äöüß"),
    ("ISO-8859-1", "Zürich äöüßÿ©®"),
    ("CP1250", "Łódź ąęłńśźżčřš"),
    ("CP866", "Москва Ёж ЙЦУКЕН"),
    ("ISO-8859-5", "Москва ЙЦУКЕН"),
    ("CP932", "東京 ｶﾀｶﾅ ひらがな"),
    # A language-driver byte and no .cpg: 87 is Latin-1 (OGR) or 1252 (the format's table), the
    # same letters outside 0x80 to 0x9F.
    ("LDID/87", "Zürich äöüßÿ"),
    ("LDID/201", "Москва Ёж"),
]

# (OGR geometry type, family, layer creation options)
TYPES = [
    (ogr.wkbPoint, "point", []), (ogr.wkbPoint25D, "point", []), (ogr.wkbPointM, "point", []),
    (ogr.wkbPointZM, "point", []),
    (ogr.wkbMultiPoint, "multipoint", []), (ogr.wkbMultiPoint25D, "multipoint", []),
    (ogr.wkbMultiPointM, "multipoint", []), (ogr.wkbMultiPointZM, "multipoint", []),
    (ogr.wkbMultiLineString, "line", []), (ogr.wkbMultiLineString25D, "line", []),
    (ogr.wkbMultiLineStringM, "line", []), (ogr.wkbMultiLineStringZM, "line", []),
    (ogr.wkbMultiPolygon, "polygon", []), (ogr.wkbMultiPolygon25D, "polygon", []),
    (ogr.wkbMultiPolygonM, "polygon", []), (ogr.wkbMultiPolygonZM, "polygon", []),
    (ogr.wkbTINZ, "patch", ["SHPT=MULTIPATCH"]),
]


def coordinate(rnd, scale):
    if rnd.random() < 0.05:
        return rnd.choice([0.0, -0.0, 1e-300, -1e-300, 180.0, -180.0, 90.0, -90.0, 1e15, -1e15])
    value = rnd.uniform(-1, 1) * scale
    return round(value, rnd.randint(0, 9)) if rnd.random() < 0.3 else value


def vertex(rnd, scale, z, m):
    values = [coordinate(rnd, scale), coordinate(rnd, scale)]
    if z:
        values.append(rnd.uniform(-1e4, 1e4))
    if m:
        values.append(rnd.uniform(-1e6, 1e6))
    return " ".join(repr(v) for v in values)


def ring(cx, cy, size, sides, z, m, rnd):
    """A closed ring around (cx, cy); OGR turns it as the format wants."""
    points = []
    for k in range(sides):
        angle = 2 * math.pi * k / sides
        values = [cx + size * math.cos(angle), cy + size * math.sin(angle)]
        if z:
            values.append(rnd.uniform(-1e4, 1e4))
        if m:
            values.append(rnd.uniform(-1e6, 1e6))
        points.append(" ".join(repr(v) for v in values))
    return "(" + ",".join(points + points[:1]) + ")"


def geometry(rnd, family, tag, z, m, scale):
    """The ISO WKT of a shape of the family, or None for a feature without geometry."""
    draw = rnd.random()
    if draw < 0.1:
        return None
    if draw < 0.13:
        return {"point": "POINT", "multipoint": "MULTIPOINT", "line": "MULTILINESTRING",
                "polygon": "MULTIPOLYGON", "patch": "TIN"}[family] + tag + " EMPTY"
    if family == "point":
        return "POINT" + tag + " (" + vertex(rnd, scale, z, m) + ")"
    if family == "multipoint":
        return "MULTIPOINT" + tag + " (" + ",".join(
            "(" + vertex(rnd, scale, z, m) + ")" for _ in range(rnd.randint(1, 5))) + ")"
    if family == "line":
        return "MULTILINESTRING" + tag + " (" + ",".join(
            "(" + ",".join(vertex(rnd, scale, z, m) for _ in range(rnd.randint(2, 6))) + ")"
            for _ in range(rnd.randint(1, 3))) + ")"
    # Areas in cells of a grid, each perhaps with a hole; faces of a patch as triangles.
    size = max(abs(coordinate(rnd, scale)), 1e-6 * scale, 1e-9)
    ox, oy = coordinate(rnd, scale), coordinate(rnd, scale)
    polygons = []
    for cell in rnd.sample(range(9), rnd.randint(1, 3)):
        cx, cy = ox + 3 * size * (cell % 3), oy + 3 * size * (cell // 3)
        if family == "patch":
            polygons.append("(" + ring(cx, cy, size, 3, True, m, rnd) + ")")
            continue
        rings = [ring(cx, cy, size, rnd.randint(3, 9), z, m, rnd)]
        if rnd.random() < 0.4:
            rings.append(ring(cx, cy, 0.3 * size, rnd.randint(3, 6), z, m, rnd))
        polygons.append("(" + ",".join(rings) + ")")
    return ("TIN" if family == "patch" else "MULTIPOLYGON") + tag + " (" + ",".join(polygons) + ")"


def text(rnd, letters, width):
    """A text that fits `width` bytes in any of the code pages (4 bytes a letter at most)."""
    alphabet = letters + " abcXYZ0129-_."
    count = rnd.randint(0, max(0, min(width // 4, 30)))
    return "".join(rnd.choice(alphabet) for _ in range(count)).strip()


def real_in(rnd, width, precision):
    """A real number whose fixed text with `precision` decimals fills at most `width`
    characters: the column holds it as OGR writes it."""
    digits = max(1, width - precision - (1 if precision else 0) - 1)
    kind = rnd.random()
    if kind < 0.2:
        value = rnd.choice([1.25e-13, 5e-06, -3.5e-9, 0.0, 1e-15])
    elif kind < 0.4:
        value = rnd.uniform(-1, 1) * 10 ** min(digits, 15)
    else:
        value = rnd.uniform(-1, 1) * 10 ** rnd.randint(-6, min(digits, 15))
    value = round(value, precision)
    while len(f"{value:.{precision}f}") > width:
        # A value rounded to nothing loses its sign, which would take a character.
        value = round(value / 10, precision) + 0.0
    return value


def fields_of(rnd):
    """(name, OGR type, subtype, width, precision) of the case's fields."""
    kinds = []
    for k in range(rnd.randint(0, 8)):
        name = rnd.choice(["name", "Code", "VALUE", "depth_m", "x", "when", "flag", "id"]) + str(k)
        kind = rnd.choice(["string", "int", "int64", "real", "real", "wide", "date", "datetime",
                           "bool"])
        if kind == "string":
            kinds.append((name, ogr.OFTString, ogr.OFSTNone, rnd.choice([0, 1, 10, 80, 254]), 0))
        elif kind == "int":
            kinds.append((name, ogr.OFTInteger, ogr.OFSTNone, rnd.choice([0, 4, 9]), 0))
        elif kind == "int64":
            kinds.append((name, ogr.OFTInteger64, ogr.OFSTNone, rnd.choice([0, 12, 18]), 0))
        elif kind == "real":
            kinds.append((name, ogr.OFTReal, ogr.OFSTNone, 0, 0))  # OGR's N(24,15)
        elif kind == "wide":
            width = rnd.choice([6, 12, 20, 21, 24, 33, 40, 60])
            kinds.append((name, ogr.OFTReal, ogr.OFSTNone, width,
                          rnd.randint(0, min(width - 2, 15))))
        elif kind == "date":
            kinds.append((name, ogr.OFTDate, ogr.OFSTNone, 0, 0))
        elif kind == "datetime":
            kinds.append((name, ogr.OFTDateTime, ogr.OFSTNone, 0, 0))
        else:
            kinds.append((name, ogr.OFTInteger, ogr.OFSTBoolean, 0, 0))
    return kinds


def set_value(rnd, feature, index, definition, letters):
    kind, width, precision = definition.GetType(), definition.GetWidth(), definition.GetPrecision()
    if rnd.random() < 0.1:
        feature.SetFieldNull(index)
        return
    if kind == ogr.OFTString:
        feature.SetField(index, text(rnd, letters, width))
    elif kind == ogr.OFTInteger:
        if definition.GetSubType() == ogr.OFSTBoolean:
            feature.SetField(index, rnd.randint(0, 1))
        else:
            feature.SetField(index, rnd.randint(-(10 ** (width - 1) - 1), 10 ** width - 1))
    elif kind == ogr.OFTInteger64:
        feature.SetFieldInteger64(index, rnd.randint(-(10 ** (width - 1) - 1), 10 ** width - 1))
    elif kind == ogr.OFTReal:
        feature.SetField(index, real_in(rnd, width, precision))
    else:
        feature.SetField(index, rnd.randint(1, 9999), rnd.randint(1, 12), rnd.randint(1, 28),
                         rnd.randint(0, 23), rnd.randint(0, 59), rnd.randint(0, 59), 0)


def make_case(folder, k, rnd):
    """Writes case k with OGR; gives its path and a description."""
    geometry_type, family, options = rnd.choice(TYPES)
    encoding, letters = rnd.choice(ENCODINGS)
    z = ogr.GT_HasZ(geometry_type) != 0
    m = ogr.GT_HasM(geometry_type) != 0
    tag = (" ZM" if z and m else " Z" if z else " M" if m else "")
    scale = rnd.choice([180.0, 1e-6, 1e6, 1e9])
    path = os.path.join(folder, f"case{k}.shp")
    source = ogr.GetDriverByName("ESRI Shapefile").CreateDataSource(path)
    layer = source.CreateLayer(f"case{k}", geom_type=geometry_type,
                               options=options + [f"ENCODING={encoding}"])
    for name, kind, subtype, width, precision in fields_of(rnd):
        field = ogr.FieldDefn(name, kind)
        field.SetSubType(subtype)
        field.SetWidth(width)
        field.SetPrecision(precision)
        layer.CreateField(field)
    definition = layer.GetLayerDefn()
    count = rnd.randint(0, 12)
    for _ in range(count):
        feature = ogr.Feature(definition)
        wkt = geometry(rnd, family, tag, z, m, scale)
        if wkt is not None:
            feature.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
        for i in range(definition.GetFieldCount()):
            set_value(rnd, feature, i, definition.GetFieldDefn(i), letters)
        layer.CreateFeature(feature)
    source = None
    return path, (f"{ogr.GeometryTypeToName(geometry_type)}, {encoding}, scale {scale:g}, "
                  f"{count} features")


def dumps(layerdump, files):
    """layerdump's CSV of each file, from one start: {file: text}."""
    run = subprocess.run([layerdump, *files], capture_output=True, check=False)
    parts, current = {}, None
    for line in run.stdout.decode("utf-8", errors="replace").splitlines(keepends=True):
        if line.startswith("==> ") and line.rstrip("\n").endswith(" <=="):
            current = line[4:-5] if line.endswith("\n") else line[4:-4]
            parts[current] = ""
        elif current is not None:
            parts[current] += line
    return parts, run.stderr.decode("utf-8", errors="replace")


def same_dump(ours_of_source, ours_of_copy):
    """Our reader's CSV of the copy is that of the source, the header's names without regard to
    case."""
    a, b = ours_of_source.split("\n", 1), ours_of_copy.split("\n", 1)
    return len(a) == len(b) and a[0].upper() == b[0].upper() and a[1:] == b[1:]


def main():
    given = seed_option(sys.argv)
    layerdump = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 40
    seed = sweep_seed(given)
    gdal.UseExceptions()
    gdal.PushErrorHandler("CPLQuietErrorHandler")
    rnd = random.Random(seed)
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        if os.environ.get("SWEEP_KEEP"):
            folder = os.environ["SWEEP_KEEP"]
            os.makedirs(folder, exist_ok=True)
        sources, labels = [], {}
        for k in range(cases):
            path, label = make_case(folder, k, rnd)
            sources.append(path)
            labels[path] = f"case {k} ({label})"
        copies = [path[:-4] + "_copy.shp" for path in sources]
        pairs = [p for pair in zip(sources, copies) for p in pair]
        copied = subprocess.run([layerdump, "--copy", *pairs], capture_output=True, check=False)
        messages = copied.stderr.decode("utf-8", errors="replace")
        if copied.returncode != 0 or messages:
            failures += 1
            print(f"FAIL seed {seed}: the copies ended with {copied.returncode}: {messages}")
        ours, read_messages = dumps(layerdump, sources + copies)
        misread = []
        for source, copy in zip(sources, copies):
            before = len(misread)
            problems = ogr_copy_compare.differences(source, copy, misread)
            # Our reader sees the copy's holes as holes, where the source's wound wrongly read
            # as areas of their own: its dumps of the two differ there by design.
            if len(misread) == before and not same_dump(ours.get(source, "?"), ours.get(copy, "")):
                problems.append("our reader reads the copy otherwise than the source")
            said = [line for line in read_messages.splitlines() if copy in line or source in line]
            problems += [f"our reader: {line}" for line in said]
            if problems:
                failures += 1
                print(f"FAIL seed {seed} {labels[source]}:")
                for problem in problems[:10]:
                    print(f"  {problem}")
    print(f"shapefile copy sweep, seed {seed}: {cases} cases copied and read back by OGR, "
          f"{len(misread)} polygons whose holes OGR wrote clockwise in the source (their Z varies; "
          f"their rings and nesting checked with GEOS), {failures} failing")
    return min(failures, 100)


if __name__ == "__main__":
    sys.exit(main())
