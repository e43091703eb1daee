"""Compares the geometry engine's pieces with GEOS through shapely.

Reads one case per line from the file named on the command line, fields separated by "|":
  SPLIT|<polygon WKT>|<line WKT>|<our piece WKT>|<our piece WKT>...
  EQUAL|<expected WKT>|<our WKT>
and prints one line per case: "ok", or "fail" and the reason. Our pieces must be valid (a ring
joined to another by a slit there and back covers the same area). Pieces count as equal when the
area of their symmetric difference is at most 1e-9 of the area of the whole. GEOS's overlay can
fail on two pieces that differ by one ulp in a vertex (it once returned twice a triangle's area as
the symmetric difference of that triangle and itself); such pieces still count as equal when their
areas agree and no vertex of either lies farther than 1e-9 of the whole's size from the other.
An invalid symmetric difference says nothing: GEOS once returned, for a triangle and the
quadrilateral beside it that shared an edge, the two as one shell with the other as its "hole", of
negative area, which would have passed as empty and paired the triangle with the wrong piece.
"""
import sys

from shapely import wkt
from shapely.ops import split
from shapely.validation import explain_validity

RELATIVE = 1e-9


def same(a, b, whole):
    difference = a.symmetric_difference(b)
    if difference.is_valid and difference.area <= RELATIVE * whole:
        return True
    return (abs(a.area - b.area) <= RELATIVE * whole
            and a.hausdorff_distance(b) <= RELATIVE * whole ** 0.5)


def check_split(fields):
    polygon = wkt.loads(fields[0])
    line = wkt.loads(fields[1])
    ours = [wkt.loads(text) for text in fields[2:]]
    theirs = list(split(polygon, line).geoms)
    if len(ours) != len(theirs):
        return "fail: %d pieces, GEOS %d" % (len(ours), len(theirs))
    left = list(theirs)
    for piece in ours:
        if not piece.is_valid:
            return "fail: piece %s invalid (%s)" % (piece.wkt, explain_validity(piece))
        match = next((p for p in left if same(piece, p, polygon.area)), None)
        if match is None:
            return "fail: no GEOS piece equals %s" % piece.wkt
        left.remove(match)
    return "ok"


def check_equal(fields):
    expected = wkt.loads(fields[0])
    ours = wkt.loads(fields[1])
    if same(expected, ours, expected.area):
        return "ok"
    return "fail: symmetric difference %g" % expected.symmetric_difference(ours).area


def main():
    with open(sys.argv[1]) as cases:
        for line in cases:
            fields = line.rstrip("\n").split("|")
            check = check_split if fields[0] == "SPLIT" else check_equal
            print(check(fields[1:]))


main()
