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
- a window around the picture, drawn as the chart draws it (rasterdump --window, at about 2.5
  output pixels a source pixel): a warped picture is sampled bilinearly, so its ramps give back
  the point sampled, which must be where GDAL's placement puts the output pixel's centre (within
  the colour's rounding and 1 % of a pixel, and the shift of the whole drawing that best explains
  its levels within 1 % of a pixel); gdalwarp -r near must take the
  pixel that placement names and cover what our drawing covers. A picture drawn without warping
  (a turn too small to count) is held to gdalwarp -r near pixel by pixel.
As many pictures again have pixels 1 to 10,000 times wider than high (or higher than wide),
turned by 1e-6 to 1e-2 of a pixel a pixel, held to the same checks, and so is one such picture
that once drew repeated columns.
Half as many north-up pictures again (a world file without rotation terms) are each drawn into
three windows whose cells do not line up with the picture's (random offsets, reductions and
enlargements), and held to gdalwarp -r near pixel by pixel: every output pixel whose centre lies
clear of a source pixel's edge (by 1 % of a pixel) takes the pixel GDAL takes, or none where GDAL
takes none.
GDAL's tools (gdal_translate, gdalinfo, gdalwarp) run in this process: the library calls they
wrap, with their options (tests/support/gdal_in_process.py).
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

    def picture(self, case, width, height, world):
        picture(self, case, width, height, world)

    def size(self, path):
        return json.loads(gdal_in_process.info_json(path))["size"]

    def draw(self, case, path, place, width, height, window=None):
        """Our drawing of a window (XMIN, YMIN, XMAX, YMAX, columns, rows; by default one around
        the picture) and gdalwarp's, with where each output pixel's centre falls on the picture
        (column, row; fractions of a pixel)."""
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
        ppm = os.path.join(self.scratch, "ours.ppm")
        with open(ppm, "wb") as f:
            rc = subprocess.run([self.rasterdump, path, "--window"] + numbers + ["--size", str(ow), str(oh)],
                                stdout=f, stderr=subprocess.PIPE, timeout=120)
        if rc.returncode != 0:
            return self.fail(case, "rasterdump --window exit %d: %s" % (rc.returncode, rc.stderr.decode()[-300:]))
        w, h, ours = read_ppm(open(ppm, "rb").read())
        if (w, h) != (ow, oh):
            return self.fail(case, "rasterdump wrote %dx%d, not %dx%d" % (w, h, ow, oh))
        warped = os.path.join(self.scratch, "gdal.raw")
        try:
            gdal_in_process.warp(path, warped, ["-q", "-overwrite", "-r", "near", "-of", "ENVI",
                                                "-te"] + numbers + ["-ts", str(ow), str(oh)])
        except gdal_in_process.Failed as failed:
            return self.fail(case, "gdalwarp failed: %s" % str(failed)[-300:])
        gdal = open(warped, "rb").read()
        bands = len(gdal) // (ow * oh)
        plane = ow * oh
        px, py = (te[2] - te[0]) / ow, (te[3] - te[1]) / oh
        for j in range(oh):
            for i in range(ow):
                at = j * ow + i
                u, v = place.to_pixel(te[0] + (i + 0.5) * px, te[3] - (j + 0.5) * py)
                theirs = bytes(gdal[b * plane + at] for b in range(bands))
                yield u, v, ours[3 * at:3 * at + 3], theirs * 3 if bands == 1 else theirs

    def warped(self, case, path, place, width, height):
        """A picture the layer warps, whose colours are ramps (red: column + 1, green: row + 1):
        drawn with bilinear samples, which give back the point sampled as column + 0.5 in red and
        row + 0.5 in green wherever the four samples lie on the picture. That point, rounded to
        the colour's level, is held to where GDAL's placement puts the output pixel's centre: off
        by no more than half a level (the rounding) and 1 % of a pixel; and the drawing as a whole
        is shifted from that placement by no more than 1 % of a pixel (the least shift that
        explains its levels). gdalwarp -r near takes, where the centre lies clear of a pixel's edge, the pixel
        that placement names, and covers what our drawing covers."""
        # Per axis, the shifts of GDAL's placement that each sample allows.
        allowed = ([], [])
        worst = 0.0
        bad = 0
        for u, v, mine, theirs in self.draw(case, path, place, width, height) or []:
            self.pixels += 1
            covered = mine != b"\0\0\0"
            edge = min(abs(u - round(u)), abs(v - round(v)))
            inside = 0 <= u < width and 0 <= v < height
            if edge <= TOLERANCE:
                self.ambiguous += 1
            else:
                if theirs != (bytes([int(u) + 1, int(v) + 1, 200]) if inside else b"\0\0\0"):
                    bad += 1
                if covered != inside and (min(abs(u), abs(u - width), abs(v), abs(v - height)) > 1):
                    bad += 1
            if covered and 0.5 <= u <= width - 0.5 and 0.5 <= v <= height - 0.5:
                slack = max(1e-9, place.rounding())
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
            self.fail(case, "%d output pixels where gdalwarp or our cover disagree with the placement" % bad)
        if worst > TOLERANCE or shift > TOLERANCE:
            self.fail(case, "points sampled up to %.4g pixels past rounding; the drawing as a whole "
                      "shifted %.4g pixels from GDAL's placement" % (worst, shift))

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


def picture(check, case, width, height, world):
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
    # The layer drops a turn that moves the far corner less than a thousandth of a pixel.
    negligible = a > 0 and e < 0 and abs(height * b) < a / 1000 and abs(width * d) < -e / 1000
    if negligible:
        check.direct(case, tif, place, width, height)
    else:
        check.warped(case, tif, place, width, height)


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
    samples = os.path.join(source, "..", "shared", "testdata", "gis", "tif")
    with tempfile.TemporaryDirectory(prefix="raster_rotation_") as scratch:
        check = Check(rasterdump, scratch)
        for i in range(cases):
            if ONLY_CASES and i not in ONLY_CASES:
                continue
            rng = random.Random(seed * 1000003 + i)
            width, height = rng.randint(1, 60), rng.randint(1, 60)
            a, d, b, e = random_world(rng)
            c, f = rng.uniform(-1e6, 1e6), rng.uniform(-1e6, 1e6)
            check.picture("case %d (seed %d)" % (i, seed), width, height, (a, d, b, e, c, f))
            if i % 2:
                north_up(check, "north-up case %d (seed %d)" % (i, seed), rng, 3)
            # Drawn from a stream of their own, so that the cases above stay what a seed made.
            rng = random.Random(seed * 1000003 + i + 500000)
            width, height = rng.randint(1, 120), rng.randint(1, 120)
            a, d, b, e = anisotropic_world(rng)
            c, f = rng.uniform(-1e6, 1e6), rng.uniform(-1e6, 1e6)
            check.picture("anisotropic case %d (seed %d)" % (i, seed), width, height,
                          (a, d, b, e, c, f))
        if not ONLY_CASES:
            check.picture("anisotropic fixed case", *ANISOTROPIC_FIXED)
        sample = os.path.join(samples, "geomatrix.tif")
        have_samples = os.path.exists(sample)
        if have_samples and not ONLY_CASES:
            gt = json.loads(gdal_in_process.info_json(sample))["geoTransform"]
            check.cases += 1
            check.corners("geomatrix.tif", sample, Placement(gt))
            # Its placement over a picture of ramps, from a world file (centre of the first pixel).
            a, b, d, e = gt[1], gt[2], gt[4], gt[5]
            w, h = check.size(sample)
            check.picture("geomatrix.tif's placement", w, h,
                          (a, d, b, e, gt[0] + a / 2 + b / 2, gt[3] + d / 2 + e / 2))
    print("%d pictures; corners within %.3g pixels of GDAL's; warped pictures sampled up to %.3g pixels "
          "past rounding, the drawing shifted up to %.3g pixels as a whole; %d of %d output pixels within %g of a pixel edge; "
          "pictures drawn without warping: %d of %d output pixels clear of a pixel edge differ from "
          "gdalwarp -r near's (%d within %g of an edge left aside), centres up to %.3g pixels from "
          "the pixel drawn"
          % (check.cases, check.worst_corner, check.worst_pixel, check.worst_shift, check.ambiguous,
             check.pixels, TOLERANCE, check.direct_differing, check.direct_pixels,
             check.direct_edges, TOLERANCE, check.worst_direct))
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
