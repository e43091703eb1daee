#!/usr/bin/env python3
"""Compares the engine's CoordSys clause of every registered EPSG system with GDAL's (the clause
that gdalsrsinfo -o mapinfo prints, taken from libgdal in this one process). Each difference
must be explained: GDAL's clause, read by the engine, places the centre of the system's area of
use within 1 mm of where the engine's system does, or the difference falls under one of the kept
reasons below. Any other difference fails. Exits 77 (skipped) when libgdal is not installed.

Usage: mapinfo_gdal_compare.py CRS_TESTS_EXECUTABLE
"""
import collections
import ctypes
import ctypes.util
import os
import re
import subprocess
import sys
import tempfile

# Kind (b): the engine's tables give its answer and both clauses place the data alike.
# Kind (c): GDAL is wrong or older; the engine's clause is kept.
# Kind (r): the engine's registry row differs from GDAL's EPSG dataset; the clause states the
#           engine's system faithfully and the row is left to the registry.
REASONS = {
    'same-spot': ('b', "GDAL's clause, read by the engine, places the area's centre within 1 mm "
                       "of the engine's system (an equivalent datum number, the standard "
                       "parallels in the other order, an equivalent type)"),
    'no-gdal': ('c', "GDAL's EPSG dataset holds no system of this code (ESRI and retired codes)"),
    'shift-dropped': ('c', "GDAL imports the EPSG system without its datum shift and writes WGS "
                           "84 (104); the engine writes the system's own shift as a custom datum"),
    'newer-number': ('c', "GDAL names a datum by a MapInfo number the tables do not hold; the "
                          "engine writes the system's own shift as a custom datum"),
    'other-shift': ('c', "GDAL names a MapInfo datum whose shift is not the one the engine "
                         "holds for this system; the engine writes its own shift"),
    'no-type': ('b', "the tables hold no MapInfo type for the projection method (Lambert "
                     "conic with one parallel, Hotine oblique Mercator, the Swiss and other "
                     "variants) or no name for the unit, so the engine writes NonEarth; GDAL "
                     "derives an equivalent"),
    'unit-fallback': ('c', "GDAL has no MapInfo name for the unit (link, Clarke's yard or foot) "
                           "and writes \"m\" beside numbers still in that unit"),
    'gdal-fallback': ('c', "GDAL writes WGS 84 (104) for a datum that the tables hold by its own "
                           "number, and so drops that datum's shift"),
    'engine-no-shift': ('r', "the engine holds no datum shift a clause can carry for the system's "
                             "geographic system (none, or one on an ellipsoid without a MapInfo "
                             "number); GDAL names a MapInfo datum that has one"),
    'parallel-order': ('b', "the two standard parallels in the other order: the same cone"),
    'gdal-no-clause': ('c', "GDAL writes no earth clause for a datum given by its ellipsoid "
                            "parameters"),
    'gdal-meridian': ('c', "GDAL writes the longitude counted from the system's own prime "
                           "meridian, where a clause counts from Greenwich"),
    'sphere': ('c', "a system on the Clarke 1866 authalic sphere: no MapInfo datum names it; "
                    "GDAL's NAD 27 (62) is as far off as the engine's WGS 84"),
    'gdal-no-scale': ('c', "GDAL writes the plain Mercator without its scale factor; the engine "
                           "writes the parallel of true scale"),
}

# Differences that only a code's own story explains.
KNOWN = {
    2065: 'gdal-meridian', 21500: 'gdal-meridian', 2163: 'sphere', 3366: 'unit-fallback',
    5466: 'unit-fallback', 26811: 'gdal-no-clause', 26812: 'gdal-no-clause',
    26813: 'gdal-no-clause', 31370: 'same-spot',
}

# Codes whose registry row GDAL's EPSG dataset defines otherwise.
REGISTRY_ROWS = {
    2889: 'deprecated row: false northing 818125 ftUS in the engine, 820208.333 in the dataset',
    2890: 'deprecated row: false northing 818125 ftUS in the engine, 820208.333 in the dataset',
    2156: 'central meridian 171 in the engine, -171 in the dataset',
    2990: 'deprecated row: false easting and northing the other way round',
    3076: 'deprecated row: latitude of origin 43 in the engine, 43.5 in the dataset',
    3359: 'deprecated row: foot in the engine, US survey foot in the dataset',
    3454: 'deprecated row: other cone parameters in the engine',
    5388: 'false northing 0 in the engine, 10000000 in the dataset',
    6141: 'central meridian 80.57 in the engine, -80.57 in the dataset',
    26747: 'deprecated row: other cone parameters in the engine',
    26979: 'deprecated row: second standard parallel 37.97 in the engine, 38.97 in the dataset',
    32018: 'deprecated row: false origin in metres in the engine, in US survey feet in the dataset',
    32029: 'deprecated row: second standard parallel 40.8 in the engine, 40.97 in the dataset',
    32036: 'deprecated row: false origin in metres in the engine, in US survey feet in the dataset',
    2244: 'deprecated row: false northing 818125 ftUS in the engine, 820208.333 in the dataset',
    2245: 'deprecated row: false northing 818125 ftUS in the engine, 820208.333 in the dataset',
    2577: 'false easting 60000000 in the engine, 60500000 in the dataset',
    3073: 'deprecated row: latitude of origin 43 in the engine, 43.5 in the dataset',
    3349: 'deprecated row: central meridian -150 in the engine, 150 in the dataset',
    22832: 'deprecated row: UTM 32N in the engine, a local grid in the dataset',
    3356: 'UTM 17N in metres in the engine, in feet in the dataset',
    3357: 'UTM 17N in metres in the engine, in feet in the dataset',
}
REGISTRY_ROWS.update({code: 'deprecated NTM row: latitude of origin 0 in the engine, 58 in the '
                            'dataset' for code in range(4855, 4881)})
REGISTRY_ROWS.update({code: 'deprecated ftUS row: kept in metres in the engine'
                      for code in list(range(26814, 26825)) + list(range(26825, 26847))})


def load_gdal():
    name = ctypes.util.find_library('gdal')
    if not name:
        return None
    lib = ctypes.CDLL(name)
    vp = ctypes.c_void_p
    lib.OSRNewSpatialReference.restype = vp
    lib.OSRNewSpatialReference.argtypes = [ctypes.c_char_p]
    lib.OSRImportFromEPSG.argtypes = [vp, ctypes.c_int]
    lib.OSRExportToMICoordSys.argtypes = [vp, ctypes.POINTER(ctypes.c_char_p)]
    lib.OSRDestroySpatialReference.argtypes = [vp]
    lib.CPLPushErrorHandler.argtypes = [vp]
    lib.CPLPushErrorHandler(ctypes.cast(lib.CPLQuietErrorHandler, vp))
    return lib


def gdal_clause(lib, code):
    srs = lib.OSRNewSpatialReference(None)
    try:
        if lib.OSRImportFromEPSG(srs, code) != 0:
            return None
        text = ctypes.c_char_p()
        if lib.OSRExportToMICoordSys(srs, ctypes.byref(text)) != 0 or not text.value:
            return None
        return text.value.decode()
    finally:
        lib.OSRDestroySpatialReference(srs)


def tokens(clause):
    clause = re.sub(r'^\s*CoordSys\s+', '', clause)
    return [t for t in re.split(r'[,\s]+', clause.replace('"', ' " ')) if t]


def same(a, b):
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        try:
            fx, fy = float(x), float(y)
            if abs(fx - fy) > 1e-9 * max(1.0, abs(fx)):
                return False
        except ValueError:
            if x.lower() != y.lower():
                return False
    return True


def datum_of(t):
    return t[3] if len(t) > 3 and t[0] == 'Earth' else None


def parallels_sorted(t):
    # Types whose third and fourth parameters are the standard parallels.
    if len(t) > 6 and t[0] == 'Earth' and t[2] in ('3', '6', '9', '19'):
        at = t.index('"', t.index('"') + 1) + 1 if '"' in t else None
        if at is not None and len(t) >= at + 4:
            t = list(t)
            t[at + 2:at + 4] = sorted(t[at + 2:at + 4], key=float)
    return t


def reason(code, ours, theirs, metres, table_numbers):
    if code in KNOWN:
        return KNOWN[code]
    a, b = tokens(ours), tokens(theirs)
    if metres is not None and 0 <= metres < 0.001:
        return 'same-spot'
    if same(parallels_sorted(a), parallels_sorted(b)):
        return 'parallel-order'
    ours_datum, gdal_datum = datum_of(a), datum_of(b)
    only_datum = (ours_datum is not None and gdal_datum is not None and
                  same(a[:3] + a[4:], b[:3] + b[4:]))
    if only_datum and ours_datum in table_numbers and gdal_datum == '104':
        return 'gdal-fallback'
    if only_datum and gdal_datum in table_numbers and ours_datum not in ('999', '9999'):
        return 'engine-no-shift'
    if a[0] == 'NonEarth' and b[0] == 'Earth':
        return 'no-type'
    ours_datum, gdal_datum = datum_of(a), datum_of(b)
    if ours_datum in ('999', '9999') and ours_datum != gdal_datum:
        if gdal_datum == '104':
            return 'shift-dropped'
        if gdal_datum not in table_numbers:
            return 'newer-number'
        return 'other-shift'
    if gdal_datum is not None and gdal_datum not in table_numbers and ours_datum != gdal_datum:
        return 'newer-number'
    if '"m"' in theirs.replace(' ', '') and len(a) > 6 and a[5] != 'm':
        return 'unit-fallback'
    if b[:3] == ['Earth', 'Projection', '10'] and a[2] == '26':
        return 'gdal-no-scale'
    return None


def main():
    lib = load_gdal()
    if lib is None:
        print('GDAL library not installed')
        return 77
    with tempfile.TemporaryDirectory() as folder:
        ours_file = os.path.join(folder, 'ours.txt')
        gdal_file = os.path.join(folder, 'gdal.txt')
        distance_file = os.path.join(folder, 'distances.txt')
        env = dict(os.environ, CORVAXA_MAPINFO_CLAUSES=ours_file)
        run = subprocess.run([sys.argv[1], '--gtest_filter=MapinfoClausePlacement.Every*'],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            return 1
        ours = {}
        for line in open(ours_file):
            code, clause = line.rstrip('\n').split('\t')
            if int(code) < 100000:
                ours[int(code)] = clause
        theirs = {code: gdal_clause(lib, code) for code in ours}
        with open(gdal_file, 'w') as out:
            for code, clause in theirs.items():
                if clause:
                    out.write(f'{code}\t{clause}\n')
        env = dict(os.environ, CORVAXA_OTHER_CLAUSES=gdal_file,
                   CORVAXA_OTHER_DISTANCES=distance_file)
        run = subprocess.run([sys.argv[1], '--gtest_filter=MapinfoClausePlacement.Other*'],
                             env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            return 1
        metres = {}
        for line in open(distance_file):
            code, value = line.split('\t')
            metres[int(code)] = float(value)
    table_numbers = {str(n) for n in list(range(1, 153)) + list(range(1000, 1023))
                     if n not in (9, 101, 111, 119, 129, 1012, 1013, 1014)}
    counts = collections.Counter()
    agree = 0
    failures = []
    for code, clause in sorted(ours.items()):
        other = theirs[code]
        if other is None:
            counts['no-gdal'] += 1
            continue
        if same(tokens(clause), tokens(other)):
            agree += 1
            continue
        if code in REGISTRY_ROWS:
            counts['registry'] += 1
            continue
        why = reason(code, clause, other, metres.get(code), table_numbers)
        if why is None:
            failures.append(f'{code}: ours "{clause.strip()}", GDAL "{other}", '
                            f'{metres.get(code)} m apart')
        else:
            counts[why] += 1
    for line in failures:
        print('UNEXPLAINED', line)
    total = len(ours)
    print(f'{total} systems: {agree} agree token for token')
    for why, count in sorted(counts.items()):
        kind = 'r' if why == 'registry' else REASONS[why][0]
        text = 'registry rows differ from the dataset' if why == 'registry' else REASONS[why][1]
        print(f'  ({kind}) {count:5d} {why}: {text}')
    explained = agree + sum(counts.values())
    print(f'{explained} of {total} agree or are explained ({100.0 * explained / total:.2f} %)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
