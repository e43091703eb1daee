#!/usr/bin/env python3
"""OGR's side of the geometry-text sweep, in one process through GDAL's Python bindings.

  ogr_geometry_texts.py write SEED COUNT
      Draws COUNT random geometries of every kind OGR knows (points, lines, polygons with holes,
      their multi forms, collections nested and with empty members, circular strings, compound
      curves, curve polygons, multi-curves and multi-surfaces; XY, Z, M and ZM; empties) over the
      whole plane (both hemispheres, the poles and +-180, tiny and huge coordinates) and writes
      each in every form OGR writes it: ISO well-known text ("wkt"), ISO well-known binary in hex
      ("wkb"), GeoJSON ("json"), GML 3 ("gml3") and GML 2 ("gml2"). One line a text:
      FORM<TAB>TEXT<TAB>READ<TAB>SOURCE, READ being OGR's own reading of the text as ISO
      well-known text ("*" where OGR cannot read what it wrote) and SOURCE the geometry it wrote,
      as the form carries it (GeoJSON and GML without measures). A form OGR cannot write a
      geometry in is left out, and so are the binary form of curves, which the engine's binary
      reader does not read (it refuses them), and GeoJSON holding an empty point, which OGR
      cannot write.

  ogr_geometry_texts.py read
      Reads lines FORM<TAB>TEXT (forms as above, "gml" for either GML) from standard input and
      prints OGR's reading of each as ISO well-known binary in hex, which holds every number
      whole, and ISO well-known text after a tab; "*" where OGR refuses the text. GeoJSON texts
      get a third field, GEOS's reading through shapely (in hex binary, "*" where it refuses the
      text, nothing without shapely): GDAL 3.6 reads neither an empty point nor an empty
      polygon, though it writes the latter so itself.

Exits 77 when GDAL's Python bindings are missing."""
import random
import re
import sys

try:
    from osgeo import gdal, ogr
except ImportError:
    print("GDAL's Python bindings are missing: the comparison with OGR is skipped")
    sys.exit(77)

ogr.DontUseExceptions()
gdal.PushErrorHandler("CPLQuietErrorHandler")

DIMENSIONS = ["", " Z", " M", " ZM"]


def significant(value, digits):
    """The value rounded to a number of significant digits and to 15 places after the point, so
    that every form OGR writes carries it whole (its GeoJSON has 15 places)."""
    return round(float("%.*g" % (digits, value)), 15)


class Drawer:
    def __init__(self, seed):
        self.rng = random.Random(seed)

    def place(self):
        """A centre anywhere: geographic degrees (poles and +-180 now and then) or plane
        coordinates from a millionth to a billion, of either sign."""
        rng = self.rng
        if rng.random() < 0.5:
            x = rng.choice([-180.0, 180.0]) if rng.random() < 0.1 else rng.uniform(-180, 180)
            y = rng.choice([-90.0, 90.0]) if rng.random() < 0.1 else rng.uniform(-90, 90)
            return significant(x, 12), significant(y, 12), 1.0
        scale = 10 ** rng.uniform(-6, 9)
        return (significant(rng.uniform(-1, 1) * scale, 12),
                significant(rng.uniform(-1, 1) * scale, 12), scale)

    def size(self, scale):
        return scale * 10 ** self.rng.uniform(-4, 0)

    def values(self, dim):
        """The Z and M of a point, as the tag asks."""
        extra = []
        if "Z" in dim:
            extra.append(significant(self.rng.uniform(-1e4, 1e4), 9))
        if "M" in dim:
            extra.append(significant(self.rng.uniform(-1e6, 1e6), 9))
        return extra

    def point(self, dim, centre, size):
        x = significant(centre[0] + self.rng.uniform(-size, size), 12)
        y = significant(centre[1] + self.rng.uniform(-size, size), 12)
        return [x, y] + self.values(dim)

    def ring(self, dim, centre, radius, corners=None):
        """A closed star-shaped ring about a centre, turning either way."""
        import math
        n = corners or self.rng.randint(3, 10)
        turn = self.rng.choice([1, -1])
        points = []
        for i in range(n):
            angle = turn * 2 * math.pi * i / n
            r = radius * self.rng.uniform(0.6, 1.0)
            points.append([significant(centre[0] + r * math.cos(angle), 12),
                           significant(centre[1] + r * math.sin(angle), 12)] + self.values(dim))
        return points + [points[0]]


def text(points):
    return ",".join(" ".join(repr(v) for v in p) for p in points)


def draw(drawer, kind, dim, depth=0):
    """The well-known text of a random geometry of the kind and dimension tag."""
    rng = drawer.rng
    centre = drawer.place()
    size = drawer.size(centre[2])
    tag = kind + dim
    if rng.random() < 0.06 and kind != "GEOMETRYCOLLECTION":
        return tag + " EMPTY"
    line = lambda: [drawer.point(dim, centre, size) for _ in range(rng.randint(2, 6))]
    if kind == "POINT":
        return "%s (%s)" % (tag, text([drawer.point(dim, centre, size)]))
    if kind == "LINESTRING":
        return "%s (%s)" % (tag, text(line()))
    if kind == "MULTIPOINT":
        return "%s (%s)" % (tag, ",".join("(%s)" % text([drawer.point(dim, centre, size)])
                                          for _ in range(rng.randint(1, 5))))
    if kind == "MULTILINESTRING":
        return "%s (%s)" % (tag, ",".join("(%s)" % text(line()) for _ in range(rng.randint(1, 3))))
    if kind in ("POLYGON", "MULTIPOLYGON"):
        polygons = []
        for k in range(1 if kind == "POLYGON" else rng.randint(1, 3)):
            c = (centre[0] + 3 * k * size, centre[1])
            rings = [drawer.ring(dim, c, size)]
            for h in range(rng.randint(0, 2)):
                rings.append(drawer.ring(dim, (c[0] + (h - 0.5) * size / 2, c[1]), size / 8))
            polygons.append("(%s)" % ",".join("(%s)" % text(r) for r in rings))
        return "%s %s" % (tag, polygons[0] if kind == "POLYGON" else "(%s)" % ",".join(polygons))
    if kind == "CIRCULARSTRING":
        return "%s (%s)" % (tag, text(arcs(drawer, dim, centre, size)))
    if kind == "COMPOUNDCURVE":
        return "%s %s" % (tag, compound(drawer, dim, centre, size))
    if kind == "CURVEPOLYGON":
        return "%s %s" % (tag, curve_polygon(drawer, dim, centre, size))
    if kind == "MULTICURVE":
        members = []
        for _ in range(rng.randint(1, 3)):
            pick = rng.randrange(3)
            if pick == 0:
                members.append("(%s)" % text(line()))
            elif pick == 1:
                members.append("CIRCULARSTRING%s (%s)" % (dim, text(arcs(drawer, dim, centre, size))))
            else:
                members.append("COMPOUNDCURVE%s %s" % (dim, compound(drawer, dim, centre, size)))
        return "%s (%s)" % (tag, ",".join(members))
    if kind == "MULTISURFACE":
        return "%s (%s)" % (tag, ",".join(
            "CURVEPOLYGON%s %s" % (dim, curve_polygon(drawer, dim, (centre[0] + 3 * k * size,
                                                                    centre[1]), size))
            for k in range(rng.randint(1, 2))))
    # A collection: members of its dimension, now and then empty or nested.
    members = []
    for _ in range(rng.randint(0, 4)):
        member = rng.choice(LINEAR + (["GEOMETRYCOLLECTION"] if depth < 2 else []))
        members.append(member + dim + " EMPTY" if rng.random() < 0.2
                       else draw(drawer, member, dim, depth + 1))
    return tag + (" (%s)" % ",".join(members) if members else " EMPTY")


def arcs(drawer, dim, centre, size):
    """An odd count of three or more points: arcs sharing their ends."""
    return [drawer.point(dim, centre, size) for _ in range(2 * drawer.rng.randint(1, 3) + 1)]


def compound(drawer, dim, centre, size):
    """Line and arc pieces, each starting where the one before ends."""
    pieces = []
    end = drawer.point(dim, centre, size)
    for _ in range(drawer.rng.randint(1, 3)):
        if drawer.rng.random() < 0.5:
            points = [end] + [drawer.point(dim, centre, size)
                              for _ in range(drawer.rng.randint(1, 3))]
            pieces.append("(%s)" % text(points))
        else:
            points = [end] + arcs(drawer, dim, centre, size)[1:]
            pieces.append("CIRCULARSTRING%s (%s)" % (dim, text(points)))
        end = points[-1]
    return "(%s)" % ",".join(pieces)


def curve_polygon(drawer, dim, centre, size):
    """A closed circular string (a whole circle of three points, or two arcs), or a compound ring
    of an arc and a line back; holes as plain rings inside it."""
    rng = drawer.rng
    a = drawer.point(dim, centre, size)
    b = drawer.point(dim, centre, size)
    pick = rng.randrange(3)
    if pick == 0:
        outer = "CIRCULARSTRING%s (%s)" % (dim, text([a, b, a]))
    elif pick == 1:
        outer = "CIRCULARSTRING%s (%s)" % (dim, text([a, b, drawer.point(dim, centre, size),
                                                      drawer.point(dim, centre, size), a]))
    else:
        c = drawer.point(dim, centre, size)
        outer = "COMPOUNDCURVE%s (CIRCULARSTRING%s (%s),(%s))" % (dim, dim, text([a, b, c]),
                                                                  text([c, a]))
    rings = [outer]
    if rng.random() < 0.4:
        rings.append("(%s)" % text(drawer.ring(dim, centre, size / 100)))
    return "(%s)" % ",".join(rings)


LINEAR = ["POINT", "LINESTRING", "POLYGON", "MULTIPOINT", "MULTILINESTRING", "MULTIPOLYGON"]
CURVED = ["CIRCULARSTRING", "COMPOUNDCURVE", "CURVEPOLYGON", "MULTICURVE", "MULTISURFACE"]
KINDS = LINEAR + CURVED + ["GEOMETRYCOLLECTION"]


PLAIN_PARTS = {"POLYGON": "LINEARRING", "CURVEPOLYGON": "LINESTRING", "COMPOUNDCURVE": "LINESTRING",
               "MULTILINESTRING": "LINESTRING", "MULTICURVE": "LINESTRING",
               "MULTIPOLYGON": "POLYGON", "MULTISURFACE": "POLYGON", "MULTIPOINT": "POINT"}


def exact_wkt(geometry, parent=None):
    """ISO well-known text of an OGR geometry with every number whole (OGR's own text rounds
    what ends in a run of nines or zeros): each member tagged with its dimension, and a member
    its parent's type takes plainly (a polygon's rings, a multipolygon's polygons) as its list
    alone."""
    name = geometry.GetGeometryName()
    tag = {(True, True): " ZM", (True, False): " Z", (False, True): " M"}.get(
        (bool(geometry.Is3D()), bool(geometry.IsMeasured())), "")
    plain_type = PLAIN_PARTS.get(parent)
    plain = plain_type is not None and (name == plain_type or {name, plain_type} == {
        "LINESTRING", "LINEARRING"})
    # (A collection of empty members is empty to OGR, but keeps them.)
    if geometry.IsEmpty() and geometry.GetGeometryCount() == 0:
        return "EMPTY" if plain else name + tag + " EMPTY"
    if geometry.GetGeometryCount() > 0:
        body = "(" + ",".join(exact_wkt(geometry.GetGeometryRef(i), name)
                              for i in range(geometry.GetGeometryCount())) + ")"
    else:
        def point(i):
            values = [geometry.GetX(i), geometry.GetY(i)]
            if geometry.Is3D():
                values.append(geometry.GetZ(i))
            if geometry.IsMeasured():
                values.append(geometry.GetM(i))
            return " ".join(repr(v) for v in values)
        body = "(" + ",".join(point(i) for i in range(geometry.GetPointCount())) + ")"
    return body if plain else name + tag + " " + body


def read(form, body):
    """OGR's geometry of a text, or None where it refuses it."""
    if form == "wkt":
        return ogr.CreateGeometryFromWkt(body)
    if form == "wkb":
        try:
            return ogr.CreateGeometryFromWkb(bytes.fromhex(body))
        except ValueError:
            return None
    if form == "json":
        return ogr.CreateGeometryFromJson(body)
    return ogr.CreateGeometryFromGML(body)


def forms(geometry):
    """Every form OGR writes the geometry in, and the geometry as the form carries it."""
    flat = geometry.Clone()
    flat.SetMeasured(False)
    yield "wkt", geometry.ExportToIsoWkt(), geometry
    if not geometry.HasCurveGeometry():
        yield "wkb", geometry.ExportToIsoWkb().hex().upper(), geometry
    # OGR has no GeoJSON of an empty point: it leaves the point out, or writes its collection as
    # null, so that the text is not the geometry.
    if not re.search(r"\bPOINT( [ZM]+)? EMPTY", geometry.ExportToIsoWkt()):
        yield "json", geometry.ExportToJson(), flat
    yield "gml3", geometry.ExportToGML(["FORMAT=GML3"]), flat
    yield "gml2", geometry.ExportToGML(), flat


def write(seed, count):
    drawer = Drawer(seed)
    for n in range(count):
        kind = KINDS[n % len(KINDS)]
        wkt = draw(drawer, kind, drawer.rng.choice(DIMENSIONS))
        geometry = ogr.CreateGeometryFromWkt(wkt)
        if geometry is None:
            raise SystemExit("OGR refuses the drawn text " + wkt)
        for form, body, source in forms(geometry):
            if not body:
                continue
            back = read(form, body)
            print("%s\t%s\t%s\t%s" % (form, body.replace("\n", " "),
                                      exact_wkt(back) if back is not None else "*",
                                      exact_wkt(source)))


def geos_reading(body):
    """GEOS's reading of a GeoJSON text through shapely, in hex binary; None without shapely."""
    try:
        import json
        from shapely import wkb
        from shapely.geometry import shape
    except ImportError:
        return None
    try:
        geos = wkb.dumps(shape(json.loads(body)), output_dimension=3)
    except Exception:  # noqa: BLE001 - any refusal of the text is an answer
        return "*"
    # GEOS's extended binary gives a collection's flags to members of fewer dimensions: OGR only
    # recodes it in the ISO form, where each member's code says its own.
    return ogr.CreateGeometryFromWkb(geos).ExportToIsoWkb().hex().upper()


def read_lines():
    for line in sys.stdin:
        form, _, body = line.rstrip("\n").partition("\t")
        geometry = read(form, body) if body else None
        fields = ["*"] if geometry is None else [geometry.ExportToIsoWkb().hex().upper(),
                                                 geometry.ExportToIsoWkt()]
        geos = geos_reading(body) if form == "json" else None
        if geos is not None:
            fields += [""] * (2 - len(fields)) + [geos]
        print("\t".join(fields))


if __name__ == "__main__":
    if sys.argv[1:2] == ["write"] and len(sys.argv) == 4:
        write(int(sys.argv[2]), int(sys.argv[3]))
    elif sys.argv[1:] == ["read"]:
        read_lines()
    else:
        raise SystemExit(__doc__)
