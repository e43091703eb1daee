#!/usr/bin/env python3
"""GeoTIFFs made by GDAL placed where GDAL places them.

usage: geotiff_gdal_placement.py RASTERDUMP [CODES ...] [--seed SEED] [--keep DIR]
(a fresh seed, printed, when none is given; exit 77 when python3-gdal is missing)

For every EPSG system of the list (or those given), two small pictures are written through
GDAL's GeoTIFF driver: one whose well-known text carries its EPSG codes (GDAL writes the
system's code keys) and one whose text has every AUTHORITY node removed (GDAL writes the system
as user-defined keys: ellipsoid, datum, prime meridian, units, coordinate transformation and its
parameters). Each picture lies around a random place of the system's area of use. The centre line
`rasterdump --info` prints ("Center (X, Y) (LON, LAT)") must agree with GDAL's reading of the
same file within 1 m: X and Y in the file's unit, LON and LAT in decimal degrees of the system's
own geographic system (its prime meridian), as gdalinfo's centre line gives them.
"""
import math
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402

try:
    from osgeo import gdal, osr
except ImportError:
    print("python3-gdal is missing: skipped")
    sys.exit(77)

gdal.UseExceptions()
osr.UseExceptions()

TOLERANCE_M = 1.0

# Projected and geographic systems over the methods GDAL writes as GeoTIFF keys: transverse
# Mercator (metres, feet, US survey feet, south-oriented), Lambert conic with one and two
# standard parallels (a false origin, feet, grads from Paris), Hotine A and B, Krovak, the
# stereographics, Albers, Lambert azimuthal, Cassini, Mercator A and B, equirectangular,
# polyconic, New Zealand Map Grid, cylindrical equal-area and prime meridians other than
# Greenwich.
CODES = [
    32631, 32733, 32660, 32701, 27700, 2193, 3006, 25832, 31467, 2039, 26735, 4433, 2236,
    26915, 3857, 3395, 3994, 2154, 31370, 3347, 6122, 2842, 32124, 3659, 2270, 2279, 2286,
    2287, 32051, 3457, 3628, 27572, 27561, 2062, 3034, 2056, 21781, 2057, 3375, 3376, 3078,
    3168, 29873, 5514, 3031, 3413, 5041, 5042, 3032, 3033, 3976, 28992, 2036, 31600, 3035,
    3573, 3571, 5070, 3577, 102008, 30200, 2314, 3068, 32662, 4087, 5880, 27200, 2200, 22275,
    2053, 3107, 3112, 2964, 3338, 4326, 4230, 4807, 4818, 4269, 4283, 4258, 4612, 4668, 4802,
    4813,
]


def run(argv, timeout=120):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)


def gdal_srs(code):
    srs = osr.SpatialReference()
    if 53000 <= code < 60000 or code >= 100000:
        srs.SetFromUserInput(f"ESRI:{code}")
    else:
        srs.ImportFromEPSG(code)
    return srs


def place_in_area(srs, rng):
    """A random geographic place (lon, lat degrees, Greenwich) inside the system's area of use,
    a tenth of its size in from its edges."""
    area = srs.GetAreaOfUse()
    bounds = None if area is None else (area.west_lon_degree, area.south_lat_degree,
                                        area.east_lon_degree, area.north_lat_degree)
    if bounds is None or not all(isinstance(v, float) and math.isfinite(v) for v in bounds):
        bounds = (-170, -80, 170, 80)
    w, s, e, n = bounds
    if e < w:
        e += 360
    mx, my = (e - w) / 10, (n - s) / 10
    lon = rng.uniform(w + mx, e - mx)
    lat = rng.uniform(s + my, n - my)
    return (lon + 180) % 360 - 180, lat


def write_picture(path, srs, wkt, rng):
    """A 37 x 23 picture around a random place of the system's area, its system as `wkt`."""
    wgs = osr.SpatialReference()
    wgs.ImportFromEPSG(4326)
    wgs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    lon, lat = place_in_area(srs, rng)
    x, y, _ = osr.CoordinateTransformation(wgs, srs).TransformPoint(lon, lat)
    cell = rng.choice([0.5, 3, 30, 250]) if srs.IsProjected() else rng.choice([1e-5, 1e-3, 0.01])
    width, height = 37, 23
    ds = gdal.GetDriverByName("GTiff").Create(path, width, height, 1)
    ds.SetGeoTransform((x - cell * width / 2, cell, 0, y + cell * height / 2, 0, -cell))
    ds.SetProjection(wkt)
    ds = None


def gdal_centre(path):
    """The centre as GDAL reads the file: (x, y) in its unit and (lon, lat) in degrees of its
    own geographic system, gdalinfo's way; None when GDAL places it in no system."""
    ds = gdal.Open(path)
    gt = ds.GetGeoTransform()
    x = gt[0] + gt[1] * ds.RasterXSize / 2 + gt[2] * ds.RasterYSize / 2
    y = gt[3] + gt[4] * ds.RasterXSize / 2 + gt[5] * ds.RasterYSize / 2
    srs = ds.GetSpatialRef()
    if srs is None:
        return None
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    geog = srs.CloneGeogCS()
    geog.SetAngularUnits(osr.SRS_UA_DEGREE, math.pi / 180)
    geog.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    try:
        lon, lat, _ = osr.CoordinateTransformation(srs, geog).TransformPoint(x, y)
    except RuntimeError:
        return None
    if not all(map(math.isfinite, (lon, lat))):
        return None
    metres = srs.GetLinearUnits() if srs.IsProjected() else None
    return (x, y), (lon, lat), metres, geog.GetSemiMajor()


CENTRE = re.compile(r"^Center \(([^,]+), ([^)]+)\) \(([^,]+), ([^)]+)\)$", re.M)


# The line before each file's answer when `rasterdump --info` is given several files.
FRAME = re.compile(rb"exit \d+, output (\d+) bytes, messages (\d+) bytes: (.*)\n")


def our_answers(rasterdump, paths):
    """What `rasterdump PATH --info` writes to standard output and to standard error for each
    path, all from one start (a start of its own for a lone path): a path the start left
    unanswered gets nothing written and the start's standard error."""
    if len(paths) == 1:
        r = run([rasterdump, paths[0], "--info"])
        return [(r.stdout, r.stderr)]
    r = run([rasterdump, "--info"] + paths, timeout=120 * len(paths))
    answers = []
    at = 0
    for path in paths:
        m = FRAME.match(r.stdout, at)
        if not m or m.group(3) != os.fsencode(path):
            break
        written, said = int(m.group(1)), int(m.group(2))
        at = m.end() + written + said
        answers.append((r.stdout[m.end():m.end() + written], r.stdout[at - said:at]))
    return answers + [(b"", r.stderr)] * (len(paths) - len(answers))


def our_centre(answer):
    stdout, stderr = answer
    m = CENTRE.search(stdout.decode("utf-8", "replace"))
    if not m:
        return None, (stderr.decode("utf-8", "replace").strip() or "no centre line")
    return ((float(m.group(1)), float(m.group(2))), (float(m.group(3)), float(m.group(4)))), None


def metres_apart(a, b, radius):
    dlon = ((a[0] - b[0] + 180) % 360 - 180) * math.cos(math.radians((a[1] + b[1]) / 2))
    return math.hypot(dlon, a[1] - b[1]) * math.pi / 180 * radius


def main(argv):
    seed = sweep_seed(seed_option(argv))
    keep = None
    if "--keep" in argv:
        i = argv.index("--keep")
        keep = argv[i + 1]
        del argv[i:i + 2]
    rasterdump = argv[1]
    codes = [int(c) for c in argv[2:]] or CODES
    rng = random.Random(seed)
    scratch = None if keep else tempfile.TemporaryDirectory(prefix="geotiff_gdal_")
    folder = keep or scratch.name
    os.makedirs(folder, exist_ok=True)
    # Every picture is written first, each with GDAL's centre, and then all are asked of
    # rasterdump in one start; an entry is a fault already found or a picture to compare.
    entries = []
    used = set()
    for code in codes:
        try:
            srs = gdal_srs(code)
        except RuntimeError:
            print(f"{code}: GDAL knows no such system")
            continue
        coded = srs.ExportToWkt()
        user = re.sub(r',AUTHORITY\["[A-Za-z]+","[^"]+"\]', "", coded)
        for kind, wkt in (("coded", coded), ("user", user)):
            path = os.path.join(folder, f"{code}_{kind}.tif")
            # A code given twice keeps both of its pictures: they are read once all are written.
            if path in used:
                path = os.path.join(folder, f"{code}_{kind}_{len(used)}.tif")
            used.add(path)
            try:
                write_picture(path, srs, wkt, rng)
            except (RuntimeError, TypeError) as e:
                entries.append(f"{code} {kind}: GDAL could not write it ({e})")
                continue
            expected = gdal_centre(path)
            if expected is not None:
                entries.append((f"{code} {kind}", path, expected))
    checked = [e for e in entries if not isinstance(e, str)]
    answers = iter(our_answers(rasterdump, [path for _, path, _ in checked]))
    faults = []
    for entry in entries:
        if isinstance(entry, str):
            faults.append(entry)
            continue
        name, _, expected = entry
        ours, why = our_centre(next(answers))
        if ours is None:
            faults.append(f"{name}: {why}")
            continue
        (gx, gy), (glon, glat), unit, radius = expected
        (x, y), (lon, lat) = ours
        plane = math.hypot(x - gx, y - gy) * (unit or 1)
        if unit is None:
            plane = metres_apart((x, y), (gx, gy), radius)
        geo = metres_apart((lon, lat), (glon, glat), radius)
        if not (plane <= TOLERANCE_M and geo <= TOLERANCE_M):
            faults.append(f"{name}: ours ({x}, {y}) ({lon}, {lat}), GDAL ({gx}, {gy}) "
                          f"({glon}, {glat}): {geo:.3f} m apart")
    for f in faults:
        print(f)
    print(f"{len(checked) - len(faults)} of {len(checked)} GeoTIFFs within {TOLERANCE_M} m of "
          "GDAL")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
