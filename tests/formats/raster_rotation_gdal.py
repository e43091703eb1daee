#!/usr/bin/env python3
"""Rotated, sheared and mirrored pictures placed as GDAL places them.

usage: raster_rotation_gdal.py RASTERDUMP SOURCE_DIR [CASES [SEED]] [--seed SEED]
(a fresh seed, printed, when none is given; ctest runs a short round; exit 77 when GDAL's Python bindings are missing, or when
the public samples are missing, unless CORVAXA_REQUIRE_SAMPLES=1, which makes that a failure)

Each seeded case is a small picture whose colour names its pixel (red: column + 1, green: row + 1)
with a world file of random cell sizes and rotation terms from 1e-6 up to the cell size, some
mirrored, some placed by rotation terms alone (a transposed quarter turn). The public sample with a
rotated GeoTIFF matrix (geomatrix.tif) is held to the same checks, its corners as read from its
own tags and its placement over such a picture. For each:
- the four corners `rasterdump --info` gives agree with GDAL's geotransform within 1 % of a pixel;
- a warped picture is drawn around itself (rasterdump --window, at about 2.5 output pixels a
  source pixel) and, if it is a turned picture (below) or geomatrix.tif's placement, into a
  random window (0.1 to 2 output pixels a source pixel) and on the chart (rasterdump --export,
  read back with GDAL): it is sampled bilinearly, so its ramps give back the point sampled, which
  must be where GDAL's placement puts the output pixel's centre (within the colour's rounding and
  1 % of a pixel, and the shift of the whole drawing that best explains its levels within 1 % of
  a pixel; a reduced drawing only a work pixel inside the picture's edges); the drawing covers
  what the placement covers; around the picture, gdalwarp -r near must take the pixel that
  placement names. A picture drawn without warping (a turn too small to
  count) is held to gdalwarp -r near pixel by pixel;
- rasterdump --locate finds at 60 points in and around it the pixel gdallocationinfo reads (the
  sample's own values too).
As many pictures again have pixels 1 to 10,000 times wider than high (or higher than wide),
turned by 1e-6 to 1e-2 of a pixel a pixel, held to the same checks, and so is one such picture
that once drew repeated columns; every other case adds a picture turned 0.1 to 80 degrees either
way with pixels 1 to 10 times wider than high or higher than wide.
Half as many north-up pictures again (a world file without rotation terms) are each drawn into
three windows whose cells do not line up with the picture's (random offsets, reductions and
enlargements), and held to gdalwarp -r near pixel by pixel: every output pixel whose centre lies
clear of a source pixel's edge (by 1 % of a pixel) takes the pixel GDAL takes, or none where GDAL
takes none.
A quarter of the cases add a picture of ramps round the world (-180 to 180 or 0 to 360) exported
on a chart in a polar system of any central meridian or in web or Pacific Mercator, placed on the
picture by PROJ (seam_picture).
GDAL's tools (gdal_translate, gdalinfo, gdalwarp, gdallocationinfo, gdaltransform) run in this
process: the library calls they wrap, with their options (tests/support/gdal_in_process.py).
"""
import json
import math
import os
import random
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import refuse_cases_beyond, seed_option, sweep_cases, sweep_seed  # noqa: E402
import gdal_in_process  # noqa: E402

# The cases run when CORVAXA_SWEEP_CASES names some (a seed kept for the case it failed on); all
# of them, and the fixed pictures after them, when it names none. Each case draws from a stream
# of its own, so that one runs alone as it ran among the others.
ONLY_CASES = sweep_cases()

TOLERANCE = 0.01  # of a pixel
CORNERS = ["Upper Left", "Lower Left", "Upper Right", "Lower Right"]


def run(argv, **kw):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120, **kw)


def read_ppm(data):
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    at += 1
    w, h = int(fields[1]), int(fields[2])
    return w, h, data[at:at + 3 * w * h]


class Placement:
    """GDAL's geotransform (corner origin) and its inverse."""

    def __init__(self, gt):
        self.gt = gt
        det = gt[1] * gt[5] - gt[2] * gt[4]
        self.inv = (gt[5] / det, -gt[2] / det, -gt[4] / det, gt[1] / det)

    def to_pixel(self, x, y):
        dx, dy = x - self.gt[0], y - self.gt[3]
        return (self.inv[0] * dx + self.inv[1] * dy, self.inv[2] * dx + self.inv[3] * dy)

    def rounding(self):
        """How far (pixels) to_pixel may place a point through the rounding of map coordinates
        as large as the origin's: a few units in their last place, in pixels."""
        return 4 * math.ulp(max(abs(self.gt[0]), abs(self.gt[3]))) * max(abs(v) for v in self.inv)

    def to_map(self, col, row):
        gt = self.gt
        return (gt[0] + gt[1] * col + gt[2] * row, gt[3] + gt[4] * col + gt[5] * row)


def least_shift(intervals):
    """The shift nearest to none that comes closest to every interval (the shifts each sample
    allows): a drawing placed as GDAL places it, even a hair off (a warp's rounding, 1e-7 of a
    pixel), is explained by a shift of about nothing however its samples fall on the levels;
    one moved as a whole by a hundredth of a pixel needs that shift, whichever samples show it."""
    if not intervals:
        return 0.0
    low = max(lo for lo, _ in intervals)
    high = min(hi for _, hi in intervals)
    if low > high:
        return (low + high) / 2  # no one shift fits all: the best compromise
    return min(max(0.0, low), high) if high >= 0 else high


class Check:
    def __init__(self, rasterdump, scratch):
        self.rasterdump = rasterdump
        self.scratch = scratch
        self.failures = []
        self.worst_corner = 0.0
        self.worst_pixel = 0.0
        self.worst_shift = 0.0
        self.worst_direct = 0.0
        self.direct_pixels = 0
        self.direct_edges = 0
        self.direct_differing = 0
        self.pixels = 0
        self.ambiguous = 0
        self.located = 0
        self.located_hits = 0
        self.cases = 0

    def fail(self, case, text):
        self.failures.append("%s: %s" % (case, text))

    def corners(self, case, path, place):
        out = run([self.rasterdump, path, "--info"])
        if out.returncode != 0:
            return self.fail(case, "rasterdump --info exit %d: %s" % (out.returncode, out.stderr.decode()[-300:]))
        # gdalinfo prints its corners to a thousandth: they are taken from its geotransform.
        gt = json.loads(gdal_in_process.info_json(path))["geoTransform"]
        gdal = Placement(gt)
        w, h = self.size(path)
        text = out.stdout.decode()
        for name, (col, row) in zip(CORNERS, [(0, 0), (0, h), (w, 0), (w, h)]):
            m = re.search(r"^%s *\(\s*([^,\s]+),\s*([^)\s]+)\)" % name, text, re.M)
            if not m:
                return self.fail(case, "no %s line in:\n%s" % (name, text))
            ours = place.to_pixel(float(m.group(1)), float(m.group(2)))
            want = place.to_pixel(*gdal.to_map(col, row))
            off = max(abs(ours[0] - want[0]), abs(ours[1] - want[1]))
            self.worst_corner = max(self.worst_corner, off)
            if off > TOLERANCE:
                self.fail(case, "%s %s is %.4g pixels off gdal's %s" % (name, m.groups(), off, want))


    def size(self, path):
        return json.loads(gdal_in_process.info_json(path))["size"]

    def draw(self, case, path, place, width, height, window=None, with_gdal=True):
        """Our drawing of a window (XMIN, YMIN, XMAX, YMAX, columns, rows; by default one around
        the picture) and gdalwarp's (none without `with_gdal`), with where each output pixel's
        centre falls on the picture (column, row; fractions of a pixel)."""
        if window:
            te, ow, oh = list(window[:4]), window[4], window[5]
        else:
            xs, ys = zip(*[place.to_map(c, r) for c in (0, width) for r in (0, height)])
            spanx, spany = max(xs) - min(xs), max(ys) - min(ys)
            te = [min(xs) - 0.05 * spanx, min(ys) - 0.05 * spany, max(xs) + 0.05 * spanx,
                  max(ys) + 0.05 * spany]
            # Output pixels about 0.4 source pixels, so the drawing reads the source at its own size.
            cell = min(math.hypot(place.gt[1], place.gt[4]), math.hypot(place.gt[2], place.gt[5]))
            ow = max(8, min(240, int((te[2] - te[0]) / cell * 2.5)))
            oh = max(8, min(240, int((te[3] - te[1]) / cell * 2.5)))
        numbers = ["%.17g" % v for v in te]
        self.drawn_window = tuple(te) + (ow, oh)
        ppm = os.path.join(self.scratch, "ours.ppm")
        with open(ppm, "wb") as f:
            rc = subprocess.run([self.rasterdump, path, "--window"] + numbers + ["--size", str(ow), str(oh)],
                                stdout=f, stderr=subprocess.PIPE, timeout=120)
        if rc.returncode != 0:
            return self.fail(case, "rasterdump --window exit %d: %s" % (rc.returncode, rc.stderr.decode()[-300:]))
        w, h, ours = read_ppm(open(ppm, "rb").read())
        if (w, h) != (ow, oh):
            return self.fail(case, "rasterdump wrote %dx%d, not %dx%d" % (w, h, ow, oh))
        gdal = b""
        if with_gdal:
            warped = os.path.join(self.scratch, "gdal.raw")
            try:
                gdal_in_process.warp(path, warped, ["-q", "-overwrite", "-r", "near", "-of",
                                                    "ENVI", "-te"] + numbers +
                                     ["-ts", str(ow), str(oh)])
            except gdal_in_process.Failed as failed:
                return self.fail(case, "gdalwarp failed: %s" % str(failed)[-300:])
            gdal = open(warped, "rb").read()
        bands = max(1, len(gdal) // (ow * oh))
        plane = ow * oh
        px, py = (te[2] - te[0]) / ow, (te[3] - te[1]) / oh
        for j in range(oh):
            for i in range(ow):
                at = j * ow + i
                u, v = place.to_pixel(te[0] + (i + 0.5) * px, te[3] - (j + 0.5) * py)
                theirs = bytes(gdal[b * plane + at] for b in range(bands)) if gdal else None
                yield u, v, ours[3 * at:3 * at + 3], theirs * 3 if bands == 1 and gdal else theirs

    def warped(self, case, path, place, width, height, rng, everywhere):
        """A picture the layer warps, whose colours are ramps (red: column + 1, green: row + 1),
        drawn by rasterdump --window around the picture and, when `everywhere`, into a random
        window (reduced or enlarged) and on the chart (rasterdump --export, read back with GDAL);
        see ramps. Around the picture, gdalwarp -r near takes, where the centre lies clear of a
        pixel's edge, the pixel that placement names."""
        samples = []
        bad = 0
        self.drawn_window = None
        for u, v, mine, theirs in self.draw(case, path, place, width, height) or []:
            if min(abs(u - round(u)), abs(v - round(v))) > TOLERANCE:
                inside = 0 <= u < width and 0 <= v < height
                if theirs != (bytes([int(u) + 1, int(v) + 1, 200]) if inside else b"\0\0\0"):
                    bad += 1
            samples.append((u, v, mine, mine != b"\0\0\0"))
        if bad:
            self.fail(case, "%d output pixels where gdalwarp disagrees with the placement" % bad)
        slack = max(1e-9, place.rounding())
        self.ramps(case + " around the picture", samples, width, height,
                   margins(place, self.drawn_window), slack)
        if not everywhere:
            return
        window = self.random_window(place, width, height, rng)
        samples = [(u, v, mine, mine != b"\0\0\0") for u, v, mine, _ in
                   self.draw(case, path, place, width, height, window, False) or []]
        self.ramps(case + " in window %s" % " ".join("%.17g" % x for x in window), samples,
                   width, height, margins(place, window), slack)
        samples, window = self.chart(case, path, place, width, height)
        self.ramps(case + " on the chart", samples, width, height, margins(place, window), slack)

    def random_window(self, place, width, height, rng):
        """A window over part of the picture or all of it and around it, of 8 to 240 output
        pixels a side, at 0.1 to 2 output pixels a source pixel."""
        xs, ys = zip(*[place.to_map(c, r) for c in (0, width) for r in (0, height)])
        spanx, spany = max(xs) - min(xs), max(ys) - min(ys)
        k = 10 ** rng.uniform(-0.7, 0.1)
        cx, cy = rng.uniform(min(xs), max(xs)), rng.uniform(min(ys), max(ys))
        return (cx - spanx * k / 2, cy - spany * k / 2, cx + spanx * k / 2, cy + spany * k / 2,
                rng.randint(8, 240), rng.randint(8, 240))

    def chart(self, case, path, place, width, height):
        """The picture on a chart around it, exported as the chart's picture export writes it
        (rasterdump --export), read back with GDAL: (column, row) of each pixel's centre on the
        picture, its colour and whether it is covered (the chart's white elsewhere); and the
        window the export wrote."""
        xs, ys = zip(*[place.to_map(c, r) for c in (0, width) for r in (0, height)])
        spanx, spany = max(xs) - min(xs), max(ys) - min(ys)
        te = [min(xs) - 0.05 * spanx, min(ys) - 0.05 * spany, max(xs) + 0.05 * spanx,
              max(ys) + 0.05 * spany]
        cell = min(math.hypot(place.gt[1], place.gt[4]), math.hypot(place.gt[2], place.gt[5]))
        ow = max(8, min(240, int((te[2] - te[0]) / cell * 2.5)))
        oh = max(8, min(240, int((te[3] - te[1]) / cell * 2.5)))
        exported = os.path.join(self.scratch, "chart.tif")
        if os.path.exists(exported):
            os.remove(exported)
        out = run([self.rasterdump, path, "--export", exported, "--window"] +
                  ["%.17g" % v for v in te] + ["--size", str(ow), str(oh)])
        if out.returncode != 0:
            self.fail(case, "rasterdump --export exit %d: %s" % (out.returncode,
                                                                 out.stderr.decode()[-300:]))
            return [], None
        return chart_samples(exported, lambda points: [place.to_pixel(*p) for p in points])

    def ramps(self, case, samples, width, height, margin, slack):
        """Drawn pixels of ramps (column, row of each centre on the picture, colour, covered):
        a warped picture is sampled bilinearly, so its ramps give back the point sampled as
        column + 0.5 in red and row + 0.5 in green wherever the samples lie on the picture. That
        point, rounded to the colour's level, is held to where GDAL's placement puts the centre:
        off by no more than half a level (the rounding), 1 % of a pixel and the `slack` of the
        placement's own rounding; and the drawing as a whole is shifted from that placement by no
        more than 1 % of a pixel (the least shift that explains its levels). Only centres at
        least `margin` (columns, rows) inside the picture are held so (see margins). A pixel is
        covered where its centre lies on the picture, off its edges by more than a pixel; a
        centre the placement cannot place (None) is left aside."""
        allowed = ([], [])
        worst = 0.0
        bad = 0
        for u, v, mine, covered in samples:
            if u is None:
                continue
            self.pixels += 1
            edge = min(abs(u - round(u)), abs(v - round(v)))
            inside = 0 <= u < width and 0 <= v < height
            if edge <= TOLERANCE:
                self.ambiguous += 1
            elif covered != inside and min(abs(u), abs(u - width), abs(v), abs(v - height)) > 1:
                bad += 1
            if covered and margin[0] <= u <= width - margin[0] and \
                    margin[1] <= v <= height - margin[1]:
                for axis, (got, want) in enumerate(((mine[0] - 0.5, u), (mine[1] - 0.5, v))):
                    # The level names the point within half a level: the point sampled lies
                    # between got - 0.5 and got + 0.5, so GDAL's point shifted by that much
                    # (within the rounding of the map coordinates) gives this level.
                    allowed[axis].append((got - 0.5 - want - slack, got + 0.5 - want + slack))
                    worst = max(worst, abs(got - want) - 0.5)
        self.worst_pixel = max(self.worst_pixel, worst)
        shift = max(abs(least_shift(intervals)) for intervals in allowed)
        self.worst_shift = max(self.worst_shift, shift)
        if bad:
            self.fail(case, "%d output pixels covered where the placement leaves the picture, or "
                      "the other way round" % bad)
        if worst > TOLERANCE or shift > TOLERANCE:
            self.fail(case, "points sampled up to %.4g pixels past rounding; the drawing as a whole "
                      "shifted %.4g pixels from GDAL's placement" % (worst, shift))

    def locate(self, case, path, place, width, height, rng, bands=None):
        """Points in and around the picture located by the layer (rasterdump --locate) as
        gdallocationinfo finds them: the pixel it reads (the ramps' colours name it: blue 200,
        green row + 1, red column + 1), or none where it finds none. With `bands`, a picture of
        other colours: its first value against the first of GDAL's values there. A point within
        1e-9 of a pixel's edge (or the rounding of its map coordinates) is left aside."""
        xs, ys = zip(*[place.to_map(c, r) for c in (0, width) for r in (0, height)])
        spanx, spany = max(xs) - min(xs), max(ys) - min(ys)
        points = [(rng.uniform(min(xs) - 0.1 * spanx, max(xs) + 0.1 * spanx),
                   rng.uniform(min(ys) - 0.1 * spany, max(ys) + 0.1 * spany)) for _ in range(60)]
        out = run([self.rasterdump, path, "--locate"],
                  input="".join("%.17g %.17g\n" % p for p in points).encode())
        lines = out.stdout.decode().split("\n")
        if out.returncode != 0 or len(lines) < len(points):
            return self.fail(case, "rasterdump --locate exit %d: %s" % (
                out.returncode, out.stderr.decode()[-300:]))
        theirs = gdal_in_process.location_info(path, points)
        slack = max(1e-9, place.rounding())
        differ = []
        for (x, y), line, found in zip(points, lines, theirs):
            u, v = place.to_pixel(x, y)
            if min(abs(u - round(u)), abs(v - round(v))) <= slack:
                continue
            self.located += 1
            mine = None if line == "none" else [float(t) for t in line.split()]
            if found is None or mine is None:
                agree = found is None and mine is None
            elif bands:
                agree = mine[0] == found[1][0]
            else:
                agree = mine == [200.0, found[0][1] + 1.0, found[0][0] + 1.0]
            self.located_hits += found is not None
            if not agree:
                differ.append("(%.17g, %.17g) at pixel (%.6f, %.6f): ours %s, gdallocationinfo's %s"
                              % (x, y, u, v, line, found))
        if differ:
            self.fail(case, "Locate differs from gdallocationinfo at %d points; first %s" % (
                len(differ), differ[0]))

    def direct(self, case, path, place, width, height, window=None):
        """A picture the layer draws without warping (north up, or a turn too small to count):
        nearest samples, held to gdalwarp -r near wherever the output pixel's centre lies clear
        (by 1 % of a pixel) of a source pixel's edge. The offset of a pixel is how far its centre
        lies from the source pixel we drew there (from the picture, where we drew nothing)."""
        worst = 0.0
        differing = 0
        for u, v, mine, theirs in self.draw(case, path, place, width, height, window) or []:
            if mine == b"\1\1\1":
                mine = b"\0\0\0"
            if min(abs(u - round(u)), abs(v - round(v))) <= TOLERANCE:
                self.direct_edges += 1
                continue
            self.direct_pixels += 1
            if mine != theirs:
                differing += 1
            if mine == b"\0\0\0":
                off = max(min(u, width - u, v, height - v), 0)
            else:
                c, r = mine[0] - 1, mine[1] - 1
                off = max(max(c - u, u - (c + 1), 0), max(r - v, v - (r + 1), 0))
            worst = max(worst, off)
        self.worst_direct = max(self.worst_direct, worst)
        self.direct_differing += differing
        if worst > TOLERANCE or differing:
            self.fail(case, "%d output pixels differ from gdalwarp -r near's; centres up to %.4g "
                      "pixels from the pixel drawn" % (differing, worst))


def picture(check, case, width, height, world, everywhere=False):
    a, d, b, e, c, f = world
    case += " %dx%d world %s" % (width, height, " ".join("%.17g" % v for v in world))
    tif = picture_tiff(check.scratch, width, height)
    if tif is None:
        return check.fail(case, "gdal_translate failed")
    with open(os.path.join(check.scratch, "p.tfw"), "w") as out:
        out.write("%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n%.17g\n" % world)
    # GDAL's geotransform starts at the upper-left pixel's corner.
    place = Placement((c - a / 2 - b / 2, a, b, f - d / 2 - e / 2, d, e))
    check.cases += 1
    check.corners(case, tif, place)
    # The windows and points draw from a stream of their own, named by the case.
    rng = random.Random(case)
    # The layer drops a turn that moves the far corner less than a thousandth of a pixel.
    negligible = a > 0 and e < 0 and abs(height * b) < a / 1000 and abs(width * d) < -e / 1000
    if negligible:
        check.direct(case, tif, place, width, height)
    else:
        check.warped(case, tif, place, width, height, rng, everywhere)
    check.locate(case, tif, place, width, height, rng)


def north_up(check, case, rng, windows):
    """A north-up picture (cells of random size and shape, none turned) drawn into windows whose
    cells do not line up with its own: the window starts at a random fraction of a pixel, inside,
    across or beyond the picture's edge, at 0.1 to 10 output pixels a source pixel on each axis,
    reduced and enlarged alike."""
    width, height = rng.randint(1, 200), rng.randint(1, 200)
    a = 10 ** rng.uniform(-2, 3)
    e = -a * rng.choice([1, 10 ** rng.uniform(-0.5, 0.5)])
    c, f = rng.uniform(-1e6, 1e6), rng.uniform(-1e6, 1e6)
    case += " %dx%d world %.17g 0 0 %.17g %.17g %.17g" % (width, height, a, e, c, f)
    tif = picture_tiff(check.scratch, width, height)
    if tif is None:
        return check.fail(case, "gdal_translate failed")
    with open(os.path.join(check.scratch, "p.tfw"), "w") as out:
        out.write("%.17g\n0\n0\n%.17g\n%.17g\n%.17g\n" % (a, e, c, f))
    place = Placement((c - a / 2, a, 0.0, f - e / 2, 0.0, e))
    check.cases += 1
    check.corners(case, tif, place)
    check.locate(case, tif, place, width, height, random.Random(case))
    for k in range(windows):
        kx, ky = 10 ** rng.uniform(-1, 1), 10 ** rng.uniform(-1, 1)
        ky = kx if rng.random() < 0.5 else ky
        ow, oh = rng.randint(1, 240), rng.randint(1, 240)
        # The window's north-west corner, in source pixels from the picture's.
        col = rng.uniform(-0.3 * ow / kx, width)
        row = rng.uniform(-0.3 * oh / ky, height)
        x0, y1 = place.to_map(col, row)
        x1, y0 = place.to_map(col + ow / kx, row + oh / ky)
        window = (x0, y0, x1, y1, ow, oh)
        check.direct("%s window %d: %s" % (case, k, " ".join("%.17g" % v for v in window)),
                     tif, place, width, height, window)


def margins(place, window):
    """How far (columns, rows) inside the picture a drawing of `window` (XMIN, YMIN, XMAX, YMAX,
    columns, rows; None for none) gives back its ramps: half a pixel, or a work pixel where the
    drawing is reduced and the picture read a work pixel to several source pixels, whose samples
    bracket no point within a work pixel of the picture's edges."""
    margin = [0.5, 0.5]
    if window:
        # Output pixels one source column and one source row span.
        pw, ph = (window[2] - window[0]) / window[4], (window[3] - window[1]) / window[5]
        for axis, (dx, dy) in enumerate(((place.gt[1], place.gt[4]), (place.gt[2], place.gt[5]))):
            margin[axis] = max(0.5, 1 / min(1.0, math.hypot(dx / pw, dy / ph)))
    return margin


def chart_samples(path, to_pixels):
    """The pixels of a chart exported to `path`, read back with GDAL: for each, where its centre
    falls on the picture (`to_pixels` of all centres' map coordinates: (column, row) of each, or
    (None, None)), its colour (red, green, blue) and whether the picture covers it (the chart's
    white elsewhere); and the window (XMIN, YMIN, XMAX, YMAX, columns, rows) the file shows."""
    info = json.loads(gdal_in_process.info_json(path))
    gt, (w, h) = info["geoTransform"], info["size"]
    planes = gdal_in_process.gdal.Open(path).ReadRaster()
    centres = [(gt[0] + (i + 0.5) * gt[1] + (j + 0.5) * gt[2],
                gt[3] + (i + 0.5) * gt[4] + (j + 0.5) * gt[5]) for j in range(h) for i in range(w)]
    samples = []
    for at, (u, v) in enumerate(to_pixels(centres)):
        colour = bytes(planes[k * w * h + at] for k in range(3))
        samples.append((u, v, colour, colour != b"\xff\xff\xff"))
    return samples, (gt[0], gt[3] + h * gt[5], gt[0] + w * gt[1], gt[3], w, h)


# Polar systems of either hemisphere, with central meridians all round.
NORTH_POLAR = [3413, 3571, 3572, 3573, 3574, 3575, 3576, 3995, 5936, 5937, 5938, 5939, 5940,
               32661]
SOUTH_POLAR = [3031, 3032, 3275, 3276, 3277, 3278, 3279, 3280, 3281, 3282, 3283, 3284, 3285, 3286,
               3287, 3288, 3289, 3290, 3291, 3292, 3293, 3976, 32761]


def seam_picture(check, case, rng):
    """A geographic picture of ramps round the world (-180 to 180, or 0 to 360) on a chart in
    another system, exported and read back with GDAL: a band reaching a pole in a polar system of
    that hemisphere (any central meridian), or a band about the equator in web or Pacific
    Mercator. Each chart pixel is placed on the picture by PROJ (a longitude within half a turn
    of the picture's middle, as gdalwarp reads it) and held as ramps are (Check.ramps): covered
    wherever the picture has the place, its colours where the place lies."""
    width, height = rng.choice([72, 120, 180, 240]), rng.randint(9, 60)
    west = rng.choice([-180.0, 0.0])
    if rng.random() < 0.6:
        north = rng.random() < 0.5
        edge = rng.uniform(20, 70) * (1 if north else -1)
        top, bottom = (90.0, edge) if north else (edge, -90.0)
        crs = rng.choice(NORTH_POLAR if north else SOUTH_POLAR)
    else:
        top, bottom = rng.uniform(10, 70), -rng.uniform(10, 70)
        crs = rng.choice([3857, 3832])
    case += " %dx%d from %g to %g, %g to %g, on EPSG:%d" % (width, height, west, west + 360, bottom,
                                                            top, crs)
    tif = picture_tiff(check.scratch, width, height)
    if tif is None:
        return check.fail(case, "gdal_translate failed")
    placed = os.path.join(check.scratch, "world.tif")
    if os.path.exists(placed):
        os.remove(placed)
    gdal_in_process.translate(tif, placed, ["-q", "-a_srs", "EPSG:4326", "-a_ullr"] +
                              ["%.17g" % v for v in (west, top, west + 360, bottom)])
    check.cases += 1
    # The window: a square within the picture's extent on the map (the chart shows no more),
    # about the pole or anywhere on a Mercator's map.
    if crs in NORTH_POLAR + SOUTH_POLAR:
        pole, edge = gdal_in_process.transform("EPSG:4326", "EPSG:%d" % crs, [
            (0, 90 if top == 90 else -90), (0, bottom if top == 90 else top)])
        radius = math.hypot(edge[0] - pole[0], edge[1] - pole[1])
        box = (pole[0] - radius, pole[1] - radius, pole[0] + radius, pole[1] + radius)
    else:
        south, north = gdal_in_process.transform("EPSG:4326", "EPSG:%d" % crs,
                                                 [(0, bottom), (0, top)])
        box = (-2.0037508e7, south[1], 2.0037508e7, north[1])
    reach = min(box[2] - box[0], box[3] - box[1]) / 2 * rng.uniform(0.2, 1)
    cx = rng.uniform(box[0] + reach, box[2] - reach)
    cy = rng.uniform(box[1] + reach, box[3] - reach)
    te = [cx - reach, cy - reach, cx + reach, cy + reach]
    size = rng.randint(80, 160)
    exported = os.path.join(check.scratch, "chart.tif")
    if os.path.exists(exported):
        os.remove(exported)
    out = run([check.rasterdump, placed, "--export", exported, "--window"] +
              ["%.17g" % v for v in te] + ["--size", str(size), str(size), "--crs", str(crs)])
    if out.returncode != 0:
        return check.fail(case, "rasterdump --export exit %d: %s" % (out.returncode,
                                                                     out.stderr.decode()[-300:]))

    def to_pixels(points):
        places = gdal_in_process.transform("EPSG:%d" % crs, "EPSG:4326", points) or []
        return [(None, None) if p is None else
                ((180 + math.remainder(p[0] - west - 180, 360)) * width / 360,
                 (top - p[1]) * height / (top - bottom)) for p in places]

    samples, _ = chart_samples(exported, to_pixels)
    # Source pixels of 1.5 to 5 degrees against chart pixels of many kilometres: the picture is
    # read whole, so its ramps come back everywhere but within half a pixel of its edges.
    check.ramps(case, samples, width, height, (0.5, 0.5), 1e-6)


def picture_tiff(scratch, width, height):
    """A TIFF whose red names the column and green the row (from 1), blue 200; no georeference."""
    ppm = os.path.join(scratch, "p.ppm")
    with open(ppm, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height))
        f.write(bytes(b for r in range(height) for c in range(width) for b in (c + 1, r + 1, 200)))
    tif = os.path.join(scratch, "p.tif")
    for stale in ("p.tif", "p.tfw", "p.tif.aux.xml"):
        if os.path.exists(os.path.join(scratch, stale)):
            os.remove(os.path.join(scratch, stale))
    try:
        gdal_in_process.translate(ppm, tif, ["-q", "-of", "GTiff"])
    except gdal_in_process.Failed:
        return None
    return tif


def random_world(rng):
    """a, d, b, e of a world file: cell sizes from 0.01 to 1000, rotation terms from 1e-6 up to the
    cell size, some mirrored, some by rotation terms alone."""
    sx = 10 ** rng.uniform(-2, 3)
    sy = sx * rng.choice([1, 1, 10 ** rng.uniform(-0.5, 0.5)])
    kind = rng.random()
    if kind < 0.15:
        return 0.0, rng.choice([-1, 1]) * sx, rng.choice([-1, 1]) * sy, 0.0
    a = sx * (-1 if rng.random() < 0.2 else 1)
    e = -sy * (-1 if rng.random() < 0.2 else 1)
    term = lambda s: rng.choice([-1, 1]) * 10 ** rng.uniform(-6, math.log10(s))
    b = term(sy) if rng.random() < 0.9 else 0.0
    d = term(sx) if rng.random() < 0.9 or b == 0 else 0.0
    return a, d, b, e


def turned_world(rng):
    """a, d, b, e of a picture turned by 0.1 to 80 degrees either way, its pixels 1 to 10 times
    wider than high or higher than wide."""
    theta = math.radians(10 ** rng.uniform(-1, math.log10(80))) * rng.choice([-1, 1])
    sx = 10 ** rng.uniform(-2, 3)
    aspect = 10 ** rng.uniform(0, 1)
    sy = sx * (aspect if rng.random() < 0.5 else 1 / aspect)
    return (sx * math.cos(theta), sx * math.sin(theta), sy * math.sin(theta),
            -sy * math.cos(theta))


def anisotropic_world(rng):
    """a, d, b, e of a picture whose pixels are 1 to 10,000 times wider than high (or higher than
    wide), turned slightly: each rotation term 1e-6 to 1e-2 of its axis's cell size, some
    mirrored."""
    long_side = 10 ** rng.uniform(-2, 3)
    short_side = long_side / 10 ** rng.uniform(0, 4)
    sx, sy = (long_side, short_side) if rng.random() < 0.5 else (short_side, long_side)
    a = sx * (-1 if rng.random() < 0.1 else 1)
    e = -sy * (-1 if rng.random() < 0.1 else 1)
    turn = lambda: rng.choice([-1, 1]) * 10 ** rng.uniform(-6, -2)
    return a, turn() * sx, turn() * sy, e


# A picture 2,300 times wider a pixel than high, turned by a ten-thousandth: its work raster once
# merged eight columns into one (the layer's cells are square), and its drawing repeated inner
# columns at both ends, 13 pixels off.
ANISOTROPIC_FIXED = (40, 200, (0.3207, 3.19e-5, 1.4e-8, -1.38e-4, 500000.5, 4000000.25))


def main():
    given = seed_option(sys.argv)
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    if gdal_in_process.missing():
        print(gdal_in_process.missing())
        return 77
    rasterdump, source = sys.argv[1], sys.argv[2]
    cases = int(sys.argv[3]) if len(sys.argv) > 3 else 8
    seed = sweep_seed(given, sys.argv[4] if len(sys.argv) > 4 else None)
    refuse_cases_beyond(ONLY_CASES, cases)
    # The public samples lie in shared/testdata beside the sources or a folder above them.
    samples = os.path.join(source, "shared", "testdata", "gis", "tif")
    for up in [source] + [os.path.join(source, *[".."] * n) for n in range(1, 4)]:
        if os.path.isdir(os.path.join(up, "..", "shared", "testdata")):
            samples = os.path.join(up, "..", "shared", "testdata", "gis", "tif")
            break
    with tempfile.TemporaryDirectory(prefix="raster_rotation_") as scratch:
        check = Check(rasterdump, scratch)
        for i in range(cases):
            if ONLY_CASES and i not in ONLY_CASES:
                continue
            rng = random.Random(seed * 1000003 + i)
            width, height = rng.randint(1, 60), rng.randint(1, 60)
            a, d, b, e = random_world(rng)
            c, f = rng.uniform(-1e6, 1e6), rng.uniform(-1e6, 1e6)
            picture(check, "case %d (seed %d)" % (i, seed), width, height, (a, d, b, e, c, f))
            if i % 2:
                north_up(check, "north-up case %d (seed %d)" % (i, seed), rng, 3)
            # Drawn from a stream of their own, so that the cases above stay what a seed made.
            rng = random.Random(seed * 1000003 + i + 500000)
            width, height = rng.randint(1, 120), rng.randint(1, 120)
            a, d, b, e = anisotropic_world(rng)
            c, f = rng.uniform(-1e6, 1e6), rng.uniform(-1e6, 1e6)
            picture(check, "anisotropic case %d (seed %d)" % (i, seed), width, height,
                    (a, d, b, e, c, f))
            if i % 2 == 0:
                rng = random.Random(seed * 1000003 + i + 700000)
                width, height = rng.randint(1, 200), rng.randint(1, 200)
                a, d, b, e = turned_world(rng)
                c, f = rng.uniform(-1e6, 1e6), rng.uniform(-1e6, 1e6)
                picture(check, "turned case %d (seed %d)" % (i, seed), width, height,
                        (a, d, b, e, c, f), True)
            if i % 4 == 1:
                seam_picture(check, "seam case %d (seed %d)" % (i, seed),
                             random.Random(seed * 1000003 + i + 800000))
        if not ONLY_CASES:
            picture(check, "anisotropic fixed case", *ANISOTROPIC_FIXED)
        sample = os.path.join(samples, "geomatrix.tif")
        have_samples = os.path.exists(sample)
        if have_samples and not ONLY_CASES:
            gt = json.loads(gdal_in_process.info_json(sample))["geoTransform"]
            check.cases += 1
            check.corners("geomatrix.tif", sample, Placement(gt))
            w, h = check.size(sample)
            check.locate("geomatrix.tif", sample, Placement(gt), w, h,
                         random.Random("geomatrix.tif"), bands=True)
            # Its placement over a picture of ramps, from a world file (centre of the first pixel).
            a, b, d, e = gt[1], gt[2], gt[4], gt[5]
            picture(check, "geomatrix.tif's placement", w, h,
                          (a, d, b, e, gt[0] + a / 2 + b / 2, gt[3] + d / 2 + e / 2))
    print("%d pictures; corners within %.3g pixels of GDAL's; warped pictures sampled up to %.3g pixels "
          "past rounding, the drawing shifted up to %.3g pixels as a whole; %d of %d output pixels within %g of a pixel edge; "
          "pictures drawn without warping: %d of %d output pixels clear of a pixel edge differ from "
          "gdalwarp -r near's (%d within %g of an edge left aside), centres up to %.3g pixels from "
          "the pixel drawn; Locate as gdallocationinfo at %d points (%d on a picture)"
          % (check.cases, check.worst_corner, check.worst_pixel, check.worst_shift, check.ambiguous,
             check.pixels, TOLERANCE, check.direct_differing, check.direct_pixels,
             check.direct_edges, TOLERANCE, check.worst_direct, check.located, check.located_hits))
    for failure in check.failures:
        print("FAIL", failure)
    if check.failures:
        return 1
    if not have_samples:
        print("shared/testdata/gis/tif/geomatrix.tif not found beside the sources")
        return 1 if os.environ.get("CORVAXA_REQUIRE_SAMPLES") == "1" else 77
    return 0


if __name__ == "__main__":
    sys.exit(main())
