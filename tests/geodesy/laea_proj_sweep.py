"""LAEA Europe (EPSG 3035) over the whole globe, crsconv against PROJ's cs2cs.

A 3-degree grid, the far south below 37.6 S that was once put on one spot, points around the
antipode (52 S, 170 W) and seeded random points (LAEA_SWEEP_POINTS, default 3,000). Where cs2cs
places a point ours must agree to 1 mm times the projection's scale there (which grows as 2/d
at an angular distance d from the antipode, where a rounding of the input moves the result
furthest); where cs2cs refuses (the antipode) ours must refuse too. Exits 77 without cs2cs."""
import math
import os
import random
import shutil
import subprocess
import sys

ANTIPODE = (-170.0, -52.0)


def points():
    pts = [(lon, lat) for lon in range(-180, 181, 3) for lat in range(-90, 91, 3)]
    pts += [(lon, lat / 10) for lon in range(-180, 181, 10) for lat in range(-900, -370, 7)]
    pts += [(ANTIPODE[0] + d * math.cos(a), ANTIPODE[1] + d * math.sin(a))
            for d in (0.001, 0.01, 0.1, 1.0) for a in (0.3, 1.9, 3.5, 5.1)]
    pts.append(ANTIPODE)
    rng = random.Random(3035)
    for _ in range(int(os.environ.get('LAEA_SWEEP_POINTS', '3000'))):
        pts.append((rng.uniform(-180, 180), math.degrees(math.asin(rng.uniform(-1, 1)))))
    return pts


def from_antipode(lon, lat):
    """Angular distance (radians) on the sphere from the antipode of the centre."""
    p1, p2 = math.radians(lat), math.radians(ANTIPODE[1])
    dl = math.radians(lon - ANTIPODE[0])
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl)
    return math.acos(max(-1.0, min(1.0, c)))


def finite_pair(fields):
    try:
        x, y = float(fields[0]), float(fields[1])
    except (ValueError, IndexError):
        return None
    return (x, y) if math.isfinite(x) and math.isfinite(y) else None


def main(crsconv):
    if shutil.which('cs2cs') is None:
        print('cs2cs is not installed: comparison skipped')
        return 77
    pts = points()
    ours = subprocess.run([crsconv, '--from', '4326', '--to', '3035', '-f', '%.6f'],
                          input=''.join(f'{lon!r} {lat!r}\n' for lon, lat in pts),
                          capture_output=True, text=True).stdout.splitlines()
    # cs2cs takes EPSG 4326 as latitude, longitude and gives EPSG 3035 as northing, easting.
    theirs = subprocess.run(['cs2cs', '-f', '%.6f', 'EPSG:4326', 'EPSG:3035'],
                            input=''.join(f'{lat!r} {lon!r}\n' for lon, lat in pts),
                            capture_output=True, text=True).stdout.splitlines()
    if len(ours) != len(pts) or len(theirs) != len(pts):
        print(f'FAIL line counts: {len(pts)} points, {len(ours)} ours, {len(theirs)} cs2cs')
        return 1
    failures, placed, refused = [], 0, 0
    for (lon, lat), o, t in zip(pts, ours, theirs):
        mine = finite_pair(o.split())
        ne = finite_pair(t.split())
        if ne is None:
            refused += 1
            if mine is not None:
                failures.append(f'{lon} {lat}: cs2cs refuses, ours {o}')
            continue
        placed += 1
        if mine is None:
            failures.append(f'{lon} {lat}: cs2cs {ne[1]} {ne[0]}, ours refused')
            continue
        tolerance = 0.001 * max(1.0, 2 / max(from_antipode(lon, lat), 1e-12))
        error = math.hypot(mine[0] - ne[1], mine[1] - ne[0])
        if error > tolerance:
            failures.append(f'{lon} {lat}: ours {mine}, cs2cs {ne[1]} {ne[0]}, {error:.6f} m')
    print(f'{len(pts)} points: {placed} placed by cs2cs, {refused} refused; '
          f'{len(failures)} disagree')
    for line in failures[:20]:
        print('FAIL', line)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
