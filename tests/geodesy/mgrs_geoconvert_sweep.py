"""MGRS texts of `crsconv --grid MGRS` both ways over the whole globe, against GeographicLib's
`GeoConvert`.

Points: random places in every band from C to X (in random zones), the first 3 km north of every
band's southern edge (where the row letters' 2,000-km cycle once came out wrong, a strip in
every zone of band W), places a hair west of every zone's line and south of every band's (once
put in the next zone or band), the antimeridian, and the polar caps beyond 84 N and 80 S. GeoConvert's zones follow the
Norway and Svalbard exceptions, which this grid leaves out: band V from 0 to 12 E and band X
from 0 to 42 E are not compared with it. Latitude 84 N exactly, UTM in this grid and UPS in
GeoConvert's, is left out too.

Checks, each at the texts' 1 m precision:
- our text decodes (ours) to the south-west corner of the 1 m cell holding the place (within
  1.5 m);
- GeoConvert reads our text back to the place (its centre of the cell: within 1.5 m);
- our reader reads GeoConvert's text back to the place (within 1.5 m);
- our text is GeoConvert's, letter for letter and digit for digit (both cut the digits to the
  metre cell holding the place), on the corners of every zone and band as well;
- our texts whose row letter is moved 1,000 km (bands C to W, which span less) are refused as
  GeoConvert refuses them (band C's squares reach beyond 80 S, where such a text may name a
  place: then the place GeoConvert names, within 1.5 m);
- random texts of band X (any column and row letter of the zone's sets, any digits) read as
  GeoConvert reads them: the same south-west corner (within 1.5 m), or refused where GeoConvert
  finds the square in no place of the zone and band (the row letters' cycle stops at the
  pole's northing).
Places in the polar caps are given with longitudes beyond 180 E and W as well (wrapped first).
The figures per band: points, texts identical to GeoConvert's, same 100-km square, largest
distances. A new seed each run, printed (--seed SEED or MGRS_SWEEP_SEED repeats one,
MGRS_SWEEP_POINTS sets the points per band, default 400). Exits 77 without GeoConvert."""
import math
import os
import random
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_seed  # noqa: E402

BANDS = 'CDEFGHJKLMNPQRSTUVWX'
ROW_LETTERS = 'ABCDEFGHJKLMNPQRSTUV'
NORTH_CAP = 'beyond 84 N'
SOUTH_CAP = 'beyond 80 S'
ROUND_TRIP_LIMIT = 1.5     # metres from the place to the corner of its cell
CENTRE_LIMIT = 1.5         # metres from the place to the centre of its cell


def band_limits(band):
    south = -80 + 8 * BANDS.index(band)
    return south, (84 if band == 'X' else south + 8)


def excepted(lon, lat):
    """Norway's and Svalbard's zones, which GeoConvert follows and this grid does not."""
    return (56 <= lat < 64 and 0 <= lon < 12) or (72 <= lat and 0 <= lon < 42 and lat < 84.5)


def places(rng, count):
    """(label, lon, lat) with labels the band letter or NORTH_CAP and SOUTH_CAP."""
    out = []
    for band in BANDS:
        south, north = band_limits(band)
        while sum(1 for p in out if p[0] == band) < count:
            lon, lat = rng.uniform(-180, 180), rng.uniform(south, north)
            if lat != 84 and not excepted(lon, lat):
                out.append((band, lon, lat))
        # The first 3 km of the band in every zone, near the central meridian and the edges, the
        # corner of band and zone itself, and a place a hair (1e-12 to 1e-9 degree) west of the
        # zone's line and south of the band's, which lies in the zone and band before (south of
        # band N's edge, the equator, in band M).
        for zone in range(1, 61):
            hair = 10 ** rng.uniform(-12, -9)
            for lon, lat in ((zone * 6 - 183 + rng.uniform(-3, 3), south + rng.uniform(0, 0.03)),
                             (zone * 6 - 186, south), (zone * 6 - 186 - hair, south - hair)):
                if not excepted(lon, lat):
                    out.append((band, lon, lat))
        # The antimeridian, zone 1's first meridian.
        out.append((band, 180.0, rng.uniform(south, north)))
    for _ in range(count):
        out.append((NORTH_CAP, rng.uniform(-360, 360), rng.uniform(84.000001, 90)))
        out.append((SOUTH_CAP, rng.uniform(-360, 360), rng.uniform(-90, -80.000001)))
    return out


COLUMN_SETS = ('ABCDEFGH', 'JKLMNPQR', 'STUVWXYZ')


def band_x_texts(rng, count):
    """Random texts of band X outside Svalbard's zones (31 to 37), which GeoConvert follows."""
    out = []
    while len(out) < count:
        zone = rng.randint(1, 60)
        if 31 <= zone <= 37:
            continue
        column = rng.choice(COLUMN_SETS[(zone - 1) % 3])
        row = rng.choice(ROW_LETTERS)
        digits = rng.choice([0, 1, 2, 5])
        numbers = ''.join(str(rng.randint(0, 9)) for _ in range(2 * digits))
        out.append(f'{zone:02d}X{column}{row}{numbers}')
    return out


def run(args, lines):
    result = subprocess.run(args, input=''.join(line + '\n' for line in lines),
                            capture_output=True, text=True, check=False)
    if result.returncode not in (0, 1):
        sys.exit(f'{args[0]} failed ({result.returncode}): {result.stderr[:500]}')
    out = result.stdout.splitlines()
    if len(out) != len(lines):
        sys.exit(f'{args[0]}: {len(out)} lines for {len(lines)}')
    return out


def position(row, lat_first):
    fields = row.split()
    try:
        a, b = float(fields[0]), float(fields[1])
    except (ValueError, IndexError):
        return None
    return (b, a) if lat_first else (a, b)


def metres(p, q):
    """Ground distance between (lon, lat) places a few metres apart."""
    dlon = (q[0] - p[0] + 180) % 360 - 180
    dx = math.radians(dlon) * 6378137 * math.cos(math.radians(p[1]))
    dy = math.radians(q[1] - p[1]) * 6378137
    return math.hypot(dx, dy)


def moved_row(text):
    """The text with its row letter ten rows (1,000 km) further on."""
    row = ROW_LETTERS[(ROW_LETTERS.index(text[4]) + 10) % 20]
    return text[:4] + row + text[5:]


def main():
    given = seed_option(sys.argv)
    if len(sys.argv) != 2:
        sys.exit('usage: mgrs_geoconvert_sweep.py CRSCONV [--seed SEED]')
    crsconv = sys.argv[1]
    geoconvert = shutil.which('GeoConvert')
    if not geoconvert:
        print('GeoConvert not found (Debian geographiclib-tools): skipped')
        sys.exit(77)
    seed = sweep_seed(given, os.environ.get('MGRS_SWEEP_SEED'))
    rng = random.Random(seed)
    pts = places(rng, int(os.environ.get('MGRS_SWEEP_POINTS', '400')))

    # Fifteen decimals: a hair from a line is written as it is.
    ours = run([crsconv, '--grid', 'MGRS'], [f'{lon:.15f} {lat:.15f}' for _, lon, lat in pts])
    theirs = run([geoconvert, '-m'], [f'{lat:.15f} {lon:.15f}' for _, lon, lat in pts])
    valid = [t if t != '*' else 'refused' for t in ours]
    our_back = run([crsconv, '--grid', 'MGRS', '-I'], valid)
    their_back = run([geoconvert, '-p', '4'], valid)
    ours_of_theirs = run([crsconv, '--grid', 'MGRS', '-I'], theirs)
    movable = [i for i, (label, _, _) in enumerate(pts) if label in BANDS[:-1] and ours[i][:2].isdigit()]
    moved = run([crsconv, '--grid', 'MGRS', '-I'], [moved_row(ours[i]) for i in movable])

    failures = []
    stats = {}
    for i, (label, lon, lat) in enumerate(pts):
        s = stats.setdefault(label, {'n': 0, 'same': 0, 'square': 0, 'trip': 0.0, 'them': 0.0,
                                     'read': 0.0})
        s['n'] += 1
        place = (lon, lat)
        if ours[i] == '*':
            failures.append(f'{place}: no text (GeoConvert {theirs[i]})')
            continue
        s['same'] += ours[i] == theirs[i]
        s['square'] += ours[i][:-10] == theirs[i][:-10]
        if ours[i] != theirs[i]:
            failures.append(f'{place}: {ours[i]}, GeoConvert {theirs[i]}')
        checks = (('trip', position(our_back[i], False), ROUND_TRIP_LIMIT, 'our reading of it'),
                  ('them', position(their_back[i], True), CENTRE_LIMIT, 'GeoConvert\'s reading'),
                  ('read', position(ours_of_theirs[i], False), ROUND_TRIP_LIMIT,
                   f'our reading of GeoConvert\'s {theirs[i]}'))
        for key, back, limit, what in checks:
            gap = metres(place, back) if back else math.inf
            s[key] = max(s[key], gap)
            if gap > limit:
                failures.append(f'{place} {ours[i]}: {what} is {gap:.1f} m away ({back})')
    band_x = band_x_texts(rng, int(os.environ.get('MGRS_SWEEP_POINTS', '400')))
    ours_x = run([crsconv, '--grid', 'MGRS', '-I'], band_x)
    theirs_x = run([geoconvert, '-n', '-p', '4'], band_x)
    x_named = 0
    for text, ours_row, theirs_row in zip(band_x, ours_x, theirs_x):
        our_place, their_place = position(ours_row, False), position(theirs_row, True)
        x_named += their_place is not None
        if our_place is None and their_place is None:
            continue
        if our_place is None or their_place is None or metres(our_place, their_place) > ROUND_TRIP_LIMIT:
            failures.append(f'{text}: ours {ours_row}, GeoConvert {theirs_row}')
    print(f'band X: {len(band_x)} random texts, {x_named} naming a place for GeoConvert')
    moved_theirs = run([geoconvert, '-n', '-p', '4'], [moved_row(ours[i]) for i in movable])
    refused = sum(1 for row in moved if row.startswith('*'))
    for i, row, their_row in zip(movable, moved, moved_theirs):
        ours_at, theirs_at = position(row, False), position(their_row, True)
        if ours_at is None and theirs_at is None:
            continue
        if ours_at is None or theirs_at is None or metres(ours_at, theirs_at) > ROUND_TRIP_LIMIT:
            failures.append(f'{moved_row(ours[i])} (row moved 1,000 km from {ours[i]}) reads as '
                            f'{row}, GeoConvert {their_row}')

    for label in list(BANDS) + [NORTH_CAP, SOUTH_CAP]:
        s = stats[label]
        print(f'{label}: {s["n"]} points, {s["same"]} texts as GeoConvert\'s, {s["square"]} same '
              f'square; largest: round trip {s["trip"]:.2f} m, GeoConvert reading ours '
              f'{s["them"]:.2f} m, ours reading GeoConvert\'s {s["read"]:.2f} m')
    print(f'{refused} of {len(moved)} texts with the row letter moved 1,000 km refused, '
          f'{sum(1 for r in moved_theirs if position(r, True) is None)} by GeoConvert')
    for line in failures[:40]:
        print(line)
    if failures:
        print(f'{len(failures)} failures (seed {seed})')
        sys.exit(1)


if __name__ == '__main__':
    main()
