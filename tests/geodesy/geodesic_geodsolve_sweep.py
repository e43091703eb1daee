"""Distances and initial azimuths of `crsconv --distance` against GeographicLib's `GeodSolve -i`
over the whole globe.

Pairs: random places anywhere (uniform on the sphere), nearly antipodal pairs (within a degree
of each other's antipode, some within 1e-6), pairs with a pole, across and along the
antimeridian, along and near the equator, along meridians, coincident points and very short
lines. Each is measured in WGS 84 (EPSG 4326), on the International 1924 ellipsoid (ED50, EPSG
4230) and on the sphere of 6,371,000 m (EPSG 4035); a share goes through a projected system
(UTM 31 N, EPSG 32631) with eastings and northings the engine converted itself.

Expectations: the distance within 1 mm of GeodSolve's; the azimuth within 1e-7 degrees (a few
micrometres sideways at the far end) where it is defined, that is apart from coincident and
exactly antipodal points; 0 for a point and itself; the same distance for a line and its mirror
image across the equator. The seed is new each run and printed (--seed SEED or
GEODESIC_SWEEP_SEED repeats a run; GEODESIC_SWEEP_PAIRS sets the number of random pairs,
default 20,000). Exits 77 without GeodSolve."""
import math
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402

# EPSG code of the geographic system: GeodSolve's -e arguments (a, f).
ELLIPSOIDS = {4326: ('6378137', '1/298.257223563'), 4230: ('6378388', '1/297'),
              4035: ('6371000', '0')}
DISTANCE_TOLERANCE = 0.001   # metres
AZIMUTH_TOLERANCE = 1e-8     # degrees, beyond the azimuth's own sensitivity to its input
# A change of the input this small (degrees) moves the azimuth of a very short or nearly
# antipodal line measurably: the decimals read in degrees and turned into radians carry it.
INPUT_NOISE = 1e-13


def random_place(rng):
    return rng.uniform(-180, 180), math.degrees(math.asin(rng.uniform(-1, 1)))


def pairs(rng, count):
    """(lon1, lat1, lon2, lat2) in degrees."""
    out = [random_place(rng) + random_place(rng) for _ in range(count)]
    for _ in range(count // 10):
        lon, lat = random_place(rng)
        d = 10 ** rng.uniform(-6, 0)
        a = rng.uniform(0, 2 * math.pi)
        out.append((lon, lat, lon + 180 + d * math.cos(a), max(-90.0, min(90.0, -lat + d * math.sin(a)))))
    for _ in range(count // 20):
        lon, lat = random_place(rng)
        pole = rng.choice((-90.0, 90.0))
        out.append((lon, lat, rng.uniform(-180, 180), pole))
        out.append((rng.uniform(-180, 180), pole, lon, lat))
        out.append((rng.uniform(-180, 180), pole, rng.uniform(-180, 180), rng.choice((-90.0, 90.0))))
        out.append((rng.choice((-180.0, 180.0)), lat, rng.uniform(-180, 180), rng.uniform(-90, 90)))
        # Across the antimeridian, to a place no farther than a pole (seed 1672671447 drew one a
        # half degree past the south pole, which both programs refuse).
        out.append((179.9 + rng.uniform(0, 0.1), lat, -179.9 - rng.uniform(0, 0.1),
                    max(-90.0, min(90.0, lat + rng.uniform(-1, 1)))))
        out.append((lon, 0.0, rng.uniform(-180, 180), 0.0))
        out.append((lon, rng.uniform(-1e-6, 1e-6), rng.uniform(-180, 180), rng.uniform(-1e-6, 1e-6)))
        out.append((lon, 0.0, lon + rng.choice((179.0, 179.5, 179.9, 180.0)), 0.0))
        out.append((lon, lat, lon, rng.uniform(-90, 90)))
        out.append((lon, lat, lon + 180, rng.uniform(-90, 90)))
        out.append((lon, lat, lon, lat))
        out.append((lon, lat, lon + rng.uniform(-1e-6, 1e-6), lat + rng.uniform(-1e-6, 1e-6)))
    # The lines of the audit that found southern distances wrong, and one across the antimeridian
    # to the south pole (seed 1672671447).
    out += [(0, -45, 179, -45), (0, -45, 170, -45), (0, -30, 100, -30), (18.4, -33.9, 115.8, -32),
            (174.76, -36.85, -70.67, -33.45), (0, 45, 179, 45),
            (179.931147699007909, -89.744406160252225, -179.971022197210090, -90.0)]
    # Both programs read the same decimals (GeodSolve reads no exponents).
    return [tuple(float(f'{v:.15f}') for v in p) for p in out]


def run(args, text):
    result = subprocess.run(args, input=text, capture_output=True, text=True, check=False)
    if result.returncode not in (0, 1):
        sys.exit(f'{args[0]} failed ({result.returncode}): {result.stderr[:500]}')
    return result.stdout.splitlines()


def geodsolve(geodsolve_path, code, lines):
    a, f = ELLIPSOIDS[code]
    text = ''.join(f'{p[1]:.15f} {p[0]:.15f} {p[3]:.15f} {p[2]:.15f}\n' for p in lines)
    return [tuple(float(v) for v in row.split()) for row in
            run([geodsolve_path, '-i', '-e', a, f, '-p', '9'], text)]


def ours(crsconv, system, lines):
    text = ''.join(' '.join(f'{v:.15f}' for v in p) + '\n' for p in lines)
    answers = []
    for row in run([crsconv, '--distance', str(system), '-f', '%.10f'], text):
        fields = row.split()
        answers.append(None if fields[0] == '*' else (float(fields[0]), float(fields[1])))
    return answers


def nudge(p, axis):
    """The pair with the second point's longitude (axis 2) or latitude (3) moved by INPUT_NOISE,
    towards the equator."""
    q = list(p)
    q[axis] += -INPUT_NOISE if axis == 3 and q[3] > 0 else INPUT_NOISE
    return tuple(q)


def azimuth_gap(a, b):
    return abs((a - b + 180) % 360 - 180)


def defined_azimuth(p, expected_distance, code):
    """Coincident and exactly antipodal points have no one azimuth."""
    if expected_distance == 0:
        return False
    half_meridian = {4326: 20001965.0, 4230: 20003931.5, 4035: math.pi * 6371000}[code]
    return not (p[1] == -p[3] and abs(abs(p[2] - p[0]) % 360 - 180) < 1e-12
                and expected_distance > half_meridian - 1)


def projected_pairs(crsconv, rng, count):
    """Pairs within UTM 31 N's zone as eastings and northings the engine gives, with their
    longitudes and latitudes."""
    places = [(rng.uniform(-3, 9), rng.uniform(-80, 84)) for _ in range(2 * count)]
    rows = run([crsconv, '--from', '4326', '--to', '32631', '-f', '%.6f'],
               ''.join(f'{lon!r} {lat!r} 0\n' for lon, lat in places))
    back = run([crsconv, '--from', '32631', '--to', '4326', '-f', '%.12f'],
               ''.join(' '.join(r.split()[:2]) + ' 0\n' for r in rows))
    grid = [tuple(float(v) for v in r.split()[:2]) for r in rows]
    geo = [tuple(float(v) for v in r.split()[:2]) for r in back]
    return ([grid[i] + grid[i + 1] for i in range(0, len(grid), 2)],
            [geo[i] + geo[i + 1] for i in range(0, len(geo), 2)])


def main():
    given = seed_option(sys.argv)
    if len(sys.argv) != 2:
        sys.exit('usage: geodesic_geodsolve_sweep.py CRSCONV [--seed SEED]')
    crsconv = sys.argv[1]
    geodsolve_path = shutil.which('GeodSolve')
    if not geodsolve_path:
        print('GeodSolve not found (Debian geographiclib-tools): skipped')
        sys.exit(77)
    seed = sweep_seed(given, os.environ.get('GEODESIC_SWEEP_SEED'))
    rng = random.Random(seed)
    count = int(os.environ.get('GEODESIC_SWEEP_PAIRS', '20000'))
    failures = []
    for code in ELLIPSOIDS:
        lines = pairs(rng, count if code == 4326 else count // 4)
        expected = geodsolve(geodsolve_path, code, lines)
        nudged = [geodsolve(geodsolve_path, code, [nudge(p, axis) for p in lines]) for axis in (2, 3)]
        got = ours(crsconv, code, lines)
        mirrored = ours(crsconv, code, [(p[0], -p[1], p[2], -p[3]) for p in lines])
        worst_distance = worst_azimuth = worst_raw = 0.0
        for p, e, g, m, n2, n3 in zip(lines, expected, got, mirrored, *nudged):
            if g is None:
                failures.append(f'{code} {p}: refused, GeodSolve {e[2]:.6f} m')
                continue
            gap = abs(g[0] - e[2])
            worst_distance = max(worst_distance, gap)
            if gap > DISTANCE_TOLERANCE:
                failures.append(f'{code} {p}: {g[0]:.6f} m, GeodSolve {e[2]:.6f} m')
            if p[0] == p[2] and p[1] == p[3] and g[0] != 0:
                failures.append(f'{code} {p}: a point to itself is {g[0]!r} m')
            if m is None or m[0] != g[0]:
                failures.append(f'{code} {p}: mirror image across the equator {m}, line {g[0]!r}')
            if defined_azimuth(p, e[2], code):
                # Beyond what the input's last decimals decide.
                raw = azimuth_gap(g[1], e[0])
                worst_raw = max(worst_raw, raw)
                agap = max(0.0, raw - 2 * max(azimuth_gap(n2[0], e[0]), azimuth_gap(n3[0], e[0])))
                worst_azimuth = max(worst_azimuth, agap)
                if agap > AZIMUTH_TOLERANCE:
                    failures.append(f'{code} {p}: azimuth {g[1]:.10f}, GeodSolve {e[0]:.10f}')
        print(f'EPSG {code}: {len(lines)} pairs, largest distance error {worst_distance * 1000:.6f} mm, '
              f'largest azimuth error {worst_raw:.3e} degrees ({worst_azimuth:.3e} beyond what a '
              f'change of {INPUT_NOISE} degrees in the input makes)')

    grid, geo = projected_pairs(crsconv, rng, count // 10)
    expected = geodsolve(geodsolve_path, 4326, geo)
    got = ours(crsconv, 32631, grid)
    worst_distance = worst_azimuth = 0.0
    for p, q, e, g in zip(grid, geo, expected, got):
        if g is None:
            failures.append(f'32631 {p}: refused, GeodSolve {e[2]:.6f} m')
            continue
        gap = abs(g[0] - e[2])
        agap = azimuth_gap(g[1], e[0])
        worst_distance = max(worst_distance, gap)
        worst_azimuth = max(worst_azimuth, agap)
        if gap > DISTANCE_TOLERANCE or agap > AZIMUTH_TOLERANCE:
            failures.append(f'32631 {p} ({q}): {g}, GeodSolve {e[2]:.6f} m {e[0]:.10f}')
    print(f'EPSG 32631: {len(grid)} pairs, largest distance error {worst_distance * 1000:.6f} mm, '
          f'largest azimuth error {worst_azimuth:.3e} degrees')

    for line in failures[:40]:
        print(line)
    if failures:
        print(f'{len(failures)} disagreements (seed {seed})')
        sys.exit(1)


if __name__ == '__main__':
    main()
