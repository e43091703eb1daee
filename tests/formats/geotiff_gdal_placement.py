#!/usr/bin/env python3
"""GeoTIFFs made by GDAL placed where GDAL places them, and our copies of them placed by GDAL
where it placed the originals.

usage: geotiff_gdal_placement.py RASTERDUMP [CODES OR NAMES ...] [--seed SEED] [--keep DIR]
(a fresh seed, printed, when none is given; exit 77 when python3-gdal is missing)

For every EPSG system of the list (or those given), two small pictures are written through
GDAL's GeoTIFF driver: one whose well-known text carries its EPSG codes (GDAL writes the
system's code keys) and one whose text has every AUTHORITY node removed (GDAL writes the system
as user-defined keys: ellipsoid, datum, prime meridian, units, coordinate transformation and its
parameters). Each picture lies around a random place of the system's area of use. The centre line
`rasterdump --info` prints ("Center (X, Y) (LON, LAT)") must agree with GDAL's reading of the
same file within 1 m: X and Y in the file's unit, LON and LAT in decimal degrees of the system's
own geographic system (its prime meridian), as gdalinfo's centre line gives them.

Every picture is then copied through the engine's TIFF writer (`rasterdump --copy`, all in one
start), and GDAL's reading of each copy, by its GeoTIFF keys alone (the side files the writer
puts beside it are not consulted), must place its centre within 1 m of GDAL's reading of the
original, without a warning or error from GDAL (a key contradicting the system's code, say).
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
    # Feet on Lambert and transverse Mercator, polar stereographics of both kinds at both poles,
    # Hotine, Krovak from Ferro, and datums and poles the registry meets otherwise.
    2263, 2229, 2868, 3418, 32012, 3995, 32661, 32761, 26731, 3080, 2065, 5221, 2180, 5482,
    # The world projections the keys express, a sphere by its datum, and ESRI texts for what
    # they cannot say (Bonne, Mollweide); Mercator of both kinds on the sphere and spherical,
    # the Belgian Lambert conic, Albers and the equidistant conic of ESRI's tables.
    54026, 54027, 54030, 54008, 54003, 53002, 53026, 54024, 54009, 53004, 3785, 4088, 31370,
    3388, 102001, 102005, 102120,
]

# Systems of methods no registered system uses, defined by PROJ strings (one picture each, its
# system without codes), with the longitudes and latitudes their pictures are placed in.
DEFINED = {
    "aeqd": ("+proj=aeqd +lat_0=52 +lon_0=10 +x_0=100000 +y_0=200000 +datum=WGS84",
             (-10, 35, 30, 70)),
    "gnom": ("+proj=gnom +lat_0=40 +lon_0=-100 +x_0=0 +y_0=0 +R=6371000", (-115, 30, -85, 50)),
    "ortho": ("+proj=ortho +lat_0=-30 +lon_0=140 +R=6371000", (125, -45, 155, -15)),
    "cea": ("+proj=cea +lat_ts=30 +lon_0=20 +x_0=1000 +datum=WGS84", (-170, -80, 170, 80)),
    "vandg": ("+proj=vandg +lon_0=-60 +R=6371000", (-150, -70, 30, 70)),
    "stere": ("+proj=stere +lat_0=60 +lon_0=30 +k=0.999 +x_0=5000 +datum=WGS84",
              (10, 45, 50, 75)),
}

# Known differences: Miller's cylindrical is put by PROJ on the authalic sphere, by the engine on
# the semi-major axis (as the README says of the well-known texts). A known difference that no
# longer differs fails the run, so that it is taken off.
KNOWN = {
    "54003 coded": "PROJ's Miller is on the authalic sphere",
    "54003 user": "PROJ's Miller is on the authalic sphere",
}


def run(argv, timeout=120):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=timeout)


def gdal_srs(code):
    srs = osr.SpatialReference()
    if 53000 <= code < 60000 or code >= 100000:
        srs.SetFromUserInput(f"ESRI:{code}")
    else:
        srs.ImportFromEPSG(code)
    return srs


def place_in_area(srs, rng, bounds=None):
    """A random geographic place (lon, lat degrees, Greenwich) inside the system's area of use
    (or `bounds`), a tenth of its size in from its edges."""
    area = srs.GetAreaOfUse()
    if bounds is None and area is not None:
        bounds = (area.west_lon_degree, area.south_lat_degree, area.east_lon_degree,
                  area.north_lat_degree)
    if bounds is None or not all(isinstance(v, (int, float)) and math.isfinite(v) for v in bounds):
        bounds = (-170, -80, 170, 80)
    w, s, e, n = bounds
    if e < w:
        e += 360
    mx, my = (e - w) / 10, (n - s) / 10
    lon = rng.uniform(w + mx, e - mx)
    lat = rng.uniform(s + my, n - my)
    return (lon + 180) % 360 - 180, lat


def write_picture(path, srs, wkt, rng, bounds=None):
    """A 37 x 23 picture around a random place of the system's area (or `bounds`), its system
    as `wkt`."""
    wgs = osr.SpatialReference()
    wgs.ImportFromEPSG(4326)
    wgs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    lon, lat = place_in_area(srs, rng, bounds)
    x, y, _ = osr.CoordinateTransformation(wgs, srs).TransformPoint(lon, lat)
    cell = rng.choice([0.5, 3, 30, 250]) if srs.IsProjected() else rng.choice([1e-5, 1e-3, 0.01])
    width, height = 37, 23
    ds = gdal.GetDriverByName("GTiff").Create(path, width, height, 1)
    ds.SetGeoTransform((x - cell * width / 2, cell, 0, y + cell * height / 2, 0, -cell))
    ds.SetProjection(wkt)
    ds = None


def centre_in(ds, srs):
    """The centre of the picture `ds` in `srs`: (x, y) in its unit and (lon, lat) in degrees of
    its own geographic system, gdalinfo's way, with the metres of its unit and its semi-major
    axis; None when `srs` places it nowhere."""
    gt = ds.GetGeoTransform()
    x = gt[0] + gt[1] * ds.RasterXSize / 2 + gt[2] * ds.RasterYSize / 2
    y = gt[3] + gt[4] * ds.RasterXSize / 2 + gt[5] * ds.RasterYSize / 2
    if srs is None:
        return None
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    geog = srs.CloneGeogCS()
    if geog is None:  # a LOCAL_CS: no place on the earth
        return None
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


def gdal_centre(path, options=()):
    """The centre as GDAL reads the file (opened with `options`); None when GDAL places it in
    no system."""
    ds = gdal.OpenEx(path, open_options=list(options))
    return centre_in(ds, ds.GetSpatialRef())


def plain_centre(path):
    """The centre where PROJ puts the definition GDAL reads from the file, given to it as a PROJ
    string: no names for GDAL to look up and no axis directions, only the keys' projection.
    GDAL takes a user-defined system whose citation names a registered one with that one's axes,
    and so misplaces its own pictures of the polar systems whose axes point along meridians
    (32661, 32761, 5482); this second reading tells such a fault of GDAL's from ours."""
    ds = gdal.Open(path)
    srs = ds.GetSpatialRef()
    if srs is None:
        return None
    plain = osr.SpatialReference()
    try:
        plain.ImportFromProj4(srs.ExportToProj4())
    except RuntimeError:
        return None
    return centre_in(ds, plain)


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


def apart(ours, expected):
    """Metres between two centres of `gdal_centre`'s form (the first one's x and y read in the
    second's unit), on the plane and on the ground, the larger."""
    (gx, gy), (glon, glat), unit, radius = expected
    (x, y), (lon, lat) = ours
    plane = math.hypot(x - gx, y - gy) * (unit or 1)
    if unit is None:
        plane = metres_apart((x, y), (gx, gy), radius)
    return max(plane, metres_apart((lon, lat), (glon, glat), radius))


def gdal_messages(call):
    """What `call` returns and the warnings and errors GDAL raised meanwhile."""
    said = []
    gdal.PushErrorHandler(lambda level, _number, text: said.append(text)
                          if level >= gdal.CE_Warning else None)
    try:
        return call(), said
    except RuntimeError as e:
        return None, said + [str(e)]
    finally:
        gdal.PopErrorHandler()


# What GDAL says of keys it reads right: of a file whose only key is GeographicTypeGeoKey 4035
# (its registry gives that system a unit of degrees, minutes and seconds).
GDAL_OWN_WARNINGS = ("The definition of geographic CRS EPSG:4035 got from GeoTIFF keys is not "
                     "the same as the one from the EPSG registry",)


def check_copies(rasterdump, checked):
    """Each picture copied by `rasterdump --copy` (one start for all), then placed by GDAL from
    its keys alone, without a warning (but GDAL's own) or an error; the faults found, by the
    picture's name and " copy"."""
    pairs = [(path, path[:-len(".tif")] + "_copy.tif") for _, path, _ in checked]
    r = run([rasterdump, "--copy"] + [p for pair in pairs for p in pair],
            timeout=120 * max(len(pairs), 1))
    said = r.stderr.decode("utf-8", "replace")
    faults = {}
    for (name, _, expected), (_, copy) in zip(checked, pairs):
        name += " copy"
        if not os.path.exists(copy):
            faults[name] = f"{name}: not written ({said.strip() or 'no message'})"
            continue
        centre, messages = gdal_messages(lambda: gdal_centre(copy, ["GEOREF_SOURCES=INTERNAL"]))
        messages = [m for m in messages if not m.startswith(GDAL_OWN_WARNINGS)]
        if centre is None:
            faults[name] = f"{name}: GDAL places it in no system {messages}"
            continue
        distance = apart((centre[0], centre[1]), expected)
        if not distance <= TOLERANCE_M or messages:
            faults[name] = (f"{name}: GDAL {centre[0]} {centre[1]}, the original {expected[0]} "
                            f"{expected[1]}: {distance:.3f} m apart"
                            + (f"; GDAL said {messages}" if messages else ""))
    return faults


def main(argv):
    seed = sweep_seed(seed_option(argv))
    keep = None
    if "--keep" in argv:
        i = argv.index("--keep")
        keep = argv[i + 1]
        del argv[i:i + 2]
    rasterdump = argv[1]
    codes = [c if c in DEFINED else int(c) for c in argv[2:]] or CODES + list(DEFINED)
    rng = random.Random(seed)
    # The copies are saved as the engine saves every file, synced to the disk: in memory, where
    # there is such a folder, that costs nothing.
    memory = "/dev/shm" if os.path.isdir("/dev/shm") else None
    scratch = None if keep else tempfile.TemporaryDirectory(prefix="geotiff_gdal_", dir=memory)
    folder = keep or scratch.name
    os.makedirs(folder, exist_ok=True)
    # Every picture is written first, each with GDAL's centre, and then all are asked of
    # rasterdump in one start; an entry is a fault already found or a picture to compare.
    entries = []
    used = set()
    for code in codes:
        bounds = None
        try:
            if code in DEFINED:
                definition, bounds = DEFINED[code]
                srs = osr.SpatialReference()
                srs.ImportFromProj4(definition)
                pictures = (("defined", srs.ExportToWkt()),)
            else:
                srs = gdal_srs(code)
                coded = srs.ExportToWkt()
                user = re.sub(r',AUTHORITY\["[A-Za-z]+","[^"]+"\]', "", coded)
                pictures = (("coded", coded), ("user", user))
        except RuntimeError:
            print(f"{code}: GDAL knows no such system")
            continue
        for kind, wkt in pictures:
            path = os.path.join(folder, f"{code}_{kind}.tif")
            # A code given twice keeps both of its pictures: they are read once all are written.
            if path in used:
                path = os.path.join(folder, f"{code}_{kind}_{len(used)}.tif")
            used.add(path)
            try:
                write_picture(path, srs, wkt, rng, bounds)
            except (RuntimeError, TypeError) as e:
                entries.append(f"{code} {kind}: GDAL could not write it ({e})")
                continue
            expected = gdal_centre(path)
            if expected is not None:
                entries.append((f"{code} {kind}", path, expected))
    checked = [e for e in entries if not isinstance(e, str)]
    answers = iter(our_answers(rasterdump, [path for _, path, _ in checked]))
    faults = {entry: entry for entry in entries if isinstance(entry, str)}
    notes = []
    for i, (name, path, expected) in enumerate(checked):
        ours, why = our_centre(next(answers))
        if ours is None:
            faults[name] = f"{name}: {why}"
            continue
        if apart(ours, expected) <= TOLERANCE_M:
            continue
        # Where GDAL's centre is not where PROJ puts GDAL's own definition, ours is held to PROJ,
        # and so is the copy of the picture.
        plain = plain_centre(path)
        if (plain is not None and apart(expected[:2], plain) > TOLERANCE_M and
                apart(ours, plain) <= TOLERANCE_M):
            notes.append(f"{name}: GDAL's centre {expected[1]} is "
                         f"{apart(expected[:2], plain):.0f} m from where PROJ puts GDAL's "
                         f"definition {plain[1]}; ours agrees with PROJ")
            checked[i] = (name, path, plain)
            continue
        (gx, gy), (glon, glat), _, _ = expected
        (x, y), (lon, lat) = ours
        faults[name] = (f"{name}: ours ({x}, {y}) ({lon}, {lat}), GDAL ({gx}, {gy}) "
                        f"({glon}, {glat}): {apart(ours, expected):.3f} m apart")
    read_failed = sum(1 for name, _, _ in checked if name in faults)
    faults.update(check_copies(rasterdump, checked))
    copies_failed = sum(1 for name, _, _ in checked if name + " copy" in faults)
    for note in notes:
        print(note)
    # A known difference is still counted, but fails the run only when it no longer differs.
    names = {name for name, _, _ in checked} | {name + " copy" for name, _, _ in checked}
    for name, why in KNOWN.items():
        if name in faults:
            print(f"{name}: a known difference, {why}")
            del faults[name]
        elif name in names:
            faults[name] = f"{name}: a known difference that no longer differs; take it off KNOWN"
    for f in faults.values():
        print(f)
    print(f"{len(checked) - read_failed} of {len(checked)} GeoTIFFs within {TOLERANCE_M} m of "
          "GDAL (of PROJ where GDAL misplaces its own picture)")
    print(f"{len(checked) - copies_failed} of {len(checked)} copies placed by GDAL within "
          f"{TOLERANCE_M} m of the originals")
    return 1 if faults else 0

if __name__ == "__main__":
    sys.exit(main(sys.argv))
