#!/usr/bin/env python3
"""crsconv --from/--to against PROJ's cs2cs (run in this process) on random pairs of the
registry's EPSG systems.

Usage: crsconv_proj_sweep.py CRSCONV [PAIRS [SEED]] [--seed SEED] (a fresh seed, printed, when
none is given)

Systems are drawn at random from the EPSG codes PROJ knows that the registry holds (crsconv
--info): each pair has one side drawn from one projection method in turn, so every method the
registry holds and PROJ writes a string for comes up, the other among all systems (geographic
ones too) whose area of use meets the first's. Each pair runs both ways, on points inside the
common area, near its edges, on and far from the central meridian, at the poles and the
antimeridian where the area reaches them. Some commands name their source by well-known text
from a file (PROJ's WKT1 of the system, or crsconv's own), and some inputs carry hostile lines
(words, NaN, inf, huge values, empty and very long lines), each of which must give "* * *".

PROJ never reads a grid or the network here: every system is given to cs2cs as its PROJ string
with the shift to WGS 84 written out (+towgs84), as projinfo writes it when PROJ knows a single
shift without grids for the datum. Where PROJ knows none or several, the registry's own shift
stands on both sides; a datum the registry shifts by nothing keeps its latitudes and longitudes.
A point agrees when it lies within 1 mm (in metres of the target system) or 1e-9 degree (1e-8
when a projection's inverse is on the road, longitude scaled by the cosine of the latitude); PROJ
keeps the height of a 2D system, so heights are not compared. Differences are counted in
classes, not failed, where they are understood:
- the registry's default shift is not PROJ's pick, and the point agrees with PROJ given the
  registry's shift;
- the target's seven-parameter shift is reversed exactly (PROJ reverses its rotation by the
  transpose), and the point agrees with that exact reversal computed here;
- a geographic side stands on the Paris meridian, which PROJ takes for 2 20' 14.025" (3.3e-9
  degree west of the EPSG dataset's 2.5969213 grads), and the point agrees with PROJ given its
  longitudes from Greenwich;
- the registry shifts by a Molodensky-Badekas transformation, which no +towgs84 carries;
- a row differs from PROJ for a reason projected_table_proj_compare.py lists (or OTHER_ROWS), or
  stands on an ellipsoid the registry holds a few millimetres off the EPSG dataset (within 5 cm);
- a point on the meridian opposite the central one comes out on the other side of the cut;
- the source is a Lambert azimuthal equal-area system, whose inverse PROJ takes from a short
  series (a millimetre off far from the centre), or either side one centred on a pole, whose
  distance from it PROJ relates to the latitude by a difference that cancels next to the pole
  (a millimetre at 20 m forward, 1.3e-8 degree at 1.5 m inverse), and the point agrees with the
  exact inverse of PROJ's forward projection (solved here by Newton's steps) or, centred on a
  pole, with the distance from it and the latitude related in 50 digits;
- a latitude within 1e-7 radian of a pole read from a projected system, whose inverse takes it for
  the pole itself;
- a hostile line's point lies far outside every area, where the projections' extents decide.
Every other difference fails the run. Exits 77 when PROJ is not installed.
"""
import copy
import ctypes
import decimal
import math
import os
import random
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from proj_in_process import (PJ_TYPE_GEOGRAPHIC_2D_CRS, PJ_TYPE_PROJECTED_CRS, batch,  # noqa: E402
                             cs2cs_lines, load_proj)
from sweep_seed import seed_option, sweep_seed  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import projected_table_proj_compare as table  # noqa: E402

PJ_PROJ_4, PJ_WKT1_GDAL = 1, 4
WGS84 = '+proj=longlat +datum=WGS84 +no_defs +type=crs'
LAMBERT_AZIMUTHAL_EQUAL_AREA = '9821'  # the ellipsoidal method's EPSG code
PARIS = 2.33722917  # the Paris meridian (8903) in degrees, as the EPSG dataset gives it

# Ellipsoids the geodetic registry holds with other values than the EPSG dataset (a few
# millimetres in the axes): points on them differ from PROJ by that much.
OTHER_ELLIPSOIDS = {7007: 'Clarke 1858', 7009: 'Clarke 1866 Michigan', 7010: 'Clarke 1880 (Benoit)',
                    7034: 'Clarke 1880', 7042: 'Everest 1830', 7046: 'Bessel Namibia (GLM)'}
# Rows differing from PROJ for a reason beyond those the projected table's comparison lists.
OTHER_ROWS = {4903: table.KNOWN[2062],
              4901: 'ATF (Paris) stands on the Paris meridian of the geodetic registry (8903, '
                    '2.33722917 degrees); the EPSG dataset puts ATF on the Paris RGS meridian '
                    '(8914, 2.33720833): some 1.5 m east-west'}

# Lines no reader may take for a point: each must give "* * *", and the lines around it still
# convert. The long line runs well past any fixed buffer.
HOSTILE = ['', 'abc def', 'nan 10 0', '10 nan', 'inf 0 0', '0 -inf 0', '1e999 0', '0x10 0x20',
           '1e308 1e308 0', '-1e308 1e308', '1e20 1e20 0', '--1 2', '1 2 3 4', '1,2 3',
           '\t', ' 1 ', '9' * 400, '1 ' + '9' * 5000, '1' + ' ' * 20000 + '2', 'é 1 2']


def load():
    lib = load_proj()
    if lib is None:
        return None
    vp, dp = ctypes.c_void_p, ctypes.POINTER(ctypes.c_double)
    lib.proj_get_codes_from_database.restype = ctypes.POINTER(ctypes.c_char_p)
    lib.proj_get_codes_from_database.argtypes = [vp, ctypes.c_char_p, ctypes.c_int, ctypes.c_int]
    lib.proj_get_area_of_use.argtypes = [vp, vp, dp, dp, dp, dp, ctypes.POINTER(ctypes.c_char_p)]
    lib.proj_crs_create_bound_crs_to_WGS84.restype = vp
    lib.proj_crs_create_bound_crs_to_WGS84.argtypes = [vp, vp, vp]
    lib.proj_as_proj_string.restype = ctypes.c_char_p
    lib.proj_as_proj_string.argtypes = [vp, vp, ctypes.c_int, vp]
    lib.proj_as_wkt.restype = ctypes.c_char_p
    lib.proj_as_wkt.argtypes = [vp, vp, ctypes.c_int, ctypes.POINTER(ctypes.c_char_p)]
    return lib


def codes(lib, ctx, kind):
    found = lib.proj_get_codes_from_database(ctx, b'EPSG', kind, 0)
    out, i = [], 0
    while found[i]:
        out.append(int(found[i]))
        i += 1
    return out


def towgs84(text):
    """The seven shift values of a +towgs84= or TOWGS84[...], or None."""
    m = re.search(r'towgs84[=\[]([-0-9.e,]+)', text, re.I)
    if not m:
        return None
    v = [float(x) for x in m.group(1).rstrip(',').split(',')]
    return tuple(v + [0.0] * (7 - len(v)))


def with_shift(proj_string, shift):
    """The PROJ string with its +towgs84 replaced by the shift (none for None)."""
    words = [w for w in proj_string.split() if not w.startswith('+towgs84=')]
    if shift is not None:
        words.insert(len(words) - 2, '+towgs84=' + ','.join('%.17g' % v for v in shift))
    return ' '.join(words)


class System:
    pass


def describe(lib, ctx, code, info, wkt):
    """The system of a code as both sides see it, or None when PROJ gives no string."""
    crs = lib.proj_create(ctx, b'EPSG:%d' % code)
    if not crs:
        return None
    s = System()
    s.code = code
    s.geographic = info.get('kind') == 'geographic'
    s.method = info.get('projection', 'geographic').split()[0]
    s.ellipsoid = int(info.get('ellipsoid', '0').split()[0])
    w, so, e, n = (ctypes.c_double() for _ in range(4))
    if not lib.proj_get_area_of_use(ctx, crs, ctypes.byref(w), ctypes.byref(so), ctypes.byref(e),
                                    ctypes.byref(n), None):
        w.value, so.value, e.value, n.value = -180, -90, 180, 90
    s.area = (w.value, so.value, e.value, n.value)
    bound = lib.proj_crs_create_bound_crs_to_WGS84(ctx, crs, None)
    text = lib.proj_as_proj_string(ctx, bound or crs, PJ_PROJ_4, None)
    options = (ctypes.c_char_p * 2)(b'MULTILINE=NO', None)
    gdal = lib.proj_as_wkt(ctx, bound or crs, PJ_WKT1_GDAL, options)
    s.gdal_wkt = gdal.decode() if gdal else None
    cs = lib.proj_crs_get_coordinate_system(ctx, crs)
    unit = ctypes.c_double()
    lib.proj_cs_get_axis_info(ctx, cs, 0, None, None, None, ctypes.byref(unit), None, None, None)
    s.to_metre = unit.value if not s.geographic else None
    for obj in (cs, bound, crs):
        if obj:
            lib.proj_destroy(obj)
    if not text:
        return None
    s.proj = text.decode()
    s.their_shift = towgs84(s.proj)
    # A datum without a transformation keeps its latitudes and longitudes for WGS 84's, whatever
    # zeros its text writes.
    s.our_shift = None if info.get('datum transformation') == 'none' else towgs84(wkt)
    # A shift the text cannot carry (a Molodensky-Badekas one): PROJ cannot be given it.
    s.untold = info.get('datum transformation', 'none') != 'none' and s.our_shift is None
    s.our_wkt = wkt
    m = re.search(r'\+lon_0=([-0-9.e]+)', s.proj)
    s.lon0 = float(m.group(1)) if m else None
    if '+proj=utm' in s.proj:
        zone = int(re.search(r'\+zone=(\d+)', s.proj).group(1))
        s.lon0 = zone * 6 - 183
    s.tmerc = any(p in s.proj for p in ('+proj=tmerc', '+proj=utm', '+proj=etmerc'))
    return s


def overlap(a, b):
    """The common part of two areas of use (west, south, east, north; east may lie past 180),
    or None."""
    def spans(area):
        w, s, e, n = area
        return [(w, e)] if w <= e else [(w, e + 360)]
    south, north = max(a.area[1], b.area[1]), min(a.area[3], b.area[3])
    if south > north:
        return None
    for aw, ae in spans(a.area):
        for bw, be in spans(b.area):
            for shift in (-360, 0, 360):
                w, e = max(aw, bw + shift), min(ae, be + shift)
                if w <= e:
                    return (w, south, e, north)
    return None


def points(rng, area, lon0, tmerc, count):
    """Longitudes and latitudes (WGS 84 degrees) in an area: inside it, near its edges, on the
    central meridian and far from it, at the poles and the antimeridian where the area reaches
    them."""
    w, so, e, n = area
    out = []

    def add(lon, lat):
        lon = (lon + 180) % 360 - 180 if lon > 180 else lon
        out.append((lon, max(-90.0, min(90.0, lat))))

    for _ in range(count):
        add(rng.uniform(w, e), rng.uniform(so, n))
    eps = 10 ** rng.uniform(-9, -2)
    add(w + eps, rng.uniform(so, n))
    add(e - eps, rng.uniform(so, n))
    add(rng.uniform(w, e), so + eps)
    add(rng.uniform(w, e), n - eps)
    if lon0 is not None and w <= lon0 <= e:
        add(lon0, rng.uniform(so, n))
    if tmerc and lon0 is not None:
        far = w if abs(w - lon0) > abs(e - lon0) else e
        add(far, rng.uniform(so, n))
    if n >= 89.9:
        add(rng.uniform(w, e), 90.0)
        add(rng.uniform(w, e), 90 - 1e-9)
    if so <= -89.9:
        add(rng.uniform(w, e), -90.0)
    if w <= 180 <= e or w <= -180 <= e:
        add(180.0, rng.uniform(so, n))
        add(-180.0, rng.uniform(so, n))
    return out


def height(rng, system):
    """A height for a point of the system: PROJ keeps the third value of a 2D system in metres
    whatever its unit, the engine reads it in the system's unit, so a system in other units gets
    height 0, where both read the same."""
    if system.to_metre not in (None, 1.0):
        return 0.0
    return rng.choice((0.0, round(rng.uniform(-500, 9000), 3)))


def cs2cs(source, target, points):
    """cs2cs -f %.12f over (x, y, z) points: (x, y, z) tuples, None where it gives no result."""
    out = []
    for p, line in zip(points, cs2cs_lines('%.12f', source, target,
                                           [p or (0, 0, 0) for p in points])):
        try:
            v = tuple(float(x) for x in line.split()[:3])
        except ValueError:
            v = ()
        out.append(v if p and len(v) == 3 and all(math.isfinite(x) for x in v) else None)
    return out + [None] * (len(points) - len(out))


def ellipsoid_words(proj_string):
    return ' '.join(w for w in proj_string.split()
                    if w.split('=')[0] in ('+ellps', '+a', '+b', '+rf', '+f', '+R', '+datum'))


def through_wgs84(src, dst, shifts, points):
    """PROJ's conversion of the points from src to dst, each side shifted to WGS 84 by its
    +towgs84 of `shifts` (one cs2cs, so a height carries from one shift into the other); a side
    without a shift takes its latitudes and longitudes (from Greenwich) for WGS 84's unchanged,
    as the engine does for a datum with no transformation."""
    def ends(system, shift):
        if shift is None:
            return with_shift(system.proj, None), '+proj=longlat %s +no_defs +type=crs' % (
                ellipsoid_words(system.proj))
        return with_shift(system.proj, shift), None
    source, source_end = ends(src, shifts[0])
    target, target_end = ends(dst, shifts[1])
    if source_end:
        points = cs2cs(source, source_end, points)
        source = WGS84
    if target_end:
        points = cs2cs(source, WGS84, points)
        source = target_end
    return cs2cs(source, target, points)


def reversed_exactly(src, dst, shifts, points):
    """As through_wgs84, with the target's seven-parameter shift reversed exactly, as the engine
    reverses it: P = R^-T (P' - T) / (1 + s) for P' = T + (1 + s) R^T P, where PROJ multiplies
    by R instead of R^-T (the two differ by the square of the rotations)."""
    # The source's shift is applied here too: PROJ's road from a 2D system to geocentric
    # coordinates gives back the height the point came with, not the shifted one.
    geocentric = '+proj=geocent %s +units=m +no_defs +type=crs'
    if shifts[0] is None:
        points = cs2cs(WGS84, geocentric % '+datum=WGS84',
                       cs2cs(with_shift(src.proj, None), '+proj=longlat %s +no_defs +type=crs' % (
                           ellipsoid_words(src.proj)), points))
    else:
        tx, ty, tz, rx, ry, rz, ds = shifts[0]
        rx, ry, rz = (math.radians(v / 3600) for v in (rx, ry, rz))
        k = 1 + ds * 1e-6
        points = [(tx + k * (x - rz * y + ry * z), ty + k * (rz * x + y - rx * z),
                   tz + k * (-ry * x + rx * y + z)) if p else None
                  for p in cs2cs(with_shift(src.proj, None),
                                 geocentric % ellipsoid_words(src.proj), points)
                  for x, y, z in [p or (0, 0, 0)]]
    tx, ty, tz, rx, ry, rz, ds = shifts[1]
    rx, ry, rz = (math.radians(v / 3600) for v in (rx, ry, rz))
    m = ((1, rz, -ry), (-rz, 1, rx), (ry, -rx, 1))  # P' = T + (1 + s) m^T P
    det = (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))
    back = []
    for p in points:
        if not p:
            back.append(None)
            continue
        d = [(p[0] - tx) / (1 + ds * 1e-6), (p[1] - ty) / (1 + ds * 1e-6),
             (p[2] - tz) / (1 + ds * 1e-6)]
        # Solving m^T P = d by Cramer's rule.
        mt = [[m[j][i] for j in range(3)] for i in range(3)]
        solved = []
        for k in range(3):
            a = [[d[r] if c == k else mt[r][c] for c in range(3)] for r in range(3)]
            solved.append((a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                           a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                           a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0])) / det)
        back.append(tuple(solved))
    return cs2cs(geocentric % ellipsoid_words(dst.proj), with_shift(dst.proj, None), back)


def paris_from_greenwich(road):
    """As road, with a geographic side on the Paris meridian written from Greenwich, its
    longitudes moved by the meridian as the EPSG dataset gives it (2.5969213 grads, 2.33722917
    degrees): PROJ takes that value for 2 20' 14.025" (2.337229166667), 3.3e-9 degree west."""
    def moved(system):
        if not (system.geographic and '+pm=paris' in system.proj.split()):
            return system, 0.0
        greenwich = copy.copy(system)
        greenwich.proj = ' '.join(w for w in system.proj.split() if w != '+pm=paris')
        return greenwich, PARIS

    def run(src, dst, shifts, points):
        (src, east), (dst, west) = moved(src), moved(dst)
        out = road(src, dst, shifts, [(p[0] + east, p[1], p[2]) if p else None for p in points])
        return [(p[0] - west, p[1], p[2]) if p else None for p in out]
    return run


def inverted_exactly(src, points):
    """The source's projected points taken to longitude and latitude on its own ellipsoid by
    Newton's steps on PROJ's forward projection, which is exact where its inverse is a series."""
    geographic = '+proj=longlat %s +no_defs +type=crs' % ellipsoid_words(src.proj)
    projected = with_shift(src.proj, None)
    found = cs2cs(projected, geographic, points)
    h = 1e-7
    for _ in range(3):
        at = cs2cs(geographic, projected, found)
        east = cs2cs(geographic, projected, [(p[0] + h, p[1], p[2]) if p else None
                                             for p in found])
        north = cs2cs(geographic, projected, [(p[0], p[1] + h, p[2]) if p else None
                                              for p in found])
        better = []
        for p, want, f, fe, fn in zip(found, points, at, east, north):
            if not (p and want and f and fe and fn):
                better.append(None)
                continue
            a, b = (fe[0] - f[0]) / h, (fn[0] - f[0]) / h
            c, d = (fe[1] - f[1]) / h, (fn[1] - f[1]) / h
            rx, ry, det = want[0] - f[0], want[1] - f[1], a * d - b * c
            better.append((p[0] + (d * rx - b * ry) / det, p[1] + (a * ry - c * rx) / det, p[2])
                          if det else None)
        found = better
    return found


def geographic_of(system):
    """A system's latitudes and longitudes (from Greenwich) on its own ellipsoid."""
    geographic = System()
    geographic.geographic = True
    geographic.proj = '+proj=longlat %s +no_defs +type=crs' % ellipsoid_words(system.proj)
    return geographic


def polyconic(system):
    """Whether the system is an American polyconic projection."""
    return not system.geographic and '+proj=poly' in system.proj.split()


def projected_exactly(dst, places):
    """Places (on the target's ellipsoid) projected by Newton's steps on PROJ's inverse, where
    the inverse is exact and the forward is not (the polyconic's 1 - cos E next to the
    equator)."""
    geographic, projected = geographic_of(dst).proj, with_shift(dst.proj, None)
    found = cs2cs(geographic, projected, places)
    h = 1.0 / dst.to_metre
    for _ in range(3):
        at = cs2cs(projected, geographic, found)
        east = cs2cs(projected, geographic, [(p[0] + h, p[1], p[2]) if p else None for p in found])
        north = cs2cs(projected, geographic, [(p[0], p[1] + h, p[2]) if p else None for p in found])
        better = []
        for p, want, f, fe, fn in zip(found, places, at, east, north):
            if not (p and want and f and fe and fn):
                better.append(None)
                continue
            a, b = (fe[0] - f[0]) / h, (fn[0] - f[0]) / h
            c, d = (fe[1] - f[1]) / h, (fn[1] - f[1]) / h
            rx, ry, det = (want[0] - f[0] + 180) % 360 - 180, want[1] - f[1], a * d - b * c
            better.append((p[0] + (d * rx - b * ry) / det, p[1] + (a * ry - c * rx) / det, p[2])
                          if det else None)
        found = better
    return found


def polar_laea(system):
    """Whether the system is a Lambert azimuthal equal-area projection centred on a pole."""
    return (not system.geographic and '+proj=laea' in system.proj.split() and
            re.search(r'\+lat_0=-?90(\.0*)?\s', system.proj + ' ') is not None)


class PolarAuthalic:
    """A polar azimuthal equal-area system's distance from the pole in 50 digits: a sqrt(qp - q),
    q taken from w = 1 - sin |phi| (from the colatitude, without cancelling). PROJ's double
    difference of the two q keeps only rounding next to the pole, both ways: a millimetre at 20 m
    forward, 1.3e-8 degree at 1.5 m inverse, the pole itself for a place 8 mm off it."""

    def __init__(self, system):
        self.system = system
        self.geographic = geographic_of(system).proj
        self.projected = with_shift(system.proj, None)
        self.north = '+lat_0=90' in system.proj
        self.centre = cs2cs(self.geographic, self.projected, [(0, 90 if self.north else -90, 0)])[0]
        axes = cs2cs(self.geographic, '+proj=geocent %s +units=m +no_defs +type=crs' % (
            ellipsoid_words(system.proj)), [(0, 0, 0), (0, 90, 0)])
        self.ctx = decimal.Context(prec=50)
        self.a, b = decimal.Decimal(axes[0][0]), decimal.Decimal(axes[1][2])
        self.es = self.ctx.divide(self.a * self.a - b * b, self.a * self.a)
        self.e = self.es.sqrt(self.ctx)

    def q(self, s):
        ctx, e, es = self.ctx, self.e, self.es
        if e == 0:
            return 2 * s
        return ctx.multiply(1 - es, ctx.divide(s, 1 - es * s * s) - ctx.divide(
            ctx.divide(1 - e * s, 1 + e * s).ln(ctx), 2 * e))

    def rho(self, latitude):
        """The distance from the pole, in the system's unit."""
        away = decimal.Decimal(2 * math.sin(math.radians(90 - abs(latitude)) / 2) ** 2)
        return float(self.a * (self.q(decimal.Decimal(1)) - self.q(1 - away)).sqrt(self.ctx)) / (
            self.system.to_metre)

    def latitude(self, rho):
        """The latitude at a distance from the pole (in the system's unit): w solved from
        qp - q(1 - w) = (rho / a)^2 by Newton's steps, from the tangent at the pole (q is convex
        in sin phi, so the steps close in from one side)."""
        ctx, es = self.ctx, self.es
        target = ctx.divide(decimal.Decimal(rho * self.system.to_metre), self.a) ** 2
        qp, w = self.q(decimal.Decimal(1)), target * (1 - es) / 2
        for _ in range(100):
            s = 1 - w
            step = ctx.divide(qp - self.q(s) - target,
                              ctx.divide(2 * (1 - es), (1 - es * s * s) ** 2))
            w -= step
            if abs(step) <= w * decimal.Decimal('1e-40'):
                break
        colatitude = math.degrees(2 * math.asin(math.sqrt(float(w) / 2)))
        return 90 - colatitude if self.north else colatitude - 90

    def directions(self, longitudes):
        """The unit vectors from the centre towards longitudes, as PROJ's forward points them;
        None where PROJ takes no point there (a longitude of 1e20 on a hostile line)."""
        out = []
        for far in cs2cs(self.geographic, self.projected,
                         [(lon, 80 if self.north else -80, 0) for lon in longitudes]):
            if far is None or not self.centre:
                out.append(None)
                continue
            dx, dy = far[0] - self.centre[0], far[1] - self.centre[1]
            d = math.hypot(dx, dy)
            out.append((dx / d, dy / d))
        return out


def polar_laea_exactly(dst, places):
    """Places (on the target's ellipsoid) projected by a polar azimuthal equal-area system, the
    distance from the pole taken exactly, the direction PROJ's (taken far from the pole, where
    PROJ may put a place next to it on the pole itself)."""
    polar = PolarAuthalic(dst)
    out = []
    for place, direction in zip(places, polar.directions([p[0] if p else 0 for p in places])):
        if not (place and direction):
            out.append(None)
            continue
        ux, uy = direction
        rho = polar.rho(place[1])
        out.append((polar.centre[0] + ux * rho, polar.centre[1] + uy * rho, place[2]))
    return out


def polar_inverted_exactly(src, points):
    """A polar azimuthal equal-area source's points taken to longitude and latitude on its own
    ellipsoid, the latitude from the distance from the pole exactly, the longitude PROJ's."""
    polar = PolarAuthalic(src)
    theirs = cs2cs(polar.projected, polar.geographic, points)
    out = []
    for p, their in zip(points, theirs):
        if not (p and their and polar.centre):
            out.append(None)
            continue
        rho = math.hypot(p[0] - polar.centre[0], p[1] - polar.centre[1])
        out.append((their[0], polar.latitude(rho), p[2]))
    return out


def exactly(src, dst, shifts, points, road):
    """As road (through_wgs84 or reversed_exactly), with the source's azimuthal equal-area
    inverse solved exactly, a polar azimuthal equal-area target's distance from the pole taken
    exactly, and a polyconic target's point solved from PROJ's inverse."""
    target = geographic_of(dst) if polar_laea(dst) or polyconic(dst) else dst
    if src.method == LAMBERT_AZIMUTHAL_EQUAL_AREA:
        inverse = polar_inverted_exactly if polar_laea(src) else inverted_exactly
        out = road(geographic_of(src), target, shifts, inverse(src, points))
    else:
        out = road(src, target, shifts, points)
    if target is dst:
        return out
    return polar_laea_exactly(dst, out) if polar_laea(dst) else projected_exactly(dst, out)


def parse(line):
    f = line.split()
    if len(f) != 3:
        return None
    try:
        v = tuple(float(x) for x in f)
    except ValueError:
        return None
    return v if all(math.isfinite(x) for x in v) else None


def metres_apart(a, b, target):
    """About how far apart two results of a point lie, in metres."""
    if target.geographic:
        dlon = abs((a[0] - b[0] + 180) % 360 - 180) * math.cos(math.radians(b[1]))
        return max(dlon, abs(a[1] - b[1])) * 111320
    return max(abs(a[0] - b[0]), abs(a[1] - b[1])) * target.to_metre


def differs(a, b, target, through_inverse):
    """Why two results of a point differ, or None when they agree."""
    if target.geographic:
        tol = 1e-8 if through_inverse else 1e-9
        dlon = abs((a[0] - b[0] + 180) % 360 - 180) * math.cos(math.radians(b[1]))
        if dlon > tol or abs(a[1] - b[1]) > tol:
            return 'by %.3g degree' % max(dlon, abs(a[1] - b[1]))
    else:
        d = max(abs(a[0] - b[0]), abs(a[1] - b[1])) * target.to_metre
        if d > 0.001:
            return 'by %.4g m' % d
    return None


def main(crsconv, pairs=60, seed=None):
    lib = load()
    if lib is None:
        print('PROJ not installed: skipped')
        return 77
    seed = sweep_seed(seed)
    rng = random.Random(seed)
    ctx = lib.proj_context_create()
    # A method PROJ writes no string for is passed over; its complaint is no failure.
    lib.proj_log_level.argtypes = [ctypes.c_void_p, ctypes.c_int]
    lib.proj_log_level(ctx, 0)
    candidates = codes(lib, ctx, PJ_TYPE_GEOGRAPHIC_2D_CRS) + codes(lib, ctx, PJ_TYPE_PROJECTED_CRS)
    rng.shuffle(candidates)
    candidates = sorted(candidates[:max(200, 40 * pairs)])
    found, _, _ = batch(crsconv, [('--info %d' % c, []) for c in candidates] +
                        [('--wkt %d' % c, []) for c in candidates])
    systems = {}
    for i, code in enumerate(candidates):
        if not found[i]:
            continue
        info = dict(l.split(': ', 1) for l in found[i][1:] if ': ' in l)
        s = describe(lib, ctx, code, info, ''.join(found[len(candidates) + i]))
        if s:
            systems[code] = s
    by_method = {}
    for s in systems.values():
        by_method.setdefault(s.method, []).append(s)
    methods = sorted(by_method)
    everything = sorted(systems.values(), key=lambda s: s.code)
    work = tempfile.mkdtemp()
    try:
        cases = []
        for i in range(pairs):
            # One side of each method in turn, the other among the systems whose area of use
            # meets it: a point converts between two systems where both are meant to hold.
            a = rng.choice(by_method[methods[i % len(methods)]])
            near = [b for b in everything if overlap(a, b)]
            b = rng.choice(near)
            if rng.random() < 0.5:
                a, b = b, a
            cases += [(a, b), (b, a)]
        commands, refs = [], []
        for k, (src, dst) in enumerate(cases):
            lonlat = points(rng, overlap(src, dst), src.lon0, src.tmerc, 8)
            # The source's coordinates of the points, as PROJ gives them: what both sides read.
            inputs = cs2cs(WGS84, with_shift(src.proj, src.their_shift or src.our_shift),
                           [(lon, lat, height(rng, src)) for lon, lat in lonlat])
            kept = [(v, place) for v, place in zip(inputs, lonlat) if v]
            lines = ['%.12f %.12f %.12f' % v for v, _ in kept]
            places = dict(zip(lines, (place for _, place in kept)))
            hostile = k % 3 == 0
            if hostile:
                for h in rng.sample(HOSTILE, 6):
                    lines.insert(rng.randrange(len(lines) + 1), h)
            source = '%d' % src.code
            wkt_from = None
            if k % 4 == 1:
                wkt_from = 'PROJ' if src.gdal_wkt and k % 8 == 1 else 'crsconv'
                path = os.path.join(work, '%d.%s.prj' % (k, wkt_from))
                with open(path, 'w', encoding='utf-8') as f:
                    f.write(src.gdal_wkt if wkt_from == 'PROJ' else src.our_wkt)
                source = '@' + path
            commands.append(('--from %s --to %d -f %%.12f' % (source, dst.code), lines))
            refs.append((src, dst, lines, places, wkt_from))
        outputs, status, _ = batch(crsconv, commands)
        return report(refs, outputs, status)
    finally:
        shutil.rmtree(work)


def understood(src, dst, ours, ref, engine, causes, place):
    """The class of a point's difference from PROJ when its cause is known, else None; `place`
    is the point's WGS 84 longitude and latitude."""
    inverse = not src.geographic
    if engine and not differs(ours, engine, dst, inverse):
        return ' and '.join(causes)
    known = (table.KNOWN.get(src.code) or table.KNOWN.get(dst.code) or
             OTHER_ROWS.get(src.code) or OTHER_ROWS.get(dst.code))
    if known:
        return 'registry row differs from PROJ: ' + known
    ellipsoid = OTHER_ELLIPSOIDS.get(src.ellipsoid, OTHER_ELLIPSOIDS.get(dst.ellipsoid))
    if ellipsoid and metres_apart(ours, engine or ref, dst) < 0.05:
        return ' and '.join(causes + ['the registry holds the %s ellipsoid a few millimetres off '
                                      'the EPSG dataset\'s' % ellipsoid])
    if src.untold or dst.untold:
        return ('the registry shifts the datum by a Molodensky-Badekas transformation, which no '
                '+towgs84 carries, where PROJ knows no single shift')
    if (not dst.geographic and abs(ours[0]) > 1 and metres_apart((-ours[0], ours[1]), ref, dst)
            < 0.001):
        return ('a point on the meridian opposite the central one, written on its other side')
    if inverse and place and abs(place[1]) > 90 - 6e-6:
        return ('a latitude within 1e-7 radian of a pole, which the projections\' inverses take '
                'for the pole itself')
    return None


def report(refs, outputs, status):
    classes, counts, faults = {}, {'points': 0, 'hostile lines': 0, 'pairs': len(refs)}, []
    kinds = {}
    for (src, dst, lines, places, wkt_from), out in zip(refs, outputs):
        kind = '%s -> %s' % (src.method, dst.method)
        kinds[kind] = kinds.get(kind, 0) + 1
        what = '%d -> %d%s' % (src.code, dst.code, ' (WKT of %s)' % wkt_from if wkt_from else '')
        if len(out) != len(lines):
            faults.append('%s: %d lines in, %d out' % (what, len(lines), len(out)))
            continue
        pick = [s.their_shift if s.their_shift is not None else s.our_shift for s in (src, dst)]
        given = [parse(l) or parse(l + ' 0') for l in lines]
        theirs = through_wgs84(src, dst, pick, given)
        # The conversion as the engine's own rules make it, where they differ from PROJ's.
        shifts = [src.our_shift, dst.our_shift]
        causes = []
        if pick != shifts:
            causes.append('datum shift other than PROJ\'s pick')
        road = through_wgs84
        if dst.our_shift and any(dst.our_shift[3:]):
            causes.append('seven-parameter shift reversed exactly, where PROJ reverses its '
                          'rotation by the transpose')
            road = reversed_exactly
        if any(s.geographic and '+pm=paris' in s.proj.split() for s in (src, dst)):
            causes.append('PROJ takes the Paris meridian for 2 20\' 14.025" (3.3e-9 degree west '
                          'of the EPSG dataset\'s 2.5969213 grads)')
            road = paris_from_greenwich(road)
        engine = road(src, dst, shifts, given) if causes else [None] * len(lines)
        if src.method == LAMBERT_AZIMUTHAL_EQUAL_AREA or polar_laea(dst) or polyconic(dst):
            # PROJ takes this inverse's latitude from a short authalic series, a millimetre off
            # far from the centre, a polar forward's distance from the pole from a difference
            # that cancels next to it, and a polyconic forward's rise of the parallel next to the
            # equator from a cancelling 1 - cos E: the engine's answer is checked against exact
            # ones, on the road the engine takes (a target's seven-parameter shift reversed
            # exactly too).
            engine = exactly(src, dst, shifts if causes else pick, given, road)
            causes.append('PROJ\'s azimuthal equal-area inverse (a short series), polar forward '
                          '(cancelling next to the pole) or polyconic forward (cancelling next to '
                          'the equator), checked against exact ones')
        for i, line in enumerate(lines):
            ours = parse(out[i])
            if not given[i]:
                counts['hostile lines'] += 1
                if out[i] != '* * *':
                    faults.append('%s: line %.40r gives %.60r' % (what, line, out[i]))
                continue
            counts['points'] += 1
            ref = theirs[i]
            if line in HOSTILE:
                # A point far off every area: the projections' validity extents decide.
                name = 'hostile point far outside the areas: %s' % (
                    'both agree' if ours and ref and not differs(ours, ref, dst, True) else
                    'ours %s, PROJ %s' % ('a result' if ours else 'none',
                                          'a result' if ref else 'none'))
                classes.setdefault(name, set()).add(what)
                continue
            if ours is None or ref is None:
                if (ours is None) != (ref is None):
                    label = ('no result where PROJ gives one' if ours is None else
                             'a result where PROJ gives none')
                    faults.append('%s: %s: %s at %.60s (PROJ %s)' % (what, label, out[i], line, ref))
                continue
            why = differs(ours, ref, dst, not src.geographic)
            if why is None:
                continue
            name = understood(src, dst, ours, ref, engine[i], causes, places.get(line))
            if (not name and src.code == dst.code and given[i] and
                    all(abs(a - b) <= 1e-9 * max(1.0, abs(b)) for a, b in zip(ours, given[i]))):
                # A system converted to itself (one side its WKT) is the identity: ours gives the
                # point back, where PROJ takes it through the projection and back and it drifts.
                name = 'a system converted to itself gives the point back, which PROJ moves'
            if not name:
                faults.append('%s at %.60s: ours %s, PROJ %s, %s' % (what, line, out[i],
                                                                  ' '.join('%.12f' % v for v in ref),
                                                                  why))
                continue
            classes.setdefault(name, set()).add(what)
    print('%(pairs)d directed pairs, %(points)d points, %(hostile lines)d hostile lines' % counts)
    for kind in sorted(kinds):
        print('  %-24s %d' % (kind, kinds[kind]))
    for name, whats in sorted(classes.items()):
        print('understood (%d pairs): %s: %s' % (len(whats), name, ', '.join(sorted(whats)[:6])))
    if status not in (0, 1):
        faults.append('crsconv --batch exit %d' % status)
    # One line per pair: its first difference and how many it has.
    first = {}
    for f in faults:
        pair = f.split(':')[0].split(' at ')[0]
        first.setdefault(pair, [f, 0])[1] += 1
    for f, n in first.values():
        print('DIFFERENCE %s%s' % (f, ' (and %d more)' % (n - 1) if n > 1 else ''))
    print('%d unexplained differences in %d pairs' % (len(faults), len(first)))
    return 1 if faults else 0


if __name__ == '__main__':
    given = seed_option(sys.argv)
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    sys.exit(main(sys.argv[1], pairs, given or (sys.argv[3] if len(sys.argv) > 3 else None)))
