"""PROJ's C library in this process, for the oracles: its loading, cs2cs's conversions without
starting cs2cs (each start opens PROJ's database anew, a tenth of a second), and crsconv's
commands run through one start of its --batch mode."""
import ctypes
import ctypes.util
import math
import os
import re
import subprocess
from array import array

# PROJ's own constants: cs2cs turns degrees read into radians and back with these.
DEG_TO_RAD = .017453292519943296
RAD_TO_DEG = 57.295779513082321
PJ_FWD, PJ_INV = 1, -1
PJ_TYPE_GEODETIC_CRS, PJ_TYPE_GEOGRAPHIC_2D_CRS, PJ_TYPE_GEOGRAPHIC_3D_CRS = 9, 12, 13
PJ_TYPE_PROJECTED_CRS, PJ_TYPE_COMPOUND_CRS, PJ_TYPE_BOUND_CRS = 15, 16, 19


class Coord(ctypes.Structure):
    _fields_ = [('x', ctypes.c_double), ('y', ctypes.c_double), ('z', ctypes.c_double),
                ('t', ctypes.c_double)]


def load_proj():
    """PROJ's library with the signatures the oracles call, or None when it is not installed."""
    name = ctypes.util.find_library('proj')
    if not name:
        return None
    lib = ctypes.CDLL(name)
    vp, ip, cp = ctypes.c_void_p, ctypes.c_int, ctypes.c_char_p
    dp = ctypes.POINTER(ctypes.c_double)
    sp = ctypes.POINTER(ctypes.c_char_p)
    signatures = {
        'proj_context_create': (vp, []),
        'proj_context_use_proj4_init_rules': (None, [vp, ip]),
        'proj_context_get_use_proj4_init_rules': (ip, [vp, ip]),
        'proj_log_level': (ip, [vp, ip]),
        'proj_create': (vp, [vp, cp]),
        'proj_destroy': (vp, [vp]),
        'proj_get_type': (ip, [vp]),
        'proj_get_id_code': (cp, [vp, ip]),
        'proj_get_source_crs': (vp, [vp, vp]),
        'proj_crs_get_geodetic_crs': (vp, [vp, vp]),
        'proj_crs_get_coordinate_system': (vp, [vp, vp]),
        'proj_cs_get_axis_count': (ip, [vp, vp]),
        'proj_cs_get_axis_info': (ip, [vp, vp, ip, sp, sp, sp, dp, sp, sp, sp]),
        'proj_get_prime_meridian': (vp, [vp, vp]),
        'proj_prime_meridian_get_parameters': (ip, [vp, vp, dp, dp, sp]),
        'proj_create_crs_to_crs_from_pj': (vp, [vp, vp, vp, vp, vp]),
        'proj_normalize_for_visualization': (vp, [vp, vp]),
        'proj_trans': (Coord, [vp, ip, Coord]),
        'proj_trans_array': (ip, [vp, ip, ctypes.c_size_t, vp]),
        'proj_dmstor': (ctypes.c_double, [vp, ctypes.POINTER(vp)]),
        'proj_context_get_database_path': (cp, [vp]),
        'proj_get_area_of_use': (ip, [vp, vp, dp, dp, dp, dp, sp]),
        'proj_as_wkt': (cp, [vp, vp, ip, vp]),
    }
    for function, (result, arguments) in signatures.items():
        getattr(lib, function).restype = result
        getattr(lib, function).argtypes = arguments
    return lib


def c_number(fmt, value):
    """A number as C's printf writes it with a "%.Nf" format (a NaN with its sign)."""
    if value != value:
        return '-nan' if math.copysign(1.0, value) < 0 else 'nan'
    return fmt % value


class Cs2cs:
    """`cs2cs -f FMT SOURCE +to TARGET` answered in this process, line for line as cs2cs prints
    them: each side made a system as cs2cs makes it (" +type=crs" added to a PROJ string that
    lacks it, a bound system's base telling the axes and unit), the conversion PROJ picks for the
    pair without options, the points read as cs2cs reads their text (degrees through PROJ's
    dmstor into radians, then into the source's angular unit), refused as it refuses them, and
    each value printed with the format ("*" for a point without an answer)."""

    def __init__(self, lib=None):
        self.lib = lib or load_proj()
        self.ctx = self.lib.proj_context_create()
        # As cs2cs: PROJ 4's reading of "+init=" unless PROJ_USE_PROJ4_INIT_RULES says otherwise.
        if os.environ.get('PROJ_USE_PROJ4_INIT_RULES') is None:
            self.lib.proj_context_use_proj4_init_rules(self.ctx, 1)
        self.lib.proj_context_use_proj4_init_rules(
            self.ctx, self.lib.proj_context_get_use_proj4_init_rules(self.ctx, 1))
        # A refused point is an answer here, not a message.
        self.lib.proj_log_level(self.ctx, 0)
        self.libc = ctypes.CDLL(None)
        self.libc.strtod.restype = ctypes.c_double
        self.libc.strtod.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_void_p)]
        self.conversions = {}

    def lines(self, fmt, source, target, points):
        """What cs2cs prints for the points (tuples of numbers, given it as "%r %r[ %r]"
        lines): one line each, without its line feed; no line at all where cs2cs cannot make
        a system or the conversion between them (it stops before reading)."""
        if not re.fullmatch(r'%\.\d+f', fmt):
            raise ValueError('a format cs2cs would print otherwise: %s' % fmt)
        conversion = self.conversion(' '.join(source.split()), ' '.join(target.split()))
        if conversion is None:
            return []
        operation, source_radians, target_degrees = conversion
        read = [self.read(p, source_radians) for p in points]
        coords = array('d')
        for u, v, z, t, _ in read:
            if u != math.inf:
                coords.extend((u, v, z, t))
        # One call for every point read: PROJ converts each as cs2cs's proj_trans does, whatever
        # the points before it.
        if coords:
            self.lib.proj_trans_array(operation, PJ_FWD, len(coords) // 4, coords.buffer_info()[0])
        out, k = [], 0
        for u, v, z, _, rest in read:
            if u != math.inf:
                u, v, z = coords[k], coords[k + 1], coords[k + 2]
                k += 4
            if u == math.inf:
                text = '*\t*'
            else:
                if target_degrees is not None:
                    u, v = u * target_degrees, v * target_degrees
                text = c_number(fmt, u) + '\t' + c_number(fmt, v)
            out.append(text + ' ' + c_number(fmt, z) + rest)
        return out

    def read(self, point, source_radians):
        """A point's line as cs2cs reads it: the two values (in the source's unit; infinity for
        the first when it refuses the line), the height, the time and what follows the height
        on the line, which cs2cs copies after its answer."""
        if all(isinstance(v, (int, float)) and math.isfinite(v) for v in point):
            # A number written by repr reads back as itself, through dmstor as its degrees in
            # radians; a third value is the height, and no fourth gives no time.
            u, v = point[0], point[1]
            if source_radians is not None:
                u, v = u * DEG_TO_RAD / source_radians, v * DEG_TO_RAD / source_radians
            return u, v, float(point[2]) if len(point) > 2 else 0.0, math.inf, ''
        return self.read_text(' '.join('%r' % v for v in point) + '\n', source_radians)

    def read_text(self, line, source_radians):
        """cs2cs's reading of a line, through the C library's strtod and PROJ's dmstor."""
        buffer = ctypes.create_string_buffer(line.encode())
        start = ctypes.addressof(buffer)
        at = ctypes.c_void_p(start)
        number = self.libc.strtod if source_radians is None else self.lib.proj_dmstor
        u = number(at, ctypes.byref(at))
        v = number(at, ctypes.byref(at))
        z = self.libc.strtod(at, ctypes.byref(at))
        before = at.value
        t = self.libc.strtod(at, ctypes.byref(at))
        if at.value == before:
            t = math.inf
        at.value = before
        if v == math.inf:
            u = math.inf
        if buffer.raw[at.value - start] == 0 and at.value > start:
            at.value -= 1
        if u != math.inf and source_radians is not None:
            u, v = u / source_radians, v / source_radians
        rest = ctypes.string_at(at.value).decode()
        return u, v, z, t, rest[:-1] if rest.endswith('\n') else rest

    def conversion(self, source, target):
        """The operation from one system to the other as cs2cs makes it, the source's radians
        per angular unit (None for a projected one) and the target's degrees per unit; None when
        cs2cs would stop."""
        key = (source, target)
        if key not in self.conversions:
            self.conversions[key] = self.make_conversion(source, target)
        return self.conversions[key]

    def make_conversion(self, source, target):
        lib, ctx = self.lib, self.ctx
        ends = [self.system(text) for text in (source, target)]
        if None in ends:
            for crs, _ in filter(None, ends):
                lib.proj_destroy(crs)
            return None
        (src, source_radians), (dst, target_radians) = ends
        if self.three_d(src) != self.three_d(dst) and any(
                lib.proj_get_id_code(crs, 0) for crs in (src, dst) if not self.three_d(crs)):
            # cs2cs may then take the 2D side's 3D twin by its name, which is not done here.
            raise ValueError('cs2cs may promote one of %s and %s to 3D' % (source, target))
        options = (ctypes.c_char_p * 1)(None)
        operation = lib.proj_create_crs_to_crs_from_pj(ctx, src, dst, None, options)
        lib.proj_destroy(src)
        lib.proj_destroy(dst)
        if not operation:
            return None
        return (operation, source_radians,
                None if target_radians is None else target_radians * RAD_TO_DEG)

    def system(self, text):
        """The system and its radians per unit when its axes are longitude and latitude (else
        None), or None when PROJ takes no system of the text."""
        lib, ctx = self.lib, self.ctx
        if (text.startswith(('proj=', '+proj=', '+init=', '+title=')) and
                'type=crs' not in text):
            text += ' +type=crs'
        crs = lib.proj_create(ctx, text.encode())
        if not crs:
            return None
        base = crs
        if lib.proj_get_type(crs) == PJ_TYPE_BOUND_CRS:
            base = lib.proj_get_source_crs(ctx, crs)
        radians = None
        if lib.proj_get_type(base) in (PJ_TYPE_GEOGRAPHIC_2D_CRS, PJ_TYPE_GEOGRAPHIC_3D_CRS,
                                       PJ_TYPE_GEODETIC_CRS):
            cs = lib.proj_crs_get_coordinate_system(ctx, base)
            name, unit = ctypes.c_char_p(), ctypes.c_double()
            lib.proj_cs_get_axis_info(ctx, cs, 0, ctypes.byref(name), None, None,
                                      ctypes.byref(unit), None, None, None)
            axis = (name.value or b'').decode().lower()
            if 'latitude' in axis or 'longitude' in axis:
                radians = unit.value
            lib.proj_destroy(cs)
        if base != crs:
            lib.proj_destroy(base)
        return crs, radians

    def three_d(self, crs):
        lib = self.lib
        kind = lib.proj_get_type(crs)
        if kind in (PJ_TYPE_COMPOUND_CRS, PJ_TYPE_GEOGRAPHIC_3D_CRS):
            return True
        if kind not in (PJ_TYPE_GEODETIC_CRS, PJ_TYPE_PROJECTED_CRS):
            return False
        cs = lib.proj_crs_get_coordinate_system(self.ctx, crs)
        count = lib.proj_cs_get_axis_count(self.ctx, cs)
        lib.proj_destroy(cs)
        return count == 3


_converter = []


def cs2cs_lines(fmt, source, target, points):
    """Cs2cs.lines through one converter for the whole run, which keeps its conversions."""
    if not _converter:
        _converter.append(Cs2cs())
    return _converter[0].lines(fmt, source, target, points)


def batch(crsconv, commands, timeout=None):
    """Runs (arguments, input lines) pairs as one crsconv --batch: each command's output lines,
    the exit status (the highest of the commands') and the error stream's text."""
    text = ''.join('> %s\n' % a + ''.join(l + '\n' for l in lines) for a, lines in commands)
    run = subprocess.run([crsconv, '--batch'], input=text.encode(), stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=timeout)
    outputs = []
    for line in run.stdout.decode(errors='replace').split('\n')[:-1]:
        if line.startswith('> '):
            outputs.append([])
        elif outputs:
            outputs[-1].append(line)
    outputs += [[] for _ in range(len(commands) - len(outputs))]
    return outputs, run.returncode, run.stderr.decode(errors='replace')
