#!/usr/bin/env python3
"""Runs the cases proj_compare.sh lists: a grid of points projected by crsconv and by PROJ,
forward and inverse, compared point by point. Usage: proj_compare.py CRSCONV CASES, where each
line of CASES holds, tab-separated: name, crsconv's projection arguments, PROJ's, SX, SY, the
tolerance, the printf format, "1" for a forward-only case (else empty), and the grid's
LON_MIN LON_MAX LON_STEP LAT_MIN LAT_MAX LAT_STEP.

Each side runs once for all cases: crsconv as two batches (every forward, then every inverse of
its own forward results), PROJ in this process through its library, with each case's
operation made from its string and points passed as PROJ's proj program passes them (degrees
times its DEG_TO_RAD in, radians times its RAD_TO_DEG out, numbers printed with the format and
read back). A case fails when a forward point differs by more than its tolerance, or an inverse
by more than 1e-8 degree (longitude scaled by the cosine of the latitude); its last differences
and its count are printed. Exits 77 when PROJ's library is missing."""
import ctypes
import ctypes.util
import math
import subprocess
import sys

DEG_TO_RAD = 0.017453292519943296
RAD_TO_DEG = 57.295779513082321
PJ_FWD, PJ_INV = 1, -1


class Coord(ctypes.Structure):
    _fields_ = [("x", ctypes.c_double), ("y", ctypes.c_double), ("z", ctypes.c_double),
                ("t", ctypes.c_double)]


class Proj:
    """PROJ's library: one operation per definition string."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path)
        self.lib.proj_context_create.restype = ctypes.c_void_p
        self.lib.proj_create.restype = ctypes.c_void_p
        self.lib.proj_create.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
        self.lib.proj_trans.restype = Coord
        self.lib.proj_trans.argtypes = [ctypes.c_void_p, ctypes.c_int, Coord]
        self.lib.proj_destroy.argtypes = [ctypes.c_void_p]
        self.context = self.lib.proj_context_create()

    def run(self, definition, direction, fmt, lines):
        """The lines proj -f FMT [-I] DEFINITION prints for the given input lines."""
        operation = self.lib.proj_create(self.context, definition.encode())
        if not operation:
            raise RuntimeError(f"PROJ does not take {definition}")
        out = []
        try:
            for line in lines:
                a, b = (float(v) for v in line.split()[:2])
                if direction == PJ_FWD:
                    a, b = a * DEG_TO_RAD, b * DEG_TO_RAD
                c = self.lib.proj_trans(operation, direction, Coord(a, b, 0, 0))
                if c.x == math.inf or c.y == math.inf:
                    out.append("*\t*")
                    continue
                x, y = c.x, c.y
                if direction == PJ_INV:
                    x, y = x * RAD_TO_DEG, y * RAD_TO_DEG
                out.append(f"{fmt % x}\t{fmt % y}")
        finally:
            self.lib.proj_destroy(operation)
        return out


def number(text):
    """A field as awk reads it: its leading number, 0 when there is none."""
    try:
        return float(text)
    except ValueError:
        return 0.0


def scaled(lines, sx, sy, fmt):
    """awk '{ printf fmt " " fmt "\\n", sx * $1, sy * $2 }' over the lines."""
    out = []
    for line in lines:
        fields = line.split() + ["", ""]
        out.append(f"{fmt % (sx * number(fields[0]))} {fmt % (sy * number(fields[1]))}")
    return out


def grid(a, b, s, c, d, t):
    points = []
    lon = a
    while lon <= b + 1e-9:
        lat = c
        while lat <= d + 1e-9:
            points.append(f"{lon:.6f} {lat:.6f}")
            lat += t
        lon += s
    return points


def crsconv_batch(crsconv, commands, what):
    """Runs (command line, input lines) pairs as one batch; the output lines of each, and a
    message when crsconv failed."""
    text = "".join(f"> {line}\n" + "".join(l + "\n" for l in lines) for line, lines in commands)
    result = subprocess.run([crsconv, "--batch"], input=text.encode(), stdout=subprocess.PIPE)
    outputs = []
    for line in result.stdout.decode().splitlines():
        if line.startswith("> "):
            outputs.append([])
        elif outputs:
            outputs[-1].append(line)
    outputs += [[] for _ in range(len(commands) - len(outputs))]
    problem = f"crsconv --batch ({what}) exit {result.returncode}" if result.returncode else None
    return outputs, problem


def wrap(d):
    while d > 180:
        d -= 360
    while d < -180:
        d += 360
    return d


def report(name, tol, columns):
    """The comparison of one case; prints its last six lines; True when it passed."""
    lines, bad, n = [], 0, 0
    rows = max(len(c) for c in columns)
    for i in range(rows):
        # paste -d ' ': the case's columns side by side, an exhausted one adding nothing.
        row = " ".join(c[i] if i < len(c) else "" for c in columns)
        f = row.split()
        if len(f) != 10:
            lines.append(f"{name}: unusable line: {row}")
            bad += 1
            continue
        n += 1
        v = [number(x) for x in f]
        if abs(v[2] - v[4]) > tol or abs(v[3] - v[5]) > tol:
            lines.append(f"{name}: forward {f[0]} {f[1]}: ours {f[2]} {f[3]}, proj {f[4]} {f[5]}")
            bad += 1
        c = math.cos(v[1] * 3.141592653589793 / 180)
        if abs(wrap(v[6] - v[8])) * c > 1e-8 or abs(v[7] - v[9]) > 1e-8:
            lines.append(f"{name}: inverse of {f[2]} {f[3]}: ours {f[6]} {f[7]}, proj {f[8]} {f[9]}")
            bad += 1
    lines.append(f"{name}: {n} points, {bad} differences")
    print("\n".join(lines[-6:]))
    return bad == 0


def main(crsconv, case_file):
    library = ctypes.util.find_library("proj")
    if not library:
        print("PROJ's library not installed: skipped")
        return 77
    proj = Proj(library)
    cases = []
    with open(case_file, encoding="utf-8") as f:
        for line in f:
            name, ours, theirs, sx, sy, tol, fmt, forward_only, *limits = line.rstrip("\n").split("\t")
            cases.append(dict(name=name, ours=ours, theirs=theirs, sx=float(sx), sy=float(sy),
                              tol=float(tol), fmt=fmt, forward_only=forward_only == "1",
                              grid=grid(*(float(v) for v in limits))))
    problems = []
    forward, problem = crsconv_batch(crsconv, [(f"-f {c['fmt']} {c['ours']}", c["grid"])
                                               for c in cases], "forward")
    problems.append(problem)
    inverted = [k for k, c in enumerate(cases) if not c["forward_only"]]
    inverse, problem = crsconv_batch(crsconv, [(f"-I -f %.12f {cases[k]['ours']}", forward[k])
                                               for k in inverted], "inverse")
    problems.append(problem)
    inverse = dict(zip(inverted, inverse))
    failures = 0
    for k, c in enumerate(cases):
        theirs_forward = scaled(proj.run(c["theirs"], PJ_FWD, c["fmt"], c["grid"]), c["sx"],
                                c["sy"], c["fmt"])
        if c["forward_only"]:
            # No inverse on our side: both sides stand for it with the grid itself.
            ours_inverse = theirs_inverse = c["grid"]
        else:
            ours_inverse = inverse[k]
            theirs_inverse = proj.run(c["theirs"], PJ_INV, "%.12f",
                                      scaled(forward[k], c["sx"], c["sy"], c["fmt"]))
        if not report(c["name"], c["tol"], [c["grid"], forward[k], theirs_forward, ours_inverse,
                                            theirs_inverse]):
            failures += 1
    for problem in filter(None, problems):
        print(problem)
        failures += 1
    print(f"{len(cases) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
