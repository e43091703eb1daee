#!/usr/bin/env python3
"""Every projected system the engine holds, as a .prj in the ESRI dialect that PROJ writes for
its code (what `projinfo -o WKT1_ESRI EPSG:CODE` prints), read back by the engine: at the centre
of the system's area of use, the system read must convert within 1 mm of PROJ's own conversion of
the code (or of the registry's system of the code, for a method PROJ does not convert), or the
text must give no system and be listed below with the reason. A system whose
registry row differs from PROJ for an understood reason (projected_table_proj_compare.py) passes
when the text reads back to the registry's result. Exits 77 (skipped) when PROJ's library is not
installed.

Usage: esri_prj_sweep.py CRS_TESTS_EXECUTABLE
"""
import ctypes
import os
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import projected_table_proj_compare as compare  # noqa: E402

# Texts that give no system, with the reason. None at present: every text PROJ writes reads.
NO_SYSTEM = {}

# Texts whose datum, as written, is not the registry's datum of the code, with the reason.
OTHER_DATUM = {
    2979: 'the dialect names both K0 1949 (6631, the datum of the code) and IGN 1962 Kerguelen '
          '(6698) "D_Kerguelen_Island_1949"; the name reads as 6698, the datum its table holds',
    27500: 'the text puts ATF on the Paris RGS meridian (2.33720833 degrees), the registry on the '
           'Paris meridian of the geodetic registry (2.33722917): the difference '
           'projected_table_proj_compare.py lists',
}

PJ_WKT1_ESRI = 5


def esri_text(lib, ctx, code):
    """PROJ's ESRI well-known text of the code on one line, or None when it writes none."""
    crs = lib.proj_create(ctx, b'EPSG:%d' % code)
    if not crs:
        return None
    options = (ctypes.c_char_p * 2)(b'MULTILINE=NO', None)
    text = lib.proj_as_wkt(ctx, crs, PJ_WKT1_ESRI, options)
    lib.proj_destroy(crs)
    return text.decode('utf-8') if text else None


def run_tests(executable, env, test):
    run = subprocess.run([executable, '--gtest_filter=' + test], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, text=True)
    if run.returncode != 0:
        print(run.stdout)
    return run.returncode == 0


def main():
    lib = compare.load_proj()
    if lib is None:
        print('PROJ library not installed: skipped')
        return 77
    lib.proj_as_wkt.restype = ctypes.c_char_p
    lib.proj_as_wkt.argtypes = [ctypes.c_void_p, ctypes.c_void_p, ctypes.c_int,
                                ctypes.POINTER(ctypes.c_char_p)]
    ctx = lib.proj_context_create()
    with tempfile.TemporaryDirectory() as scratch:
        points = os.path.join(scratch, 'points.txt')
        texts = os.path.join(scratch, 'texts.tsv')
        results = os.path.join(scratch, 'results.txt')
        # The registry's systems, each with a point of its area of use and its own result there.
        env = dict(os.environ, CORVAXA_PROJECTED_POINTS=points)
        if not run_tests(sys.argv[1], env, 'EpsgProjectedTable.EveryRowRoundTrips'):
            return 1
        rows = {}
        with open(points) as f:
            for code, lon, lat, x, y in (l.split() for l in f):
                rows[int(code)] = (float(lon), float(lat), float(x), float(y))
        unwritten = []
        wkts = {}
        with open(texts, 'w') as f:
            for code, (lon, lat, _, _) in sorted(rows.items()):
                wkt = esri_text(lib, ctx, code)
                if wkt is None:
                    unwritten.append(code)
                    continue
                wkts[code] = wkt
                f.write('%d\t%.9f\t%.9f\t%s\n' % (code, lon, lat, wkt))
        env = dict(os.environ, CORVAXA_ESRI_SWEEP_IN=texts, CORVAXA_ESRI_SWEEP_OUT=results)
        if not run_tests(sys.argv[1], env, 'EsriPrjSweep.ReadsEachTextAndConvertsItsPoint'):
            return 1
        with open(results) as f:
            read = [l.split() for l in f]

    def near(a, b):
        return b is not None and abs(a[0] - b[0]) <= 0.001 and abs(a[1] - b[1]) <= 0.001

    compared = failed = other = 0
    for code, *rest in read:
        code = int(code)
        lon, lat, reg_x, reg_y = rows[code]
        if rest[0] in ('none', 'error'):
            if code in NO_SYSTEM:
                continue
            print('%d: the text gives %s (%s)' % (code, 'no system' if rest[0] == 'none'
                                                 else 'a system whose conversion fails',
                                                 ' '.join(rest)))
            failed += 1
            continue
        ours = (float(rest[0]), float(rest[1]))
        # Through WGS 84 the datum read must shift as the registry's datum of the code does
        # (1e-8 degrees: about a millimetre).
        wgs_read, wgs_registry = [float(v) for v in rest[2:4]], [float(v) for v in rest[4:6]]
        if (abs(wgs_read[0] - wgs_registry[0]) > 1e-8 or abs(wgs_read[1] - wgs_registry[1]) > 1e-8) \
                and code not in OTHER_DATUM:
            print('%d: in WGS 84 through the datum read %.9f %.9f, through the registry %.9f %.9f'
                  % (code, *wgs_read, *wgs_registry))
            failed += 1
            continue
        theirs = compare.reference(lib, ctx, code, lon, lat)
        if theirs is None:
            # PROJ converts no point of the method: the registry's system of the code stands in.
            theirs = (reg_x, reg_y)
        compared += 1
        if near(ours, theirs):
            continue
        if code in compare.KNOWN and near(ours, (reg_x, reg_y)):
            continue
        # The text itself may describe another system than its code (the ESRI definition of the
        # code differs from the EPSG one): read as PROJ reads the same text, it is the system the
        # file describes.
        as_text = compare.reference_of(lib, ctx, wkts[code].encode('utf-8'), lon, lat)
        if near(ours, as_text):
            print('%d: the text describes another system than its code; read as PROJ reads it '
                  '(%.3f %.3f, the code gives %.3f %.3f)' % (code, *ours, *theirs))
            other += 1
            continue
        print('%d at %.4f %.4f: read %.3f %.3f, PROJ %.3f %.3f, registry %.3f %.3f' % (
            code, lon, lat, *ours, *theirs, reg_x, reg_y))
        failed += 1
    for code in [c for c in NO_SYSTEM if c not in rows]:
        print('%d: listed as giving no system but not held by the engine' % code)
        failed += 1
    print('%d systems held, %d without ESRI text from PROJ, %d compared (%d as texts of another '
          'system), %d listed as giving no system, %d unexplained' % (
              len(rows), len(unwritten), compared, other, len(NO_SYSTEM), failed))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
