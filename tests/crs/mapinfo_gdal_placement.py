#!/usr/bin/env python3
"""Reads the engine's CoordSys clause of every registered EPSG system with GDAL's reader (libgdal
in this one process) and places a point with what GDAL understood, against the EPSG definition
as GDAL's own dataset gives it. The point is the centre of the system's area of use, taken on
each system's own geographic base: the datum shifts of the two play no part, their ellipsoids,
prime meridians, projections, parameters and units do. A projected system's place is its
easting and northing in metres; a geographic system's is the geocentric position of its
longitude and latitude as numbers. Every clause that does not place the point within 1 cm must
be right and misread by GDAL (checked on the clause, below) or a known exception below, and every
known exception must still be one (a mended one is taken off the list). The share of clauses
placed right is printed against the goal of 98 %. A NonEarth clause places nothing and counts as
not placed. Exits 77 (skipped) when libgdal or libproj is not installed.

Usage: mapinfo_gdal_placement.py CRS_TESTS_EXECUTABLE
"""
import collections
import ctypes
import ctypes.util
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mapinfo_gdal_compare as compare  # noqa: E402

TOLERANCE_METRES = 0.01
REQUIRED_SHARE = 0.98

# Why a clause cannot place the data where the EPSG system does, with the codes it explains.
KNOWN = {
    "a geographic system on Madrid whose Struve 1860 ellipsoid no MapInfo number states (the "
    "nearest is 1.3 m longer)": (4903,),
    "axes pointing west and south (south-oriented transverse Mercator): a clause has no axis "
    "directions, so the engine writes NonEarth": (2046, 2047, 2048, 2049, 2050, 2051, 2052, 2053, 2054, 2055, 2057, 22275, 22277, 22279, 22281, 22283, 22285, 22287, 22289, 22291, 22293, 29371, 29373, 29375, 29377, 29379, 29381, 29383, 29385),
    "polar stereographic on the Hughes 1980 ellipsoid, which no MapInfo number states: written "
    "on WGS 84, as GDAL writes it": (3411, 3412, 5890),
    "Hotine oblique Mercator whose grid is turned by its own angle: type 7 carries no grid angle "
    "and GDAL reads it as 90 degrees (the grid turned by tens of degrees), so the engine writes "
    "NonEarth": (3078, 3079, 3167, 3168, 3375, 3376, 3468, 3591, 5247, 23700, 24571, 26731,
                 26931, 29700, 29702, 29871, 29872, 29873),
    "the Krovak grids: GDAL reads type 32 turned to the east and the north with a scale factor "
    "of 1, so the engine writes NonEarth for the grids giving southing and westing (the "
    "method's own axes) and for the north-oriented method, which has no type": (2065, 5221,
                                                                                 5513, 5514),
    "a false origin on a Mercator or Lambert azimuthal type, whose parameters carry none":
        (2934, 3000, 3001, 3002, 3035, 5329, 5330, 5331, 5633, 5635, 5636, 5638, 5641, 21100,
         25700),
    "the MapInfo ellipsoid nearest the system's differs from it in its axes (2 cm to 50 m)":
        (2062, 2136, 2137, 2159, 2160, 4028, 4029, 4168, 4174),
    "the datum number of the system's geographic system is on another ellipsoid in GDAL's "
    "reading, and GDAL writes another number for the system": (3140, 4129, 4304, 4752),
}

def load():
    proj_name = ctypes.util.find_library('proj')
    gdal = compare.load_gdal() if proj_name else None
    if gdal is None:
        return None, None
    proj = ctypes.CDLL(proj_name)
    vp, cp, dp = ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ctypes.c_double)
    gdal.OSRImportFromMICoordSys.argtypes = [vp, cp]
    gdal.OSRExportToProj4.argtypes = [vp, ctypes.POINTER(cp)]
    gdal.OSRGetAreaOfUse.argtypes = [vp, dp, dp, dp, dp, ctypes.POINTER(cp)]
    gdal.OSRIsProjected.argtypes = [vp]
    gdal.OSRGetSemiMajor.argtypes = [vp, ctypes.POINTER(ctypes.c_int)]
    gdal.OSRGetSemiMajor.restype = ctypes.c_double
    gdal.OSRGetInvFlattening.argtypes = [vp, ctypes.POINTER(ctypes.c_int)]
    gdal.OSRGetInvFlattening.restype = ctypes.c_double
    proj.proj_context_create.restype = vp
    proj.proj_create.restype = vp
    proj.proj_create.argtypes = [vp, cp]
    proj.proj_trans.restype = Coordinate
    proj.proj_trans.argtypes = [vp, ctypes.c_int, Coordinate]
    proj.proj_destroy.argtypes = [vp]
    proj.proj_log_level.argtypes = [vp, ctypes.c_int]
    return gdal, proj


class Coordinate(ctypes.Structure):
    _fields_ = [('x', ctypes.c_double), ('y', ctypes.c_double), ('z', ctypes.c_double),
                ('t', ctypes.c_double)]


# Datums that a PROJ string names instead of their ellipsoid.
DATUM_ELLIPSOIDS = {'WGS84': 'WGS84', 'NAD83': 'GRS80', 'NAD27': 'clrk66', 'GGRS87': 'GRS80',
                    'potsdam': 'bessel', 'carthage': 'clrk80ign', 'hermannskogel': 'bessel',
                    'ire65': 'mod_airy', 'nzgd49': 'intl', 'OSGB36': 'airy'}


def own_base_operation(text):
    """The PROJ string of a system as an operation from its own geographic base: no shift."""
    words = []
    for word in text.split():
        key = word.split('=')[0]
        if key in ('+towgs84', '+nadgrids', '+geoidgrids', '+type', '+no_defs', '+wktext'):
            continue
        if key == '+datum':
            words.append('+ellps=' + DATUM_ELLIPSOIDS[word.split('=')[1]])
            continue
        words.append(word)
    return ' '.join(words)


class Systems:
    def __init__(self, gdal, proj):
        self.gdal, self.proj = gdal, proj
        self.context = proj.proj_context_create()
        proj.proj_log_level(self.context, 0)

    def _srs(self, fill):
        srs = self.gdal.OSRNewSpatialReference(None)
        if fill(srs) != 0:
            self.gdal.OSRDestroySpatialReference(srs)
            return None
        return srs

    def epsg(self, code):
        return self._srs(lambda srs: self.gdal.OSRImportFromEPSG(srs, code))

    def clause(self, text):
        return self._srs(lambda srs: self.gdal.OSRImportFromMICoordSys(srs, text.encode()))

    def ellipsoid(self, srs):
        return (round(self.gdal.OSRGetSemiMajor(srs, None), 3),
                round(self.gdal.OSRGetInvFlattening(srs, None), 6))

    def area_centre(self, srs):
        box = [ctypes.c_double() for _ in range(4)]
        name = ctypes.c_char_p()
        if not self.gdal.OSRGetAreaOfUse(srs, *[ctypes.byref(b) for b in box], ctypes.byref(name)):
            return None
        west, south, east, north = (b.value for b in box)
        if east < west:
            east += 360
        centre = (west + east) / 2
        return (centre - 360 if centre > 180 else centre), (south + north) / 2

    def place(self, srs, lon, lat):
        """Metres (x, y, z) of the Greenwich longitude and latitude on the system's own base."""
        text = ctypes.c_char_p()
        if self.gdal.OSRExportToProj4(srs, ctypes.byref(text)) != 0 or not text.value:
            return None
        operation = own_base_operation(text.value.decode())
        projected = self.gdal.OSRIsProjected(srs)
        if not projected:
            # A geographic system's numbers, placed by the system: longitude from its own prime
            # meridian, in its own unit, turned into geocentric metres on its ellipsoid.
            operation = re.sub(r'\+proj=longlat', '+proj=cart', operation)
        pj = self.proj.proj_create(self.context, operation.encode())
        if not pj:
            return None
        try:
            out = self.proj.proj_trans(pj, 1, Coordinate(math.radians(lon), math.radians(lat),
                                                         0, 0))
        finally:
            self.proj.proj_destroy(pj)
        if not all(math.isfinite(v) for v in (out.x, out.y, out.z)):
            return None
        if projected:
            # The operation gives the system's own unit; the units' metres come from its factor.
            factor = re.search(r'\+to_meter=(\S+)', operation)
            units = re.search(r'\+units=(\S+)', operation)
            scale = float(factor.group(1)) if factor else UNIT_METRES.get(
                units.group(1) if units else 'm', 1.0)
            return out.x * scale, out.y * scale, 0.0
        return out.x, out.y, out.z


UNIT_METRES = {'m': 1.0, 'km': 1000.0, 'ft': 0.3048, 'us-ft': 1200 / 3937, 'yd': 0.9144,
               'us-yd': 3600 / 3937, 'ch': 20.1168, 'link': 0.201168, 'fath': 1.8288,
               'mi': 1609.344, 'us-mi': 1609.3472186944373, 'us-ch': 20.11684023368047,
               'ind-yd': 0.91439523, 'ind-ft': 0.30479841, 'ind-ch': 20.11669506,
               'cm': 0.01, 'mm': 0.001, 'dm': 0.1, 'in': 0.0254, 'nmi': 1852.0}


CLAUSE = re.compile(r'CoordSys Earth Projection (\d+), (\d+)(.*?)(?:, "([^"]*)", (.*))?$')
MAPINFO_UNIT_METRES = {'ft': 0.3048, 'survey ft': 1200 / 3937, 'yd': 0.9144, 'li': 0.201168,
                       'ch': 20.1168, 'km': 1000.0, 'mi': 1609.344, 'in': 0.0254, 'cm': 0.01,
                       'mm': 0.001, 'nmi': 1852.0}
# Types whose last two parameters are the false easting and northing.
FALSE_ORIGIN_TYPES = {3, 6, 7, 8, 9, 18, 19, 20, 21, 22, 23, 24, 25, 27, 30, 31, 32, 33, 34}

# The misreadings of GDAL's reader itself, each checked on the clause it excuses: the clause is
# right and GDAL places it elsewhere.
GDAL_FAULTS = {
    'false-origin-unit': "GDAL reads the false easting and northing of a clause in another unit "
                         "than the metre as metres: the clause with them in metres is placed "
                         "within 1 cm",
    'datum-number': "GDAL writes this datum number for the EPSG system itself, yet reads it on "
                    "another ellipsoid",
}


def metres(systems, want, clause, centre):
    """How far the clause, read by GDAL, places the point from `want`, the EPSG system's place."""
    read = systems.clause(clause)
    if read is None:
        return math.inf
    try:
        got = systems.place(read, *centre)
        return math.dist(want, got) if got is not None else math.inf
    finally:
        systems.gdal.OSRDestroySpatialReference(read)


def gdal_fault(systems, reference, want, clause, centre):
    """The misreading of GDAL that explains a clause placed elsewhere, or None."""
    match = CLAUSE.match(clause)
    if not match:
        return None
    kind, datum, _, unit, parameters = match.groups()
    if unit and unit != 'm' and int(kind) in FALSE_ORIGIN_TYPES:
        values = [float(v) for v in parameters.split(',')]
        values[-2:] = [v * MAPINFO_UNIT_METRES[unit] for v in values[-2:]]
        in_metres = (clause[:match.start(4) - 1] + '"m", ' +
                     ','.join(repr(v) for v in values))
        if metres(systems, want, in_metres, centre) <= TOLERANCE_METRES:
            return 'false-origin-unit'
    own = CLAUSE.match('CoordSys ' + (compare.clause_of(systems.gdal, reference) or ''))
    if datum not in ('999', '9999') and own and own.group(2) == datum:
        read = systems.clause(clause)
        if read is not None:
            other = systems.ellipsoid(read) != systems.ellipsoid(reference)
            systems.gdal.OSRDestroySpatialReference(read)
            if other:
                return 'datum-number'
    return None


def main():
    gdal, proj = load()
    if gdal is None:
        print('GDAL or PROJ library not installed')
        return 77
    clauses = compare.engine_clauses(sys.argv[1])
    if clauses is None:
        return 1
    clauses = {code: clause.strip() for code, clause in clauses.items()}
    systems = Systems(gdal, proj)
    known = {code: why for why, codes in KNOWN.items() for code in codes}
    counted, placed, excused = 0, 0, collections.Counter()
    misplaced, mended, listed = [], [], collections.Counter()
    for code, clause in sorted(clauses.items()):
        reference = systems.epsg(code)
        if reference is None:
            continue  # not an EPSG system (ESRI and the engine's own codes)
        try:
            centre = systems.area_centre(reference)
            want = systems.place(reference, *centre) if centre is not None else None
            if want is None:
                continue  # GDAL cannot place the EPSG system itself
            counted += 1
            distance = metres(systems, want, clause, centre)
            fault = gdal_fault(systems, reference, want, clause, centre) \
                if distance > TOLERANCE_METRES else None
        finally:
            gdal.OSRDestroySpatialReference(reference)
        if distance <= TOLERANCE_METRES:
            placed += 1
            if code in known:
                mended.append(code)
        elif fault:
            excused[fault] += 1
        elif code in known:
            listed[known[code]] += 1
        else:
            misplaced.append(f'{code}: "{clause}" places the point {distance:.3f} m away')
    for line in misplaced:
        print('UNEXPLAINED', line)
    for code in mended:
        print(f'MENDED {code} is placed right: take it off the known exceptions')
    for why, count in excused.items():
        print(f'{count:5d} right, misread by GDAL: {GDAL_FAULTS[why]}')
    for why, count in listed.items():
        print(f'{count:5d} placed elsewhere: {why}')
    right = placed + sum(excused.values())
    share = right / counted if counted else 0
    print(f'{counted} clauses of EPSG systems: {placed} place the point within {TOLERANCE_METRES} '
          f'm, {right} with the clauses GDAL misreads ({100 * share:.2f} %; the goal is '
          f'{100 * REQUIRED_SHARE:.0f} %)')
    return 0 if not misplaced and not mended else 1


if __name__ == '__main__':
    sys.exit(main())
