#!/usr/bin/env python3
"""Extents between systems against PROJ's transform_bounds, and layer searches in polar,
antimeridian and transverse Mercator charts against PROJ's own point conversions.

Usage: extent_proj_sweep.py CRSCONV LAYERDUMP [WINDOWS [SEED]] [--seed SEED]

WINDOWS windows (default 2000; spread over the systems below, at least one each) are drawn from
SEED (default CORVAXA_SEED or a new one each run, printed first with the command that repeats
the run): in each system's plane round a pole, across the antimeridian, across the meridian
opposite the central one, next to the central meridian and anywhere in the system's band, from
a kilometre to thousands of kilometres across and of any shape; and as many in WGS 84 degrees
round the same places, clipped to the world. `crsconv --extent` converts each (plane windows into WGS 84,
geographic ones into the system) and osr's TransformBounds with 21 points a side is the oracle:
where PROJ's answer is finite, ours must hold it (to a few centimetres of the two engines'
formulas) and pass it by no more than 1 % of its width or height on any side. Where PROJ's
longitudes wrap the antimeridian (XMin > XMax), ours, which one extent cannot wrap, must be the
whole turn of longitudes and is held to PROJ only in latitude; such windows are counted. The
largest share by which a side of ours passes PROJ's is printed.

Windows of geographic systems whose longitudes reach across the antimeridian on their way to
WGS 84 (a datum shift, a prime meridian other than Greenwich's) are drawn in their own degrees
round those longitudes, their own antimeridian, the poles and anywhere, and held to PROJ the same
way, on the registry's ellipsoid, shift and meridian; a window reaching a pole keeps the pole
(and every longitude), which PROJ's shift moves off it: ours must hold PROJ's there.

Every plane window is also searched with `layerdump --cs CODE --window` (one start for all of a
system's windows) in a shapefile of points in WGS 84 (thick round the poles and the antimeridian):
every point whose position by PROJ or by the registry lies inside the window (a millionth of its
size inside) must be found. In a transverse Mercator PROJ's position counts where its inverse leads
back to the point within a millimetre; where it does not (its series far from the central
meridian), the registry's must lie within a millimetre of GeographicLib's exact map, and such
points are counted. Exits 77 when GDAL's Python bindings are missing; prints the counts; fails on
the first differences (all listed). crsconv runs twice (--batch): for the registry's text of each
system and its places of fixed points, then for the geographic systems' probes, then for every
window's extent.
"""
import concurrent.futures
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from proj_in_process import batch  # noqa: E402
from sweep_seed import seed_option, sweep_seed  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'geodesy'))
from tmerc_proj_sweep import exact_tmerc, ground_metres  # noqa: E402

try:
    from osgeo import ogr, osr
except ImportError:
    print('GDAL Python bindings are not installed', file=sys.stderr)
    sys.exit(77)

osr.UseExceptions()
ogr.UseExceptions()

# code, central meridian, band of latitudes the windows are drawn in, half-size of the largest
# plane window (metres), whether the system is polar (north or south), and the area geographic
# windows keep to and round which plane windows are drawn (longitudes from the central meridian,
# latitudes): the part of the world the projection takes, for PROJ projects beyond it too. The
# transverse Mercator windows reach 60 degrees from the central meridian and over the poles.
SYSTEMS = [
    (3413, -45, (55, 90), 5.0e6, 'N', (180, (-55, 90))),
    (3571, 180, (55, 90), 4.0e6, 'N', (180, (-60, 90))),
    (3995, 0, (55, 90), 5.0e6, 'N', (180, (-55, 90))),
    (3996, 0, (60, 90), 4.0e6, 'N', (180, (-55, 90))),
    (32661, 0, (60, 90), 4.0e6, 'N', (180, (-55, 90))),
    (5041, 0, (60, 90), 4.0e6, 'N', (180, (-55, 90))),
    (3031, 0, (-90, -55), 5.0e6, 'S', (180, (-90, 55))),
    (3976, 0, (-90, -55), 4.0e6, 'S', (180, (-90, 55))),
    (3572, -150, (55, 90), 4.0e6, 'N', (180, (-60, 90))),
    (32761, 0, (-90, -60), 4.0e6, 'S', (180, (-90, 55))),
    (5042, 0, (-90, -60), 4.0e6, 'S', (180, (-90, 55))),
    (3032, 70, (-90, -55), 4.0e6, 'S', (180, (-90, 55))),
    (3576, 90, (50, 90), 4.0e6, 'N', (180, (-60, 90))),
    (3573, -100, (55, 90), 4.0e6, 'N', (180, (-60, 90))),
    (5482, 180, (-90, -60), 4.0e6, 'S', (180, (-90, 55))),
    (26940, -176, (45, 60), 1.5e6, '', (180, (-80, 89))),
    (3338, -154, (50, 72), 2.0e6, '', (180, (-80, 89))),
    (3851, 173, (-50, -30), 1.5e6, '', (180, (-89, 80))),
    (3294, 162, (-85, -70), 1.5e6, '', (180, (-89, 80))),
    (2193, 173, (-50, -30), 2.0e6, '', (60, (-80, 80))),
    (3460, 178.75, (-22, -12), 2.0e6, '', (60, (-80, 80))),
    (32601, -177, (-10, 80), 2.0e6, '', (60, (-80, 80))),
    (32660, 177, (-10, 80), 2.0e6, '', (60, (-80, 80))),
    (32701, -177, (-80, 10), 2.0e6, '', (60, (-80, 80))),
    (32760, 177, (-80, 10), 2.0e6, '', (60, (-80, 80))),
    (3832, 150, (-60, 60), 6.0e6, '', (180, (-85, 85))),
    (3857, 0, (-80, 80), 2.0e7, '', (180, (-85, 85))),
    (4326, 0, (-90, 90), None, '', (180, (-90, 90))),
]

# Geographic systems whose windows reach across the antimeridian on their way to WGS 84: through
# a datum shift (ED50, NAD 27), and from a prime meridian other than Greenwich's (Ferro, Paris in
# grads, Bogota, Jakarta). crsconv takes their windows in degrees of their own longitudes; into
# them from WGS 84 only where the prime meridian is Greenwich's (past another one, PROJ turns the
# longitudes round its antimeridian, the registry's points and extents go on from theirs).
GEOGRAPHIC = [4230, 4267, 4818, 4807, 4802, 4804]
# How far apart (degrees) PROJ and the registry may place a probe of a geographic system.
PROBE_DEGREES = 1e-7


# Two engines' formulas (the last digits of a stereographic) differ by centimetres in metres and
# by a few 1e-7 degree.
TOLERANCE_PLANE = 0.05
TOLERANCE_DEGREES = 1e-6
# How much larger than PROJ's a side may be, as a share of PROJ's width or height.
LARGER = 0.01
# PROJ's points a side that decide whether a larger answer holds to the region.
DENSE = 2001
# layerdump runs side by side (each start fills the registries), one for each system's windows.
SEARCHES_AT_ONCE = 4


def srs(code):
    s = osr.SpatialReference()
    s.ImportFromEPSG(code)
    s.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    return s


def proj_srs(code, wkt, probes, probed):
    """The system as PROJ defines it, on the road to WGS 84 the registry takes (`wkt`, the
    registry's text of the system): where the registry shifts through a datum of its own, PROJ
    gets that ellipsoid and shift (PROJ picks its shift by the place: for NAD 83 round the
    Aleutians one that puts points 0.7 m from the registry's null shift), so that only the
    extents differ. The registry and PROJ must then place every one of the `probes` (degrees)
    within a centimetre (`probed`: crsconv's lines for them)."""
    s = srs(code)
    shift = re.search(r'TOWGS84\[([^\]]*)\]', wkt)
    spheroid = re.search(r'SPHEROID\["[^"]*",([^,\]]+),([^,\]]+)', wkt)
    if shift and spheroid and not re.search(r'DATUM\["(World_Geodetic_System_1984|WGS_1984)"', wkt):
        p4 = re.sub(r' \+(datum|ellps|a|b|rf|towgs84)=\S*', '', s.ExportToProj4())
        p4 += ' +a=%s +rf=%s +towgs84=%s' % (spheroid.group(1), spheroid.group(2), shift.group(1))
        s = osr.SpatialReference()
        s.ImportFromProj4(p4)
        s.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    far = apart(s, probes, probed)
    if far:
        raise SystemExit('EPSG:%d: PROJ and the registry place %s apart' % (code, far))
    return s


def probes_of(cm, band, area):
    """Points where the registry and PROJ must agree: next to the central meridian and on both
    sides of the antimeridian, within the area, across the band."""
    lons = [wrap(cm + 1), 179.5, -179.5, wrap(cm + area[0] / 2), wrap(cm - area[0] / 2)]
    return [(lon, lat) for lon in lons if abs(wrap(lon - cm)) <= area[0] - 0.5
            for lat in (band[0] + 1, (band[0] + band[1]) / 2, band[1] - 1)]


def apart(system, probes, out):
    """The probes that PROJ and the registry (its lines `out`) place more than a centimetre
    apart."""
    to_plane = osr.CoordinateTransformation(srs(4326), system)
    far = []
    for probe, line in zip(probes, out):
        x, y, _ = to_plane.TransformPoint(*probe)
        mine = [float(v) for v in line.split()[:2]]
        if not math.hypot(mine[0] - x, mine[1] - y) < 0.01:
            far.append(probe)
    return far


def beyond_the_map(window, to_wgs, to_plane):
    """A plane window part of whose outline is no point of the map: PROJ's inverse answers
    there too (a conic's plane outside its sector, beyond a stereographic's last parallel), and
    its bounds take in longitudes and latitudes no point of the window has."""
    steps = 40
    for i in range(steps + 1):
        t = i / steps
        for x, y in ((window[0] + (window[2] - window[0]) * t, window[1]),
                     (window[0] + (window[2] - window[0]) * t, window[3]),
                     (window[0], window[1] + (window[3] - window[1]) * t),
                     (window[2], window[1] + (window[3] - window[1]) * t)):
            try:
                lon, lat, _ = to_wgs.TransformPoint(x, y)
                bx, by, _ = to_plane.TransformPoint(lon, lat)
            except RuntimeError:
                return True
            if not math.hypot(bx - x, by - y) <= 1e-6 * max(1.0, abs(x), abs(y)):
                return True
    return False


def held_to_the_exact_map(system, code, points, positions, registry, to_wgs):
    """In a transverse Mercator, PROJ's series fold 80 degrees and more from the central meridian:
    there its position of a point (PROJ's `positions`) does not lead back to the point within a
    millimetre and the registry's must lie within a millimetre of GeographicLib's exact map of the
    point on the system's datum. Returns PROJ's positions with those left out (NaN), their number
    and the differences."""
    definition = re.sub(r' \+(datum|ellps|a|b|rf)=\S*', '', system.ExportToProj4()) + \
        ' +a=%r +rf=%r' % (system.GetSemiMajor(), system.GetInvFlattening())
    if not re.search(r'\+proj=(utm|tmerc) ', definition):
        return positions, 0, []
    unled = [i for i, (x, y) in enumerate(positions) if math.isfinite(x + y) and
             not ground_metres(to_wgs.TransformPoint(x, y)[:2], points[i]) <= 0.001]
    if not unled:
        return positions, 0, []
    datum = system.CloneGeogCS()
    datum.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    to_datum = osr.CoordinateTransformation(srs(4326), datum)
    exact = exact_tmerc(definition, [to_datum.TransformPoint(*points[i])[:2] for i in unled])
    if exact is None:
        raise SystemExit('GeographicLib\'s TransverseMercatorProj is missing')
    differences = ['EPSG:%d: the registry places %s at %s, the exact map at %s' % (
        code, points[i], registry[i], e) for i, e in zip(unled, exact)
        if not (e and min(math.hypot(registry[i][0] - x, registry[i][1] - y)
                          for x, y in e) <= 0.001)]
    left = set(unled)
    return ([(math.nan, math.nan) if i in left else p for i, p in enumerate(positions)],
            len(unled), differences)


def placing(code, points, digits):
    """The crsconv command placing points (degrees) in a system, written to `digits` digits."""
    return ('--from 4326 --to %d -f %%.6f' % code, ['%.*g %.*g' % (digits, lon, digits, lat)
                                                    for lon, lat in points])


def registry_positions(out):
    """Where the registry places each point in the system (crsconv's lines `out` for a placing
    of them); NaN where it does not."""
    return [(math.nan, math.nan) if line.split()[0] == '*' else
            tuple(float(v) for v in line.split()[:2]) for line in out]


def excess(mine, proj, geographic_target):
    """How far each side of ours passes PROJ's (west, south, east, north), as shares of PROJ's
    width or height; None for the longitudes when PROJ's wrap the antimeridian."""
    wrapped = geographic_target and proj[0] > proj[2]
    width, height = proj[2] - proj[0], proj[3] - proj[1]
    if wrapped or width <= 0:
        width = None
    return [width and (proj[0] - mine[0]) / width, height > 0 and (proj[1] - mine[1]) / height or None,
            width and (mine[2] - proj[2]) / width, height > 0 and (mine[3] - proj[3]) / height or None]


def wrap(lon):
    return (lon + 180.0) % 360.0 - 180.0


def anchor(rng, cm, band, polar, area):
    """A geographic point round one of the places where extents go wrong, within the area."""
    while True:
        lon, lat = any_anchor(rng, cm, band, polar)
        if abs(wrap(lon - cm)) <= area[0] and area[1][0] <= lat <= area[1][1]:
            return lon, lat


def any_anchor(rng, cm, band, polar):
    kind = rng.choice(['pole', 'antimeridian', 'opposite', 'central', 'anywhere'])
    lat = rng.uniform(*band)
    if kind == 'pole' and polar:
        return (rng.uniform(-180, 180), 90.0 if polar == 'N' else -90.0)
    if kind == 'antimeridian':
        return (rng.choice([-180.0, 180.0]) + rng.uniform(-3, 3), lat)
    if kind == 'opposite':
        return (wrap(cm + 180 + rng.uniform(-3, 3)), lat)
    if kind == 'central':
        return (wrap(cm + rng.uniform(-3, 3)), lat)
    return (rng.uniform(-180, 180), lat)


def plane_window(rng, cm, band, largest, polar, area, to_plane):
    lon, lat = anchor(rng, cm, band, polar, area)
    try:
        x, y, _ = to_plane.TransformPoint(wrap(lon), max(-90.0, min(90.0, lat)))
    except RuntimeError:
        return None
    if not (math.isfinite(x) and math.isfinite(y)):
        return None
    half = largest * math.exp(rng.uniform(math.log(1e3 / largest), 0))
    aspect = math.exp(rng.uniform(-1.5, 1.5))
    hx, hy = min(largest, half * aspect), min(largest, half / aspect)
    ox, oy = rng.uniform(-hx, hx), rng.uniform(-hy, hy)
    return (x + ox - hx, y + oy - hy, x + ox + hx, y + oy + hy)


def geographic_window(rng, cm, band, polar, area):
    lon, lat = anchor(rng, cm, band, polar, area)
    w = math.exp(rng.uniform(math.log(0.01), math.log(360)))
    h = math.exp(rng.uniform(math.log(0.01), math.log(40)))
    x0, y0 = lon - rng.uniform(0, w), lat - rng.uniform(0, h)
    xmin, xmax = max(-180.0, x0), min(180.0, x0 + w)
    ymin, ymax = max(-90.0, y0, area[1][0]), min(90.0, y0 + h, area[1][1])
    if area[0] < 180:
        # Longitudes kept within the area, measured from the central meridian.
        if not all(abs(wrap(x - cm)) <= area[0] for x in (xmin, xmax)) or \
                (wrap(xmin - cm) > wrap(xmax - cm)):
            return None
    if xmin >= xmax or ymin >= ymax:
        return None
    return (xmin, ymin, xmax, ymax)


def extents(source, target, windows):
    """The crsconv command converting windows from one system into the other."""
    return ('--from %s --to %s --extent -f %%.12g' % (source, target),
            ['%.17g %.17g %.17g %.17g' % w for w in windows])


def ours(out, windows):
    """The extents of crsconv's lines `out` for the windows; None where it gives none."""
    if len(out) != len(windows):
        raise SystemExit('crsconv gave %d lines for %d windows' % (len(out), len(windows)))
    result = []
    for line in out:
        fields = line.split()
        result.append(None if fields[0] == '*' else tuple(float(v) for v in fields))
    return result


def compare(mine, proj, geographic_target):
    """None when `mine` holds `proj` and is not too large; else the reason ('wrapped' when
    PROJ's longitudes wrap and ours take the whole turn, 'larger' when ours passes PROJ's by
    more than 1 %)."""
    tol = TOLERANCE_DEGREES if geographic_target else TOLERANCE_PLANE
    wrapped = geographic_target and proj[0] > proj[2]
    sides = [(1, 3)] if wrapped else [(0, 2), (1, 3)]
    for low, high in sides:
        span = proj[high] - proj[low]
        if mine[low] > proj[low] + tol or mine[high] < proj[high] - tol:
            return 'does not hold PROJ\'s'
        if proj[low] - mine[low] > LARGER * span + tol or mine[high] - proj[high] > LARGER * span + tol:
            return 'larger'
    if wrapped:
        if mine[0] > -180 + tol or mine[2] < 180 - tol:
            return 'PROJ\'s wraps the antimeridian, ours is cut'
        return 'wrapped'
    return None


def geographic_srs(wkt):
    """PROJ's system for the registry's text of a geographic system: its ellipsoid, shift and
    prime meridian, in degrees as crsconv takes it."""
    spheroid = re.search(r'SPHEROID\["[^"]*",([^,\]]+),([^,\]]+)', wkt)
    shift = re.search(r'TOWGS84\[([^\]]*)\]', wkt)
    meridian = re.search(r'PRIMEM\["[^"]*",([^,\]]+)', wkt)
    s = osr.SpatialReference()
    s.ImportFromProj4('+proj=longlat +a=%s +rf=%s +pm=%s +towgs84=%s +no_defs' % (
        spheroid.group(1), spheroid.group(2), meridian.group(1), shift.group(1)))
    s.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    return s, float(meridian.group(1))


def geographic_probes(meridian):
    """Places of a geographic system (its degrees) next to WGS 84's antimeridian and its own."""
    return [(wrap(lon), lat) for lon in (180 - meridian - 0.5, -180 - meridian + 0.5, 179.5, -179.5)
            for lat in (-60.0, 0.0, 60.0)]


def own_window(rng, meridian):
    """A window in a geographic system's degrees round the longitudes where it meets WGS 84's
    antimeridian, round its own antimeridian (its sides often on it), round a pole or anywhere,
    from a hundredth of a degree to the whole turn across."""
    kind = rng.choice(['antimeridian', 'own', 'pole', 'anywhere'])
    lat = math.degrees(math.asin(rng.uniform(-1, 1)))
    lon = rng.uniform(-180, 180)
    if kind == 'antimeridian':
        lon = wrap(rng.choice([-180.0, 180.0]) - meridian + rng.uniform(-3, 3))
    elif kind == 'own':
        lon = rng.choice([-180.0, 180.0]) + rng.uniform(-3, 3)
    elif kind == 'pole':
        lat = rng.choice([-90.0, 90.0])
    w = math.exp(rng.uniform(math.log(0.01), math.log(360)))
    h = math.exp(rng.uniform(math.log(0.01), math.log(40)))
    x0, y0 = lon - rng.uniform(0, w), lat - rng.uniform(0, h)
    xmin, xmax = max(-180.0, x0), min(180.0, x0 + w)
    ymin, ymax = max(-90.0, y0), min(90.0, y0 + h)
    return (xmin, ymin, xmax, ymax) if xmin < xmax and ymin < ymax else None


def geographic_roads(rng, count, code, system, meridian, wgs):
    """A geographic system's windows into WGS 84 (and from it, on Greenwich), as roads."""
    roads = []
    for source, target, transform in [(code, 4326, osr.CoordinateTransformation(system, wgs))] + \
            ([(4326, code, osr.CoordinateTransformation(wgs, system))] if meridian == 0 else []):
        windows = []
        while len(windows) < count:
            w = own_window(rng, meridian if source == code else 0)
            if w:
                windows.append(w)
        roads.append((source, target, transform, True, windows))
    return roads


def held_to_proj(source, target, transform, to_geographic, windows, mine, counts, largest,
                 failures, keeps_poles=False):
    """Ours (`mine`, crsconv's extents of the windows) held to PROJ's TransformBounds of each
    window (the window itself where `transform` is None); counts and differences are added.
    With `keeps_poles` (between geographic systems through a datum shift) a window that reaches a
    pole keeps the pole and every longitude, where PROJ's shift moves the pole's point off it: ours
    must hold PROJ's there and may be larger."""
    for window, result in zip(windows, mine):
        if transform is None:
            proj = window
        else:
            try:
                proj = transform.TransformBounds(*window, 21)
            except RuntimeError:
                proj = None
        if proj is None or not all(math.isfinite(v) for v in proj):
            counts['PROJ not finite'] += 1
            continue
        what = 'no extent' if result is None else compare(result, proj, to_geographic)
        if what == 'larger' and keeps_poles and max(abs(window[1]), abs(window[3])) == 90:
            counts['pole kept'] += 1
            continue
        if what == 'larger':
            # PROJ's 21 points a side can miss where a side of the region peaks between them;
            # ours must then hold to PROJ's own denser answer.
            dense = transform.TransformBounds(*window, DENSE)
            what = compare(result, dense, to_geographic)
            if what is None or what == 'wrapped':
                counts['peak between PROJ\'s 21 points'] += 1
                proj = dense
            elif what == 'larger':
                what = 'more than 1 %% larger than PROJ\'s, also with %d points' % DENSE
        counts['compared'] += 1
        if result is not None:
            for side, share in enumerate(excess(result, proj, to_geographic)):
                if share is not None:
                    largest[side] = max(largest[side], share)
        if what == 'wrapped':
            counts['wrapped'] += 1
        elif what:
            failures.append('%s -> %s %s: %s; ours %s, PROJ %s' % (
                source, target, window, what, result, tuple(proj)))


def points_layer(folder, rng, count):
    """A shapefile of points in WGS 84 with their number in field ID; returns (path, points)."""
    path = os.path.join(folder, 'points.shp')
    data = ogr.GetDriverByName('ESRI Shapefile').CreateDataSource(path)
    layer = data.CreateLayer('points', srs(4326), ogr.wkbPoint)
    layer.CreateField(ogr.FieldDefn('ID', ogr.OFTInteger))
    points = []
    for i in range(count):
        kind = i % 4
        if kind == 0:
            p = (rng.uniform(-180, 180), rng.uniform(-90, 90))
        elif kind == 1:
            p = (rng.uniform(-180, 180), rng.choice([1, -1]) * (90 - 35 * rng.random() ** 2))
        elif kind == 2:
            p = (rng.choice([-180, 180]) - math.copysign(8 * rng.random() ** 2, rng.random() - 0.5),
                 rng.uniform(-85, 85))
        else:
            p = (rng.choice([-180.0, 180.0]), rng.uniform(-89, 89))
        p = (max(-180.0, min(180.0, p[0])), max(-90.0, min(90.0, p[1])))
        feature = ogr.Feature(layer.GetLayerDefn())
        feature.SetField('ID', i)
        feature.SetGeometry(ogr.CreateGeometryFromWkt('POINT (%.15g %.15g)' % p))
        layer.CreateFeature(feature)
        points.append(p)
    data = None
    return path, points


def found_ids(layerdump, code, windows, path):
    """The ids of the points the search of each window finds in a chart of the system: one start
    of layerdump for all the windows."""
    texts = [['%.17g' % v for v in window] for window in windows]
    out = subprocess.run([layerdump, '--cs', str(code)] +
                         [arg for text in texts for arg in ['--window'] + text] + [path],
                         capture_output=True, text=True)
    if out.returncode != 0:
        raise SystemExit('layerdump failed: %s' % out.stderr.strip())
    return [{int(line.rsplit(',', 1)[1]) for line in lines[1:]}
            for lines in window_outputs(out.stdout, [' '.join(text) for text in texts])]


def window_outputs(stdout, texts):
    """layerdump's lines for each of the windows `texts` (its arguments): several windows' each
    follow a line "==> window TEXT <==", a single window's have none."""
    lines = stdout.splitlines()
    if len(texts) == 1:
        return [lines]
    outputs = []
    for line in lines:
        if len(outputs) < len(texts) and line == '==> window %s <==' % texts[len(outputs)]:
            outputs.append([])
        elif outputs:
            outputs[-1].append(line)
        else:
            raise SystemExit('layerdump wrote %r before its first window' % line)
    if len(outputs) != len(texts):
        raise SystemExit('layerdump gave %d outputs for %d windows' % (len(outputs), len(texts)))
    return outputs


def draw_roads(rng, count, code, cm, band, largest_half, polar, area, wgs, system, counts):
    """The windows drawn for a system, `count` of each kind: plane windows (none beyond the map)
    into WGS 84 and geographic ones into the system (for WGS 84 itself, geographic ones into
    itself). Returns PROJ's conversions into the plane and into WGS 84, and the roads as
    (source, target, PROJ's conversion, whether the target is geographic, windows)."""
    to_plane = osr.CoordinateTransformation(wgs, system)
    to_wgs = osr.CoordinateTransformation(system, wgs)
    roads = []
    if code != 4326:
        windows = []
        while len(windows) < count:
            w = plane_window(rng, cm, band, largest_half, polar, area, to_plane)
            if w is None:
                continue
            if beyond_the_map(w, to_wgs, to_plane):
                counts['beyond the map'] += 1
                continue
            windows.append(w)
        roads.append((code, 4326, to_wgs, True, windows))
        windows = []
        while len(windows) < count:
            w = geographic_window(rng, cm, band, polar, area)
            if w:
                windows.append(w)
        roads.append((4326, code, to_plane, False, windows))
    else:
        windows = []
        while len(windows) < count:
            w = geographic_window(rng, cm, band, polar, area)
            if w:
                windows.append(w)
        roads.append((4326, 4326, None, True, windows))
    return to_plane, to_wgs, roads


def main():
    given = seed_option(sys.argv)
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    crsconv, layerdump = sys.argv[1], sys.argv[2]
    total = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    seed = sweep_seed(given, sys.argv[4] if len(sys.argv) > 4 else None)
    rng = random.Random(seed)
    per_system = max(1, total // len(SYSTEMS))
    wgs = srs(4326)
    failures = []
    counts = {'compared': 0, 'wrapped': 0, 'PROJ not finite': 0, 'searched': 0, 'points': 0,
              'beyond the map': 0, 'peak between PROJ\'s 21 points': 0,
              'PROJ\'s forward not leading back': 0, 'pole kept': 0}
    # The largest share by which a side of ours passes PROJ's (west, south, east, north).
    largest = [0.0, 0.0, 0.0, 0.0]
    folder = tempfile.mkdtemp(prefix='extent_sweep_')
    pool = concurrent.futures.ThreadPoolExecutor(max_workers=SEARCHES_AT_ONCE)
    try:
        path, points = points_layer(folder, rng, 3000)
        # crsconv runs once for what the draws need (the registry's text of each system and its
        # places of the probes) and the points' places, once for every window's extent.
        planes = [system for system in SYSTEMS if system[0] != 4326]
        answers, _, _ = batch(crsconv, [('--wkt %d' % code, []) for code, *_ in planes] +
                              [placing(code, probes_of(cm, band, area), 12)
                               for code, cm, band, _, _, area in planes] +
                              [placing(code, points, 15) for code, *_ in planes] +
                              [('--wkt %d' % code, []) for code in GEOGRAPHIC])
        geographic_texts = answers[3 * len(planes):]
        # Each system's text, places of its probes and places of the points.
        told = {code: answers[k::len(planes)] for k, (code, *_) in enumerate(planes)}
        drawn = []
        for code, cm, band, largest_half, polar, area in SYSTEMS:
            system = wgs if code == 4326 else proj_srs(
                code, ''.join(l + '\n' for l in told[code][0]), probes_of(cm, band, area),
                told[code][1])
            drawn.append((code, system) + draw_roads(rng, per_system, code, cm, band, largest_half,
                                                     polar, area, wgs, system, counts))
        geographic_systems = [(code,) + geographic_srs(''.join(text)) for code, text in
                              zip(GEOGRAPHIC, geographic_texts)]
        probed = batch(crsconv, [('--from %d --to 4326 -f %%.12f' % code,
                                  ['%r %r' % p for p in geographic_probes(meridian)])
                                 for code, _, meridian in geographic_systems])[0]
        for (code, system, meridian), out in zip(geographic_systems, probed):
            to_wgs = osr.CoordinateTransformation(system, wgs)
            for probe, line in zip(geographic_probes(meridian), out):
                x, y, _ = to_wgs.TransformPoint(*probe)
                mine = [float(v) for v in line.split()[:2]]
                if not (abs(wrap(mine[0] - x)) < PROBE_DEGREES and abs(mine[1] - y) < PROBE_DEGREES):
                    raise SystemExit('EPSG:%d: PROJ and the registry place %s apart' % (code, probe))
        geographic_drawn = [road for code, system, meridian in geographic_systems
                            for road in geographic_roads(rng, per_system, code, system, meridian,
                                                         wgs)]
        extents_of = iter(batch(crsconv, [extents(source, target, windows)
                                          for *_, roads in drawn
                                          for source, target, _, _, windows in roads] +
                                [extents(source, target, windows)
                                 for source, target, _, _, windows in geographic_drawn])[0])
        # Each system's plane windows searched in one start of layerdump, side by side with the
        # comparisons of the extents.
        searches = {code: pool.submit(found_ids, layerdump, code, roads[0][4], path)
                    for code, _, _, _, roads in drawn if code != 4326}
        for code, system, to_plane, to_wgs, roads in drawn:
            geographic = code == 4326
            for source, target, transform, to_geographic, windows in roads:
                held_to_proj(source, target, transform, to_geographic, windows,
                             ours(next(extents_of), windows), counts, largest, failures)
            if geographic:
                continue
            # The search a chart of this system makes of its plane windows: every point that
            # PROJ or the registry (the chart's own drawing) places inside must be found.
            positions = []
            for lon, lat in points:
                try:
                    x, y, _ = to_plane.TransformPoint(lon, lat)
                except RuntimeError:
                    x = y = math.nan
                positions.append((x, y))
            registry = registry_positions(told[code][2])
            positions, unled, differences = held_to_the_exact_map(system, code, points, positions,
                                                                  registry, to_wgs)
            counts['PROJ\'s forward not leading back'] += unled
            failures += differences
            windows = roads[0][4]
            for window, found in zip(windows, searches[code].result()):
                margin = 1e-6 * max(window[2] - window[0], window[3] - window[1])
                inside = {i for i in range(len(points))
                          if any(window[0] + margin < x < window[2] - margin and
                                 window[1] + margin < y < window[3] - margin
                                 for x, y in (positions[i], registry[i]))}
                missing = inside - found
                counts['searched'] += 1
                counts['points'] += len(inside)
                if missing:
                    failures.append('search of %s in %d misses %d of %d points, e.g. %s' % (
                        window, code, len(missing), len(inside),
                        [points[i] for i in sorted(missing)[:3]]))
        # The geographic systems' windows, whose extents come last.
        for source, target, transform, to_geographic, windows in geographic_drawn:
            held_to_proj(source, target, transform, to_geographic, windows,
                         ours(next(extents_of), windows), counts, largest, failures, True)
    finally:
        # The searches read the points' file: those not begun are dropped, the others awaited.
        pool.shutdown(cancel_futures=True)
        shutil.rmtree(folder)
    print('systems %d (and %d geographic ones), seed %d, windows compared %d (PROJ wraps the antimeridian: %d; a pole kept: %d; ours more '
          'than 1 %% larger where PROJ\'s 21 points miss a peak that %d points find: %d), PROJ '
          'not finite %d, plane windows drawn beyond the map and left out %d, searches %d finding '
          '%d points in their windows, transverse Mercator places held to the exact map where '
          'PROJ\'s position does not lead back %d' % (
              len(SYSTEMS), len(GEOGRAPHIC), seed, counts['compared'], counts['wrapped'], counts['pole kept'], DENSE,
              counts['peak between PROJ\'s 21 points'], counts['PROJ not finite'],
              counts['beyond the map'], counts['searched'], counts['points'],
              counts['PROJ\'s forward not leading back']))
    print('largest share by which a side of ours passes PROJ\'s: west %.4g %%, south %.4g %%, '
          'east %.4g %%, north %.4g %%' % tuple(100 * v for v in largest))
    for failure in failures[:40]:
        print(failure)
    if failures:
        print('%d differences (seed %d)' % (len(failures), seed))
        sys.exit(1)


if __name__ == '__main__':
    main()
