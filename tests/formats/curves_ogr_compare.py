#!/usr/bin/env python3
"""The curves of drawings against OGR's reading of the same files, entity by entity, by the
Hausdorff distance (2D, shapely) relative to the entity's size (the larger side of OGR's
bounding box); every entity must stay within 1 %. Where OGR's own polyline strays more than
0.5 % of that from the exact curve (ezdxf's, or the ellipse's own equation), the exact curve is
the reference and its bounding box the size; such entities are counted apart with OGR's figure.

Usage: curves_ogr_compare.py LAYERDUMP SOURCE_DIR [SEED] [--seed SEED]. The public samples
(shared/testdata/cad) must be found beside the source tree or above it (missing ones fail);
without ezdxf, GDAL's Python module or shapely the script exits 77 (skipped).

- A seeded set of DXF curves written with ezdxf (a fresh seed each run unless one is given; the
  seed is printed): arcs and circles of radii 0.5 to 10,000, some on a flipped extrusion;
  ellipses turned every way, whole and partial; splines by control points (degree 2 and 3, open,
  clamped and rational) and by fit points with and without end tangents; light-weight polylines with bulges,
  open and closed; hatches of every edge kind (circular and elliptic arcs either way round,
  splines, bulged polyline paths) and multi-polygons, some lifted above a tilted or flipped object
  system (compared in plan, and in space against ezdxf's paths: the largest distance between
  the two in space within 1 % of the size in space). Fit-point splines, which OGR does not read, are compared with
  OGR's reading of a twin file holding the control points that drawing programs derive from
  them (ezdxf's interpolation with the same end tangents, or the ones it estimates).
- A seeded set of design-file (DGN version 7) circles, ellipses and elliptic arcs, written
  element by element.
- The public DWG samples against OGR's reading of their DXF companions: circles, arcs, ellipses
  and splines (the spline stored as fit points included).
- Focused cases with figures from the defects they guard against.
A seed given through CORVAXA_SEED (a kept seed replayed) compares its seeded drawings alone.
Prints the largest distance per kind; the exit code is 1 when any entity is beyond 1 %."""
import collections
import csv
import math
import os
import random
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from sweep_seed import seed_given, seed_option, sweep_seed  # noqa: E402

try:
    import numpy
    import ezdxf
    import ezdxf.path
    from ezdxf.math import fit_points_to_cad_cv
    from osgeo import gdal, ogr
    from shapely import wkt as shapely_wkt
    from shapely.geometry import LineString, MultiLineString, Polygon
except ImportError as missing:
    print(f"{missing}: the comparison with OGR is skipped")
    sys.exit(77)

csv.field_size_limit(1 << 30)
ogr.UseExceptions()
# OGR refuses fit-point splines and warns of unclosed rings: its messages are no results.
gdal.PushErrorHandler("CPLQuietErrorHandler")
LIMIT = 0.01
# OGR's polyline is the reference unless it strays more than this from the exact curve itself.
STRAY = LIMIT / 2


def log_uniform(rng, low, high):
    return math.exp(rng.uniform(math.log(low), math.log(high)))


def lines_of(geometry):
    """The geometry as lines: a polygon's rings, a collection's members."""
    kind = geometry.geom_type
    if kind == "Polygon":
        return [LineString(geometry.exterior.coords)] + [LineString(r.coords) for r in geometry.interiors]
    if kind in ("MultiPolygon", "MultiLineString", "GeometryCollection"):
        return [l for g in geometry.geoms for l in lines_of(g)]
    if kind == "LineString":
        return [LineString([c[:3] for c in geometry.coords])]
    return []


def flat(geometry):
    lines = [LineString([(c[0], c[1]) for c in l.coords]) for l in lines_of(geometry) if len(l.coords) >= 2]
    return MultiLineString(lines) if len(lines) != 1 else lines[0]


def ours_of(layerdump, path, handle_field):
    out = subprocess.run([layerdump, path], capture_output=True, text=True, check=False)
    if out.returncode != 0:
        raise RuntimeError(f"layerdump {path}: exit {out.returncode}: {out.stderr.strip()}")
    rows = list(csv.DictReader(out.stdout.splitlines()))
    return rows if handle_field is None else {r[handle_field]: r for r in rows}


def theirs_of(path):
    """OGR's features of the file: (handle or index, geometry)."""
    ds = ogr.Open(path)
    result = []
    for index, feature in enumerate(ds.GetLayer(0)):
        g = feature.GetGeometryRef()
        handle = feature.GetField("EntityHandle") if feature.GetFieldIndex("EntityHandle") >= 0 else index
        # Kinds shapely cannot hold (polyhedral surfaces of meshes) are no curves.
        if g is not None and g.GetGeometryType() not in (ogr.wkbPolyhedralSurface, ogr.wkbPolyhedralSurfaceZ, ogr.wkbTINZ, ogr.wkbTIN):
            result.append((handle, shapely_wkt.loads(g.ExportToIsoWkt())))
    return result


class Tally:
    """Per kind: the count, the largest distance, and the entities where OGR's own polyline
    strays more than STRAY from the exact curve (its fixed steps on a short arc of a flat
    ellipse, in a drawing or a design file, its sampling of a spline, its minor arc for a bulge
    beyond 1, its chord for a hatch path's arc or bulge of a few degrees, its chord for an
    ellipse whose end lies over a turn below its start): those are compared with the exact curve
    instead, and counted apart."""

    def __init__(self):
        self.worst = collections.defaultdict(lambda: (0.0, ""))
        self.counts = collections.Counter()
        self.ogr_strays = collections.defaultdict(lambda: (0, 0.0))
        self.failures = []

    def check(self, kind, name, ours_geometry, theirs_geometry, exact=None):
        a, b = flat(ours_geometry), flat(theirs_geometry)

        def size_of(line):
            minx, miny, maxx, maxy = line.bounds
            return max(maxx - minx, maxy - miny)
        size = size_of(b)
        relative = lambda d: d / size if size > 0 else d
        if exact is not None:
            stray = relative(b.hausdorff_distance(flat(exact)))
            if stray > STRAY:
                count, largest = self.ogr_strays[kind]
                self.ogr_strays[kind] = (count + 1, max(largest, stray))
                # The entity's size is the exact curve's then: OGR's wrong polyline may be a
                # mere chord of it (an ellipse of 8,429 drawn as a chord of 67).
                b = flat(exact)
                size = size_of(b)
        return self.record(kind, name, relative(a.hausdorff_distance(b)), size)

    def check_space(self, kind, name, ours_geometry, theirs_geometry):
        """In space: the Hausdorff distance of the lines in three dimensions against the
        largest extent of the reference along any axis. (A side view measures against the
        extent it shows, which for an entity seen nearly edge-on is a fraction of its size.)"""
        a = [numpy.array(l.coords)[:, :3] for l in lines_of(ours_geometry) if len(l.coords) >= 2]
        b = [numpy.array(l.coords)[:, :3] for l in lines_of(theirs_geometry) if len(l.coords) >= 2]
        points = numpy.concatenate(b)
        size = float((points.max(axis=0) - points.min(axis=0)).max())
        distance = max(directed_distance(a, b, size), directed_distance(b, a, size))
        return self.record(kind, name, distance / size if size > 0 else distance, size)

    def record(self, kind, name, ratio, size):
        self.counts[kind] += 1
        if ratio > self.worst[kind][0]:
            self.worst[kind] = (ratio, name)
        if not ratio <= LIMIT:
            self.failures.append(f"{kind} {name}: Hausdorff {ratio:.4%} of its size {size:.6g}")
        return ratio

    def check_long(self, kind, name, ours_geometry, theirs_geometry):
        """A long polyline: its corners paired with the other's in order, once each side's run
        of corners closer than a billionth of its size is taken as one (written at 15 digits,
        OGR's part and merge such corners otherwise); paired, each point of one lies within the
        largest distance between paired corners of the other (a bound on the Hausdorff distance
        found in linear time). Where they cannot be paired, 4,000 points spread along each are
        measured to the other (the Hausdorff distance sampled: its full form takes the square
        of the corners' count)."""
        minx, miny, maxx, maxy = flat(theirs_geometry).bounds
        size = max(maxx - minx, maxy - miny)
        near = 1e-9 * size

        def corners(geometry):
            out = []
            for line in lines_of(geometry):
                kept = []
                for p in line.coords:
                    if not kept or math.dist(p[:2], kept[-1]) > near:
                        kept.append(p[:2])
                out.append(kept)
            return out
        a, b = corners(ours_geometry), corners(theirs_geometry)
        if [len(l) for l in a] == [len(l) for l in b]:
            apart = max((math.dist(p, q) for la, lb in zip(a, b) for p, q in zip(la, lb)),
                        default=0.0)
        else:
            one, other = flat(ours_geometry), flat(theirs_geometry)
            apart = 0.0
            for g, h in ((one, other), (other, one)):
                for k in range(4001):
                    apart = max(apart, h.distance(g.interpolate(k / 4000, normalized=True)))
        ratio = apart / size if size > 0 else apart
        self.counts[kind] += 1
        if ratio > self.worst[kind][0]:
            self.worst[kind] = (ratio, name)
        if not ratio <= LIMIT:
            self.failures.append(f"{kind} {name}: {ratio:.4%} of its size {size:.6g} apart")
        return ratio

    def missing(self, kind, name):
        self.counts[kind] += 1
        self.failures.append(f"{kind} {name}: no feature of ours")

    def report(self, title):
        print(f"{title}:")
        for kind in sorted(self.counts):
            ratio, name = self.worst[kind]
            line = f"  {kind:28s} {self.counts[kind]:4d} entities, largest {ratio:.5%} ({name})"
            count, largest = self.ogr_strays[kind]
            if count:
                line += f"; {count} against the exact curve (OGR's up to {largest:.3%} off it)"
            print(line)


def exact_of(entity):
    """ezdxf's curve of a DXF entity, finely flattened."""
    if entity.dxftype() == "SPLINE":
        return LineString([(p.x, p.y) for p in entity.construction_tool().approximate(3000)])
    if entity.dxftype() in ("HATCH", "MPOLYGON"):
        loops = [[(p.x, p.y, p.z) for p in loop.flattening(extent_of(loop) * 1e-5, segments=32)]
                 for loop in ezdxf.path.from_hatch(entity)]
        return MultiLineString(loops) if len(loops) != 1 else LineString(loops[0])
    path = ezdxf.path.make_path(entity)
    return LineString([(p.x, p.y) for p in path.flattening(extent_of(path) * 1e-5, segments=32)])


def extent_of(path):
    """The larger side of the bounding box of a path's control vertices."""
    vertices = list(path.control_vertices())
    return max(max(v.x for v in vertices) - min(v.x for v in vertices),
               max(v.y for v in vertices) - min(v.y for v in vertices), 1e-12)


# DXF -------------------------------------------------------------------------------------------

def random_centre(rng):
    return (rng.uniform(-5000, 5000), rng.uniform(-5000, 5000))


def averaged_knots(points, degree):
    """The clamped knots that drawing programs give a curve: chord-length parameters of the
    control polygon, each inner knot the mean of `degree` of them."""
    lengths = [0.0]
    for a, b in zip(points, points[1:]):
        lengths.append(lengths[-1] + math.dist(a[:2], b[:2]))
    t = [v / lengths[-1] for v in lengths]
    inner = [sum(t[j:j + degree]) / degree for j in range(1, len(points) - degree)]
    return [0.0] * (degree + 1) + inner + [1.0] * (degree + 1)


def add_dxf_curves(rng, msp, fit_msp, twin_msp, kinds):
    """Adds the seeded curves to kinds ({handle: kind}). Fit-point splines go to fit_msp (OGR
    stops reading a file at the first of them), their control point twins to twin_msp, recorded
    in kinds under ("fit", handle) as (kind, twin handle)."""
    for _ in range(90):
        r = log_uniform(rng, 0.5, 10000)
        start, end = rng.uniform(0, 360), rng.uniform(0, 360)
        if rng.random() < 0.3:
            # Angles outside one turn: the arc runs from the start to the end within one turn.
            start, end = start + 360 * rng.randint(-2, 2), end + 360 * rng.randint(-2, 2)
        attribs = {"extrusion": (0, 0, -1)} if rng.random() < 0.2 else {}
        kinds[msp.add_arc(random_centre(rng), r, start, end, dxfattribs=attribs).dxf.handle] = "ARC"
    for _ in range(50):
        attribs = {"extrusion": (0, 0, -1)} if rng.random() < 0.2 else {}
        e = msp.add_circle(random_centre(rng), log_uniform(rng, 0.5, 10000), dxfattribs=attribs)
        kinds[e.dxf.handle] = "CIRCLE"
    for _ in range(100):
        a = log_uniform(rng, 0.5, 10000)
        turn = rng.uniform(0, 2 * math.pi)
        ratio = rng.uniform(0.05, 1)
        if rng.random() < 0.3:
            start, end = 0, 2 * math.pi
        else:
            start, end = rng.uniform(0, 2 * math.pi), rng.uniform(0, 2 * math.pi)
            if rng.random() < 0.3:
                start += 2 * math.pi * rng.randint(-2, 2)
                end += 2 * math.pi * rng.randint(-2, 2)
        attribs = {"extrusion": (0, 0, -1)} if rng.random() < 0.2 else {}
        e = msp.add_ellipse(random_centre(rng), major_axis=(a * math.cos(turn), a * math.sin(turn)),
                            ratio=ratio, start_param=start, end_param=end, dxfattribs=attribs)
        kinds[e.dxf.handle] = "ELLIPSE"
    for i in range(70):
        scale = log_uniform(rng, 0.5, 10000)
        cx, cy = random_centre(rng)
        count = rng.randint(4, 9)
        points = [(cx + rng.uniform(0, scale), cy + rng.uniform(0, scale), 0) for _ in range(count)]
        degree = 3 if i % 3 else 2
        if i % 4 == 0:
            weights = [rng.uniform(0.3, 3) for _ in points]
            e = msp.add_rational_spline(points, weights, degree=degree)
        elif i % 4 == 1:
            e = msp.add_open_spline(points, degree=degree)
        else:
            e = msp.add_spline()
            e.dxf.degree = degree
            e.control_points = points
            e.knots = averaged_knots(points, degree)
        kinds[e.dxf.handle] = "SPLINE control"
    for _ in range(50):
        scale = log_uniform(rng, 0.5, 10000)
        cx, cy = random_centre(rng)
        points = [(cx + rng.uniform(0, scale), cy + rng.uniform(0, scale), 0) for _ in range(rng.randint(3, 8))]
        turn0, turn1 = rng.uniform(0, 2 * math.pi), rng.uniform(0, 2 * math.pi)
        tangents = [(math.cos(turn0), math.sin(turn0), 0), (math.cos(turn1), math.sin(turn1), 0)]
        e = fit_msp.add_spline(fit_points=points)
        # Some without end tangents: the curve's ends follow the tangents estimated for them.
        if rng.random() < 0.4:
            tangents = None
        else:
            e.dxf.start_tangent, e.dxf.end_tangent = tangents
        twin = fit_points_to_cad_cv(points, tangents=tangents)
        t = twin_msp.add_spline()
        t.dxf.degree = 3
        t.control_points = twin.control_points
        t.knots = twin.knots()
        kinds[("fit", e.dxf.handle)] = ("SPLINE fit", t.dxf.handle)
    for _ in range(80):
        scale = log_uniform(rng, 0.5, 10000)
        cx, cy = random_centre(rng)
        points = [(cx + rng.uniform(0, scale), cy + rng.uniform(0, scale), 0, 0,
                   rng.choice([0, rng.uniform(-3, 3), rng.uniform(-0.3, 0.3), rng.uniform(-0.035, 0.035)]))
                  for _ in range(rng.randint(2, 7))]
        e = msp.add_lwpolyline(points, format="xyseb", close=rng.random() < 0.4)
        kinds[e.dxf.handle] = "LWPOLYLINE bulge"
    for i in range(80):
        add_hatch(rng, msp, kinds, i % 5)
    for _ in range(20):
        r = log_uniform(rng, 0.5, 10000)
        cx, cy = random_centre(rng)
        m = msp.add_mpolygon()
        lifted = lift(rng, m)
        points = [(cx + r * math.cos(a), cy + r * math.sin(a), rng.choice([0, rng.uniform(-1, 1)]))
                  for a in sorted(rng.uniform(0, 2 * math.pi) for _ in range(rng.randint(3, 6)))]
        m.paths.add_polyline_path(points, is_closed=True)
        kinds[m.dxf.handle] = "MPOLYGON" + lifted


def random_direction(rng):
    """A unit vector of any direction, evenly spread over the sphere."""
    while True:
        v = [rng.uniform(-1, 1) for _ in range(3)]
        length = math.sqrt(sum(c * c for c in v))
        if 0.1 < length <= 1:
            return tuple(c / length for c in v)


def lift(rng, entity):
    """Some hatches lie above their object system's plane (group 30), in a tilted system or on a
    flipped one: their paths are lifted and turned with it."""
    if rng.random() < 0.4:
        entity.dxf.elevation = (0, 0, rng.choice([log_uniform(rng, 0.5, 10000), -log_uniform(rng, 0.5, 10000)]))
        entity.dxf.extrusion = rng.choice([random_direction(rng), (0, 0, -1), (0, 0, 1)])
        return " lifted"
    return ""


def add_hatch(rng, msp, kinds, kind):
    h = msp.add_hatch()
    r = log_uniform(rng, 0.5, 10000)
    cx, cy = random_centre(rng)
    lifted = lift(rng, h)
    if kind == 4:
        points = [(cx + r * math.cos(a), cy + r * math.sin(a), rng.choice([0, rng.uniform(-1, 1)]))
                  for a in sorted(rng.uniform(0, 2 * math.pi) for _ in range(rng.randint(3, 6)))]
        h.paths.add_polyline_path(points, is_closed=True)
        kinds[h.dxf.handle] = "HATCH polyline bulge" + lifted
        return
    path = h.paths.add_edge_path()
    if kind == 0:
        start, end = rng.uniform(0, 360), rng.uniform(0, 360)
        ccw = rng.random() < 0.6
        if rng.random() < 0.3:
            start, end = 0, 360
        edge = path.add_arc((cx, cy), r, start, end, ccw=ccw)
        closing_ends(path, edge.construction_tool())
        kinds[h.dxf.handle] = "HATCH arc edge" + lifted
    elif kind == 1:
        turn = rng.uniform(0, 2 * math.pi)
        start, end = rng.uniform(0, 360), rng.uniform(0, 360)
        if rng.random() < 0.3:
            start, end = 0, 360
        edge = path.add_ellipse((cx, cy), (r * math.cos(turn), r * math.sin(turn)), rng.uniform(0.1, 1),
                                start, end, ccw=rng.random() < 0.6)
        closing_ends(path, edge.construction_tool())
        kinds[h.dxf.handle] = "HATCH ellipse edge" + lifted
    elif kind == 2:
        count = rng.randint(4, 8)
        points = [(cx + rng.uniform(0, r), cy + rng.uniform(0, r)) for _ in range(count)]
        weights = [rng.uniform(0.5, 2) for _ in points] if rng.random() < 0.3 else None
        edge = path.add_spline(control_points=points, degree=3, weights=weights)
        path.add_line(points[-1], points[0])
        # OGR draws no hatch with a spline edge: ezdxf's curve of the edge is the reference.
        curve = [(p.x, p.y) for p in edge.construction_tool().approximate(400)]
        if lifted:
            ocs, z = h.ocs(), h.dxf.elevation.z
            curve = [tuple(ocs.to_wcs((x, y, z))) for x, y in curve]
        kinds[h.dxf.handle] = ("HATCH spline edge (ezdxf)" + lifted, LineString(curve + curve[:1]))
    else:
        # An arc and an ellipse edge joined by lines: a path of several edge kinds.
        path.add_line((cx - r, cy), (cx + r, cy))
        path.add_arc((cx, cy), r, 0, 180, ccw=True)
        kinds[h.dxf.handle] = "HATCH mixed edges" + lifted


def closing_ends(path, tool):
    """Closes an edge path of one arc with the chord between its ends (a whole turn needs none)."""
    start, end = tool.start_point, tool.end_point
    if start.distance(end) > 1e-9 * max(1.0, abs(start.x), abs(start.y)):
        path.add_line(end, start)


def check_dxf(layerdump, work, seed, tally):
    rng = random.Random(seed)
    doc, fit, twin = ezdxf.new("R2000"), ezdxf.new("R2000"), ezdxf.new("R2000")
    kinds = {}
    add_dxf_curves(rng, doc.modelspace(), fit.modelspace(), twin.modelspace(), kinds)
    path, fit_path, twin_path = (os.path.join(work, f"curves{n}.dxf") for n in ("", "_fit", "_twin"))
    doc.saveas(path)
    fit.saveas(fit_path)
    twin.saveas(twin_path)
    # The fit-point file's handles follow the same sequence: they are told apart by file.
    ours = {("main", h): r for h, r in ours_of(layerdump, path, "DXF_HANDLE").items()}
    ours.update({("fit", h): r for h, r in ours_of(layerdump, fit_path, "DXF_HANDLE").items()})
    theirs = dict(theirs_of(path))
    theirs.update({("twin", h): g for h, g in theirs_of(twin_path)})
    exacts = {e.dxf.handle: exact_of(e) for e in doc.modelspace()
              if e.dxftype() in ("SPLINE", "LWPOLYLINE", "ELLIPSE", "ARC")}
    exacts.update({h: exact_of(twin.entitydb[kind[1]]) for h, kind in kinds.items() if isinstance(h, tuple)})
    # OGR draws a hatch path's arc or bulge of a few degrees as its chord.
    exacts.update({h: exact_of(doc.entitydb[h]) for h, kind in kinds.items()
                   if isinstance(kind, str) and kind.startswith(("HATCH", "MPOLYGON"))})
    for handle, kind in kinds.items():
        mine = handle if isinstance(handle, tuple) else ("main", handle)
        if isinstance(kind, tuple) and isinstance(kind[1], LineString):
            kind, reference = kind
        elif isinstance(kind, tuple):
            kind, reference = kind[0], theirs.get(("twin", kind[1]))
        else:
            reference = theirs.get(handle)
        exact = exacts.get(handle)
        if reference is None and exact is not None:
            # OGR skips an arc whose angles lie more than a turn apart: the exact curve holds.
            kind, reference = kind + " (ezdxf)", exact
        if reference is None:
            tally.failures.append(f"{kind} {handle}: OGR read nothing")
            continue
        if mine not in ours:
            tally.missing(kind, handle)
            continue
        mine_geometry = shapely_wkt.loads(ours[mine]["WKT"])
        tally.check(kind, handle, mine_geometry, reference, exact)
        if "lifted" in kind:
            # Height too: against ezdxf's curve in space.
            tally.check_space(f"{kind} in space", handle, mine_geometry,
                              exact if exact is not None else reference)


def directed_distance(lines, others, size):
    """The largest distance from a point of `lines` (their corners and points spread along them
    at most a thousandth of `size` apart) to the nearest segment of `others`, in space."""
    points = []
    for line in lines:
        for p, q in zip(line[:-1], line[1:]):
            steps = max(1, int(math.ceil(numpy.linalg.norm(q - p) / (size / 1000 or 1))))
            t = numpy.linspace(0, 1, steps + 1)[:, None]
            points.append(p + t * (q - p))
    points = numpy.concatenate(points)
    starts = numpy.concatenate([o[:-1] for o in others])
    ends = numpy.concatenate([o[1:] for o in others])
    nearest = numpy.full(len(points), numpy.inf)
    # Segments in chunks: points by segments at once would take too much memory.
    for k in range(0, len(starts), 256):
        s, e = starts[k:k + 256], ends[k:k + 256]
        d = e - s
        length2 = numpy.maximum((d * d).sum(axis=1), 1e-300)
        rel = points[:, None, :] - s[None, :, :]
        t = numpy.clip((rel * d[None, :, :]).sum(axis=2) / length2[None, :], 0, 1)
        gap = rel - t[:, :, None] * d[None, :, :]
        nearest = numpy.minimum(nearest, numpy.sqrt((gap * gap).sum(axis=2)).min(axis=1))
    return float(nearest.max())


# DGN -------------------------------------------------------------------------------------------

def word(v):
    return struct.pack("<H", v & 0xFFFF)


def long_(v):
    u = v & 0xFFFFFFFF
    return word(u >> 16) + word(u)


def vax(v):
    """IEEE to VAX D-floating (exponent bias 129, the hidden bit after the point, words swapped)."""
    bits = 0
    if v != 0:
        ieee = struct.unpack("<Q", struct.pack("<d", v))[0]
        sign, exponent, fraction = ieee >> 63, ((ieee >> 52) & 0x7FF) - (1023 - 129), ieee & ((1 << 52) - 1)
        bits = (sign << 63) | (exponent << 55) | (fraction << 3)
    out = b""
    for half in (bits >> 32, bits & 0xFFFFFFFF):
        out += bytes([(half >> 16) & 0xFF, (half >> 24) & 0xFF, half & 0xFF, (half >> 8) & 0xFF])
    return out


def element(first, second, body):
    return bytes([first, second]) + word(len(body) // 2) + body


def graphic(kind, data):
    body = bytearray(28)
    words = (32 + len(data) - 28) // 2
    body[26:28] = word(words)
    body += word(0)  # properties
    body += bytes([0, 3])  # style and weight, colour
    body += data
    if len(body) % 2:
        body += b"\0"
    return element(1, kind, bytes(body))


def design_header():
    body = bytearray(1532)
    units = long_(1) + long_(1) + b"m cm"
    body[1108:1108 + len(units)] = units
    body[1236:1236 + 24] = vax(0) * 3
    return element(0x08, 9, bytes(body))


def angle(degrees):
    return int(round(degrees * 360000))


def check_dgn(layerdump, work, seed, tally):
    rng = random.Random(seed + 1)
    elements, kinds = [design_header()], []
    for i in range(120):
        a = log_uniform(rng, 0.5, 10000)
        b = a if i % 4 == 0 else a * rng.uniform(0.05, 1)
        rotation = rng.uniform(-180, 180)
        cx, cy = rng.uniform(-5000, 5000), rng.uniform(-5000, 5000)
        if i % 3 == 0:
            data = vax(a) + vax(b) + long_(angle(rotation)) + vax(cx) + vax(cy)
            elements.append(graphic(15, data))
            kinds.append(("DGN circle" if a == b else "DGN ellipse", (cx, cy, a, b, rotation, 0, 360)))
        else:
            start, sweep = rng.uniform(0, 360), rng.uniform(1, 359)
            stored = angle(sweep)
            if rng.random() < 0.3:
                stored |= 0x80000000
                sweep = -sweep
            data = long_(angle(start)) + long_(stored) + vax(a) + vax(b) + long_(angle(rotation)) + vax(cx) + vax(cy)
            elements.append(graphic(16, data))
            kinds.append(("DGN circular arc" if a == b else "DGN elliptic arc", (cx, cy, a, b, rotation, start, sweep)))
    path = os.path.join(work, "curves.dgn")
    with open(path, "wb") as f:
        f.write(b"".join(elements) + b"\xff\xff")
    ours = ours_of(layerdump, path, None)
    theirs = theirs_of(path)
    if len(ours) != len(kinds) or len(theirs) != len(kinds):
        tally.failures.append(f"DGN: {len(ours)} features of ours, {len(theirs)} of OGR's, {len(kinds)} elements")
        return
    for index, (kind, (cx, cy, a, b, rotation, start, sweep)) in enumerate(kinds):
        # The exact curve: the ellipse's parameter from the start through the sweep.
        turn, steps = math.radians(rotation), 4000
        exact = []
        for k in range(steps + 1):
            t = math.radians(start + sweep * k / steps)
            x, y = a * math.cos(t), b * math.sin(t)
            exact.append((cx + x * math.cos(turn) - y * math.sin(turn), cy + x * math.sin(turn) + y * math.cos(turn)))
        tally.check(kind, f"element {index}", shapely_wkt.loads(ours[index]["WKT"]), theirs[index][1],
                    LineString(exact))


# DWG -------------------------------------------------------------------------------------------

def check_dwg(layerdump, samples, tally):
    for name in ("example_2000", "example_2004", "example_r14", "example_r13"):
        dwg, dxf = os.path.join(samples, name + ".dwg"), os.path.join(samples, name + ".dxf")
        if not os.path.exists(dwg):
            tally.failures.append(f"DWG sample {dwg} missing")
            continue
        doc = ezdxf.readfile(dxf)
        kinds = {e.dxf.handle: e.dxftype() for e in doc.modelspace()
                 if e.dxftype() in ("ARC", "CIRCLE", "ELLIPSE", "SPLINE")}
        ours = {format(int(r["DWG_HANDLE"]), "X"): r for r in ours_of(layerdump, dwg, None)}
        for handle, geometry in theirs_of(dxf):
            kind = kinds.get(handle)
            if kind is None:
                continue
            if handle not in ours:
                tally.missing("DWG " + kind, f"{name} {handle}")
                continue
            tally.check("DWG " + kind, f"{name} {handle}", shapely_wkt.loads(ours[handle]["WKT"]), geometry)


# Focused cases ---------------------------------------------------------------------------------

def check_focused(layerdump, work, samples, tally):
    """Each case the figure of a defect: the public R12 sample 300 units off (OGR 0.49); a
    hatch circle of radius 100 of area 23,829 (OGR 31,390); an ARC of radius 100 over 90 degrees
    in one chord at its end; an ELLIPSE with its major axis along Y drawn along X; a SPLINE
    ending short of its last point; a hatch spline edge 5.2 units off ezdxf's on 30 units; a
    hatch ring taking a clockwise arc edge backwards."""
    r12 = os.path.join(samples, "example_r12.dxf")
    ours = ours_of(layerdump, r12, "DXF_HANDLE")
    doc = ezdxf.readfile(r12)
    kinds = {e.dxf.handle: e.dxftype() for e in doc.modelspace()}
    for handle, geometry in theirs_of(r12):
        kind = kinds.get(handle)
        if kind not in ("ARC", "CIRCLE", "POLYLINE"):
            continue
        if handle not in ours:
            tally.missing("example_r12 " + kind, handle)
            continue
        mine = shapely_wkt.loads(ours[handle]["WKT"])
        # Long plain polylines (contours) hold no curve: their corners are paired, which costs
        # linear time where the Hausdorff distance costs the square.
        if kind == "POLYLINE" and sum(len(l.coords) for l in lines_of(geometry)) > 2000:
            tally.check_long("example_r12 " + kind, handle, mine, geometry)
        else:
            tally.check("example_r12 " + kind, handle, mine, geometry)

    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    hatch = msp.add_hatch()
    hatch.paths.add_edge_path().add_arc((0, 0), 100, 0, 360)
    arc = msp.add_arc((0, 0), 100, 0, 90)
    ellipse = msp.add_ellipse((0, 0), major_axis=(0, 50), ratio=0.2)
    spline = msp.add_open_spline([(0, 0), (10, 0), (10, 10), (0, 10)])
    spline_hatch = msp.add_hatch()
    edges = spline_hatch.paths.add_edge_path()
    edges.add_spline(control_points=[(0, 0), (30, 0), (30, 30), (0, 30)], degree=3)
    edges.add_line((0, 30), (0, 0))
    # Against ezdxf's exact curve: angles outside one turn (an ARC from -90 to 360 drawn as 450
    # degrees, 400 to 30 as 10 clockwise, an ELLIPSE from 1 to 7.5 radians as 375 degrees, one
    # from -4.64 to -10.94 as 359 degrees, which OGR draws as a chord) and a bulge of 3.8 degrees
    # on a chord of 805 drawn as its chord, its sagitta of 6.7 lost.
    exact_cases = [("ARC -90-360", msp.add_arc((0, 0), 10, -90, 360)),
                   ("ARC 400-30", msp.add_arc((0, 0), 10, 400, 30)),
                   ("ARC 30-400", msp.add_arc((0, 0), 10, 30, 400)),
                   ("ELLIPSE -pi/2-2pi", msp.add_ellipse((0, 0), (10, 0), 0.5, -math.pi / 2, 2 * math.pi)),
                   ("ELLIPSE 1-7.5", msp.add_ellipse((0, 0), (10, 0), 0.5, 1, 7.5)),
                   ("ELLIPSE -4.64 to -10.94", msp.add_ellipse((-4312.07, -527.37), (-3844.86, 2082.61), 0.82889,
                                                               -4.64177, -10.94198)),
                   ("LWPOLYLINE bulge 0.0167", msp.add_lwpolyline([(0, 0, 0, 0, 0.0167), (805, 0, 0, 0, 0)],
                                                                   format="xyseb"))]
    # A clockwise arc edge between two lines: the ring runs on from the arc's start, as ezdxf
    # joins the edges (taken from its far end, the ring crossed the arc's chord twice and held
    # 7,152 of ezdxf's 12,856).
    clockwise = msp.add_hatch()
    chain = clockwise.paths.add_edge_path()
    chain.add_line((-100, 0), (100, 0))
    chain.add_arc((0, 0), 100, 270, 360, ccw=False)
    chain.add_line((0, -100), (-100, 0))
    # An MPOLYGON of an outer square and an inner loop with a bulge: a shell and a hole (ezdxf's
    # paths), not one ring running from one loop into the other.
    mpolygon = msp.add_mpolygon()
    mpolygon.paths.add_polyline_path([(0, 0), (10, 0), (10, 10), (0, 10)], is_closed=True)
    mpolygon.paths.add_polyline_path([(3, 3, 0.5), (6, 3), (6, 6), (3, 6)], is_closed=True)
    path = os.path.join(work, "focused.dxf")
    doc.saveas(path)
    ours = ours_of(layerdump, path, "DXF_HANDLE")
    theirs = dict(theirs_of(path))
    area = shapely_wkt.loads(ours[hatch.dxf.handle]["WKT"]).area
    if not abs(area - theirs[hatch.dxf.handle].area) <= 0.01 * theirs[hatch.dxf.handle].area:
        tally.failures.append(f"hatch circle of radius 100: area {area:.0f}, OGR {theirs[hatch.dxf.handle].area:.0f}")
    for name, entity in (("hatch circle", hatch), ("ARC 0-90", arc), ("ELLIPSE along Y", ellipse),
                         ("SPLINE", spline)):
        tally.check("focused " + name, entity.dxf.handle, shapely_wkt.loads(ours[entity.dxf.handle]["WKT"]),
                    theirs[entity.dxf.handle])
    # Its rings as ezdxf's loops, each one a ring of its own (as a HATCH's loops are).
    loops = [[(p.x, p.y) for p in loop.flattening(1e-4)] for loop in ezdxf.path.from_hatch(mpolygon)]
    mine = shapely_wkt.loads(ours[mpolygon.dxf.handle]["WKT"])
    if len(lines_of(mine)) != len(loops):
        tally.failures.append(f"MPOLYGON of {len(loops)} loops drawn as {len(lines_of(mine))} rings")
    tally.check("focused MPOLYGON shell and hole (ezdxf)", mpolygon.dxf.handle, mine,
                MultiLineString(loops))
    exact = exact_of(clockwise)
    area = shapely_wkt.loads(ours[clockwise.dxf.handle]["WKT"]).area
    expected_area = Polygon(exact.coords).area
    if not abs(area - expected_area) <= 0.01 * expected_area:
        tally.failures.append(
            f"hatch with a clockwise arc edge: area {area:.0f}, ezdxf {expected_area:.0f}")
    exact_cases.append(("hatch with a clockwise arc edge", clockwise))
    for name, entity in exact_cases:
        tally.check("focused " + name + " (ezdxf)", entity.dxf.handle,
                    shapely_wkt.loads(ours[entity.dxf.handle]["WKT"]), exact_of(entity))
    last = shapely_wkt.loads(ours[spline.dxf.handle]["WKT"]).coords[-1]
    if math.dist(last[:2], (0, 10)) > 1e-9:
        tally.failures.append(f"SPLINE ends at {last[:2]}, not at its last control point (0, 10)")
    # The hatch spline edge against ezdxf's own curve of it (OGR draws no such hatch).
    expected = LineString([(p.x, p.y) for p in edges.edges[0].construction_tool().approximate(200)] + [(0, 0)])
    tally.check("focused hatch spline (ezdxf)", spline_hatch.dxf.handle,
                shapely_wkt.loads(ours[spline_hatch.dxf.handle]["WKT"]), expected)


def samples_folder(source):
    folder = os.path.abspath(source)
    while folder != os.path.dirname(folder):
        candidate = os.path.join(folder, "shared", "testdata", "cad")
        if os.path.isfile(os.path.join(candidate, "example_r12.dxf")):
            return candidate
        folder = os.path.dirname(folder)
    return None


def main():
    given = seed_option(sys.argv)
    layerdump, source = sys.argv[1:3]
    samples = samples_folder(source)
    if samples is None:
        print("FAIL the DXF and DWG samples (shared/testdata/cad) not found")
        return 1
    with tempfile.TemporaryDirectory() as work:
        return compare(layerdump, work, samples,
                       given or (sys.argv[3] if len(sys.argv) > 3 else None))


def compare(layerdump, work, samples, given_seed):
    seed = sweep_seed(given_seed)
    tally = Tally()
    if seed_given():
        # A kept seed replayed: the focused cases and the samples are read by every run that
        # draws a fresh seed.
        print("the focused cases and the DWG samples left out: a given seed replays its drawings")
    else:
        check_focused(layerdump, work, samples, tally)
    check_dxf(layerdump, work, seed, tally)
    check_dgn(layerdump, work, seed, tally)
    if not seed_given():
        check_dwg(layerdump, samples, tally)
    tally.report("largest Hausdorff distance / size")
    print(f"{sum(tally.counts.values())} entities compared")
    for f in tally.failures:
        print("FAIL " + f)
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
