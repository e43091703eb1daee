#!/usr/bin/env python3
"""Projects one point of every projected-table row with the engine and with PROJ, on the row's
own geographic system (no datum shift), and lists every row whose results differ by more than
1 mm. Rows whose difference is understood are listed with the reason and do not fail the run;
any other difference does. Exits 77 (skipped) when PROJ's library is not installed.

Usage: projected_table_proj_compare.py CRS_TESTS_EXECUTABLE
"""
import ctypes
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'support'))
from proj_in_process import PJ_TYPE_BOUND_CRS, Coord, load_proj  # noqa: E402

# Differences that come from the rows themselves or from methods PROJ treats otherwise.
KNOWN = {
    2062: 'the geodetic registry holds the Madrid meridian at -3.6879388888888 degrees, the EPSG '
          'dataset at -3.687375: 2 arc-seconds, some 48 m east-west',
    2065: 'the row carries X scale -1, Y scale 1 and a 90-degree plane rotation, the axes of 5514 '
          '(east and north); the EPSG dataset gives southing and westing',
    5513: 'the row carries X scale -1, Y scale 1 and a 90-degree plane rotation, the axes of 5514 '
          '(east and north); the EPSG dataset gives southing and westing',
    5221: 'the row keeps the Krovak azimuth 30.2881397222222, the EPSG dataset 30.28813975277778 '
          '(3 mm here)',
    5514: 'the row keeps the Krovak azimuth 30.2881397222222, the EPSG dataset 30.28813975277778 '
          '(3 mm here)',
    5472: 'the unit table holds Clarke\'s yard (9037) at 0.914391795 m, the EPSG dataset at '
          '0.9143917962: 1.3e-9 relative, 2 mm a million metres out',
    27500: 'ATF (Paris) stands on the Paris meridian of the geodetic registry (8903, 2.33722917 '
           'degrees); the EPSG dataset puts ATF on the Paris RGS meridian (8914, 2.33720833): '
           'some 1.5 m east-west',
}


def reference(lib, ctx, code, lon, lat):
    """PROJ's easting and northing in metres of the point, or None."""
    return reference_of(lib, ctx, b'EPSG:%d' % code, lon, lat)


def reference_of(lib, ctx, definition, lon, lat):
    """PROJ's easting and northing in metres of the point in the system that `definition` (bytes:
    a code string or well-known text) describes, or None."""
    found = planes_of(lib, ctx, definition, [(lon, lat)], degrees=False)
    return found[0] if found else None


def planes_of(lib, ctx, definition, places, degrees=True):
    """PROJ's easting and northing in metres of each place in the system that `definition`
    (bytes: a code string or well-known text) describes, through the system's own geographic base
    (no datum shift): a list with None for a place PROJ does not take, or None when PROJ makes no
    system of the text or no conversion from its base. A place is its longitude from Greenwich and
    latitude in degrees, or with `degrees` false the two numbers as the base takes them once its
    prime meridian's degrees are taken off the longitude (the table's rows give them so)."""
    crs = lib.proj_create(ctx, definition)
    if crs and lib.proj_get_type(crs) == PJ_TYPE_BOUND_CRS:
        # A text with TOWGS84: the system it binds to WGS 84.
        bound, crs = crs, lib.proj_get_source_crs(ctx, crs)
        lib.proj_destroy(bound)
    if not crs:
        return None
    base = lib.proj_crs_get_geodetic_crs(ctx, crs)
    pm = lib.proj_get_prime_meridian(ctx, base)
    meridian, factor = ctypes.c_double(), ctypes.c_double()
    lib.proj_prime_meridian_get_parameters(ctx, pm, ctypes.byref(meridian), ctypes.byref(factor),
                                           None)
    cs = lib.proj_crs_get_coordinate_system(ctx, crs)
    unit = ctypes.c_double()
    lib.proj_cs_get_axis_info(ctx, cs, 0, None, None, None, ctypes.byref(unit), None, None, None)
    base_cs = lib.proj_crs_get_coordinate_system(ctx, base)
    angle = ctypes.c_double()
    lib.proj_cs_get_axis_info(ctx, base_cs, 0, None, None, None, ctypes.byref(angle), None, None,
                              None)
    op = lib.proj_create_crs_to_crs_from_pj(ctx, base, crs, None, None)
    norm = lib.proj_normalize_for_visualization(ctx, op) if op else None
    result = None
    if norm:
        # The base system counts longitudes from its own prime meridian (factor: to radians).
        pm_degrees = meridian.value * factor.value * 180 / 3.141592653589793
        per_degree = 3.141592653589793 / 180 / angle.value if degrees else 1
        result = []
        for lon, lat in places:
            out = lib.proj_trans(norm, 1, Coord((lon - pm_degrees) * per_degree, lat * per_degree,
                                                0, 0))
            result.append((out.x * unit.value, out.y * unit.value) if abs(out.x) < 1e300 else None)
    for obj in (norm, op, base_cs, cs, pm, base, crs):
        if obj:
            lib.proj_destroy(obj)
    return result


def main():
    lib = load_proj()
    if lib is None:
        print('PROJ library not installed: skipped')
        return 77
    with tempfile.NamedTemporaryFile('r', suffix='.txt') as dump:
        env = dict(os.environ, CORVAXA_PROJECTED_POINTS=dump.name)
        run = subprocess.run([sys.argv[1], '--gtest_filter=EpsgProjectedTable.EveryRowRoundTrips'],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            return 1
        lines = [l.split() for l in dump.read().splitlines()]
    ctx = lib.proj_context_create()
    compared = failed = 0
    for code, lon, lat, x, y in ((int(a), *map(float, rest)) for a, *rest in lines):
        theirs = reference(lib, ctx, code, lon, lat)
        if theirs is None:
            print('%d: PROJ builds no conversion for this system (not compared)' % code)
            continue
        compared += 1
        dx, dy = x - theirs[0], y - theirs[1]
        if abs(dx) <= 0.001 and abs(dy) <= 0.001:
            continue
        reason = KNOWN.get(code)
        print('%d at %.4f %.4f: ours %.3f %.3f, PROJ %.3f %.3f%s' % (
            code, lon, lat, x, y, theirs[0], theirs[1], ' (%s)' % reason if reason else ''))
        if not reason:
            failed += 1
    print('%d rows compared, %d unexplained differences' % (compared, failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
