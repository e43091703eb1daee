#!/usr/bin/env python3
"""Transverse Mercator over the whole globe, crsconv against PROJ's tmerc (its default, exact
form), forward and inverse.

Usage: tmerc_proj_sweep.py CRSCONV [SEED] [--seed SEED]

Projections: UTM zones 1 (north) and 60 (south) by zone number, transverse Mercator on six
ellipsoids with central meridians on both sides of the antimeridian and latitudes of origin north
and south, the Gauss-Kruger alias, the south-oriented class, the sphere, and one drawn at random;
each is compared through PROJ's library. Systems: UTM 1 and 60 (32601, 32660, 32760), NZTM (2193)
and a south-oriented system (2053), crsconv --from/--to against cs2cs (run in this process).

Places: a 5-degree grid of the whole globe about the central meridian, both poles, bands 20, 30,
45 and 79 degrees from it and every degree from 80 to 90 and beyond, the equator's neighbourhood
60 to 120 degrees out and next to its branch points (1 - e) 90 degrees out (where the series run
off), and random places.
Plane points: the images of those places and random points far beyond the map.

A place PROJ projects must be projected within 1 mm of it where PROJ's round trip holds (its
inverse gives the place back within 1 mm). On the ellipsoid, where PROJ refuses or its round trip
fails (next to the equator's branch points, where its series no longer give the map), it must be
projected within 1 mm of GeographicLib's exact map (TransverseMercatorProj), and a plane point
must come back within 1 mm of GeographicLib's place where its round trip holds, and be refused
where it does not (no place projects there). On the sphere, where ours parts from PROJ by
more than 1 mm, the closed form evaluated to 40 digits decides: ours must lie within 1 mm of it and
PROJ beyond. A plane point PROJ takes back, where its round
trip holds (PROJ's forward gives the point back within 1 mm), must come back within 1 mm on the
ground. On the sphere, where PROJ refuses, ours must refuse, and plane points PROJ takes back
but whose round trip fails are counted, not compared. Every refusal must be error 100. Latitudes within 1e-7 radian of a pole (which the engine's inverse takes for the
pole) are not drawn.

Layer searches: plane windows of the UTM 1 and 60 and NZTM charts 25 to 45 degrees from their
central meridian convert into WGS 84 (crsconv --extent, the conversion a chart's search makes)
to an extent that holds every place PROJ gives the points inside the window.

Each run draws a fresh seed (or takes SEED) and prints it. Exits 77 without PROJ."""
import math
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from proj_compare import PJ_FWD, PJ_INV, Proj  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from proj_in_process import batch, cs2cs_lines, load_proj  # noqa: E402
from sweep_seed import seed_option, sweep_seed  # noqa: E402

# The ellipsoids by registry code, given to PROJ as the registry holds them (for some PROJ's
# ellipsoid of the same name differs by metres).
FIGURES = {7030: '+a=6378137 +rf=298.257223563', 7019: '+a=6378137 +rf=298.257222101',
           7022: '+a=6378388 +rf=297', 7004: '+a=6377397.155 +rf=299.1528128',
           7024: '+a=6378245 +rf=298.3', 7001: '+a=6377563.396 +rf=299.3249646',
           7008: '+a=6378206.4 +rf=294.9786982', 7012: '+a=6378249.145 +rf=293.465'}
# Each projection: name, crsconv's projection arguments, PROJ's string, the central meridian.
PROJECTIONS = [
    ('UTM 1N', '810063 Zone=1', '+proj=utm +zone=1 ' + FIGURES[7030], -177),
    ('UTM 60S', '810063 Zone=-60', '+proj=utm +zone=60 +south ' + FIGURES[7030], 177),
    ('UTM 31N as TM', '9807 ellps=7030 CentralMeridian=3 ScaleFactor=0.9996 FalseEasting=500000',
     '+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 ' + FIGURES[7030], 3),
    ('NZTM', '9807 ellps=7019 CentralMeridian=173 ScaleFactor=0.9996 FalseEasting=1600000 '
     'FalseNorthing=10000000',
     '+proj=tmerc +lon_0=173 +k=0.9996 +x_0=1600000 +y_0=10000000 ' + FIGURES[7019], 173),
    ('Airy, latitude of origin 49 N', '9807 ellps=7001 LatitudeOfOrigin=49 CentralMeridian=-2 '
     'ScaleFactor=0.9996012717 FalseEasting=400000 FalseNorthing=-100000',
     '+proj=tmerc +lat_0=49 +lon_0=-2 +k=0.9996012717 +x_0=400000 +y_0=-100000 ' + FIGURES[7001],
     -2),
    ('Gauss-Kruger Bessel, latitude of origin 30 S', '810062 ellps=7004 LatitudeOfOrigin=-30 '
     'CentralMeridian=12 FalseEasting=4500000',
     '+proj=tmerc +lat_0=-30 +lon_0=12 +x_0=4500000 ' + FIGURES[7004], 12),
    ('Krassowsky', '9807 ellps=7024 CentralMeridian=-117 FalseEasting=500000 FalseNorthing=-9e5',
     '+proj=tmerc +lon_0=-117 +x_0=500000 +y_0=-900000 ' + FIGURES[7024], -117),
    ('International across the antimeridian', '9807 ellps=7022 CentralMeridian=179.5 '
     'ScaleFactor=0.9999 LatitudeOfOrigin=-41',
     '+proj=tmerc +lon_0=179.5 +k=0.9999 +lat_0=-41 ' + FIGURES[7022], 179.5),
    ('south oriented', '9808 ellps=7030 CentralMeridian=29',
     '+proj=tmerc +axis=wsu +lon_0=29 ' + FIGURES[7030], 29),
    ('south oriented, false origin', '9808 ellps=7012 CentralMeridian=-25 LatitudeOfOrigin=-22 '
     'FalseEasting=70000 FalseNorthing=-30000',
     '+proj=tmerc +axis=wsu +lon_0=-25 +lat_0=-22 +x_0=-70000 +y_0=30000 ' + FIGURES[7012], -25),
    ('sphere', '9807 ellps=7035 CentralMeridian=10 ScaleFactor=0.9996',
     '+proj=tmerc +lon_0=10 +k=0.9996 +R=6371000', 10),
    ('sphere, latitude of origin 30 N', '9807 ellps=7035 LatitudeOfOrigin=30 CentralMeridian=-60',
     '+proj=tmerc +lat_0=30 +lon_0=-60 +R=6371000', -60),
]
# EPSG systems: code, PROJ's string (axes east, north; south-oriented ones west, south), central
# meridian. Their datums shift to WGS 84 by nothing.
SYSTEMS = [(32601, '+proj=utm +zone=1 +datum=WGS84', -177),
           (32660, '+proj=utm +zone=60 +datum=WGS84', 177),
           (32760, '+proj=utm +zone=60 +south +datum=WGS84', 177),
           (2193, '+proj=tmerc +lon_0=173 +k=0.9996 +x_0=1600000 +y_0=10000000 +ellps=GRS80 '
                  '+towgs84=0,0,0,0,0,0,0', 173),
           (2053, '+proj=tmerc +axis=wsu +lon_0=29 +ellps=WGS84 +towgs84=0,0,0,0,0,0,0', 29)]
WGS84 = '+proj=longlat +datum=WGS84'
# Distances from the central meridian the report gives figures for (degrees, each +-2).
BANDS = (20, 30, 45, 79)
# How far ours may lie from the exact map where PROJ's round trip fails (metres).
EXACT_TOLERANCE = 0.001
# Metres on the ground a radian of arc, near enough for differences of millimetres.
METRE_PER_RADIAN = 6371000.0


def wrap(lon):
    return (lon + 180.0) % 360.0 - 180.0


def places(rng, lon0, count):
    """Longitudes and latitudes (degrees) about a central meridian over the whole globe."""
    out = [(lon0 + d, lat) for d in range(-180, 181, 5) for lat in range(-90, 91, 5)]
    for d in BANDS + tuple(range(80, 91)) + (92, 95, 100, 120, 150, 179, 180):
        for side in (-1, 1):
            out += [(lon0 + side * d, rng.uniform(-89.9, 89.9)) for _ in range(6)]
            out += [(lon0 + side * (d + rng.uniform(-2, 2)), rng.uniform(-30, 30))
                    for _ in range(6)]
    # Around the equator's branch points, where PROJ stops answering and Krueger's series part
    # from the map, and within a hundredth of a degree of them.
    for side in (-1, 1):
        out += [(lon0 + side * rng.uniform(78, 102), rng.uniform(-12, 12)) for _ in range(300)]
        out += [(lon0 + side * rng.uniform(60, 120), rng.uniform(-25, 25)) for _ in range(300)]
        out += [(lon0 + side * (82.6363 + rng.uniform(-0.01, 0.01)), rng.uniform(-0.01, 0.01))
                for _ in range(100)]
    for pole in (-90.0, 90.0):
        out += [(rng.uniform(-180, 180), pole) for _ in range(4)]
    for _ in range(count):
        lat = math.degrees(math.asin(rng.uniform(-1, 1)))
        out.append((rng.uniform(-180, 180), lat))
    return [(wrap(lon), lat) for lon, lat in out if abs(abs(lat) - 90) > 1e-5 or abs(lat) == 90]


def plane_points(rng, origin, count):
    """Random plane points about an origin, reaching far beyond the map (which stands within
    17,000 km east and west and 20,000 km north and south of its central meridian's equator)."""
    return [(origin[0] + rng.uniform(-2.0e7, 2.0e7), origin[1] + rng.uniform(-2.6e7, 2.6e7))
            for _ in range(count)]


def parse_pair(line):
    """A line's first two numbers, None unless both are finite (the first below 1e300); the
    comparisons read some million lines, so only the first two fields are split off."""
    fields = line.split(None, 2)
    try:
        x, y = float(fields[0]), float(fields[1])
    except (IndexError, ValueError):
        return None
    return (x, y) if math.isfinite(x) and math.isfinite(y) and abs(x) < 1e300 else None


def crsconv_batch(crsconv, commands):
    """(arguments, input lines) pairs run as one crsconv --batch: the output lines of each, and
    the number of "error 100" reports on the error stream."""
    outputs, _, errors = batch(crsconv, commands)
    return outputs, errors.count(': error 100: ')


def ground_metres(a, b):
    """About how far apart two places (degrees) lie on the ground."""
    dlon = abs(wrap(a[0] - b[0])) * math.cos(math.radians(b[1]))
    return math.hypot(dlon, a[1] - b[1]) * math.pi / 180 * METRE_PER_RADIAN


def band_of(lon, lon0):
    d = abs(wrap(lon - lon0))
    for b in BANDS:
        if abs(d - b) <= 2:
            return '%d degrees' % b
    return 'within 3 degrees' if d <= 3 else None


class Tally:
    def __init__(self):
        self.failures = []
        self.counts = {}
        self.worst = {}

    def count(self, key):
        self.counts[key] = self.counts.get(key, 0) + 1

    def error(self, key, metres):
        if key and metres > self.worst.get(key, -1):
            self.worst[key] = metres


def exact_sphere(definition):
    """The spherical transverse Mercator of a PROJ definition in closed form, evaluated to 40
    digits: x = k0 R atanh(cos(lat) sin(lon)), y = k0 R (atan2(tan(lat), cos(lon)) - lat0), or
    None for an ellipsoid. PROJ's own spherical tmerc strays up to 0.38 m from it next to the
    equator (an arc cosine of a ratio of two roundings) and by centimetres next to the points of
    divergence (the logarithm of a ratio within an ulp of 1)."""
    terms = dict(t[1:].split('=', 1) for t in definition.split() if '=' in t)
    if 'R' not in terms:
        return None
    import mpmath
    mpmath.mp.dps = 40
    f = {k: mpmath.mpf(terms.get(k, d)) for k, d in
         (('R', '0'), ('k', '1'), ('lat_0', '0'), ('lon_0', '0'), ('x_0', '0'), ('y_0', '0'))}

    def forward(lon, lat):
        lam, phi = mpmath.radians(mpmath.mpf(lon) - f['lon_0']), mpmath.radians(mpmath.mpf(lat))
        scale = f['k'] * f['R']
        x = scale * mpmath.atanh(mpmath.cos(phi) * mpmath.sin(lam))
        y = scale * (mpmath.atan2(mpmath.sin(phi), mpmath.cos(phi) * mpmath.cos(lam)) -
                     mpmath.radians(f['lat_0']))
        return float(x + f['x_0']), float(y + f['y_0'])
    return forward


# Ellipsoids PROJ strings name, as (a, reciprocal flattening).
NAMED_FIGURES = {'WGS84': (6378137.0, 298.257223563), 'GRS80': (6378137.0, 298.257222101)}


def tmerc_terms(definition):
    """The terms of a PROJ tmerc or utm string as GeographicLib's TransverseMercatorProj takes
    them: its command, and the central meridian, latitude of origin, false origin and axis sign."""
    p = dict((item[1:].split('=', 1) + [''])[:2] for item in definition.split())
    if p.get('proj') == 'utm':
        lon0, lat0, k0 = int(p['zone']) * 6 - 183.0, 0.0, 0.9996
        x0, y0 = 500000.0, 10000000.0 if 'south' in p else 0.0
    else:
        lon0, lat0, k0 = float(p.get('lon_0', 0)), float(p.get('lat_0', 0)), float(p.get('k', 1))
        x0, y0 = float(p.get('x_0', 0)), float(p.get('y_0', 0))
    if 'R' in p:
        a, f = float(p['R']), '0'
    elif 'a' in p:
        a, f = float(p['a']), '1/%s' % p['rf']
    else:
        a, rf = NAMED_FIGURES[p.get('datum') or p['ellps']]
        f = '1/%r' % rf
    command = ['TransverseMercatorProj', '-l', repr(lon0), '-k', repr(k0), '-e', repr(a), f,
               '-p', '9'] + (['-s'] if f == '0' else [])
    flip = -1.0 if p.get('axis') == 'wsu' else 1.0
    return command, lon0, lat0, x0, y0, flip


def run_geographiclib(command, pairs):
    """TransverseMercatorProj's first two numbers for each pair (written in fixed point: it reads
    an exponent's "e" as a hemisphere), None where it gives none."""
    lines = ['%.15f %.15f' % pair for pair in pairs]
    run = subprocess.run(command, input='\n'.join(lines).encode() + b'\n', capture_output=True)
    out = [l.split() for l in run.stdout.decode().splitlines()]
    if len(out) != len(lines):
        return [None] * len(pairs)
    answers = []
    for fields in out:
        try:
            a, b = float(fields[0]), float(fields[1])
        except (IndexError, ValueError):
            a = b = math.nan
        answers.append((a, b) if math.isfinite(a + b) else None)
    return answers


def exact_tmerc(definition, pts):
    """GeographicLib's exact transverse Mercator (TransverseMercatorProj, Lee's formulas in
    elliptic functions) of places (lon, lat) under a PROJ tmerc or utm string: a list of the
    points (x, y) each may take, empty where it gives none. On the equator a quarter turn out and
    beyond, a cut of the map, the two sheets' points both (GeographicLib takes the southern sheet
    there, PROJ and ours the northern); elsewhere one. On the sphere its Krueger series, exact there. None for
    all when GeographicLib's tools are missing."""
    if not shutil.which('TransverseMercatorProj') or not pts:
        return None
    command, lon0, lat0, x0, y0, flip = tmerc_terms(definition)
    out = run_geographiclib(command, [(lat, lon) for lon, lat in pts] + [(lat0, lon0)])
    if out[-1] is None:
        return [None] * len(pts)
    origin = out[-1][1]
    answers = []
    for (lon, lat), xy in zip(pts, out[:-1]):
        sheets = [] if xy is None else [xy]
        if xy is not None and lat == 0 and abs(wrap(lon - lon0)) > 90 - 1e-9:
            sheets.append((xy[0], -xy[1]))
        answers.append([(flip * (x + x0), flip * (y - origin + y0)) for x, y in sheets])
    return answers


def nearest(candidates, point):
    """The candidate nearest the point (the first without one), None without candidates."""
    if not candidates or point is None:
        return candidates[0] if candidates else None
    return min(candidates, key=lambda c: math.hypot(c[0] - point[0], c[1] - point[1]))


def exact_tmerc_inverse(definition, pts):
    """GeographicLib's exact inverse of plane points under a PROJ tmerc or utm string: the place
    (lon, lat) of each where its own forward leads back within 1 mm, else None (the point lies
    off the map: on the southern sheet continued past the branch point, or beyond the image of
    the meridian a quarter turn out). None for all when GeographicLib's tools are missing."""
    if not shutil.which('TransverseMercatorProj') or not pts:
        return None
    command, lon0, lat0, x0, y0, flip = tmerc_terms(definition)
    origin = run_geographiclib(command, [(lat0, lon0)])[0][1]
    raw = [(flip * x - x0, flip * y - y0 + origin) for x, y in pts]
    places = run_geographiclib(command + ['-r'], raw)
    back = run_geographiclib(command, [p or (0.0, 0.0) for p in places])

    def leads_back(r, p, b):
        # On the equator (within the rounding of a point written to the micrometre) either
        # sheet: past the branch points and on the far side the map is cut there, as noted above.
        sheets = (1.0, -1.0) if abs(p[0]) < 1e-9 else (1.0,)
        return any(math.hypot(b[0] - r[0], sheet * b[1] - r[1]) <= 0.001 for sheet in sheets)
    return [(wrap(p[1]), p[0]) if p is not None and b is not None and leads_back(r, p, b) else
            None for r, p, b in zip(raw, places, back)]


def compare_forward(tally, group, name, pts, ours, theirs, back, lon0, definition):
    sphere = exact_sphere(definition)
    # On the ellipsoid, where PROJ refuses, its round trip fails or it parts from ours by more
    # than 1 mm (its series do, by millimetres 10,000 km out), GeographicLib's exact map decides.
    def parts(k):
        mine, ref = parse_pair(ours[k]), parse_pair(theirs[k])
        return mine is None or math.hypot(mine[0] - ref[0], mine[1] - ref[1]) > 0.001
    failing = [k for k, b in enumerate(back) if not sphere and
               (parse_pair(theirs[k]) is None or parse_pair(b) is None or
                ground_metres(parse_pair(b), pts[k]) > 0.001 or parts(k))]
    exact = exact_tmerc(definition, [pts[k] for k in failing])
    exact = {k: nearest(c, parse_pair(ours[k])) for k, c in zip(failing, exact)} \
        if exact is not None else {}
    for k, ((lon, lat), o, t, b) in enumerate(zip(pts, ours, theirs, back)):
        mine, ref = parse_pair(o), parse_pair(t)
        if ref is None and k in exact:
            tally.count('forward refused by PROJ, held to the exact map')
            truth = exact[k]
            off = math.inf if mine is None or truth is None else \
                math.hypot(mine[0] - truth[0], mine[1] - truth[1])
            tally.error('%s, forward off the exact map where PROJ refuses' % group, off)
            if off > EXACT_TOLERANCE:
                tally.failures.append('%s: forward %r %r: PROJ refuses, ours %s, exact map %s' %
                                      (name, lon, lat, o, truth))
            continue
        if ref is None:
            tally.count('forward refused by PROJ')
            if mine is not None:
                tally.failures.append('%s: forward %r %r: PROJ refuses, ours %s' %
                                      (name, lon, lat, o))
            continue
        if mine is None:
            tally.failures.append('%s: forward %r %r: PROJ %s, ours refused' % (name, lon, lat, t))
            continue
        error = math.hypot(mine[0] - ref[0], mine[1] - ref[1])
        round_trip = parse_pair(b)
        if round_trip is None or ground_metres(round_trip, (lon, lat)) > 0.001:
            # Next to the points of divergence the series no longer give the map: PROJ's place
            # does not lead back, and a rounding of the input moves it by metres. There the
            # exact map (GeographicLib's) is the expectation.
            tally.count('forward placed by PROJ, its round trip failing: ours placed too')
            tally.error('%s, forward where PROJ\'s round trip fails' % group, error)
            if k in exact:
                ref = exact[k]
                off = math.inf if ref is None else math.hypot(mine[0] - ref[0], mine[1] - ref[1])
                tally.count('forward where PROJ\'s round trip fails, held to the exact map')
                tally.error('%s, forward off the exact map where PROJ\'s round trip fails'
                            % group, off)
                if off > EXACT_TOLERANCE:
                    tally.failures.append('%s: forward %r %r: ours %s, exact map %s, %.6f m' %
                                          (name, lon, lat, o, ref, off))
            continue
        tally.count('forward placed by PROJ')
        if error > 0.001 and k in exact:
            # PROJ's series part from the map: ours must lie within 1 mm of the exact map.
            truth = exact[k]
            off = math.inf if truth is None else math.hypot(mine[0] - truth[0], mine[1] - truth[1])
            if off <= EXACT_TOLERANCE:
                tally.count('forward where PROJ\'s series stray from the exact map: ours within '
                            '1 mm of it')
                tally.error('%s, forward off the exact map where PROJ strays from it' % group,
                            off)
                continue
            tally.failures.append('%s: forward %r %r: ours %s, PROJ %s, exact map %s' %
                                  (name, lon, lat, o, t, truth))
            continue
        if error > 0.001 and sphere:
            # Where ours parts from PROJ on the sphere, the closed form decides: ours must lie
            # within 1 mm of it, and nearer it than PROJ (else the two disagreeing is ours to
            # mend). PROJ a hair past 1 mm and ours on it (seed 1865910478) is ours right.
            truth = sphere(lon, lat)
            off = math.hypot(mine[0] - truth[0], mine[1] - truth[1])
            if off <= 0.001 and off < math.hypot(ref[0] - truth[0], ref[1] - truth[1]):
                tally.count('forward on the sphere where PROJ strays from the closed form: '
                            'ours within 1 mm of it')
                continue
            tally.failures.append('%s: forward %r %r: ours %s, PROJ %s, closed form %.6f %.6f, '
                                  'ours %.6f m from it' % (name, lon, lat, o, t, truth[0],
                                                           truth[1], off))
            continue
        tally.error('%s, forward %s' % (group, band_of(lon, lon0) or 'elsewhere'), error)
        if error > 0.001:
            tally.failures.append('%s: forward %r %r: ours %s, PROJ %s, %.6f m' %
                                  (name, lon, lat, o, t, error))


def hold_inverse_to_exact(tally, counted, measured, name, x, y, line, truth):
    """Our inverse of (x, y), the text `line`, held to the exact map's place `truth` (None where
    the exact map has none: then ours must refuse too)."""
    mine = parse_pair(line)
    tally.count('%s: %s' % (counted, 'a place' if truth else 'no place'))
    if truth is None:
        if mine is not None:
            tally.failures.append('%s: inverse %r %r: off the exact map, ours %s' %
                                  (name, x, y, line))
        return
    off = math.inf if mine is None else ground_metres(mine, truth)
    tally.error(measured, off)
    if off > EXACT_TOLERANCE:
        tally.failures.append('%s: inverse %r %r: ours %s, exact map %r %r' %
                              (name, x, y, line, truth[0], truth[1]))


def compare_inverse(tally, group, name, pts, ours, theirs, back, lon0, definition):
    # On the ellipsoid, where PROJ refuses or its round trip fails, GeographicLib's exact inverse
    # is the expectation: ours must give its place where its round trip holds, else refuse.
    sphere = exact_sphere(definition)
    failing = [k for k, (t, b) in enumerate(zip(theirs, back)) if not sphere and
               (parse_pair(t) is None or parse_pair(b) is None or
                math.hypot(parse_pair(b)[0] - pts[k][0], parse_pair(b)[1] - pts[k][1]) > 0.001)]
    exact = exact_tmerc_inverse(definition, [pts[k] for k in failing])
    exact = dict(zip(failing, exact)) if exact is not None else {}
    for k, ((x, y), o, t, b) in enumerate(zip(pts, ours, theirs, back)):
        mine, ref = parse_pair(o), parse_pair(t)
        if k in exact:
            hold_inverse_to_exact(tally, 'inverse PROJ cannot answer, held to the exact map',
                                  '%s, inverse off the exact map where PROJ cannot answer' % group,
                                  name, x, y, o, exact[k])
            continue
        if ref is None:
            tally.count('inverse refused by PROJ')
            if mine is not None:
                tally.failures.append('%s: inverse %r %r: PROJ refuses, ours %s' % (name, x, y, o))
            continue
        round_trip = parse_pair(b)
        if round_trip is None or math.hypot(round_trip[0] - x, round_trip[1] - y) > 0.001:
            tally.count('inverse answered by PROJ, its round trip failing: ours %s' %
                        ('refused' if mine is None else 'answered'))
            continue
        tally.count('inverse answered by PROJ')
        if mine is None:
            tally.failures.append('%s: inverse %r %r: PROJ %s, ours refused' % (name, x, y, t))
            continue
        error = ground_metres(mine, ref)
        tally.error('%s, inverse %s' % (group, band_of(ref[0], lon0) or 'elsewhere'), error)
        if error > 0.001:
            tally.failures.append('%s: inverse %r %r: ours %s, PROJ %s, %.6f m' %
                                  (name, x, y, o, t, error))


def drawn_projection(rng):
    code = rng.choice(sorted(FIGURES))
    lon0 = round(rng.uniform(-180, 180), 3)
    lat0 = round(rng.uniform(-70, 70), 3)
    k0 = round(rng.uniform(0.9990, 1.0), 5)
    x0, y0 = round(rng.uniform(-1e6, 5e6)), round(rng.uniform(-1e7, 1e7))
    return ('drawn at random (ellipsoid %d)' % code,
            '9807 ellps=%d CentralMeridian=%r LatitudeOfOrigin=%r ScaleFactor=%r FalseEasting=%r '
            'FalseNorthing=%r' % (code, lon0, lat0, k0, x0, y0),
            '+proj=tmerc +lon_0=%r +lat_0=%r +k=%r +x_0=%r +y_0=%r %s' %
            (lon0, lat0, k0, x0, y0, FIGURES[code]), lon0)


def run_proj(proj, definition, direction, fmt, pts):
    """PROJ's answers for points (None where there is none to give): lines as proj prints
    them, "*" for every point it refuses or was not given."""
    given = [p for p in pts if p is not None]
    answers = iter(proj.run(definition, direction, fmt, ['%r %r' % p for p in given]))
    return [next(answers) if p is not None else '*' for p in pts]


def sweep_projections(crsconv, proj, rng, tally, count):
    cases = PROJECTIONS + [drawn_projection(rng)]
    forward_in = [places(rng, lon0, count) for _, _, _, lon0 in cases]
    theirs = [run_proj(proj, p, PJ_FWD, '%.6f', pts)
              for (_, _, p, _), pts in zip(cases, forward_in)]
    back = [run_proj(proj, p, PJ_INV, '%.12f', [parse_pair(l) for l in t])
            for (_, _, p, _), t in zip(cases, theirs)]
    ours, reports = crsconv_batch(crsconv, [('-f %.6f ' + c, ['%r %r' % p for p in pts])
                                            for (_, c, _, _), pts in zip(cases, forward_in)])
    refused = 0
    for (name, _, p, lon0), pts, o, t, b in zip(cases, forward_in, ours, theirs, back):
        compare_forward(tally, 'projections', name, pts, o, t, b, lon0, p)
        refused += sum(1 for line in o if parse_pair(line) is None)
    # The plane points: the images of the places, and random points far beyond the map, written
    # to the micrometre as both sides read them.
    inverse_in = []
    for (_, _, p, lon0), t in zip(cases, theirs):
        origin = parse_pair(run_proj(proj, p, PJ_FWD, '%.6f', [(lon0, 0.0)])[0])
        pts = [i for i in map(parse_pair, t) if i] + plane_points(rng, origin, count)
        inverse_in.append([parse_pair('%.6f %.6f' % i) for i in pts])
    theirs = [run_proj(proj, p, PJ_INV, '%.12f', pts)
              for (_, _, p, _), pts in zip(cases, inverse_in)]
    back = [run_proj(proj, p, PJ_FWD, '%.6f', [parse_pair(l) for l in t])
            for (_, _, p, _), t in zip(cases, theirs)]
    ours, more = crsconv_batch(crsconv, [('-I -f %.12f ' + c, ['%r %r' % p for p in pts])
                                         for (_, c, _, _), pts in zip(cases, inverse_in)])
    for (name, _, p, lon0), pts, o, t, b in zip(cases, inverse_in, ours, theirs, back):
        compare_inverse(tally, 'projections', name, pts, o, t, b, lon0, p)
        refused += sum(1 for line in o if parse_pair(line) is None)
    if reports + more != refused:
        tally.failures.append('%d points refused, %d reported as error 100' %
                              (refused, reports + more))
    return [name for name, _, _, _ in cases]


def cs2cs(source, target, pts, fmt):
    """cs2cs's lines for the points, "*" for each it prints none for."""
    out = cs2cs_lines(fmt, source, target, pts)
    return out + ['*'] * (len(pts) - len(out))


def sweep_systems(crsconv, rng, tally, count):
    commands, refs = [], []
    for code, definition, lon0 in SYSTEMS:
        pts = places(rng, lon0, count)
        theirs = cs2cs(WGS84, definition, pts, '%.6f')
        back = cs2cs(definition, WGS84, [parse_pair(t) or (0.0, 0.0) for t in theirs], '%.12f')
        back = [b if parse_pair(t) else '*' for b, t in zip(back, theirs)]
        commands.append(('--from 4326 --to %d -f %%.6f' % code, ['%r %r' % p for p in pts]))
        refs.append(('EPSG %d forward' % code, pts, theirs, back, lon0, definition, True))
        plane = [p for p in map(parse_pair, theirs) if p]
        origin = parse_pair(cs2cs(WGS84, definition, [(lon0, 0.0)], '%.6f')[0])
        plane += plane_points(rng, origin, count)
        theirs = cs2cs(definition, WGS84, plane, '%.12f')
        back = cs2cs(WGS84, definition, [parse_pair(t) or (0.0, 0.0) for t in theirs], '%.6f')
        back = [b if parse_pair(t) else '*' for b, t in zip(back, theirs)]
        commands.append(('--from %d --to 4326 -f %%.12f' % code, ['%.6f %.6f' % p for p in plane]))
        refs.append(('EPSG %d inverse' % code, plane, theirs, back, lon0, definition, False))
    outputs, _ = crsconv_batch(crsconv, commands)
    for (name, pts, theirs, back, lon0, definition, forward), ours in zip(refs, outputs):
        if forward:
            compare_forward(tally, 'systems', name, pts, ours, theirs, back, lon0, definition)
        else:
            compare_inverse(tally, 'systems', name, pts, ours, theirs, back, lon0, definition)
    return [code for code, _, _ in SYSTEMS]


def sweep_searches(crsconv, rng, tally, count):
    """Plane windows of UTM and NZTM charts 25 to 45 degrees from their central meridian, from
    ten to thousands of kilometres across, converted into WGS 84 as a chart's layer search
    converts them: the extent must hold every place PROJ gives the points inside the window."""
    commands, refs = [], []
    for code, definition, lon0 in SYSTEMS[:4]:
        anchors, halves = [], []
        for _ in range(count):
            side = rng.choice((-1, 1))
            anchors.append((wrap(lon0 + side * rng.uniform(25, 45)), rng.uniform(-70, 70)))
            halves.append((10 ** rng.uniform(4, 6.2), 10 ** rng.uniform(4, 6.2)))
        # One cs2cs a system for all its anchors (and below for all its windows' points).
        centres = [parse_pair(line) for line in cs2cs(WGS84, definition, anchors, '%.6f')]
        windows = [(x - half[0], y - half[1], x + half[0], y + half[1])
                   for (x, y), half in zip(centres, halves)]
        commands.append(('--from %d --to 4326 --extent -f %%.12f' % code,
                         ['%.6f %.6f %.6f %.6f' % w for w in windows]))
        refs.append((code, definition, windows))
    outputs, _ = crsconv_batch(crsconv, commands)
    for (code, definition, windows), out in zip(refs, outputs):
        insides = [[(window[0] + (window[2] - window[0]) * (i + 0.5) / 12,
                     window[1] + (window[3] - window[1]) * (j + 0.5) / 12)
                    for i in range(12) for j in range(12)] for window in windows]
        every = [p for inside in insides for p in inside]
        every_place = [parse_pair(p) for p in cs2cs(definition, WGS84, every, '%.12f')]
        every_back = cs2cs(WGS84, definition, [p or (0.0, 0.0) for p in every_place], '%.6f')
        for k, (window, line, inside) in enumerate(zip(windows, out, insides)):
            places = every_place[k * 144:(k + 1) * 144]
            back = every_back[k * 144:(k + 1) * 144]
            kept = [p for p, q, b in zip(inside, places, back)
                    if q and parse_pair(b) and math.hypot(parse_pair(b)[0] - p[0],
                                                          parse_pair(b)[1] - p[1]) <= 0.001]
            places = [q for p, q, b in zip(inside, places, back) if (p in kept)]
            tally.count('search windows 25 to 45 degrees from the zone')
            try:
                west, south, east, north = (float(v) for v in line.split())
            except ValueError:
                tally.failures.append('EPSG %d: window %s converts to nothing' % (code, window))
                continue
            slack = 1e-9
            missed = [q for q in places
                      if not (south - slack <= q[1] <= north + slack and
                              (east - west >= 360 - slack or
                               any(west - slack <= q[0] + turn <= east + slack
                                   for turn in (-360, 0, 360))))]
            if missed:
                tally.failures.append('EPSG %d: window %s converts to %s, missing %d of %d '
                                      'places, e.g. %s' % (code, window, line, len(missed),
                                                           len(places), missed[0]))


# Figures flatter than the earth's, as a system's well-known text may give them: inverse
# flattening, central meridian, scale, false easting and northing.
FLATTENED = [(50.0, 3.0, 0.9996, 500000.0, 0.0), (15.0, -100.0, 1.0, 0.0, -2000000.0)]


def sweep_flattened(crsconv, rng, tally, count):
    """Transverse Mercator systems on figures flatter than the earth's, where the series (PROJ's
    too) part from the map even next to the central meridian: every place and plane point against
    GeographicLib's exact map, forward from the system's own geographic one and back."""
    if not shutil.which('TransverseMercatorProj'):
        return []
    commands, refs = [], []
    for rf, lon0, k0, x0, y0 in FLATTENED:
        geographic = ('GEOGCS["flat",DATUM["flat_datum",SPHEROID["flat",6378137.0,%r]],'
                      'PRIMEM["Greenwich",0.0],UNIT["Degree",0.0174532925199433]]' % rf)
        projected = ('PROJCS["flat_tm",%s,PROJECTION["Transverse_Mercator"],'
                     'PARAMETER["False_Easting",%r],PARAMETER["False_Northing",%r],'
                     'PARAMETER["Central_Meridian",%r],PARAMETER["Scale_Factor",%r],'
                     'PARAMETER["Latitude_Of_Origin",0.0],UNIT["Meter",1.0]]'
                     % (geographic, x0, y0, lon0, k0))
        definition = '+proj=tmerc +lon_0=%r +k=%r +x_0=%r +y_0=%r +a=6378137 +rf=%r' % (
            lon0, k0, x0, y0, rf)
        pts = places(rng, lon0, count)
        images = [p for p in exact_tmerc(definition, pts) if p]
        plane = [parse_pair('%.6f %.6f' % p[0]) for p in images] + \
            plane_points(rng, (x0, y0), count)
        commands.append(('--from %s --to %s -f %%.6f' % (geographic, projected),
                         ['%r %r' % p for p in pts]))
        commands.append(('--from %s --to %s -f %%.12f' % (projected, geographic),
                         ['%.6f %.6f' % p for p in plane]))
        refs.append(('1/f %g' % rf, definition, pts, plane))
    outputs = iter(crsconv_batch(crsconv, commands)[0])
    for name, definition, pts, plane in refs:
        forward, inverse = next(outputs), next(outputs)
        for (lon, lat), line, candidates in zip(pts, forward, exact_tmerc(definition, pts)):
            mine = parse_pair(line)
            truth = nearest(candidates, mine)
            tally.count('flattened figures, forward held to the exact map')
            off = math.inf if mine is None or truth is None else \
                math.hypot(mine[0] - truth[0], mine[1] - truth[1])
            tally.error('flattened figures, forward off the exact map', off)
            if off > EXACT_TOLERANCE:
                tally.failures.append('%s: forward %r %r: ours %s, exact map %s' %
                                      (name, lon, lat, line, truth))
        for (x, y), line, truth in zip(plane, inverse, exact_tmerc_inverse(definition, plane)):
            hold_inverse_to_exact(tally, 'flattened figures, inverse held to the exact map',
                                  'flattened figures, inverse off the exact map',
                                  name, x, y, line, truth)
    return [name for name, _, _, _ in refs]


def main(crsconv, seed=None):
    library = load_proj()
    if library is None:
        print('PROJ is not installed: comparison skipped')
        return 77
    seed = sweep_seed(seed)
    rng = random.Random(seed)
    count = int(os.environ.get('TMERC_SWEEP_POINTS', '2000'))
    tally = Tally()
    names = sweep_projections(crsconv, Proj(library), rng, tally, count)
    codes = sweep_systems(crsconv, rng, tally, count // 4)
    sweep_searches(crsconv, rng, tally, 40)
    flattened = sweep_flattened(crsconv, rng, tally, count // 4)
    print('projections: %s' % '; '.join(names))
    print('flattened figures: %s' % ', '.join(flattened))
    print('systems: %s' % ', '.join('EPSG %d' % c for c in codes))
    for key in sorted(tally.counts):
        print('  %-70s %d' % (key, tally.counts[key]))
    for key in sorted(tally.worst):
        print('  largest difference, %-55s %.3g m' % (key, tally.worst[key]))
    for line in tally.failures[:30]:
        print('FAIL', line)
    print('%d differences (seed %d)' % (len(tally.failures), seed))
    return 1 if tally.failures else 0


if __name__ == '__main__':
    given = seed_option(sys.argv)
    sys.exit(main(sys.argv[1], given or (sys.argv[2] if len(sys.argv) > 2 else None)))
