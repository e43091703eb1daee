#!/usr/bin/env python3
"""The well-known text crsconv writes of EPSG projected systems (--wkt CODE), read by PROJ as a
.prj file is read by the programs on PROJ and GDAL, held to PROJ's own definition of the code.

usage: wkt_written_proj_sweep.py CRSCONV [--seed SEED] [--all]
(a fresh seed, printed, when none is given; exit 77 when PROJ's library is missing)

A run takes every system whose EPSG method is one whose text was once misread (Hotine's two
variants, Mercator with a scale factor, the polar stereographic variants, the south-oriented
and west-oriented methods, Krovak's four, Michigan's Lambert conic) and a fresh random
draw of 300 of the others that the registry holds; --all takes every one (some minutes). At 4
random places of each system's area of use (and its centre):
- PROJ's reading of our text, from its own geographic base to the plane, must give PROJ's plane
  point of the code within 1 cm: the projection, its parameters, the prime meridian, the
  ellipsoid and the units are the ones PROJ holds. Where PROJ has no conversion of its own for
  the method, our text must name the projection and every parameter as PROJ writes them
  (WKT1_ESRI), with PROJ's values.
- PROJ's reading of our text, from that plane point to WGS 84, must give crsconv's conversion of
  the code to 4326 within 1e-7 degree: TOWGS84 carries the engine's datum shift, and a datum the
  engine does not shift carries none. Counted apart where understood: the text carries no shift
  and PROJ takes the EPSG dataset's for the datum while the registry holds none, or the engine
  shifts by geographic offsets, which TOWGS84 cannot carry (the README says so).
Systems built from a peer's file are held the same way: PROJ's ESRI texts of a few systems whose
projection the engine names otherwise (Michigan's Lambert conic with a scale factor, Laborde's
oblique Mercator, Aitoff, the azimuthal equidistant) are read by crsconv, written again, and
read by PROJ; its plane points must be those of its reading of its own text, within 1 cm.
Every other difference fails the run, and so does a text PROJ cannot read.
"""
import ctypes
import math
import os
import random
import re
import shutil
import sqlite3
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "support"))
sys.path.insert(0, HERE)
from proj_in_process import Coord, batch, load_proj  # noqa: E402
from sweep_seed import seed_option, sweep_seed  # noqa: E402
import projected_table_proj_compare as table  # noqa: E402

PJ_WKT1_ESRI = 5
DRAWN = 300
PLACES = 4
# EPSG methods whose systems every run takes.
MENDED_METHODS = {9812, 9815, 9804, 9829, 9830, 9808, 9826, 9828, 9819, 1041, 1042, 1043, 1051}
# Systems read from a peer's text, by PROJ's code string: the places are drawn in the system's
# area of use, the whole globe within 60 degrees of the equator for a world projection.
PEER_TEXTS = ["EPSG:6201", "EPSG:8441", "ESRI:54043", "ESRI:54032", "ESRI:102008"]

# The registry's shifts by geographic offsets, which no TOWGS84 carries: their datums' texts carry
# no shift.
OFFSETS = {"1447 Anguilla_1957_to_WGS_84_1"}
# Geographic systems whose GEOGCS PROJ misreads in a text of its own (held to the kind named: its
# longitudes off by the prime meridian's, which PROJ leaves out), with the reason. The PROJCS texts
# on them read right.
MERIDIAN_LEFT_OUT = {
    "4901": "PROJ takes the dialect's datum name D_ATF with the Paris RGS meridian for longitudes "
            "from Greenwich (its own ESRI text of 4901 too)",
}
# Where PROJ has no conversion of its own because the EPSG dataset's row is one its method
# cannot take, with the reason: such a system may differ from PROJ's names only.
KNOWN_NAMES = {
    3752: "the EPSG dataset gives this deprecated Mercator (variant A) a latitude of natural "
          "origin of -41, which the method cannot take and PROJ refuses; the registry holds it "
          "as the standard parallel of variant B",
    22700: "the registry holds Deir ez Zor's Lambert near-conformal conic as the conformal conic "
           "of one parallel, the engine's projection for the method",
}


def epsg_methods(lib, ctx):
    """Every EPSG projected code PROJ's database holds, with its method's EPSG code (0 when the
    method has none)."""
    path = lib.proj_context_get_database_path(ctx).decode()
    with sqlite3.connect(f"file:{path}?mode=ro", uri=True) as db:
        rows = db.execute(
            "SELECT p.code, c.method_auth_name, c.method_code FROM projected_crs p "
            "LEFT JOIN conversion_table c ON c.auth_name = p.conversion_auth_name AND "
            "c.code = p.conversion_code WHERE p.auth_name = 'EPSG'").fetchall()
    return {int(code): int(method) if authority == "EPSG" else 0
            for code, authority, method in rows if str(code).isdigit()}


def places(lib, ctx, code, rng):
    """The centre of the system's area of use and random places inside it (degrees)."""
    crs = lib.proj_create(ctx, b"EPSG:%d" % code)
    w, s, e, n = (ctypes.c_double() for _ in range(4))
    found = crs and lib.proj_get_area_of_use(ctx, crs, ctypes.byref(w), ctypes.byref(s),
                                              ctypes.byref(e), ctypes.byref(n), None)
    if crs:
        lib.proj_destroy(crs)
    west, south, east, north = ((w.value, s.value, e.value, n.value) if found and w.value > -1000
                                else (-180, -90, 180, 90))
    if east < west:
        east += 360
    wrap = lambda lon: (lon + 180) % 360 - 180  # noqa: E731
    out = [(wrap((west + east) / 2), (south + north) / 2)]
    out += [(wrap(rng.uniform(west, east)), rng.uniform(south, north)) for _ in range(PLACES)]
    return out


def esri_projection(text):
    """The PROJECTION name of a WKT1 text and its PARAMETER values by name (letter case and the
    space or underscore between words ignored)."""
    name = re.search(r'PROJECTION\["([^"]+)"', text)
    fold = lambda s: s.lower().replace(" ", "_")  # noqa: E731
    params = {fold(k): float(v) for k, v in re.findall(r'PARAMETER\["([^"]+)",([-+0-9.Ee]+)', text)}
    return (name.group(1) if name else None), params


def named_as_proj(lib, ctx, code, ours):
    """What our text names otherwise than PROJ's ESRI text of the code, or None."""
    crs = lib.proj_create(ctx, b"EPSG:%d" % code)
    theirs = lib.proj_as_wkt(ctx, crs, PJ_WKT1_ESRI, None) if crs else None
    if crs:
        lib.proj_destroy(crs)
    if not theirs:
        return "PROJ writes no ESRI text of it"
    their_name, their_params = esri_projection(theirs.decode())
    our_name, our_params = esri_projection(ours)
    if our_name != their_name:
        return f"projection {our_name}, PROJ writes {their_name}"
    for name, value in their_params.items():
        if name not in our_params:
            return f"no parameter {name}"
        if abs(our_params[name] - value) > 1e-9 * max(1, abs(value)):
            return f"{name} {our_params[name]!r}, PROJ writes {value!r}"
    return None


def geographic_part(text):
    """The GEOGCS clause of a PROJCS text."""
    start = text.index("GEOGCS[")
    depth = 0
    for end in range(start, len(text)):
        depth += {"[": 1, "]": -1}.get(text[end], 0)
        if depth == 0 and text[end] == "]":
            return text[start:end + 1]
    return text[start:]


def shifted_by_proj(lib, ctx, geogcs, places):
    """PROJ's WGS 84 longitude and latitude (degrees) of places (degrees from Greenwich) of the
    geographic system the GEOGCS text describes, or None where PROJ has no conversion."""
    meridian = float(re.search(r'PRIMEM\["[^"]*",([-+0-9.Ee]+)', geogcs).group(1))
    unit = float(re.findall(r'UNIT\["[^"]*",([-+0-9.Ee]+)', geogcs)[-1]) * 180 / math.pi
    crs = lib.proj_create(ctx, geogcs.encode())
    wgs = lib.proj_create(ctx, b"EPSG:4326")
    op = lib.proj_create_crs_to_crs_from_pj(ctx, crs, wgs, None, None) if crs else None
    norm = lib.proj_normalize_for_visualization(ctx, op) if op else None
    out = None
    if norm:
        out = []
        for lon, lat in places:
            r = lib.proj_trans(norm, 1, Coord((lon - meridian) / unit, lat / unit, 0, 0))
            out.append((r.x, r.y) if abs(r.x) < 1e300 else None)
    for obj in (norm, op, wgs, crs):
        if obj:
            lib.proj_destroy(obj)
    return out


def info_lines(lines, key):
    """The value after "KEY: " in crsconv --info's lines."""
    return next((l.split(": ", 1)[1] for l in lines if l.startswith(key + ": ")), "")


def numbers(line):
    try:
        x, y = map(float, line.split()[:2])
        return (x, y) if math.isfinite(x) and math.isfinite(y) else None
    except (ValueError, AttributeError):
        return None


def degrees_apart(a, b):
    dlon = ((a[0] - b[0] + 180) % 360 - 180) * math.cos(math.radians(b[1]))
    return math.hypot(dlon, a[1] - b[1])


def peer_text_faults(lib, ctx, crsconv, rng):
    """PROJ's ESRI texts of PEER_TEXTS read and written again by crsconv, then read by PROJ:
    what places its points otherwise than PROJ's reading of its own text."""
    folder = tempfile.mkdtemp(prefix="wkt_written_")
    try:
        texts = {}
        for name in PEER_TEXTS:
            crs = lib.proj_create(ctx, name.encode())
            text = lib.proj_as_wkt(ctx, crs, PJ_WKT1_ESRI, None) if crs else None
            if crs:
                lib.proj_destroy(crs)
            if text:
                texts[name] = text.decode()
                with open(os.path.join(folder, name.replace(":", "_")), "w") as f:
                    f.write(texts[name])
        written = batch(crsconv, [(f"--wkt @{os.path.join(folder, n.replace(':', '_'))}", [])
                                  for n in texts], timeout=600)[0]
    finally:
        shutil.rmtree(folder)
    faults = []
    for (name, theirs), ours in zip(texts.items(), written):
        if not ours or not ours[0].startswith("PROJCS"):
            faults.append(f"{name}: crsconv writes no text of PROJ's {theirs}")
            continue
        at = [(rng.uniform(-150, 150), rng.uniform(-60, 60)) for _ in range(PLACES)]
        if name.startswith("EPSG:"):
            at = places(lib, ctx, int(name[5:]), rng)
        want = table.planes_of(lib, ctx, theirs.encode(), at)
        got = table.planes_of(lib, ctx, ours[0].encode(), at)
        worst = max((math.inf if q is None else math.hypot(p[0] - q[0], p[1] - q[1])
                     for p, q in zip(want or [], got or [None] * len(at)) if p), default=math.inf)
        if worst > 0.01:
            faults.append(f"{name}: our text of PROJ's places its points {worst:.3f} m off: "
                          f"{ours[0]}")
    return faults


def main(argv):
    seed = sweep_seed(seed_option(argv))
    every = "--all" in argv
    crsconv = [a for a in argv[1:] if not a.startswith("--")][0]
    lib = load_proj()
    if lib is None:
        print("PROJ's library not installed: skipped")
        return 77
    ctx = lib.proj_context_create()
    lib.proj_log_level(ctx, 0)
    rng = random.Random(seed)
    methods = epsg_methods(lib, ctx)
    codes = sorted(methods)
    written = batch(crsconv, [(f"--wkt {c}", []) for c in codes], timeout=600)[0]
    texts = {c: out[0] for c, out in zip(codes, written) if out and out[0].startswith("PROJCS")}
    held = sorted(texts)
    mended = [c for c in held if methods[c] in MENDED_METHODS]
    others = [c for c in held if methods[c] not in MENDED_METHODS]
    chosen = held if every else sorted(mended + rng.sample(others, min(DRAWN, len(others))))

    faults, known, plain_only = [], [], 0
    plane_points = {}
    for code in chosen:
        at = places(lib, ctx, code, rng)
        theirs = table.planes_of(lib, ctx, b"EPSG:%d" % code, at)
        ours = table.planes_of(lib, ctx, texts[code].encode(), at)
        if ours is None or (theirs and any(theirs) and not any(ours)):
            faults.append(f"{code}: PROJ reads no system it can convert to from our text "
                          f"{texts[code]}")
            continue
        if theirs is None or not any(theirs):
            plain_only += 1
            why = named_as_proj(lib, ctx, code, texts[code])
            if why and code in KNOWN_NAMES:
                known.append(f"{code}: {why} ({KNOWN_NAMES[code]})")
            elif why:
                faults.append(f"{code} (PROJ has no conversion of its own): {why}")
            plane_points[code] = (at, ours)
            continue
        worst = 0.0
        for p, q in zip(ours, theirs):
            if q is None:
                continue
            worst = max(worst, math.inf if p is None else math.hypot(p[0] - q[0], p[1] - q[1]))
        if worst > 0.01:
            faults.append(f"{code} ({methods[code]}): plane points {worst:.3f} m from PROJ's: "
                          f"{texts[code]}")
        plane_points[code] = (at, ours)

    # The datum: the places of the system's geographic base shifted to WGS 84 by PROJ through our
    # text's GEOGCS and by crsconv from the base's code.
    infos = batch(crsconv, [(f"--info {code}", []) for code in plane_points], timeout=600)[0]
    bases = {code: info for code, info in zip(plane_points, infos)}
    commands = []
    for code, (at, _) in plane_points.items():
        meridian = float(re.search(r'PRIMEM\["[^"]*",([-+0-9.Ee]+)', texts[code]).group(1))
        base = info_lines(bases[code], "geographic").split(" ")[0]
        commands.append((f"--from {base} --to 4326 -f %.10f",
                         [f"{lon - meridian!r} {lat!r}" for lon, lat in at]))
    answers = batch(crsconv, commands, timeout=600)[0]
    for (code, (at, _)), lines in zip(plane_points.items(), answers):
        geogcs = geographic_part(texts[code])
        by_proj = shifted_by_proj(lib, ctx, geogcs, at)
        if by_proj is None:
            faults.append(f"{code}: PROJ cannot shift our GEOGCS to WGS 84: {geogcs}")
            continue
        shift = info_lines(bases[code], "datum transformation")
        for start, line, q in zip(at, lines, by_proj):
            ours_wgs = numbers(line)
            if q is None or ours_wgs is None:
                continue
            off = degrees_apart(q, ours_wgs)
            if off <= 1e-7:
                continue
            what = (f"{code} at {start[0]:.4f} {start[1]:.4f}: WGS 84 {off * 111320:.2f} m from "
                    f"crsconv's")
            base = info_lines(bases[code], "geographic").split(" ")[0]
            meridian = float(re.search(r'PRIMEM\["[^"]*",([-+0-9.Ee]+)', geogcs).group(1))
            if base in MERIDIAN_LEFT_OUT and abs(ours_wgs[0] - q[0] - meridian) < 0.01:
                known.append(f"{what} ({MERIDIAN_LEFT_OUT[base]})")
            elif "TOWGS84" not in geogcs and shift == "none" and off < 0.01:
                known.append(f"{what} (no shift written: PROJ takes the EPSG dataset's for the "
                             f"datum, the registry holds none)")
            elif "TOWGS84" not in geogcs and shift in OFFSETS:
                known.append(f"{what} (the engine shifts by geographic offsets, {shift}, which "
                             f"TOWGS84 cannot carry)")
            else:
                faults.append(f"{what} (shift {shift}): {geogcs}")
            break
    faults += peer_text_faults(lib, ctx, crsconv, rng)
    for line in known + faults:
        print(line)
    print(f"{len(chosen) - len(faults)} of {len(chosen)} written systems read by PROJ as its "
          f"definition ({len(held)} held, {plain_only} of them by name only, where PROJ has no "
          f"conversion of its own; {len(known)} known differences listed)")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
