#!/usr/bin/env python3
"""Well-known text of every method GDAL writes as WKT1, in the OGC and the ESRI flavour, read by
`crsconv --from WKT` and converted as PROJ converts the same text.

usage: wkt_methods_proj_sweep.py CRSCONV [--seed SEED]
(a fresh seed, printed, when none is given; exit 77 when python3-gdal is missing)

For one system of each method (an EPSG code, or an ESRI one for the world projections EPSG
lacks), GDAL writes the text twice: OGC WKT1 with every AUTHORITY node removed (as files of other
programs carry it: the method only by its name) and the ESRI flavour (GDAL's morph). Random
places of the system's area of use (a world projection: the whole globe) are projected by PROJ
through the text GDAL reads back; `crsconv --from TEXT --to GEOGRAPHIC` (the text's own
geographic system as a code, so that no datum shift enters) must give them back within 1 cm, and
the other way round within 1 cm of PROJ's plane point. Places PROJ cannot take both ways (its
own round trip off by more than 1 mm) are left out. crsconv runs once for every text (--batch,
each text given as a file).
"""
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from proj_in_process import batch  # noqa: E402
from sweep_seed import seed_option, sweep_seed  # noqa: E402

try:
    from osgeo import osr
except ImportError:
    print("python3-gdal is missing: skipped")
    sys.exit(77)

osr.UseExceptions()

# One system per method: (code, its geographic system's code).
SYSTEMS = [
    (32631, 4326),   # transverse Mercator
    (2053, 4148),    # south-oriented transverse Mercator
    (3395, 4326),    # Mercator variant A
    (3994, 4326),    # Mercator variant B
    (2154, 4171),    # Lambert conic 2SP
    (27572, 4807),   # Lambert conic 1SP, grads from Paris
    (31370, 4313),   # Lambert conic 2SP Belgium
    (3375, 4742),    # Hotine variant A
    (2057, 4153),    # Hotine variant B
    (3079, 4152),    # Hotine variant A, Michigan
    (5514, 4156),    # Krovak east-north
    (3031, 4326),    # polar stereographic variant B
    (5041, 4326),    # polar stereographic variant A
    (28992, 4289),   # oblique stereographic
    (3035, 4258),    # Lambert azimuthal equal-area
    (5070, 4269),    # Albers
    (3068, 4314),    # Cassini
    (32662, 4326),   # equirectangular
    (5880, 4674),    # polyconic
    (27200, 4272),   # New Zealand Map Grid
    (3410, 4053),    # cylindrical equal-area (sphere)
    (29702, 4810),   # Laborde approximated by Hotine B
    (8441, 4297),    # Laborde oblique Mercator
    (2964, 4267),    # Albers in feet
    (3078, 4269),    # Hotine A (Michigan)
    (102008, 4269),  # Albers (ESRI)
    (54008, 4326),   # sinusoidal (ESRI)
    (54009, 4326),   # Mollweide (ESRI)
    (54030, 4326),   # Robinson (ESRI)
    (54029, 4326),   # Van der Grinten (ESRI)
    (54032, 4326),   # azimuthal equidistant (ESRI)
    (54012, 4326),   # Eckert IV
    (54010, 4326),   # Eckert VI
    (54002, 4326),   # equidistant cylindrical
    (54027, 4326),   # equidistant conic
    (54017, 4326),   # Behrmann
    (54024, 4326),   # Bonne
    (54028, 4326),   # Cassini (world)
    (54016, 4326),   # Gall stereographic
    (54021, 4326),   # polyconic (world)
    (54026, 4326),   # stereographic (world)
    (54042, 4326),   # Winkel tripel
    (54043, 4326),   # Aitoff
    (54019, 4326),   # Winkel II
    (54014, 4326),   # Eckert II
    (54013, 4326),   # Eckert III
    (54011, 4326),   # Eckert V
    (54001, 4326),   # plate carree
    (54003, 4326),   # Miller
    (54034, 4326),   # cylindrical equal-area
]


# Where the engine still answers otherwise at some places: the kind of difference allowed, with
# the reason. A place differing in another way fails the run like any other; the rest are printed
# and counted apart (as agreeing where a run's places all agree).
# - RADIUS: both ways agree with PROJ once PROJ's plane is scaled from the authalic radius to the
#   semi-major axis;
# - FORWARD_ONLY: the engine refuses points back and agrees ahead;
# - POLE_INVERSE: ahead agrees everywhere; back may differ or be refused only at places beyond
#   60 degrees of latitude and 90 degrees from the central meridian;
# - REFUSED_FAR: a place may be refused both ways, only 90 degrees or more from the central
#   meridian; a place the engine converts agrees.
RADIUS, FORWARD_ONLY, POLE_INVERSE, REFUSED_FAR = "radius", "forward", "pole", "far"
KNOWN = {
    54003: (RADIUS, "PROJ reads the dialect's Miller on the ellipsoid with the authalic radius, "
                    "the engine with the semi-major axis"),
    54029: (RADIUS, "PROJ reads the dialect's van der Grinten on the ellipsoid with the authalic "
                    "radius, the engine with the semi-major axis"),
    54019: (FORWARD_ONLY, "Winkel II has no inverse in the engine"),
    54042: (POLE_INVERSE, "Winkel tripel's inverse (Newton's steps on the forward) does not "
                          "settle at some places next to the poles far from the central meridian"),
    54043: (POLE_INVERSE, "Aitoff's inverse (Newton's steps on the forward) does not settle at "
                          "some places next to the poles far from the central meridian"),
    54028: (REFUSED_FAR, "the ellipsoidal Cassini refuses places far from its meridian that PROJ "
                         "takes"),
}


def authalic_ratio(srs):
    """The semi-major axis over the radius of the sphere of the same area."""
    a, b = srs.GetSemiMajor(), srs.GetSemiMinor()
    e = math.sqrt(1 - (b / a) ** 2)
    if e == 0:
        return 1.0
    radius = a * math.sqrt((1 + (1 - e * e) / (2 * e) * math.log((1 + e) / (1 - e))) / 2)
    return a / radius


def far_from_meridian(lon):
    return abs((lon + 180) % 360 - 180) >= 90


def place_fault(kind, case, back, ahead, unit):
    """What is wrong at a place, or None when it agrees or differs as its kind (None: no
    difference allowed) allows. `case` is (lon, lat, x, y, back lon, back lat, scale): PROJ's
    plane point of the place, the place PROJ's plane point stands for to the engine (the place
    itself, or for RADIUS PROJ's place of the point scaled to the authalic radius) and the
    engine's scale of PROJ's plane; `back` and `ahead` are the engine's answers or None."""
    lon, lat, x, y, want_lon, want_lat, scale = case
    if kind != RADIUS:
        want_lon, want_lat, scale = lon, lat, 1.0
    pole = kind == POLE_INVERSE and abs(lat) >= 60 and far_from_meridian(lon)
    if ahead is None and back is None and kind == REFUSED_FAR and far_from_meridian(lon):
        return None
    if ahead is None or (back is None and kind != FORWARD_ONLY and not pole):
        return f"{lon} {lat}: refused"
    plane_m = math.hypot(ahead[0] - x * scale, ahead[1] - y * scale) * unit
    geo_m = 0.0
    if back is not None:
        dlon = ((back[0] - want_lon + 180) % 360 - 180) * math.cos(math.radians(want_lat))
        geo_m = math.hypot(dlon, back[1] - want_lat) * 111320
    if plane_m > 0.01 or (geo_m > 0.01 and not pole):
        return f"{lon} {lat}: {geo_m:.3f} m back, {plane_m:.3f} m ahead"
    return None


def srs_of(code):
    srs = osr.SpatialReference()
    if code >= 53000 and code < 200000:
        srs.SetFromUserInput(f"ESRI:{code}")
    else:
        srs.ImportFromEPSG(code)
    srs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    return srs


def texts(srs):
    ogc = re.sub(r',AUTHORITY\["[A-Za-z]+","[^"]+"\]', "", srs.ExportToWkt())
    esri = srs.Clone()
    esri.MorphToESRI()
    return {"OGC": ogc, "ESRI": esri.ExportToWkt()}


def places(srs, rng, count):
    area = srs.GetAreaOfUse()
    w, s, e, n = (-180, -90, 180, 90) if area is None else (
        area.west_lon_degree, area.south_lat_degree, area.east_lon_degree, area.north_lat_degree)
    if e < w:
        e += 360
    out = []
    for _ in range(count):
        lon = rng.uniform(w, e)
        out.append(((lon + 180) % 360 - 180, rng.uniform(s, n)))
    return out


def run(argv, lines):
    r = subprocess.run(argv, input="".join(l + "\n" for l in lines), stdout=subprocess.PIPE,
                       stderr=subprocess.PIPE, text=True, timeout=300)
    out = r.stdout.splitlines()
    return out if len(out) == len(lines) else None, r.stderr.strip()


def numbers(line):
    try:
        a, b = line.split()[:2]
        return float(a), float(b)
    except (ValueError, AttributeError):
        return None


def setups(rng):
    """Every text GDAL writes of the systems, as (code, flavour, text, geographic code, cases,
    linear unit, system): cases are the places PROJ takes both ways (degrees) with PROJ's plane
    point of each, the place that plane point stands for to the engine and the engine's scale of
    PROJ's plane (place_fault)."""
    out = []
    for code, geog_code in SYSTEMS:
        try:
            srs = srs_of(code)
        except RuntimeError:
            continue
        geog = osr.SpatialReference()
        geog.ImportFromEPSG(geog_code)
        geog.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
        pts = places(srs, rng, 40)
        for flavour, wkt in texts(srs).items():
            read = osr.SpatialReference()
            read.SetFromUserInput(wkt)
            read.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
            fwd = osr.CoordinateTransformation(geog, read)
            inv = osr.CoordinateTransformation(read, geog)
            cases = []
            for lon, lat in pts:
                try:
                    x, y, _ = fwd.TransformPoint(lon, lat)
                    blon, blat, _ = inv.TransformPoint(x, y)
                except RuntimeError:
                    continue
                if not all(map(math.isfinite, (x, y, blon, blat))):
                    continue
                if abs(blat - lat) > 1e-8 or abs(((blon - lon + 180) % 360) - 180) > 1e-8:
                    continue
                scale, wlon, wlat = 1.0, lon, lat
                if KNOWN.get(code, (None,))[0] == RADIUS:
                    scale = authalic_ratio(read)
                    wlon, wlat, _ = inv.TransformPoint(x / scale, y / scale)
                cases.append((lon, lat, x, y, wlon, wlat, scale))
            unit = read.GetLinearUnits()
            # PROJ's geographic values are in the system's angular unit (grads from Paris, say),
            # crsconv's in degrees (from the same meridian).
            degrees = geog.GetAngularUnits() * 180 / math.pi
            cases = [(lon * degrees, lat * degrees, x, y, wlon * degrees, wlat * degrees, scale)
                     for lon, lat, x, y, wlon, wlat, scale in cases]
            out.append((code, flavour, wkt, geog_code, cases, unit, srs))
    return out


def conversions(crsconv, wkt, geog_code, cases):
    """The commands that take a text's plane points back to its geographic system and its
    places ahead, with their input lines: crsconv's argument lists, the text named by `wkt`."""
    return [([crsconv, "--from", wkt, "--to", str(geog_code), "-f", "%.10f"],
             [f"{c[2]!r} {c[3]!r}" for c in cases]),
            ([crsconv, "--from", str(geog_code), "--to", wkt, "-f", "%.6f"],
             [f"{c[0]!r} {c[1]!r}" for c in cases])]


def main(argv):
    seed = sweep_seed(seed_option(argv))
    crsconv = argv[1]
    drawn = setups(random.Random(seed))
    # A batch's command takes a text with blanks from a file.
    folder = tempfile.mkdtemp(prefix="wkt_methods_")
    try:
        commands = []
        for k, (_, _, wkt, geog_code, cases, _, _) in enumerate(drawn):
            path = os.path.join(folder, f"{k}.prj")
            with open(path, "w", encoding="utf-8") as f:
                f.write(wkt)
            commands += [(" ".join(command[1:]), lines)
                         for command, lines in conversions(crsconv, "@" + path, geog_code, cases)]
        outputs, _, _ = batch(crsconv, commands, timeout=300)
    finally:
        shutil.rmtree(folder)
    faults = []
    known = []
    agreed = 0
    for k, (code, flavour, wkt, geog_code, cases, unit, srs) in enumerate(drawn):
        back, ahead = outputs[2 * k], outputs[2 * k + 1]
        if len(back) != len(cases) or len(ahead) != len(cases):
            # The batch's error stream holds every command's messages: the pair runs again
            # alone for its own.
            why, why2 = (run(*command)[1] for command in conversions(crsconv, wkt, geog_code,
                                                                     cases))
            faults.append(f"{code} {flavour}: not read ({why or why2})")
            continue
        kind, why = KNOWN.get(code, (None, None))
        # The differences the kind allows, counted; any other fails.
        allowed = sum(place_fault(None, c, numbers(b), numbers(a), unit) is not None
                      for c, b, a in zip(cases, back, ahead)) if kind else 0
        bad = [f for f in (place_fault(kind, c, numbers(b), numbers(a), unit)
                           for c, b, a in zip(cases, back, ahead)) if f]
        if bad:
            faults.append(f"{code} {flavour} ({srs.GetAttrValue('PROJECTION')}): {len(bad)} of "
                          f"{len(cases)} places off" + (f" beyond the known kind ({why})"
                                                        if kind else "") + f", e.g. {bad[0]}")
        elif allowed:
            known.append(f"{code} {flavour}: {allowed} of {len(cases)} places differ as known "
                         f"({why})")
        else:
            agreed += 1
            if kind:
                known.append(f"{code} {flavour}: all {len(cases)} places agree in this run "
                             f"(known: {why})")
    for line in known + faults:
        print(line)
    print(f"{agreed} of {len(drawn)} texts agree with PROJ at every place of this run "
          f"({len(known)} of the known differences listed)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
