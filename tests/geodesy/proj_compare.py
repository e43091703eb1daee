#!/usr/bin/env python3
"""Runs the cases proj_compare.sh lists: a grid of points projected by crsconv and by PROJ,
forward and inverse, compared point by point. Usage: proj_compare.py CRSCONV CASES, where each
line of CASES holds, tab-separated: name, crsconv's projection arguments, PROJ's, SX, SY, the
tolerance, the printf format, "1" for a forward-only case (else empty), and the grid's
LON_MIN LON_MAX LON_STEP LAT_MIN LAT_MAX LAT_STEP.

A line whose eighth field is "globe" ("globe forward" for a class without an inverse, whose
forward is compared wherever PROJ answers; "globe series" for a class defined by the forward
series PROJ evaluates, whose inverse PROJ only approximates: wherever both place a point ours is
PROJ's, and PROJ's forward takes every place our inverse names back to its plane point, round
trip of PROJ's or not; "globe route" for a class whose PROJ operation folds the far side of the
globe onto the near one: ours is held besides everywhere to a second route through PROJ, see
route_differences) is a sweep over the whole globe instead, its limits the
centre's longitude and latitude: a 15-degree grid with the poles and both sides of the
antimeridian, points around the centre and its antipode, and random places, seeded afresh each
run (PROJ_COMPARE_SEED repeats a run; the seed is printed). Where PROJ places a point and takes
it back (the round trip holds to 1e-7 degree), ours must place it within the tolerance (plus
1e-10 of the distance from the origin, for the rounding of the input far out) and take PROJ's
plane point back to the place or to PROJ's answer (within 1e-8 degree), unless PROJ's forward
strays from its own inverse (its place goes back off by more than the tolerance on the ground)
and ours does not (PROJ's inverse takes ours back within it: the bipolar conic's forward drops
a tangent from its blending of the cones); wherever ours places a point, its inverse must take it back; and
random plane points out to 1e10 m that PROJ takes to a place whose image is the plane point must
come to the same place through ours (or to a place whose image through ours is the plane
point). A case may name its reach: places farther from its central
meridian, which ours refuses by design, are not compared, and a band around the central meridian
and the equator where PROJ's closed form loses its digits (ours is held to a 50-digit evaluation
there in the unit tests), and a band around the poles where PROJ's iteration loses them (ours
is held there to its own round trip); nor are places within 1e-6 radian past the meridian
opposite the centre, which they project as they lie rather than across the cut. Within 1e-7
radian of a pole, where most inverses find the latitude only to the square root of the rounding,
an inverse is held to 1e-7 radian of the place (or of PROJ's answer) and never past the pole.

Each side runs once for all cases: crsconv as two batches (every forward, then every inverse of
its own forward results), PROJ in this process through its library, with each case's
operation made from its string and points passed as PROJ's proj program passes them (degrees
times its DEG_TO_RAD in, radians times its RAD_TO_DEG out, numbers printed with the format and
read back). A case fails when a forward point differs by more than its tolerance, or an inverse
by more than 1e-8 degree (longitude scaled by the cosine of the latitude) from both PROJ's and the
grid's place; its last differences and its count are printed. Exits 77 when PROJ's library is missing."""
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import sweep_seed  # noqa: E402
from conformal_sphere_route import second_route  # noqa: E402
from proj_in_process import DEG_TO_RAD, PJ_FWD, PJ_INV, RAD_TO_DEG, Coord, load_proj  # noqa: E402

# Metres on the ground a degree of arc, near enough to turn a tolerance into an angle.
METRES_PER_DEGREE = 111195.0


class Proj:
    """PROJ's library (as load_proj gives it): one operation per definition string."""

    def __init__(self, lib):
        self.lib = lib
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


def crsconv_batch(crsconv, commands, what, refusals=False):
    """Runs (command line, input lines) pairs as one batch; the output lines of each, and a
    message when crsconv failed (when refusals are expected, only a status beyond a point's
    refusal, 1, is a failure, and the refusals' messages are not shown)."""
    text = "".join(f"> {line}\n" + "".join(l + "\n" for l in lines) for line, lines in commands)
    result = subprocess.run([crsconv, "--batch"], input=text.encode(), stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL if refusals else None)
    if refusals and result.returncode == 1:
        result.returncode = 0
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
        # The inverse agrees with PROJ's, or takes the point back to the grid's place where
        # PROJ's own inverse falls short of it.
        c = math.cos(v[1] * 3.141592653589793 / 180)
        if (abs(wrap(v[6] - v[8])) * c > 1e-8 or abs(v[7] - v[9]) > 1e-8) and \
                (abs(wrap(v[6] - v[0])) * c > 1e-8 or abs(v[7] - v[1]) > 1e-8):
            lines.append(f"{name}: inverse of {f[2]} {f[3]}: ours {f[6]} {f[7]}, proj {f[8]} {f[9]}")
            bad += 1
    lines.append(f"{name}: {n} points, {bad} differences")
    print("\n".join(lines[-6:]))
    return bad == 0


def finite(line):
    """The two numbers of a result line, or None when it is a refusal."""
    fields = line.split()
    try:
        a, b = float(fields[0]), float(fields[1])
    except (ValueError, IndexError):
        return None
    return (a, b) if math.isfinite(a) and math.isfinite(b) and abs(a) < 1e300 else None


def same_place(a, b, tol):
    """Two places (degrees) within tol, longitude scaled by the cosine and free at a pole."""
    if abs(a[1] - b[1]) > tol:
        return False
    return abs(wrap(a[0] - b[0])) * math.cos(math.radians(max(abs(a[1]), abs(b[1])))) <= tol


def globe_points(rng, lon0, lat0):
    pts = [(float(lon), float(lat)) for lon in range(-180, 181, 15) for lat in range(-90, 91, 15)]
    pts += [(lon, lat) for lon in (-180.0, 180.0, lon0 - 180, lon0 + 180, lon0)
            for lat in (-89.999999, -89.9999, -89.99, -89.9, -89.6, 89.6, 89.9, 89.99, 89.9999, 89.999999)]
    for lon, lat in ((lon0, lat0), (lon0 + 180, -lat0)):
        pts += [(lon + d * math.cos(a), max(-90.0, min(90.0, lat + d * math.sin(a))))
                for d in (0, 1e-6, 1e-3, 0.1, 1, 5) for a in (0.3, 1.9, 3.5, 5.1)]
    pts += [(lon0 + d, lat) for d in (1e-6, 1e-5, 1e-3) for lat in (0, 1e-6, 1e-5, 0.001, -0.001)]
    pts += [(rng.uniform(-180, 180), math.degrees(math.asin(rng.uniform(-1, 1))))
            for _ in range(300)]
    return [(wrap(lon), lat) for lon, lat in pts]


def plane_points(rng):
    pts = [(rng.uniform(-1, 1) * 10 ** rng.uniform(3, 7.6), rng.uniform(-1, 1) * 10 ** rng.uniform(3, 7.6))
           for _ in range(300)]
    pts += [(x, y) for x in (0.0, 1e5, -2e7) for y in (-1e10, -1e9, -5e7, 0.0, 5e7, 1e9, 1e10)]
    return pts


def proj_points(proj, definition, direction, points, sx, sy):
    """PROJ's answers for (a, b) points, each None or a pair; plane points in ours' axes."""
    lines = [f"{sx * a!r} {sy * b!r}" if direction == PJ_INV else f"{a!r} {b!r}" for a, b in points]
    out = [finite(l) for l in proj.run(definition, direction, "%.12f", lines)]
    if direction == PJ_FWD:
        out = [None if o is None else (sx * o[0], sy * o[1]) for o in out]
    return out


def off_pole(points, side=0):
    """The points, a pole moved 1e-9 degree towards the equator along the meridian side degrees
    east of its own: the route's Mercator step has no image of a pole, and the pole's image moves
    by far less than a millimetre (or, where the pole lies on the cut, to one of its edges)."""
    return [(wrap(lon + side), math.copysign(90 - 1e-9, lat)) if abs(lat) == 90 else (lon, lat)
            for lon, lat in points]


def route_differences(proj, case, places, planes, ours_fwd, ours_inv, within_reach):
    """Ours held to the case's second route (see conformal_sphere_route.py) over the whole globe,
    wherever PROJ's own operation folds or not: every place within reach that the route projects
    ours projects onto the route's point (a pole onto its image from one side or the other: the
    cut around Krovak's cone runs through the north pole) and refuses no other, but for the
    oblique poles, which the route's finite tangent of 90 degrees puts thousands of kilometres
    out and ours too or refuses; every plane point ours takes to a place either comes from that
    place through the route or the route takes it there; ours refuses no plane point the route
    takes to a place within reach and back."""
    route, sx, sy, tol = second_route(case["theirs"]), case["sx"], case["sy"], case["tol"]
    name, diffs = case["name"], []

    def near(a, b):
        return a is not None and b is not None and \
            math.hypot(a[0] - b[0], a[1] - b[1]) <= tol + 1e-10 * math.hypot(*b)

    def far(a):
        return a is not None and math.hypot(*a) >= 1e8

    def images(points):
        return zip(*(proj_points(proj, route, PJ_FWD, off_pole(points, side), sx, sy)
                     for side in (0, 180)))

    for place, mine, theirs in zip(places, ours_fwd, images(places)):
        if not within_reach(place) or (mine is None and theirs[0] is None) or \
                any(near(mine, t) for t in theirs) or \
                (far(theirs[0]) and (mine is None or far(mine))):
            continue
        diffs.append(f"{name}: {place[0]!r} {place[1]!r}: ours {mine}, route {theirs[0]}")
    r_places = proj_points(proj, route, PJ_INV, planes, sx, sy)
    backs = images([a or (0.0, 0.0) for a in ours_inv])
    r_images = images([p or (0.0, 0.0) for p in r_places])
    for plane, answer, again, place, image in zip(planes, ours_inv, backs, r_places, r_images):
        pole = math.degrees(1e-7)
        tol_place = pole if answer and 90 - abs(answer[1]) <= pole else 1e-8
        if answer is not None and not any(near(a, plane) for a in again) and \
                not (place is not None and same_place(answer, place, tol_place)):
            diffs.append(f"{name}: ours takes {plane[0]!r} {plane[1]!r} to {answer}, "
                         f"which the route puts at {again[0]}, taking it to {place}")
        elif answer is None and place is not None and within_reach(place) and \
                any(near(i, plane) for i in image):
            diffs.append(f"{name}: ours refused {plane[0]!r} {plane[1]!r}, "
                         f"which the route takes to {place}")
    return diffs


class GlobeDraw:
    """A whole-globe case's places (drawn from its own stream) and plane points, PROJ's answers
    for them, and the commands that ask crsconv: every case's forward in one start of it, then
    every case's inverse in another (a start of the sanitized tool costs more than a case)."""

    def __init__(self, proj, case, rng):
        self.proj, self.case = proj, case
        theirs, sx, sy = case["theirs"], case["sx"], case["sy"]
        self.places = globe_points(rng, *case["centre"])
        self.planes = plane_points(rng)
        self.p_fwd = proj_points(proj, theirs, PJ_FWD, self.places, sx, sy)
        self.p_back = proj_points(proj, theirs, PJ_INV, [p or (0.0, 0.0) for p in self.p_fwd],
                                  sx, sy)
        self.p_plane = proj_points(proj, theirs, PJ_INV, self.planes, sx, sy)
        self.p_plane_back = proj_points(proj, theirs, PJ_FWD,
                                        [q or (0.0, 0.0) for q in self.p_plane], sx, sy)

    def forward_command(self):
        return (f"-f %.10f {self.case['ours']}", [f"{a!r} {b!r}" for a, b in self.places])

    def inverse_command(self, ours_fwd):
        """crsconv's inverse of PROJ's forward, of our forward and of the plane points."""
        self.inputs = ([p or (0.0, 0.0) for p in self.p_fwd] +
                       [o or (0.0, 0.0) for o in ours_fwd] + self.planes)
        return (f"-I -f %.12f {self.case['ours']}", [f"{a!r} {b!r}" for a, b in self.inputs])


def globe_case(draw, ours_fwd, ours_inv):
    """The differences of one whole-globe case (lines) and the count of points compared, from
    crsconv's forward of its places and inverse of its inputs."""
    proj, case = draw.proj, draw.case
    theirs, sx, sy, tol = case["theirs"], case["sx"], case["sy"], case["tol"]
    lon0 = case["centre"][0]
    places, planes, inputs = draw.places, draw.planes, draw.inputs
    p_fwd, p_back, p_plane, p_plane_back = draw.p_fwd, draw.p_back, draw.p_plane, draw.p_plane_back
    # PROJ's inverse of ours: where PROJ's forward strays from its own inverse, ours is held to
    # that inverse instead.
    p_ours_back = proj_points(proj, theirs, PJ_INV, [o or (0.0, 0.0) for o in ours_fwd], sx, sy)
    n = len(places)
    # PROJ's forward of our answers for the plane points: an answer that PROJ itself projects
    # onto the plane point is right where PROJ's inverse series falls short of its own forward.
    answers = [a or (0.0, 0.0) for a in ours_inv[2 * n:]]
    ours_back = proj_points(proj, theirs, PJ_FWD, answers, sx, sy)
    diffs = []
    if len(ours_fwd) != n or len(ours_inv) != len(inputs):
        return diffs + [f"{case['name']}: crsconv gave too few lines"], 0
    def next_to_pole(place):
        # Next to a pole most inverses find the latitude only to the square root of the
        # rounding: there an inverse is held to 1e-7 radian (never past the pole), not 1e-8
        # degree.
        return 90 - abs(place[1]) <= math.degrees(1e-7)

    def comes_back(inv, *places):
        if inv is None or abs(inv[1]) > 90:
            return False
        tol = math.degrees(1e-7) if next_to_pole(places[0]) else 1e-8
        return any(p is not None and same_place(inv, p, tol) for p in places)

    def within_reach(place):
        # The projections take a longitude within 1e-6 radian past the meridian opposite the
        # centre as it lies.
        from_centre = abs(wrap(place[0] - lon0))
        if 180 - from_centre <= math.degrees(1e-6) and abs(place[1]) != 90:
            return False
        if min(from_centre, abs(place[1])) < case["band"]:
            return False
        return abs(place[1]) == 90 or from_centre <= case["reach"]

    def next_to_pointed_pole(place):
        # Where the angle's equation has its root at its top, PROJ's Newton's steps lose
        # millimetres next to the poles: ours is held there to a 60-digit bisection in the unit
        # tests, and to its own round trip here.
        return 90 - abs(place[1]) < case["polar"]

    if case["route"]:
        diffs += route_differences(proj, case, places, planes, ours_fwd, ours_inv[2 * n:],
                                   within_reach)
    for k, place in enumerate(places):
        fwd, back = p_fwd[k], p_back[k]
        text = f"{case['name']}: {place[0]!r} {place[1]!r}"
        # Where the formula's pole lies at infinity, PROJ's finite tangent of 90 degrees puts it
        # tens of earth radii out or further: no place to draw.
        at_infinity = fwd is not None and abs(place[1]) == 90 and math.hypot(*fwd) >= 1e8
        # A class without an inverse has no round trip to hold: PROJ's answer stands alone.
        trusted = case["forward_only"] or (back is not None and same_place(back, place, 1e-7))
        if fwd is not None and within_reach(place) and not at_infinity and trusted and \
                not next_to_pointed_pole(place):
            mine = ours_fwd[k]
            allowed = tol + 1e-10 * math.hypot(*fwd)
            if mine is None:
                diffs.append(f"{text}: ours refused, proj {fwd[0]:.6f} {fwd[1]:.6f}")
            elif math.hypot(mine[0] - fwd[0], mine[1] - fwd[1]) > allowed and \
                    not (p_ours_back[k] is not None and
                         same_place(p_ours_back[k], place, tol / METRES_PER_DEGREE) and
                         not same_place(back, place, tol / METRES_PER_DEGREE)):
                diffs.append(f"{text}: ours {mine[0]:.6f} {mine[1]:.6f}, proj {fwd[0]:.6f} {fwd[1]:.6f}")
            inv = ours_inv[k]
            if case["forward_only"]:
                continue
            if not comes_back(inv, place, back):
                diffs.append(f"{text}: inverse of proj's {fwd[0]!r} {fwd[1]!r}: ours {inv}")
        mine, inv = ours_fwd[k], ours_inv[n + k]
        if case["series"] and fwd is not None and mine is not None and within_reach(place) and \
                not at_infinity and \
                math.hypot(mine[0] - fwd[0], mine[1] - fwd[1]) > tol + 1e-10 * math.hypot(*fwd):
            diffs.append(f"{text}: ours {mine[0]:.6f} {mine[1]:.6f}, "
                         f"proj's series {fwd[0]:.6f} {fwd[1]:.6f}")
        own_tol = math.degrees(1e-7) if next_to_pole(place) else 1e-7
        if mine is not None and not case["forward_only"] and within_reach(place) and \
                (inv is None or abs(inv[1]) > 90 or not same_place(inv, place, own_tol)):
            diffs.append(f"{text}: ours {mine[0]!r} {mine[1]!r} inverts to {inv}")
    for k, plane in enumerate(planes if not case["forward_only"] else []):
        place, image = p_plane[k], p_plane_back[k]
        answer, again = ours_inv[2 * n + k], ours_back[k] if k < len(ours_back) else None
        if case["series"] and answer is not None and (
                again is None or math.hypot(again[0] - plane[0], again[1] - plane[1]) >
                tol + 1e-10 * math.hypot(*plane)):
            diffs.append(f"{case['name']}: ours takes {plane[0]!r} {plane[1]!r} to {answer}, "
                         f"which proj's series puts at {again}")
        if place is None or image is None or not within_reach(place) or next_to_pointed_pole(place):
            continue
        if math.hypot(image[0] - plane[0], image[1] - plane[1]) > tol + 1e-10 * math.hypot(*plane):
            continue
        inv = ours_inv[2 * n + k]
        image = ours_back[k] if inv is not None and k < len(ours_back) else None
        lands = image is not None and \
            math.hypot(image[0] - plane[0], image[1] - plane[1]) <= tol + 1e-10 * math.hypot(*plane)
        if not (comes_back(inv, place) or lands):
            diffs.append(f"{case['name']}: inverse of {plane[0]!r} {plane[1]!r}: ours {inv}, "
                         f"proj {place[0]!r} {place[1]!r}")
    return diffs, n + len(planes)


def main(crsconv, case_file):
    library = load_proj()
    if library is None:
        print("PROJ's library not installed: skipped")
        return 77
    proj = Proj(library)
    cases, globes = [], []
    with open(case_file, encoding="utf-8") as f:
        for line in f:
            name, ours, theirs, sx, sy, tol, fmt, forward_only, *limits = line.rstrip("\n").split("\t")
            if forward_only.startswith("globe"):
                globes.append(dict(name=name, ours=ours, theirs=theirs, sx=float(sx), sy=float(sy),
                                   tol=float(tol), centre=(float(limits[0]), float(limits[1])),
                                   reach=float(limits[2]) if len(limits) > 2 and limits[2] else 180.0,
                                   band=float(limits[3]) if len(limits) > 3 and limits[3] else 0.0,
                                   polar=float(limits[4]) if len(limits) > 4 and limits[4] else 0.0,
                                   forward_only="forward" in forward_only.split(),
                                   series="series" in forward_only.split(),
                                   route="route" in forward_only.split()))
                continue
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
    print("whole-globe cases:")
    seed = sweep_seed(os.environ.get("PROJ_COMPARE_SEED"),
                      repeat="CORVAXA_SEED={seed} " + " ".join(sys.argv))
    draws = [GlobeDraw(proj, c, random.Random(f"{seed} {c['name']}")) for c in globes]
    forward, problem = crsconv_batch(crsconv, [d.forward_command() for d in draws], "globe",
                                     True)
    problems.append(problem)
    forward = [[finite(line) for line in out] for out in forward]
    inverse, problem = crsconv_batch(crsconv, [d.inverse_command(f) for d, f in zip(draws, forward)],
                                     "globe", True)
    problems.append(problem)
    for c, d, f, i in zip(globes, draws, forward, inverse):
        diffs, n = globe_case(d, f, [finite(line) for line in i])
        print("\n".join(diffs[:int(os.environ.get("PROJ_COMPARE_SHOW", "8"))] + [f"{c['name']} (globe): {n} points, {len(diffs)} differences"]))
        if diffs:
            failures += 1
    for problem in filter(None, problems):
        print(problem)
        failures += 1
    print(f"{len(cases) + len(globes) - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:3]))
