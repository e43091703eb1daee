"""Lambert azimuthal equal-area over the whole globe, crsconv against PROJ's cs2cs (run in this
process): LAEA Europe (EPSG 3035, oblique) and the six north polar maps of EPSG 3571-3576.

For each: a 3-degree grid, the band beyond the map's drawn extent that was once put on its edge
(south of 37.6 S for LAEA Europe, the southern hemisphere for the polar maps), points around the
antipode of the centre (the south pole for the polar maps) and random points (LAEA_SWEEP_POINTS,
default 3,000) from a fresh seed each run, printed (--seed SEED repeats a run). Where cs2cs places a point ours must agree to 1 mm times the
projection's scale there (which grows as 2/d at an angular distance d from the antipode, where a
rounding of the input moves the result furthest); where cs2cs refuses (the antipode) ours must
refuse too. crsconv runs once for all systems (--batch). Exits 77 without PROJ's library."""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from proj_in_process import batch, cs2cs_lines, load_proj  # noqa: E402
from sweep_seed import seed_option, sweep_seed  # noqa: E402

# EPSG code: the centre (longitude, latitude).
SYSTEMS = {3035: (10.0, 52.0), 3571: (180.0, 90.0), 3572: (-150.0, 90.0), 3573: (-100.0, 90.0),
           3574: (-40.0, 90.0), 3575: (10.0, 90.0), 3576: (90.0, 90.0)}


def antipode_of(centre):
    return ((centre[0] + 360.0) % 360.0 - 180.0, -centre[1])


def points(code, antipode, seed):
    pts = [(lon, lat) for lon in range(-180, 181, 3) for lat in range(-90, 91, 3)]
    far_band = range(-900, -370, 7) if code == 3035 else range(-895, 0, 7)
    pts += [(lon, lat / 10) for lon in range(-180, 181, 10) for lat in far_band]
    pts += [(antipode[0] + d * math.cos(a), max(-90.0, antipode[1] + d * math.sin(a)))
            for d in (0.001, 0.01, 0.1, 1.0) for a in (0.3, 1.9, 3.5, 5.1)]
    pts.append(antipode)
    rng = random.Random(seed * 100003 + code)
    for _ in range(int(os.environ.get('LAEA_SWEEP_POINTS', '3000'))):
        pts.append((rng.uniform(-180, 180), math.degrees(math.asin(rng.uniform(-1, 1)))))
    return pts


def from_antipode(lon, lat, antipode):
    """Angular distance (radians) on the sphere from the antipode of the centre."""
    p1, p2 = math.radians(lat), math.radians(antipode[1])
    dl = math.radians(lon - antipode[0])
    c = math.sin(p1) * math.sin(p2) + math.cos(p1) * math.cos(p2) * math.cos(dl)
    return math.acos(max(-1.0, min(1.0, c)))


def finite_pair(fields):
    try:
        x, y = float(fields[0]), float(fields[1])
    except (ValueError, IndexError):
        return None
    return (x, y) if math.isfinite(x) and math.isfinite(y) else None


def compare(code, centre, pts, ours):
    """The points of one system on which crsconv (its output lines `ours`) and cs2cs disagree,
    and the counts."""
    antipode = antipode_of(centre)
    # cs2cs takes EPSG 4326 as latitude, longitude; "-r" would not help the projected axes,
    # which are (northing, easting) for 3035 and (easting, northing) for the polar maps.
    theirs = cs2cs_lines('%.6f', 'EPSG:4326', f'EPSG:{code}', [(lat, lon) for lon, lat in pts])
    if len(ours) != len(pts) or len(theirs) != len(pts):
        return [f'line counts: {len(pts)} points, {len(ours)} ours, {len(theirs)} cs2cs'], 0, 0
    northing_first = code == 3035
    failures, placed, refused = [], 0, 0
    for (lon, lat), o, t in zip(pts, ours, theirs):
        mine = finite_pair(o.split())
        pair = finite_pair(t.split())
        if pair is None:
            refused += 1
            if mine is not None:
                failures.append(f'{lon} {lat}: cs2cs refuses, ours {o}')
            continue
        placed += 1
        xy = (pair[1], pair[0]) if northing_first else pair
        if mine is None:
            failures.append(f'{lon} {lat}: cs2cs {xy[0]} {xy[1]}, ours refused')
            continue
        tolerance = 0.001 * max(1.0, 2 / max(from_antipode(lon, lat, antipode), 1e-12))
        error = math.hypot(mine[0] - xy[0], mine[1] - xy[1])
        if error > tolerance:
            failures.append(f'{lon} {lat}: ours {mine}, cs2cs {xy[0]} {xy[1]}, {error:.6f} m')
    return failures, placed, refused


def main(crsconv, seed):
    if load_proj() is None:
        print('PROJ is not installed: comparison skipped')
        return 77
    seed = sweep_seed(seed)
    inputs = {code: points(code, antipode_of(centre), seed) for code, centre in SYSTEMS.items()}
    outputs, _, _ = batch(crsconv, [(f'--from 4326 --to {code} -f %.6f',
                                     [f'{lon!r} {lat!r}' for lon, lat in pts])
                                    for code, pts in inputs.items()])
    all_failures = []
    for (code, centre), ours in zip(SYSTEMS.items(), outputs):
        failures, placed, refused = compare(code, centre, inputs[code], ours)
        print(f'EPSG {code}: {placed} placed by cs2cs, {refused} refused; '
              f'{len(failures)} disagree')
        all_failures += [f'EPSG {code}: {f}' for f in failures]
    for line in all_failures[:20]:
        print('FAIL', line)
    return 1 if all_failures else 0


if __name__ == '__main__':
    given = seed_option(sys.argv)
    sys.exit(main(sys.argv[1], given))
