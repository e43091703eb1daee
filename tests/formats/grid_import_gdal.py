#!/usr/bin/env python3
"""Grids imported as gdalwarp warps them.

usage: grid_import_gdal.py RASTERDUMP [CASES [SEED]] [--seed SEED] [--warped WxH[,WxH...]]
(a fresh seed, printed, when none is given; exit 77 when GDAL's Python bindings are missing)

Each seeded case is a GeoTIFF of random Float32 values, 1 x 1 up to about 3,000 cells, in a
geographic system (anywhere, out to the 180th meridian on either side, both hemispheres) or a
projected one (UTM north and south, web Mercator), imported into a grid of random size through
`rasterdump --values --window` (an in-memory grid import: GetGrid into cells that start as no
data):
- in its own system (the direct path, nearest neighbour): a window at a random offset, inside,
  across or beyond the picture's edges, reduced or enlarged 0.01 to 100 times on each axis, some
  ratios whole (or one over a whole number) with windows laid on pixel edges or centres. Every
  cell is held to gdalwarp -r near's; a cell whose centre lies within 1e-9 of a pixel's edge
  (in pixels; within four steps of the doubles placing it, when more) is decided exactly
  instead, in fractions, from the window and the picture's corners as GDAL states them (origin,
  and origin + size x pixel in doubles) divided into its pixels (a centre on an edge takes the
  later pixel). A centre off a geographic picture takes the pixel a turn east or west of it,
  once either way, as gdalwarp does; a fourth window of such a picture lies wholly a turn away.
  Every cell of a window more than a turn wide is decided exactly (gdalwarp misses columns there);
- in another system (the warped path, bilinear): a window around the picture in a UTM zone, web
  Mercator or the geographic system, a third of the pictures with pixels without data. Each cell
  takes the triangle filter over the pixels with data, weights normalised, and none when the
  pixel under its centre has none (filtered_value; a picture one pixel wide or high is read by
  its nearest pixel). gdalwarp -r bilinear widens the filter when the window's outline, taken
  into source pixels at 21 points a side, spans more pixels than cells on an axis (see
  reduction_scale; across by the outline's whole length where the window is a hundred times
  finer down than across; both axes reduced to 0.95 or more are read bilinearly), and else
  reads the four pixels about the centre, bilinearly. Every cell whose centre lies on the
  picture holds, within 1 % of the spread of the values the filter weighs, the weight a place
  1e-3 pixel off (the bound of our mesh's places) gives a pixel under the filter's edge, and the
  rounding of single precision, and without data where that is expected: reduced, gdalwarp -r
  bilinear -et 0's value; not reduced (pixels without
  data beside the centre's or not), the filter's value at the place PROJ gives the centre
  (gdaltransform). How often gdalwarp gives the filter's value at PROJ's place, and how often
  ours gives gdalwarp's, is counted apart for reduced cells, cells not reduced beside a pixel
  without data, on pictures one pixel wide or high, and the others. Cells whose centre lies
  over a pixel outside the picture must stay without data. --warped takes every case's picture
  warped, of the sizes given in turn. --seams draws geographic pictures across the seams of the
  globe instead (SeamCase): round the world or from 0 to 360 in polar systems of every central
  meridian, and from 0 to 360 or across the 180th meridian in web and Pacific Mercator and in
  their own system, the warped windows enlarged. A window across the seam of a picture round the
  world (0 to 360, crossing longitude 0) reduces by what it covers on either side of the seam;
  its cells hold the filter's value at PROJ's place, and, where the filter stays clear of the
  seam, gdalwarp's of the same values turned so that the seam lies across the world (gdalwarp
  measures such a window the whole way round and blurs it).
GDAL's tools (gdal_translate, gdalinfo, gdalwarp, gdaltransform) run in this process: the
library calls they wrap, with their options (tests/support/gdal_in_process.py).
A grid whose import reports success must hold a value somewhere, and one that holds values must
report success.
"""
import json
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_option, sweep_cases, sweep_seed  # noqa: E402
import gdal_in_process  # noqa: E402

NO_DATA = -99999.0
EDGE = Fraction(1, 10 ** 9)
# The warped cells counted apart: not reduced, with all pixels about the centre holding data, with
# one without data among them, on a picture one pixel wide or high; reduced.
WARPED_KINDS = ("enlarged", "enlarged beside no data", "enlarged one pixel wide or high",
                "reduced")
# The cases run when CORVAXA_SWEEP_CASES names some; all of them when it names none.
ONLY_CASES = sweep_cases()


def run(argv):
    return subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)


def f32(v):
    return struct.unpack("<f", struct.pack("<f", v))[0]


def utm(lon, lat):
    zone = min(60, max(1, int((lon + 180) // 6) + 1))
    return (32600 if lat >= 0 else 32700) + zone


def geotransform(path):
    """GDAL's geotransform of a north-up GeoTIFF as its tie point and pixel scale tags hold it
    (little-endian classic TIFF, as gdal_translate writes it): all 17 digits."""
    data = open(path, "rb").read()
    if data[:4] != b"II*\0":
        raise RuntimeError("%s: not a little-endian TIFF" % path)
    at = struct.unpack_from("<I", data, 4)[0]
    tags = {}
    for k in range(struct.unpack_from("<H", data, at)[0]):
        tag, kind, count, value = struct.unpack_from("<HHII", data, at + 2 + 12 * k)
        if kind == 12:  # doubles, stored at the offset the entry names
            tags[tag] = struct.unpack_from("<%dd" % count, data, value)
    scale, tie = tags[33550], tags[33922]
    return [tie[3] - tie[0] * scale[0], scale[0], 0.0, tie[4] + tie[1] * scale[1], 0.0, -scale[1]]


class Case:
    """One source picture: its system, size, values and GDAL's geotransform of it."""

    def __init__(self, scratch, rng, holes, size=None):
        self.warped = rng.random() < 0.4
        self.width = rng.randint(1, 150)
        self.height = rng.randint(1, max(1, min(150, 3000 // self.width)))
        if size:
            # A size given: a warped picture of that size (the draws above still made, so that
            # the rest of the case draws as it would without).
            self.warped = True
            self.width, self.height = size
        kind = rng.choice(["geographic", "geographic", "utm", "mercator"])
        if kind == "geographic":
            self.crs = 4326
            sx = 10 ** rng.uniform(-4, -0.5)
            sy = sx * rng.choice([1, 10 ** rng.uniform(-0.5, 0.5)])
            span_x, span_y = sx * self.width, sy * self.height
            span_x = min(span_x, 40.0)
            span_y = min(span_y, 40.0)
            side = rng.random()
            # Out to the 180th meridian on either side now and then.
            x0 = (-180.0 if side < 0.15 else 180.0 - span_x if side < 0.3
                  else rng.uniform(-180, 180 - span_x))
            y1 = rng.uniform(-80 + span_y, 80)
        elif kind == "utm":
            self.crs = rng.choice([32631, 32618, 32733, 32756])
            sx = 10 ** rng.uniform(0, 3.3)
            sy = sx * rng.choice([1, 10 ** rng.uniform(-0.5, 0.5)])
            span_x, span_y = sx * self.width, sy * self.height
            x0 = rng.uniform(200000, 800000 - min(span_x, 300000))
            north = self.crs < 32700
            y1 = rng.uniform(1e6, 7e6) if north else rng.uniform(3e6, 9.5e6)
        else:
            self.crs = 3857
            sx = 10 ** rng.uniform(0, 4)
            sy = sx * rng.choice([1, 10 ** rng.uniform(-0.5, 0.5)])
            span_x, span_y = sx * self.width, sy * self.height
            x0 = rng.uniform(-2e7, 2e7 - span_x)
            y1 = rng.uniform(-1.5e7 + span_y, 1.5e7)
        x1, y0 = x0 + span_x, y1 - span_y
        self.values = [f32(rng.uniform(-500, 500)) for _ in range(self.width * self.height)]
        # A third of the warped pictures lose some pixels to no data (drawn apart, so that the
        # seeds kept for other faults still draw the same pictures and windows).
        if self.warped and holes.random() < 1 / 3:
            share = holes.uniform(0.05, 0.5)
            self.values = [NO_DATA if holes.random() < share else v for v in self.values]
        self.write(scratch, (x0, y1, x1, y0))

    def write(self, scratch, corners):
        """The GeoTIFF of the values over `corners` (west, north, east, south), as gdal_translate
        writes it from raw single-precision rows, and GDAL's geotransform of it."""
        raw = os.path.join(scratch, "s.raw")
        with open(raw, "wb") as out:
            out.write(struct.pack("<%df" % len(self.values), *self.values))
        with open(os.path.join(scratch, "s.hdr"), "w") as out:
            out.write("ENVI\nsamples = %d\nlines = %d\nbands = 1\nheader offset = 0\n"
                      "file type = ENVI Standard\ndata type = 4\ninterleave = bsq\nbyte order = 0\n"
                      % (self.width, self.height))
        self.path = os.path.join(scratch, "s.tif")
        if os.path.exists(self.path):
            os.remove(self.path)
        gdal_in_process.translate(raw, self.path, [
            "-q", "-of", "GTiff", "-a_srs", "EPSG:%d" % self.crs, "-a_nodata", "%g" % NO_DATA,
            "-a_ullr"] + ["%.17g" % v for v in corners])
        self.gt = geotransform(self.path)
        # gdalinfo's text rounds the numbers; the tags hold them whole.
        stated = json.loads(gdal_in_process.info_json(self.path))["geoTransform"]
        if any(abs(a - b) > 1e-12 * max(1.0, abs(b)) for a, b in zip(self.gt, stated)):
            raise RuntimeError("the tags place the picture at %r, gdalinfo at %r" % (self.gt, stated))
        self.text = "%dx%d EPSG:%d geotransform %s" % (
            self.width, self.height, self.crs, " ".join("%.17g" % v for v in self.gt))

    def value(self, col, row):
        return self.values[row * self.width + col]


# Polar systems of either hemisphere, with central meridians all round.
NORTH_POLAR = [3413, 3571, 3572, 3573, 3574, 3575, 3576, 3995, 5936, 5937, 5938, 5939, 5940,
               32661]
SOUTH_POLAR = [3031, 3032, 3275, 3276, 3277, 3278, 3279, 3280, 3281, 3282, 3283, 3284, 3285, 3286,
               3287, 3288, 3289, 3290, 3291, 3292, 3293, 3976, 32761]


class SeamCase(Case):
    """A geographic grid across the seams of the globe: round the world (-180 to 180, or 0 to
    360) in a band reaching a pole, seen in a polar system of that hemisphere; or round the world
    from 0 to 360, or across the 180th meridian (from 120 to 175 on to 190 to 265), in a band about
    the equator, seen in web or Pacific Mercator or in its own system."""

    def __init__(self, scratch, rng, holes):
        self.warped = True
        self.width = rng.randint(36, 120)
        self.height = rng.randint(6, max(6, min(40, 3000 // self.width)))
        self.polar = rng.random() < 0.5
        if self.polar:
            west, span = rng.choice([-180.0, 0.0]), 360.0
            north = rng.random() < 0.5
            edge = rng.uniform(20, 70)
            top, bottom = (90.0, edge) if north else (-edge, -90.0)
            self.targets = NORTH_POLAR if north else SOUTH_POLAR
        else:
            west, span = ((0.0, 360.0) if rng.random() < 0.5 else
                          (rng.uniform(120, 175), rng.uniform(20, 90)))
            top, bottom = rng.uniform(5, 70), -rng.uniform(5, 70)
            self.targets = [3857, 3832, 4326]
        self.crs = 4326
        self.values = [f32(rng.uniform(-500, 500)) for _ in range(self.width * self.height)]
        if holes.random() < 1 / 3:
            share = holes.uniform(0.05, 0.5)
            self.values = [NO_DATA if holes.random() < share else v for v in self.values]
        self.write(scratch, (west, top, west + span, bottom))


class RolledCase(Case):
    """A picture round the world with its columns turned so that its seam lies half a turn from
    `longitude`: the same values on the same places, which gdalwarp reads across the old seam as
    across any other meridian."""

    def __init__(self, scratch, case, longitude):
        self.warped, self.crs, self.width, self.height = True, case.crs, case.width, case.height
        pixel = case.gt[1]
        shift = round((longitude + 180 - case.gt[0]) / pixel) % case.width
        self.values = [case.value((c + shift) % case.width, r)
                       for r in range(case.height) for c in range(case.width)]
        west = case.gt[0] + shift * pixel
        west -= 360 if west > longitude else 0
        folder = os.path.join(scratch, "rolled")
        os.makedirs(folder, exist_ok=True)
        self.write(folder, (west, case.gt[3], west + 360, case.gt[3] + case.gt[5] * case.height))


def round_world(case):
    """Whether a geographic picture goes round the whole world (it has no edge east or west)."""
    return case.crs == 4326 and abs(case.gt[1] * case.width - 360) < 1e-9


def seam_window(case, rng):
    """A window of a seam case: about the pole (off it now and then) of a polar system, or a
    part of a Mercator's map, each with cells finer than the pixels across it (gdalwarp reads them
    bilinearly); or a window in the picture's own system between -180 and 180, reduced or
    enlarged, as direct_window draws them."""
    target = rng.choice(case.targets)
    gt = case.gt
    west, east = gt[0], gt[0] + gt[1] * case.width
    top, bottom = gt[3], gt[3] + gt[5] * case.height
    if target == 4326:
        te, w, h, _ = direct_window(case, rng)
        shift = rng.choice([-360.0, 0.0]) if te[0] > 0 else 0.0
        return (te[0] + shift, te[1], te[2] + shift, te[3]), w, h, None
    if case.polar:
        pole, edge = transform(4326, target, [(0, 90 if top == 90 else -90),
                                              (0, bottom if top == 90 else top)])
        radius = math.hypot(edge[0] - pole[0], edge[1] - pole[1])
        reach = radius * rng.uniform(0.2, 1.2)
        cx = pole[0] + radius * rng.uniform(-0.5, 0.5)
        cy = pole[1] + radius * rng.uniform(-0.5, 0.5)
        cells = max(case.width, case.height)
    else:
        corners = transform(4326, target, [(west, bottom), (min(east, west + 359.999), top)])
        south, north = corners[0][1], corners[1][1]
        reach = (north - south) / 2 * rng.uniform(0.3, 1)
        cx = rng.uniform(-2.0037508e7 + reach, 2.0037508e7 - reach)
        cy = rng.uniform(south + reach, north - reach)
        cells = case.width * min(1.0, 2 * reach / 4.0075016e7 * 360 / (east - west))
        cells = max(cells, case.height * 2 * reach / (north - south))
    size = max(8, min(160, int(cells * rng.uniform(1.1, 1.4)) + 2))
    return (cx - reach, cy - reach, cx + reach, cy + reach), size, size, target


def direct_window(case, rng):
    """A window in the picture's own system: offset, ratio (target cells per source pixel) and
    size at random, some ratios whole or one over a whole number, laid on pixel edges or
    centres."""
    gt = case.gt
    sx, sy = gt[1], -gt[5]

    def ratio():
        r = rng.random()
        if r < 0.2:
            return float(rng.choice([2, 3, 4, 5, 7, 10]))
        if r < 0.4:
            return 1.0 / rng.choice([2, 3, 4, 5, 7, 10])
        return 10 ** rng.uniform(-2, 2)

    kx = ratio()
    ky = kx if rng.random() < 0.5 else ratio()
    w = rng.randint(1, 80)
    h = rng.randint(1, max(1, min(80, 3000 // w)))
    col = rng.uniform(-0.3 * w / kx, case.width)
    row = rng.uniform(-0.3 * h / ky, case.height)
    if rng.random() < 0.5:
        col, row = round(col * 2) / 2, round(row * 2) / 2
    xmin = gt[0] + col * sx
    ymax = gt[3] - row * sy
    return (xmin, ymax - h * sy / ky, xmin + w * sx / kx, ymax), w, h, None


def warped_window(case, rng):
    """A window around the picture in another system, enlarged or reduced."""
    gt = case.gt
    lon_lat = case.crs == 4326
    cx = gt[0] + gt[1] * case.width / 2
    cy = gt[3] + gt[5] * case.height / 2
    if lon_lat:
        target = rng.choice([utm(cx, cy), 3857]) if abs(cy) < 80 else utm(cx, cy)
    else:
        target = 4326
    corners = transform(case.crs, target, [
        (gt[0] + gt[1] * c, gt[3] + gt[5] * r)
        for c in (0, case.width / 2, case.width) for r in (0, case.height / 2, case.height)])
    if corners is None:
        return None
    xs, ys = [p[0] for p in corners], [p[1] for p in corners]
    spanx, spany = max(xs) - min(xs), max(ys) - min(ys)
    # A part or the whole, with a margin.
    fx0, fx1 = sorted([rng.uniform(-0.1, 0.6), rng.uniform(0.4, 1.1)])
    fy0, fy1 = sorted([rng.uniform(-0.1, 0.6), rng.uniform(0.4, 1.1)])
    te = (min(xs) + fx0 * spanx, min(ys) + fy0 * spany, min(xs) + fx1 * spanx,
          min(ys) + fy1 * spany)
    # Source pixels across the window, and a grid of 0.1 to 10 cells a pixel.
    pixels_x = max(1.0, case.width * (fx1 - fx0))
    pixels_y = max(1.0, case.height * (fy1 - fy0))
    k = 10 ** rng.uniform(-1, 1)
    w = max(1, min(80, int(round(pixels_x * k))))
    h = max(1, min(80, int(round(pixels_y * k * rng.uniform(0.8, 1.25)))))
    return te, w, h, target


def transform(source, target, points):
    """Points from one EPSG system to another as gdaltransform gives them; None when one fails."""
    result = gdal_in_process.transform("EPSG:%d" % source, "EPSG:%d" % target, points)
    if result is None or not all(p is not None and all(map(math.isfinite, p)) for p in result):
        return None
    return result


def reduction_scale(cells, low, high, pixels):
    """gdalwarp's cells per source pixel along one axis (above 1 where it enlarges), found by
    experiment: the window's outline in source pixels, past the far edge counted from the first
    whole pixel it covers, past the near edge kept whole; a reciprocal within 0.05 of a whole
    number taken as that number."""
    length = max(0.0, min(pixels - math.floor(max(0.0, low)), high - low))
    if length <= 0:
        return 1.0
    if cells >= length:
        return cells / length
    ratio = length / cells
    whole = math.floor(ratio + 0.5)
    return 1.0 / whole if abs(ratio - whole) < 0.05 else 1.0 / ratio


def filtered_value(case, u, v, scale_x, scale_y):
    """gdalwarp -r bilinear's value of a cell whose centre lies at (u, v) in pixels from the
    centre of the first pixel, scale cells a pixel along each axis (1 where not reduced): the
    triangle filter 1 / scale pixels wide on each side (the bilinear lookup at 1), over the pixels
    with data, weights normalised; none when the pixel under the centre has no data, and a
    picture one pixel wide or high read by its nearest pixel. With how far a value may lie from
    it: 1 % of the spread of the values the filter weighs, and, for a pixel with data that lies
    under the filter's edge within 1e-3 pixel (our mesh's bound on a place), the weight a place
    that far off gives it, at most 1e-3 of its difference from the filter's value; and whether a
    pixel without data lies within that reach. None for the value where there is none."""
    col, row = math.floor(u + 0.5), math.floor(v + 0.5)
    span_x, span_y = 1 / scale_x, 1 / scale_y
    total = weight = 0.0
    weighed = []
    beside = []
    holes = False
    for r in range(max(0, math.floor(v - span_y) - 1), min(case.height, math.ceil(v + span_y) + 2)):
        wy = max(0.0, 1 - abs(r - v) / span_y)
        for c in range(max(0, math.floor(u - span_x) - 1), min(case.width, math.ceil(u + span_x) + 2)):
            wx = max(0.0, 1 - abs(c - u) / span_x)
            near = abs(c - u) < span_x + 1e-3 and abs(r - v) < span_y + 1e-3
            value = case.value(c, r)
            if value == NO_DATA:
                holes = holes or near
                continue
            if wx * wy > 0:
                total += wx * wy * value
                weight += wx * wy
                weighed.append(value)
            elif near:
                beside.append(value)
    if case.value(col, row) == NO_DATA:
        return None, 0.0, holes
    if case.width == 1 or case.height == 1:
        # gdalwarp reads a picture one pixel wide or high by its nearest pixel.
        return case.value(col, row), 0.0, holes
    exact = total / weight
    return exact, 0.01 * (max(weighed) - min(weighed)) + 1e-3 * max(
        [abs(b - exact) for b in beside], default=0.0), holes


def ours(rasterdump, case, te, w, h, crs):
    argv = [rasterdump, case.path, "--values", "--window"] + ["%.17g" % v for v in te] + [
        "--size", str(w), str(h)]
    if crs:
        argv += ["--crs", str(crs)]
    out = run(argv)
    if out.returncode != 0:
        return None, "rasterdump exit %d: %s" % (out.returncode, out.stderr.decode()[-300:])
    lines = out.stdout.decode().split("\n")
    head = lines[0].split()
    rows = [[NO_DATA if t == "nodata" else f32(float(t)) for t in line.split()]
            for line in lines[1:h + 1]]
    if head[:2] != [str(w), str(h)] or len(rows) != h or any(len(r) != w for r in rows):
        return None, "rasterdump wrote %r" % lines[0]
    return (head[2] == "filled", rows), None


def gdal(scratch, case, te, w, h, crs, resampling):
    out = os.path.join(scratch, "g.raw")
    options = ["-q", "-overwrite", "-r", resampling, "-et", "0", "-dstnodata", "-99999", "-ot",
               "Float32", "-of", "ENVI", "-te"] + ["%.17g" % v for v in te] + ["-ts", str(w), str(h)]
    if crs:
        options += ["-t_srs", "EPSG:%d" % crs]
    try:
        gdal_in_process.warp(case.path, out, options)
    except gdal_in_process.Failed:
        return None
    data = open(out, "rb").read()
    values = struct.unpack("<%df" % (w * h), data[:4 * w * h])
    return [list(values[r * w:(r + 1) * w]) for r in range(h)]


class Sweep:
    def __init__(self, rasterdump, scratch):
        self.rasterdump = rasterdump
        self.scratch = scratch
        self.failures = []
        self.direct_cells = 0
        self.direct_exact = 0
        self.direct_differ = 0
        # Cells whose centre lies on the picture, by kind: counted, gdalwarp's and ours at the
        # filter's value at PROJ's place (or both without data), ours at gdalwarp's.
        self.warped = {kind: [0, 0, 0, 0] for kind in WARPED_KINDS}
        self.warped_outside = 0
        self.cases = 0

    def fail(self, text):
        self.failures.append(text)

    def reported(self, name, filled, grid):
        held = any(v != NO_DATA for row in grid for v in row)
        if filled != held:
            self.fail("%s: the import says %s, its grid holds %s" % (
                name, "filled" if filled else "empty", "values" if held else "no value"))

    def direct(self, name, case, te, w, h):
        got, error = ours(self.rasterdump, case, te, w, h, None)
        if error:
            return self.fail("%s: %s" % (name, error))
        filled, grid = got
        self.reported(name, filled, grid)
        theirs = gdal(self.scratch, case, te, w, h, None, "near")
        if theirs is None:
            return self.fail("%s: gdalwarp failed" % name)
        # The picture spans the corners GDAL states for it (its origin and the far corner
        # origin + size x pixel, in doubles), cut into its pixels; the window into its cells.
        gt = case.gt
        left, top = Fraction(gt[0]), Fraction(gt[3])
        right, bottom = Fraction(gt[0] + case.width * gt[1]), Fraction(gt[3] + case.height * gt[5])
        xmin, ymin, xmax, ymax = (Fraction(v) for v in te)
        # gdalwarp places a centre in doubles: within a few of their steps (in pixels) of an
        # edge it cannot tell the side, far from the origin of a fine picture more than 1e-9.
        edge_u = max(EDGE, Fraction(4 * math.ulp(max(abs(gt[0]), abs(te[0]), abs(te[2]))) /
                                    abs(gt[1])))
        edge_v = max(EDGE, Fraction(4 * math.ulp(max(abs(gt[3]), abs(te[1]), abs(te[3]))) /
                                    abs(gt[5])))
        # Over a window more than a turn wide gdalwarp's source window misses columns: across
        # 316 to 4,220 degrees it left the cells at 367 and 467 without data, which it fills
        # across 316 to 917 (seed 90385424). Every cell of such a window is decided exactly.
        wide = case.crs == 4326 and te[2] - te[0] > 360
        differ = 0
        first = None
        for j in range(h):
            y = ymax - (2 * j + 1) * (ymax - ymin) / (2 * h)
            v = (top - y) * case.height / (top - bottom)
            for i in range(w):
                x = xmin + (2 * i + 1) * (xmax - xmin) / (2 * w)
                u = (x - left) * case.width / (right - left)
                self.direct_cells += 1
                if case.crs == 4326 and not 0 <= u < case.width:
                    # Off a geographic picture, a centre a turn east or west of it (once either
                    # way) falls on it, as gdalwarp finds it; one that falls next to its edge is
                    # decided there exactly (gdalwarp's turn, in doubles, put a centre 5.4e-12
                    # pixel before the first column on it: seed 1206441278).
                    for turn in (-360, 360):
                        moved = (x + turn - left) * case.width / (right - left)
                        if -edge_u < moved < case.width + edge_u:
                            u = moved
                            break
                if wide or abs(u - round(u)) < edge_u or abs(v - round(v)) < edge_v:
                    # Decided exactly: the pixel under the centre, the later one on an edge.
                    self.direct_exact += 1
                    col, row = math.floor(u), math.floor(v)
                    inside = 0 <= col < case.width and 0 <= row < case.height
                    want = case.value(col, row) if inside else NO_DATA
                else:
                    want = theirs[j][i]
                if grid[j][i] != want:
                    differ += 1
                    if first is None:
                        first = "cell (%d, %d) at pixel (%.12g, %.12g), %.3g and %.3g from the " \
                                "nearest edges: ours %r, expected %r (gdalwarp's %r)" % (
                                    i, j, float(u), float(v), float(u - round(u)),
                                    float(v - round(v)), grid[j][i], want, theirs[j][i])
        self.direct_differ += differ
        if differ:
            self.fail("%s: %d of %d cells differ from gdalwarp -r near's; first %s" % (
                name, differ, w * h, first))

    def warp(self, name, case, te, w, h, crs):
        got, error = ours(self.rasterdump, case, te, w, h, crs)
        if error:
            return self.fail("%s: %s" % (name, error))
        filled, grid = got
        self.reported(name, filled, grid)
        theirs = gdal(self.scratch, case, te, w, h, crs, "bilinear")
        if theirs is None:
            return self.fail("%s: gdalwarp failed" % name)
        centres = [(te[0] + (i + 0.5) * (te[2] - te[0]) / w, te[3] - (j + 0.5) * (te[3] - te[1]) / h)
                   for j in range(h) for i in range(w)]
        # A centre PROJ cannot place (a window reaching past a projection's domain) lies over no
        # place at all: taken as off the picture.
        places = gdal_in_process.transform("EPSG:%d" % crs, "EPSG:%d" % case.crs, centres)
        if places is None:
            return self.fail("%s: gdaltransform failed" % name)
        placed = [p is not None and all(map(math.isfinite, p)) for p in places]
        places = [p if ok else (0.0, 0.0) for p, ok in zip(places, placed)]
        gt = case.gt
        if case.crs == 4326:
            # gdalwarp reads a longitude within half a turn of the picture's middle: a picture
            # reaching past the 180th meridian (0 to 360, say) has its places there too.
            middle = gt[0] + gt[1] * case.width / 2
            places = [(middle + math.remainder(x - middle, 360), y) for x, y in places]
        # Each centre on the picture, in pixels from the centre of its first pixel.
        pixel = [((x - gt[0]) / gt[1] - 0.5, (y - gt[3]) / gt[5] - 0.5) if ok else (-math.inf,) * 2
                 for (x, y), ok in zip(places, placed)]
        # gdalwarp's reduction along each axis, from 21 points on each side of the window.
        outline = []
        for k in range(21):
            f = k / 20
            outline += [(te[0] + f * (te[2] - te[0]), te[3]), (te[0] + f * (te[2] - te[0]), te[1]),
                        (te[0], te[3] - f * (te[3] - te[1])), (te[2], te[3] - f * (te[3] - te[1]))]
        outline = [p for p in gdal_in_process.transform("EPSG:%d" % crs, "EPSG:%d" % case.crs,
                                                        outline) or []
                   if p is not None and all(map(math.isfinite, p))]
        if not outline:
            return self.fail("%s: gdaltransform placed no point of the outline" % name)
        seam = None
        if case.crs == 4326:
            # A window across the seam of a picture round the world (0 to 360, crossing longitude
            # 0) covers only the pixels on either side of it: its outline taken within half a
            # turn of the window's middle. gdalwarp measures it the whole way round between them
            # instead, and blurs it by that reduction; the same values turned so that the seam
            # lies across the world from the window it reads as the filter says (seed
            # 1750442178). A window about a pole covers the whole turn.
            middle = transform(crs, 4326, [((te[0] + te[2]) / 2, (te[1] + te[3]) / 2)])
            # Each pole apart: a polar system cannot place the other one.
            poles = [transform(4326, crs, [(0, lat)]) for lat in (90, -90)]
            about_pole = any(te[0] <= p[0][0] <= te[2] and te[1] <= p[0][1] <= te[3]
                             for p in poles if p)
            if round_world(case) and middle and not about_pole:
                centre = middle[0][0]
                around = [centre + math.remainder(x - centre, 360) for x, _ in outline]
                if min(around) < gt[0] or max(around) > gt[0] + 360:
                    seam = RolledCase(self.scratch, case, centre), centre
                    covered = (max(around) - min(around)) / gt[1]
            # gdalwarp reads a longitude within half a turn of the picture's middle.
            middle = gt[0] + gt[1] * case.width / 2
            outline = [(middle + math.remainder(x - middle, 360), y) for x, y in outline]
        us = [(x - gt[0]) / gt[1] for x, _ in outline]
        vs = [(y - gt[3]) / gt[5] for _, y in outline]
        if seam:
            us = [0.0, covered]
        scale_x = reduction_scale(w, min(us), max(us), math.inf if seam else case.width)
        scale_y = reduction_scale(h, min(vs), max(vs), case.height)
        if scale_x < scale_y / 100 and max(us) > min(us):
            # Finer down than a hundred times across: gdalwarp measures across by the outline's
            # whole length, past the far edge too, unrounded (seed 893659258).
            scale_x = w / (max(us) - min(us))
        scale_x, scale_y = min(1.0, scale_x), min(1.0, scale_y)
        if scale_x >= 0.95 and scale_y >= 0.95:
            scale_x = scale_y = 1.0  # read bilinearly
        reduced = scale_x < 1 or scale_y < 1
        if seam:
            rolled, centre = seam
            theirs = gdal(self.scratch, rolled, te, w, h, crs, "bilinear")
            if theirs is None:
                return self.fail("%s: gdalwarp failed on the picture turned" % name)
        bad = 0
        first = None
        for at, (u, v) in enumerate(pixel):
            j, i = divmod(at, w)
            mine, want = grid[j][i], theirs[j][i]
            if u < -1.5 or v < -1.5 or u > case.width + 0.5 or v > case.height + 0.5:
                self.warped_outside += 1
                if mine != NO_DATA:
                    bad += 1
                    first = first or "cell (%d, %d) over a pixel off the picture holds %r" % (i, j, mine)
                continue
            # A centre on the picture, off its edges by more than the places' rounding.
            if not (-0.5 + 1e-6 <= u <= case.width - 0.5 - 1e-6 and
                    -0.5 + 1e-6 <= v <= case.height - 0.5 - 1e-6):
                continue
            exact, allowed, holes = filtered_value(case, u, v, scale_x, scale_y)
            kind = WARPED_KINDS[3 if reduced else 2 if case.width == 1 or case.height == 1 else
                                1 if holes else 0]
            limit = allowed + 1e-5 * max(1.0, abs(exact or 0.0))

            def agree(value):
                if exact is None or value == NO_DATA:
                    return value == NO_DATA and exact is None
                return abs(value - exact) <= limit
            at_theirs = (mine == NO_DATA) == (want == NO_DATA) and (
                mine == NO_DATA or abs(mine - want) <= limit)
            tally = self.warped[kind]
            tally[0] += 1
            tally[1] += agree(want)
            tally[3] += at_theirs
            # A reduced cell holds gdalwarp's value (whose filter the window's measure decides),
            # one not reduced the filter's value at PROJ's place.
            if seam:
                # Ours reads up to the old seam as to an edge, the turned picture across it and
                # up to its own: a cell whose filter stays clear of both holds gdalwarp's value
                # too (a window near a pole reaches round to the new seam).
                reach = 1 / scale_x + 1
                lon = gt[0] + (u + 0.5) * gt[1]
                turned = (centre + math.remainder(lon - centre, 360) - rolled.gt[0]) / gt[1] - 0.5
                clear = all(reach <= c <= case.width - 1 - reach for c in (u, turned))
                held = agree(mine) and (not clear or at_theirs)
            elif reduced:
                held = mine == want if exact is None else (
                    NO_DATA not in (mine, want) and abs(mine - want) <= limit)
            else:
                held = agree(mine)
            if held:
                tally[2] += 1
                continue
            bad += 1
            first = first or "%s cell (%d, %d) at pixel (%.6f, %.6f), %.4g x %.4g pixels a " \
                "cell: ours %r, gdalwarp's %r (the filter at PROJ's place %r)" % (
                    kind, i, j, u, v, 1 / scale_x, 1 / scale_y, mine, want,
                    NO_DATA if exact is None else exact)
        if bad:
            self.fail("%s: %d cells off; first %s" % (name, bad, first))


def sizes_option(argv):
    """Takes --warped WxH[,WxH...] out of `argv`: the sizes of warped pictures the cases take in
    turn (the pictures one pixel wide or high that a draw seldom gives), or None."""
    for i, arg in enumerate(argv):
        if arg == "--warped" and i + 1 < len(argv):
            value = argv[i + 1]
            del argv[i:i + 2]
            return value, [tuple(int(n) for n in size.split("x")) for size in value.split(",")]
    return None, None


def main():
    given = seed_option(sys.argv)
    sizes_text, sizes = sizes_option(sys.argv)
    seams = "--seams" in sys.argv
    if seams:
        sys.argv.remove("--seams")
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    if gdal_in_process.missing():
        print(gdal_in_process.missing())
        return 77
    rasterdump = sys.argv[1]
    cases = int(sys.argv[2]) if len(sys.argv) > 2 else 12
    seed = sweep_seed(given, sys.argv[3] if len(sys.argv) > 3 else None,
                      repeat=" ".join(sys.argv) + (" --warped " + sizes_text if sizes else "") +
                      (" --seams" if seams else "") + " --seed {seed}")
    # Each case draws from a stream of its own, so a case named beyond the run's count (a seed
    # kept from a longer run) is drawn as that run drew it.
    if ONLY_CASES:
        cases = max(cases, max(ONLY_CASES) + 1)
    with tempfile.TemporaryDirectory(prefix="grid_import_") as scratch:
        sweep = Sweep(rasterdump, scratch)
        for n in range(cases):
            if ONLY_CASES and n not in ONLY_CASES:
                continue
            rng = random.Random(seed * 1000003 + n)
            holes = random.Random(seed * 1000003 + n + 0x5eed)
            case = (SeamCase(scratch, rng, holes) if seams else
                    Case(scratch, rng, holes, sizes[n % len(sizes)] if sizes else None))
            sweep.cases += 1
            # A geographic picture imported as it stands gets a fourth window a turn east or west
            # (drawn from a stream of its own, so the first three stay as they were drawn).
            turned = not case.warped and case.crs == 4326
            for k in range(4 if turned else 3):
                if seams:
                    window = seam_window(case, rng)
                elif case.warped:
                    window = warped_window(case, rng)
                    if window is None:
                        sweep.fail("case %d (seed %d) %s: gdaltransform failed" % (n, seed, case.text))
                        continue
                elif k == 3:
                    other = random.Random(seed * 1000003 + n + 0x9E3779B9)
                    te, w, h, crs = direct_window(case, other)
                    turn = other.choice([-360.0, 360.0])
                    window = (te[0] + turn, te[1], te[2] + turn, te[3]), w, h, crs
                else:
                    window = direct_window(case, rng)
                te, w, h, crs = window
                name = "case %d window %d (seed %d) %s, window %s size %dx%d%s" % (
                    n, k, seed, case.text, " ".join("%.17g" % v for v in te), w, h,
                    " in EPSG:%d" % crs if crs else "")
                if crs:
                    sweep.warp(name, case, te, w, h, crs)
                else:
                    sweep.direct(name, case, te, w, h)
    if ONLY_CASES:
        print("only case %s of %d run" % (",".join(map(str, sorted(ONLY_CASES))), cases))
    print("%d pictures; direct imports: %d of %d cells differ from gdalwarp -r near's (%d decided "
          "exactly: near a pixel edge, or over a window more than a turn wide); warped imports, cells whose centre lies on the picture, "
          "ours held (within 1 %% of the spread under the filter and 1e-3 of a pixel's weight "
          "beside it; no data where the pixel under "
          "the centre has none) to the filter's value at PROJ's place, reduced ones to gdalwarp "
          "-r bilinear -et 0's, held / gdalwarp's at the filter's value of all, ours at "
          "gdalwarp's: %s; %d cells over a pixel off the picture" % (
              sweep.cases, sweep.direct_differ, sweep.direct_cells, sweep.direct_exact,
              "; ".join("%s %d / %d of %d, %d" % (kind, t[2], t[1], t[0], t[3])
                        for kind, t in sweep.warped.items()), sweep.warped_outside))
    for failure in sweep.failures:
        print("FAIL", failure)
    return 1 if sweep.failures else 0


if __name__ == "__main__":
    sys.exit(main())
