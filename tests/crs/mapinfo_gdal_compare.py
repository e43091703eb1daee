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
    'hotine-angle': ('c', "the Hotine type carries no grid angle and is read with 90 degrees, so "
                          "the engine writes NonEarth for a grid turned by its own angle; GDAL "
                          "writes type 7, which it reads back with a rectified grid angle of 90 "
                          "degrees, not the system's, and so turns the grid"),
    'krovak-north': ('c', "the north-oriented Krovak has no type of its own; GDAL writes it as "
                          "type 32, which reads back as the south-west oriented Krovak, the axes "
                          "turned; the engine writes NonEarth"),
    'krovak-south-west': ('c', "the Krovak grid gives southing and westing; GDAL writes it as "
                               "type 32, which it reads back turned to the east and the north; "
                               "the engine writes NonEarth"),
    'unit-no-name': ('c', "the unit has no MapInfo name (Gold Coast, Clarke's or Sears' foot, "
                          "Indian or Sears' yard), so the engine writes NonEarth; GDAL writes "
                          "\"m\" beside numbers still in that unit"),
    'international-link': ('b', "the tables name Clarke's link \"li\" and the International link "
                                "not at all (9 ppm apart, 1 m at this system's false origin), so "
                                "the engine writes NonEarth; GDAL writes \"li\""),
    'unit-fallback': ('c', "GDAL has no MapInfo name for the unit (link, Clarke's yard or foot) "
                           "and writes \"m\" beside numbers still in that unit"),
    'gdal-fallback': ('c', "GDAL writes WGS 84 (104) for a datum that the tables hold by its own "
                           "number, and so drops that datum's shift"),
    'engine-no-shift': ('b', "the datum table gives GDAL's number to another geographic system (a "
                             "MapInfo number names one only: the twin of a deprecated code or "
                             "realisation) or to none, so the engine writes the datum of the same "
                             "ellipsoid, as the tables' fallback says"),
    'parallel-order': ('b', "the two standard parallels in the other order: the same cone"),
    'gdal-no-clause': ('c', "GDAL writes no earth clause for a datum given by its ellipsoid "
                            "parameters"),
    'gdal-meridian': ('c', "GDAL writes the longitude counted from the system's own prime "
                           "meridian, where a clause counts from Greenwich"),
    'sphere': ('c', "a system on the Clarke 1866 authalic sphere: no MapInfo datum names it; "
                    "GDAL's NAD 27 (62) is as far off as the engine's WGS 84"),
    'gdal-no-polar': ('c', "GDAL writes no earth clause for the polar stereographic; the engine "
                           "writes the stereographic type with its origin at the pole and the "
                           "scale there, which GDAL reads as the polar aspect"),
    'gdal-no-scale': ('c', "GDAL writes the plain Mercator without its scale factor; the engine "
                           "writes the parallel of true scale"),
}

# Differences that only a code's own story explains.
KNOWN = {
    2065: 'krovak-south-west', 5513: 'krovak-south-west', 21500: 'gdal-meridian', 2163: 'sphere', 3366: 'unit-fallback',
    5466: 'unit-fallback', 26811: 'gdal-no-clause', 26812: 'gdal-no-clause',
    26813: 'gdal-no-clause', 31370: 'same-spot', 3140: 'international-link',
    5221: 'krovak-north', 5514: 'krovak-north',
}
KNOWN.update({code: 'hotine-angle' for code in (3078, 3079, 3167, 3168, 3375, 3376, 3468, 3591,
                                                 5247, 24571, 26731, 26931)})
KNOWN.update({code: 'unit-no-name' for code in (2136, 2159, 2160, 2314, 3407, 5589, 24100, 24370,
                                                 24371, 24372, 24373, 24374, 24382, 27291, 27292)})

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
    # A deprecated code means its own old definition, not the one that replaced it.
    lib.CPLSetConfigOption.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
    lib.CPLSetConfigOption(b'OSR_USE_NON_DEPRECATED', b'NO')
    return lib


def clause_of(lib, srs):
    """GDAL's clause of a spatial reference, or None when GDAL writes none."""
    text = ctypes.c_char_p()
    if lib.OSRExportToMICoordSys(srs, ctypes.byref(text)) != 0 or not text.value:
        return None
    return text.value.decode()


def gdal_clause(lib, code):
    srs = lib.OSRNewSpatialReference(None)
    try:
        if lib.OSRImportFromEPSG(srs, code) != 0:
            return None
        return clause_of(lib, srs)
    finally:
        lib.OSRDestroySpatialReference(srs)


def engine_clauses(executable):
    """The engine's clause of every registered system by code (as the test writes it), or None
    when the test failed (its output printed)."""
    with tempfile.TemporaryDirectory() as folder:
        dump = os.path.join(folder, 'clauses.txt')
        run = subprocess.run([executable, '--gtest_filter=MapinfoClausePlacement.Every*'],
                             env=dict(os.environ, CORVAXA_MAPINFO_CLAUSES=dump),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        if run.returncode != 0:
            print(run.stdout)
            return None
        clauses = {}
        with open(dump, encoding='utf-8') as lines:
            for line in lines:
                code, clause = line.rstrip('\n').split('\t')
                clauses[int(code)] = clause
        return clauses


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


# Longitudes of the non-Greenwich prime meridians of projected systems (Paris, Madrid).
PRIME_MERIDIANS = (2.33722917, -3.687375)


def counted_from_own_meridian(a, b):
    """GDAL's clause counts the central longitude from the system's prime meridian."""
    if len(a) != len(b) or len(a) < 7 or a[0] != 'Earth':
        return False
    at = a.index('"', a.index('"') + 1) + 1 if '"' in a else None
    if at is None or not same(a[:at] + a[at + 1:], b[:at] + b[at + 1:]):
        return False
    try:
        shift = float(a[at]) - float(b[at])
    except ValueError:
        return False
    return any(abs(shift - meridian) < 1e-7 for meridian in PRIME_MERIDIANS)


def reason(code, ours, theirs, metres, table_numbers):
    if code in KNOWN:
        return KNOWN[code]
    a, b = tokens(ours), tokens(theirs)
    if metres is not None and 0 <= metres < 0.001:
        return 'same-spot'
    if same(parallels_sorted(a), parallels_sorted(b)):
        return 'parallel-order'
    a, b = parallels_sorted(a), parallels_sorted(b)
    if counted_from_own_meridian(a, b):
        return 'gdal-meridian'
    ours_datum, gdal_datum = datum_of(a), datum_of(b)
    only_datum = (ours_datum is not None and gdal_datum is not None and
                  same(a[:3] + a[4:], b[:3] + b[4:]))
    if only_datum and ours_datum in table_numbers and gdal_datum == '104':
        return 'gdal-fallback'
    if only_datum and gdal_datum in table_numbers and ours_datum not in ('999', '9999'):
        return 'engine-no-shift'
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
    if b[0] == 'NonEarth' and a[:3] == ['Earth', 'Projection', '20'] and a[8] in ('90', '-90'):
        return 'gdal-no-polar'
    if b[:3] == ['Earth', 'Projection', '10'] and a[2] == '26':
        return 'gdal-no-scale'
    return None


def main():
    lib = load_gdal()
    if lib is None:
        print('GDAL library not installed')
        return 77
    clauses = engine_clauses(sys.argv[1])
    if clauses is None:
        return 1
    ours = {code: clause for code, clause in clauses.items() if code < 100000}
    with tempfile.TemporaryDirectory() as folder:
        gdal_file = os.path.join(folder, 'gdal.txt')
        distance_file = os.path.join(folder, 'distances.txt')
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
        kind, text = REASONS[why]
        print(f'  ({kind}) {count:5d} {why}: {text}')
    explained = agree + sum(counts.values())
    print(f'{explained} of {total} agree or are explained ({100.0 * explained / total:.2f} %)')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
