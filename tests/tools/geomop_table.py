#!/usr/bin/env python3
"""geomop driven as a user drives it: a table of requests on small shapes with the answers the
geometry tests hold, hostile lines that must be refused (never a crash or a hang), the exit codes
and the usage."""
import math
import re
import subprocess
import sys

GEOMOP = sys.argv[1]
SQUARE = "POLYGON((0 0,1 0,1 1,0 1,0 0))"
SHIFTED = "POLYGON((0.5 0.5,1.5 0.5,1.5 1.5,0.5 1.5,0.5 0.5))"
FIGURE_EIGHT = "POLYGON((0 0,2 2,2 0,0 2,0 0))"
HOLED = "POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,2 4,4 4,4 2,2 2))"
EDGE_POINT = "POINT(1 0.5)"


def grid_ring(count, width, height):
    """A ring through `count` corners of the integer grid of (width + 1) x (height + 1) points,
    each a step of a fixed walk over it."""
    corners = [((7 * k + k * k // 3) % (width + 1), (5 * k + k * k // 7) % (height + 1))
               for k in range(count)]
    return "POLYGON((" + ",".join(f"{x} {y}" for x, y in corners + corners[:1]) + "))"


GRID_RING_2X2 = grid_ring(4000, 1, 1)
GRID_RING_4X6 = grid_ring(4000, 3, 5)


def area(wkt):
    return float(run(f"area\t{wkt}\n")[0])


def near(expected, relative):
    return lambda answer: abs(area(answer) - expected) <= relative * expected


def length_near(expected, relative):
    return lambda answer: abs(float(run(f"length\t{answer}\n")[0]) - expected) <= relative * expected


def number_near(expected, relative):
    return lambda answer: abs(float(answer) - expected) <= relative * expected


def area_as_for(request, relative):
    """The answer's area is that of geomop's answer to the other request (the same figure
    elsewhere), within `relative`."""
    def check(answer):
        expected = area(run(request + "\n")[0])
        return abs(area(answer) - expected) <= relative * expected
    return check


def exactly(text):
    return lambda answer: answer == text


def polygons(count, total):
    def check(answer):
        found = len(re.findall(r"\(\(", answer)) if answer.startswith("MULTIPOLYGON") else 1
        return found == count and abs(area(answer) - total) < 1e-9
    return check


def polygon_with_holes(holes, total):
    def check(answer):
        return (answer.startswith("POLYGON((") and answer.count("(") == holes + 2 and
                abs(area(answer) - total) < 1e-9)
    return check


# (request fields, check of the answer, what the check says)
CASES = [
    (["union", SQUARE, SHIFTED], near(1.75, 1e-12), "area 1.75"),
    (["intersection", SQUARE, SHIFTED], near(0.25, 1e-12), "area 0.25"),
    (["difference", SQUARE, SHIFTED], near(0.75, 1e-12), "area 0.75"),
    (["symdifference", SQUARE, SHIFTED], near(1.5, 1e-12), "area 1.5"),
    (["intersection", SQUARE, "POLYGON((5 5,6 5,6 6,5 6,5 5))"],
     exactly("GEOMETRYCOLLECTION EMPTY"), "empty"),
    (["unionlist", f"GEOMETRYCOLLECTION({SQUARE},{SHIFTED},POLYGON((1 1,2 1,2 2,1 2,1 1)))"],
     near(2.5, 1e-12), "area 2.5"),
    (["relate", SQUARE, SHIFTED], exactly("212101212"), "matrix"),
    (["relate", SQUARE, SHIFTED, "2*2***2*2"], exactly("true"), "pattern holds"),
    (["relate", SQUARE, SHIFTED, "FF*******"], exactly("false"), "pattern fails"),
    (["relate", "POINT(0 0)", "LINESTRING(0 0,1 1)"], exactly("F0FFFF102"), "point at a line's end"),
    (["relate", "LINESTRING(0 0.5,2 0.5)", "LINESTRING(1 0,1 1)"], exactly("0F1FF0102"),
     "crossing lines"),
    (["overlaps", SQUARE, SHIFTED], exactly("true"), "overlaps"),
    (["intersects", SQUARE, SHIFTED], exactly("true"), "intersects"),
    (["disjoint", SQUARE, SHIFTED], exactly("false"), "not disjoint"),
    (["equals", SQUARE, "POLYGON((0 0,0 1,1 1,1 0,0 0))"], exactly("true"), "equal"),
    (["contains", HOLED, SQUARE], exactly("true"), "contains"),
    (["within", SQUARE, HOLED], exactly("true"), "within"),
    (["crosses", "LINESTRING(-1 0.5,2 0.5)", SQUARE], exactly("true"), "crosses"),
    (["touches", EDGE_POINT, SQUARE], exactly("true"), "point on the edge touches"),
    (["within", EDGE_POINT, SQUARE], exactly("false"), "point on the edge not within"),
    # The engine draws 9 points per quarter circle: the inscribed 36-gon, 0.51 % short of pi.
    (["buffer", "POINT(0 0)", "1"], near(18 * math.sin(math.pi / 18), 1e-12), "the 36-gon"),
    (["buffer", SQUARE, "0.25"], near(1 + 4 * 0.25 + math.pi * 0.0625, 0.005), "rounded square"),
    (["convexhull", "MULTIPOINT((0 0),(2 0),(1 1),(2 2),(0 2))"], near(4, 1e-12), "area 4"),
    (["isvalid", SQUARE], exactly("true"), "square valid"),
    (["isvalid", HOLED], exactly("true"), "holed square valid"),
    (["isvalid", "POLYGON((0 0,0 1,1 1,1 0,0 0))"], exactly("true"), "clockwise square valid"),
    (["isvalid", FIGURE_EIGHT], exactly("false\tedges cross at 1 1"), "figure eight"),
    (["isvalid", "POLYGON((0 0,4 0,4 4,0 4,0 0),(3 1,5 1,5 2,3 2,3 1))"],
     exactly("false\tedges cross at 4 1"), "hole crosses the outer ring"),
    (["isvalid", "POLYGON((0 0,2 0,2 2,0 2,0 0),(0 0,1 1,0 1,0 0))"],
     exactly("false\trepair makes 1 ring of 2 rings"),
     "hole lies along an edge: no crossing, one ring after the repair"),
    (["makevalid", FIGURE_EIGHT], polygons(2, 2.0), "two rings of total area 2"),
    # The centre pentagon lies inside two of the star's edges: the five points, touching at
    # corners, are five polygons.
    (["makevalid", "POLYGON((0 0,2 6,4 0,-1 4,5 4,0 0))"],
     polygons(5, 8.47719298245614), "pentagram: five triangles"),
    # A ring that comes back to a corner of its own parts there: a loop running round inside is a
    # hole touching the outer ring at that corner, one running round outside a second polygon.
    (["makevalid", "POLYGON((0 0,10 0,10 10,5 10,3 5,7 5,5 10,0 10,0 0))"],
     polygon_with_holes(1, 90.0), "loop inside: a hole touching the outer ring"),
    (["makevalid", "POLYGON((0 0,4 0,2 2,4 4,0 4,2 2,0 0))"], polygons(2, 8.0),
     "loop outside: two triangles meeting at a corner"),
    (["relate", SQUARE, SHIFTED, "2t2"], exactly("true"), "short pattern"),
    (["split", SQUARE, "LINESTRING(0.5 -1,0.5 2)"],
     exactly("GEOMETRYCOLLECTION(POLYGON((0 1,0.5 1,0.5 0,0 0,0 1)),"
             "POLYGON((0.5 1,1 1,1 0,0.5 0,0.5 1)))"), "square cut in halves"),
    (["split", "LINESTRING(0 0.5,2 0.5)", "LINESTRING(1 0,1 1)"],
     exactly("GEOMETRYCOLLECTION(LINESTRING(0 0.5,1 0.5),LINESTRING(1 0.5,2 0.5))"),
     "line cut at a crossing"),
    (["split", SQUARE, "LINESTRING(5 5,6 6)"], exactly(f"GEOMETRYCOLLECTION({SQUARE})"),
     "a cutter that misses"),
    (["difference", SQUARE, "LINESTRING(0 0,2 2)"], near(1, 1e-12), "a line takes nothing away"),
    (["convexhull", "MULTIPOINT((0 0),(1 1),(3 3))"], exactly("LINESTRING(0 0,3 3)"),
     "points on one line"),
    (["convexhull", "POINT(2 5)"], exactly("POINT(2 5)"), "one point"),
    # A hole of the second polygon crosses the first one's outline.
    (["intersection", "POLYGON ((3.935874 2.51386, 3.860801 4.955567, 1.293019 5.107786, "
      "-0.869417 7.105518, -1.237536 5.706866, -4.286738 4.65892, -2.120722 1.848106, "
      "-2.246295 0.337246, -0.81392 -2.232737, 2.815222 -0.975847, 3.195716 0.828965, "
      "3.935874 2.51386))",
      "POLYGON ((5.652493 3.880276, 6.385632 6.949763, 3.034882 7.468945, 0.353245 7.557106, "
      "-2.131927 5.656179, -1.604151 2.888262, -1.199067 0.126467, 3.178419 0.137324, "
      "4.425272 1.723112, 5.652493 3.880276), (3.080958 4.589509, 2.248039 5.334513, "
      "1.561734 4.997182, 1.33689 3.679748, 2.336058 3.812494, 3.080958 4.589509))"],
     near(27.235728669502233, 1e-12), "GEOS's area"),
    # 1e6 off the origin, the second polygon's first edge crosses the first one's outline and
    # then its hole, at x = 1000002.475195324980 (a crossing computed on the piece left by the
    # first cut was a unit in the last place off, and written ...47519533).
    (["intersection", "POLYGON((1000003.218113 -1999998.997485,1000003.452985 -1999998.281002,"
      "1000003.060239 -1999998.13334,1000002.440338 -1999998.06642,1000002.05704 -1999997.86915,"
      "1000001.90039 -1999998.659135,1000001.662919 -1999998.947786,"
      "1000001.848075 -1999999.257373,1000002.010534 -1999999.747642,"
      "1000002.399048 -2000000.044986,1000002.777483 -1999999.558558,"
      "1000003.243554 -1999999.291256,1000003.218113 -1999998.997485),"
      "(1000002.860618 -1999999.021581,1000002.566518 -1999999.29467,"
      "1000002.323835 -1999999.124725,1000002.412756 -1999998.817816,"
      "1000002.646979 -1999998.85493,1000002.860618 -1999999.021581))",
      "POLYGON((1000003.184648 -1999999.207682,1000000.93372 -1999998.002119,"
      "999999.140041 -1999998.690034,999998.701912 -2000000.700053,"
      "1000001.57621 -2000001.149931,1000003.184648 -1999999.207682))"],
     near(1.0035005436347635, 1e-9), "GEOS's area"),
    # The line crosses the polygon's outline only in points.
    (["relate", "LINESTRING (11.304606 7.253999, 7.269725 0.145339, 1.157737 3.823787)",
      "POLYGON ((7.451518 2.877191, 8.871196 6.50041, 6.804485 7.374202, 3.653363 6.575289, "
      "1.634508 5.642417, 0.122904 2.918652, 0.215096 0.695627, 3.694951 -2.454131, "
      "5.670918 0.176739, 7.204511 1.495263, 7.451518 2.877191))"],
     exactly("1010F0212"), "GEOS's matrix"),
    # Lines along an outline: from a corner to a point inside an edge, from a point inside an
    # edge round a corner, back over a stretch of the outline, out and back to one crossing.
    (["intersection", "LINESTRING(4 5,4.5 5)", "POLYGON((4 2,5 2,5 5,4 5,4 2))"],
     exactly("LINESTRING(4 5,4.5 5)"), "corner to the middle of an edge"),
    (["relate", "LINESTRING(4.5 5,4 5,4 2,5 2)", "POLYGON((4 2,5 2,5 5,4 5,4 2))"],
     exactly("F1FF0F212"), "round a corner, all on the outline"),
    (["difference", "LINESTRING(2 3,2 6,2 5.25)", "POLYGON((1 3,2 3,2 6,1 6,1 3))"],
     exactly("GEOMETRYCOLLECTION EMPTY"), "back over an edge already run along"),
    (["relate", "LINESTRING(2 3,2 6,2 5.25)", "POLYGON((1 3,2 3,2 6,1 6,1 3))"],
     exactly("F1FF0F212"), "back over an edge: no end outside"),
    (["intersection", "POLYGON((0 0,5 0,5 5,0 5,0 0),(2 3,4 3,4 4,2 4,2 3))",
      "LINESTRING(2 5,3 5,4 8,8 5,1 5)"],
     exactly("MULTILINESTRING((2 5,3 5),(5 5,3 5,2 5,1 5))"),
     "along an edge past its own start, cut at both its corners there (as GEOS nodes it)"),
    (["intersection", "LINESTRING(0 0,4 0,2 0,2 3)", "POLYGON((3 -1,5 -1,5 1,3 1,3 -1))"],
     exactly("LINESTRING(3 0,4 0,3 0)"), "a spike inside keeps its tip"),
    (["difference", "LINESTRING(1 3,4 0,2 2,3 0)", "POLYGON((4 3,3 6,2 6,0 4,-1 2,1 0,4 1,4 3))"],
     exactly("MULTILINESTRING((3.25 0.75,4 0,3.25 0.75),(2.71428571428571 0.571428571428571,3 0))"),
     "a spike outside keeps its tip"),
    # Two lines, one closed where the other's shared stretch ends: each keeps what is its own.
    (["symdifference", "LINESTRING(0 0,2 0,3 1)", "LINESTRING(2 0,1 -1,0 0,2 0,2.5 -3)"],
     exactly("MULTILINESTRING((0 0,1 -1,2 0,2.5 -3),(2 0,3 1))"), "closed line, shared stretch"),
    # Lines running back over their own stretch: every run over it meets the other line, and
    # a line that comes back and turns elsewhere keeps both stretches.
    (["union", "LINESTRING(0 5,0 6,0 5,2 6)", "LINESTRING(10 10,11 11)"],
     exactly("MULTILINESTRING((0 5,0 6,0 5,2 6),(10 10,11 11))"), "back and turning elsewhere"),
    (["relate", "LINESTRING(0 5,0 6,0 5,2 6)", "LINESTRING(0 5,2 6)"], exactly("1F1F0FFF2"),
     "back and on along the other line"),
    (["relate", "LINESTRING(0 0,1 0,0 0)", "LINESTRING(0 0,1 0)"], exactly("10FFFFFF2"),
     "out and back is closed"),
    (["intersection", "LINESTRING(0 0,2 0,1 0,3 0)", "LINESTRING(0 0,3 0)"],
     exactly("LINESTRING(0 0,1 0,2 0,1 0,2 0,3 0)"), "every run over the other line"),
    (["difference", "LINESTRING(0 0,2 0,1 0,3 0)", "LINESTRING(0 0,3 0)"],
     exactly("GEOMETRYCOLLECTION EMPTY"), "no run left over"),
    (["difference", "LINESTRING(0 0,3 0)", "LINESTRING(0 0,2 0,1 0,3 0)"],
     exactly("GEOMETRYCOLLECTION EMPTY"), "covered by runs there and back"),
    (["symdifference", "LINESTRING(0 0,2 0,1 0,3 0)", "LINESTRING(0 0,3 0)"],
     exactly("GEOMETRYCOLLECTION EMPTY"), "equal as sets"),
    (["relate", "LINESTRING(0 0,2 0,1 0,3 0)", "LINESTRING(0 0,3 0)"], exactly("1FFF0FFF2"),
     "equal matrix"),
    (["equals", "LINESTRING(0 0,2 0,1 0,3 0)", "LINESTRING(0 0,3 0)"], exactly("true"),
     "equal as sets"),
    (["difference", "LINESTRING(6 6,6 7,6 6,4 7)", "LINESTRING(6 6,6 6.5)"],
     exactly("MULTILINESTRING((6 6.5,6 7,6 6.5),(6 6,4 7))"), "both runs lose the shared piece"),
    (["symdifference", "LINESTRING(5.5 -6,6 -7,8 -8.5)", "LINESTRING(5 -5,6 -7,4 -3)"],
     exactly("MULTILINESTRING((6 -7,8 -8.5),(5 -5,5.5 -6,5 -5,4 -3))"),
     "the other line's runs both lose it"),
    # A line's end on the stretch another runs along, which is that line's boundary there.
    (["relate", "LINESTRING(3 0,5 0)", "LINESTRING(1 8,1 0,5 0,5 1,2 5,3 0)"],
     exactly("1FF00F102"), "an end on a shared stretch"),
    (["relate", "POLYGON((0 5,1 5,1 7,0 7,0 5))", "LINESTRING(2 3,0.5 6,1 5)"],
     exactly("1F2F01102"), "a line's end on its own first segment, at a corner"),
    # A line ending on its own first segment inside the stretch it shares with another line,
    # and one crossing its own shared stretch: the stretch stays shared piece by piece.
    (["intersection", "LINESTRING(1 0,5 4,7 6,8 8,4 3)", "LINESTRING(3 2,5 4,7 6)"],
     exactly("LINESTRING(3 2,4 3,5 4,7 6)"), "an own end inside a shared stretch: all of it"),
    (["difference", "LINESTRING(1 0,5 4,7 6,8 8,4 3)", "LINESTRING(3 2,5 4,7 6)"],
     exactly("MULTILINESTRING((1 0,3 2),(7 6,8 8,4 3))"), "an own end inside a shared stretch"),
    (["relate", "LINESTRING(1 0,5 4,7 6,8 8,4 3)", "LINESTRING(3 2,5 4,7 6)"],
     exactly("1010F0FF2"), "an own end inside a shared stretch: GEOS's matrix"),
    (["intersection", "LINESTRING(0 0,10 0,5 5,5 -5)", "LINESTRING(0 0,10 0)"],
     exactly("LINESTRING(0 0,5 0,10 0)"), "crossing its own shared stretch"),
    (["relate", "LINESTRING(0 0,10 0,5 5,5 -5)", "LINESTRING(0 0,10 0)"],
     exactly("101F00FF2"), "crossing its own shared stretch: GEOS's matrix"),
    # A line running along a polygon's edge and coming back across that stretch: the crossing
    # cuts the stretch too, whichever operand the search scans first (GEOS's answers).
    (["intersection", "LINESTRING(6 3,3 8,4 2,1 4,1 0,3 4,6 3)", "POLYGON((1 4,0 2,4 2,1 4))"],
     exactly("MULTILINESTRING((4 2,2.5 3,1 4,1 2),(2 2,2.5 3))"),
     "a line crossing the stretch it shares with a polygon"),
    (["difference", "LINESTRING(6 3,3 8,4 2,1 4,1 0,3 4,6 3)", "POLYGON((1 4,0 2,4 2,1 4))"],
     exactly("MULTILINESTRING((6 3,3 8,4 2),(1 2,1 0,2 2),(2.5 3,3 4,6 3))"),
     "a line crossing the stretch it shares with a polygon: what lies outside"),
    (["intersection", "LINESTRING(4 2,1 4,1 0,3 4)", "POLYGON((4 2,1 4,0 5,-1 -1,7 -1,4 2))"],
     exactly("LINESTRING(4 2,2.5 3,1 4,1 0,2.5 3)"),
     "a line crossing its shared stretch, scanned inside the polygon's box"),
    (["difference", "LINESTRING(4 2,1 4,1 0,3 4)", "POLYGON((4 2,1 4,0 5,-1 -1,7 -1,4 2))"],
     exactly("LINESTRING(2.5 3,3 4)"), "a line crossing its shared stretch: the end outside"),
    (["relate", "LINESTRING(4 2,1 4,1 0,3 4)", "POLYGON((4 2,1 4,0 5,-1 -1,7 -1,4 2))"],
     exactly("111F00212"), "a line crossing its shared stretch: GEOS's matrix"),
    # A line coming back over its own start on a polygon's edge is cut there, so its stretch
    # run twice is written with the same corner both times (a millionth across).
    (["intersection", "POLYGON((5.7220458984375e-06 9.5367431640625e-07,"
      "4.76837158203125e-06 3.814697265625e-06,9.5367431640625e-07 9.5367431640625e-07,"
      "3.814697265625e-06 -1.9073486328125e-06,5.7220458984375e-06 9.5367431640625e-07))",
      "LINESTRING(1.6689300537109375e-06 2.384185791015625e-07,"
      "9.5367431640625e-07 9.5367431640625e-07,3.814697265625e-06 -1.9073486328125e-06)"],
     exactly("LINESTRING(1.66893005371094E-6 2.38418579101562E-7,9.5367431640625E-7 "
             "9.5367431640625E-7,1.66893005371094E-6 2.38418579101562E-7,3.814697265625E-6 "
             "-1.9073486328125E-6)"), "a line back over its own start on an edge"),
    # A point lying exactly on an edge of a sliver a millionth across, where its distance to
    # the edge rounds above nil: on the boundary, as the matrix says.
    (["intersection", "POLYGON((1.991227972e-06 4.509914044e-06,-1.991227972e-06 "
      "-4.509914044e-06,-4.1867258999999994e-08 -9.1495998e-08,1.991227972e-06 4.509914044e-06))",
      "POINT(-9.95613986e-07 -2.254957022e-06)"],
     exactly("POINT(-9.95613986E-7 -2.254957022E-6)"), "a point exactly on a tiny edge"),
    (["difference", "POINT(-9.95613986e-07 -2.254957022e-06)",
      "POLYGON((1.991227972e-06 4.509914044e-06,-1.991227972e-06 -4.509914044e-06,"
      "-4.1867258999999994e-08 -9.1495998e-08,1.991227972e-06 4.509914044e-06))"],
     exactly("GEOMETRYCOLLECTION EMPTY"), "a point exactly on a tiny edge is not outside"),
    # A line meeting itself inside the stretch it shares with the other line, met by the search
    # after the stretch was matched: its end there, a crossing there (the stretch run twice, each
    # run cut), its end on a vertex it passes there; and two lines starting at one point there,
    # whose runs meet the other line at one place in different vertices.
    (["intersection", "LINESTRING(0 5,0 7,6 6,0 6)", "LINESTRING(0 1,0 8)"],
     exactly("LINESTRING(0 5,0 6,0 7)"), "an own end inside the other's edge: all of it"),
    (["difference", "LINESTRING(0 1,0 8)", "LINESTRING(0 5,0 7,6 6,0 6)"],
     exactly("MULTILINESTRING((0 1,0 5),(0 7,0 8))"), "the other loses all of it"),
    (["relate", "LINESTRING(0 5,0 7,6 6,0 6)", "LINESTRING(0 1,0 8)"], exactly("1F10FF102"),
     "an own end inside the other's edge: GEOS's matrix"),
    (["relate", "LINESTRING(1 0,5 4,7 6,8 8,4 3)", "LINESTRING(3 2,5 4,7 6,7 7,7 8,7 9,7 10)"],
     exactly("1010F0102"), "an own end in a shared stretch, the other with more vertices"),
    (["relate", "LINESTRING(3 2,5 4,7 6,7 7,7 8,7 9,7 10)", "LINESTRING(1 0,5 4,7 6,8 8,4 3)"],
     exactly("1010F0102"), "the same, the other way round"),
    (["difference", "LINESTRING(0 0,4 0,0 0,2 2,2 -2)", "LINESTRING(0 0,4 0)"],
     exactly("LINESTRING(0 0,2 2,2 0,2 -2)"), "crossing its stretch run twice: both runs go"),
    (["difference", "LINESTRING(2 3,1 3,2 4,2 1,2 0,2 4)", "LINESTRING(2 3,2 2,1 2,2 2,1 2,3 3)"],
     exactly("MULTILINESTRING((2 3,1 3,2 4,2 3,2 4),(2 2,2 1,2 0,2 1,2 2))"),
     "the other crossing its own stretch that this runs twice"),
    (["relate", "LINESTRING(3 0,3 1,1 0,0 4,4 4)", "LINESTRING(4 4,2 4,1 4,3 1,2 4)"],
     exactly("101F001F2"), "an end on a vertex the line passes in a shared stretch"),
    (["difference", "LINESTRING(4 0,4 4,4 0,1 4,0 0,4 0)", "LINESTRING(4 0,4 4,2 0,4 1,1 0,1 3)"],
     length_near(13.123105625617661, 1e-12), "starting at one point: length 13.1231"),
    # A hole typed twice encloses nothing by the even-odd rule (GEOS: invalid, a
    # self-intersection); the repair drops both copies.
    (["isvalid", "POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,4 2,4 4,2 4,2 2),(2 2,4 2,4 4,2 4,2 2))"],
     exactly("false\trepair makes 1 ring of 3 rings"), "a hole typed twice"),
    (["makevalid", "POLYGON((0 0,10 0,10 10,0 10,0 0),(2 2,4 2,4 4,2 4,2 2),(2 2,4 2,4 4,2 4,2 2))"],
     exactly("POLYGON((10 0,0 0,0 10,10 10,10 0))"), "a hole typed twice cancels"),
    # A strip 1e-14 wide of a square a millionth across (GEOS: area 1e-20).
    (["difference", "POLYGON((0 0,1e-6 0,1e-6 1e-6,0 1e-6,0 0))",
      "POLYGON((-1e-6 1e-14,2e-6 1e-14,2e-6 2e-6,-1e-6 2e-6,-1e-6 1e-14))"],
     near(1e-20, 1e-6), "a thin ring of tiny shapes is kept"),
    # Validity as GEOS tells it for lines, points, repeated corners and flat rings.
    (["isvalid", "LINESTRING(0 0,2 2,2 0,0 2)"], exactly("true"), "a line may cross itself"),
    (["isvalid", "LINESTRING(1 1,1 1)"], exactly("false\tpart 0 has no length"), "a line of one place"),
    (["isvalid", "MULTIPOINT((0 0),(0 0))"], exactly("true"), "points may repeat"),
    (["isvalid", "POLYGON((0 0,4 0,4 4,4 4,0 4,0 0))"], exactly("true"), "a corner typed twice"),
    (["isvalid", "POLYGON((0 0,1 1,2 2,0 0))"], exactly("false\tring 0 has no area"),
     "a ring on one line"),
    # Rings running through their corners again (GEOS: invalid, a self-intersection), the
    # crowded ones beyond what the repair's passes may node.
    (["isvalid", "POLYGON((0 0,4 0,4 4,2 4,3 2,1 2,2 4,0 4,0 0))"],
     exactly("false\tring 0 runs through 2 4 twice"), "a ring touching itself"),
    (["isvalid", GRID_RING_2X2], exactly("false\tring 0 runs through 0 0 twice"),
     "4,000 corners on a 2 x 2 grid"),
    (["isvalid", GRID_RING_4X6], exactly("false\tring 0 runs through 0 0 twice"),
     "4,000 corners on a 4 x 6 grid"),
    # A hole touching its own outer ring inside an edge that runs along the other polygon's
    # outline: the other polygon holds all of it (GEOS's areas).
    (["union", "POLYGON((-1 -3,3 -3,3 1,-1 1,-1 -3))",
      "POLYGON((0 -3,3 -3,3 0,0 0,0 -3),(1.5 -3,2 -2,1 -2,1.5 -3))"], near(16, 1e-12),
     "a hole touching a shared edge: all of the larger square"),
    (["union", "POLYGON((0 -3,3 -3,3 0,0 0,0 -3),(1.5 -3,2 -2,1 -2,1.5 -3))",
      "POLYGON((-1 -3,3 -3,3 1,-1 1,-1 -3))"], near(16, 1e-12), "the same, the other way round"),
    (["unionlist", "GEOMETRYCOLLECTION(POLYGON((-1 -3,3 -3,3 1,-1 1,-1 -3)),"
      "POLYGON((0 -3,3 -3,3 0,0 0,0 -3),(1.5 -3,2 -2.5,1.5 -2,1 -2.5,1.5 -3)))"],
     near(16, 1e-12), "a hole touching a shared edge, in a list"),
    (["difference", "POLYGON((-1 -3,3 -3,3 1,-1 1,-1 -3))",
      "POLYGON((0 -3,3 -3,3 0,0 0,0 -3),(1.5 -3,2 -2,1 -2,1.5 -3))"], near(7.5, 1e-12),
     "a hole touching a shared edge: the hole stays"),
    # Three rings meeting at one corner, two of them parts of one polygon: the part that only
    # touches there keeps its outer ring (GEOS's area).
    (["union", "POLYGON((0 3,2 3,2 1,0 1,0 3))",
      "MULTIPOLYGON(((0 5,4 5,4 1,5 1,5 -1,3 -1,3 1,1 1,0 1,0 5),"
      "(3.5 -0.5,4.5 -0.5,4.5 0.5,3.5 0.5,3.5 -0.5)),"
      "((-4 1,0 1,0 -3,-4 -3,-4 1),(-3 -2,-1 -2,-1 0,-3 0,-3 -2)))"],
     polygons(2, 31.0), "a part touching at a shared corner keeps its outer ring"),
    # An edge cut twice by a hole's corner leaves two pieces of one straight line in the answer:
    # they do not cross, so no hole is split off along the notch (GEOS's length, valid).
    (["intersection", "POLYGON((5.660376 11.433617,3.5303544115903867 12,5 8,5.660376 11.433617))",
      "MULTIPOLYGON(((1 8,5 8,5 12,1 12,1 8),(2 9,4 9,4 11,2 11,2 9)),((5 4,9 4,9 8,5 8,5 4)))"],
     length_near(9.47541440835063, 1e-12), "a notch by a hole's corner stays in the outer ring"),
    # A line at a shallow angle, 1e6 off the origin, cut where it enters the square: its crossing
    # of the square's side is the whole segment's (y -1999995.75 exactly), though the piece's
    # rounded end puts the piece's own crossing 2e-8 away, farther than the nil tolerance.
    (["intersection", "POLYGON((1000004 -1999998,1000005 -1999998,1000005 -1999992,"
      "1000004 -1999992,1000004 -1999998))", "LINESTRING(1000004.006 -1999990.5,1000003.994 -2000001)"],
     exactly("LINESTRING(1000004.00428571 -1999992,1000004 -1999995.75)"),
     "a shallow crossing after a cut is the whole segment's"),
    # Polygons sharing one part exactly and each with another part elsewhere: the interiors meet
    # in the shared part though no edge of either lies inside the other (GEOS's answers).
    (["relate", "MULTIPOLYGON(((0 0,2 0,2 2,0 2,0 0)),((2 2,4 2,4 4,2 4,2 2)))",
      "MULTIPOLYGON(((0 0,2 0,2 2,0 2,0 0)),((-2 -2,0 -2,0 0,-2 0,-2 -2)))"],
     exactly("2F2F11212"), "a part in common"),
    (["overlaps", "MULTIPOLYGON(((0 0,2 0,2 2,0 2,0 0)),((2 2,4 2,4 4,2 4,2 2)))",
      "MULTIPOLYGON(((0 0,2 0,2 2,0 2,0 0)),((-2 -2,0 -2,0 0,-2 0,-2 -2)))"],
     exactly("true"), "a part in common overlaps"),
    # A line or polygon without points has no interior and no boundary: its exterior meets the
    # other shape everywhere the other is (GEOS's matrices).
    (["relate", "POLYGON((0 0,1 0,1 1,0 0))", "POLYGON EMPTY"], exactly("FF2FF1FF2"),
     "a polygon against an empty one"),
    (["relate", "LINESTRING EMPTY", "LINESTRING(0 0,1 0,1 1,0 0)"], exactly("FFFFFF1F2"),
     "an empty line against a closed one"),
    (["disjoint", "LINESTRING EMPTY", "POINT(1 1)"], exactly("true"), "empty is disjoint"),
    (["relate", "POLYGON((1 0,0.483736 4.258228,1 0,1 0))", "LINESTRING EMPTY"],
     exactly("FF2FF1FF2"), "a polygon collapsed to a line keeps its kind's dimensions"),
    (["relate", "POINT EMPTY", "LINESTRING(1 1,1 1)"], exactly("FFFFFF1F2"),
     "a line of one place has no boundary"),
    (["relate", "POLYGON((0 0,4 0,4 2,0 2,0 0),(2 1,3 1.5,2.5 2,1 1.5,2 1))",
      "POLYGON((0 2,4 2,4 4,0 4,0 2))"], exactly("FF2F11212"),
     "a hole touching its outer ring where the other runs along it keeps out of the other"),
    (["intersects", "POLYGON EMPTY", SQUARE], exactly("false"), "empty meets nothing"),
    # Rings meeting in single points are valid (GEOS); meeting so that a piece is cut off, not.
    (["isvalid", "POLYGON((0 0,4 0,4 4,0 4,0 0),(2 0,3 1,1 1,2 0))"], exactly("true"),
     "a hole's corner on the outer ring's edge"),
    (["isvalid", "MULTIPOLYGON(((0 0,2 0,2 2,0 2,0 0)),((1 2,3 3,1 3,1 2)))"], exactly("true"),
     "a part's corner on the other's edge"),
    (["isvalid", "POLYGON((0 0,4 0,4 4,0 4,0 0),(2 0,4 2,2 4,0 2,2 0))"],
     exactly("false\tinterior is disconnected"), "a hole cutting the polygon in four"),
    (["makevalid", "POLYGON((0 0,4 0,4 4,0 4,0 0),(2 0,4 2,2 4,0 2,2 0))"],
     exactly("MULTIPOLYGON(((0 2,0 4,2 4,0 2)),((4 2,2 4,4 4,4 2)),((2 0,4 2,4 0,2 0)),"
             "((0 2,2 0,0 0,0 2)))"), "a hole cutting the polygon in four, parted"),
    (["isvalid", "POLYGON((0 0,4 0,4 4,0 4,0 0),(0 0,2 1,4 4,1 2,0 0))"],
     exactly("false\tinterior is disconnected"), "a hole touching its outer ring at two corners"),
    (["makevalid", "POLYGON((0 0,4 0,4 4,0 4,0 0),(0 0,2 1,4 4,1 2,0 0))"],
     exactly("MULTIPOLYGON(((1 2,0 0,0 4,4 4,1 2)),((0 0,2 1,4 4,4 0,0 0)))"),
     "a hole touching its outer ring at two corners, parted"),
    (["difference", "POLYGON((0 2,0 3,1 3,2 3,2 2,3 2,3 1,3 0,2 0,1 0,0 0,0 1,0 2))",
      "POLYGON((2 1,2 2,1.5 2,1.5 1,2 1))"],
     exactly("POLYGON((0 2,0 3,1 3,2 3,2 2,3 2,3 1,3 0,2 0,1 0,0 0,0 1,0 2),"
             "(2 2,1.5 2,1.5 1,2 1,2 2))"), "a ring through a corner twice becomes shell and hole"),
    (["difference", "POLYGON((0.5 0.5,0.5 1.5,1.5 1.5,1.5 0.5,0.5 0.5))",
      "MULTIPOLYGON(((0 0,1 0,1 1,0 1,0 0)),((1 1,2 1,2 2,1 2,1 1)))"],
     exactly("MULTIPOLYGON(((0.5 1,0.5 1.5,1 1.5,1 1,0.5 1)),((1 1,1.5 1,1.5 0.5,1 0.5,1 1)))"),
     "a ring through a corner twice becomes two polygons"),
    # Where two parts of a line meet end to end the line runs on through its interior (mod 2).
    (["relate", "MULTILINESTRING((0 0,1 0),(1 0,0 1))", "POLYGON((1 -1,2 -1,2 1,1 1,1 -1))"],
     exactly("F01FF0212"), "joined ends on a polygon's edge"),
    (["relate", "MULTILINESTRING((0 0,1 0),(1 0,0 1))", "LINESTRING(5 5,6 6)"],
     exactly("FF1FF0102"), "joined ends away from the other line"),
    (["relate", "POINT(1 0)", "MULTILINESTRING((0 0,1 0),(1 0,2 0))"], exactly("0FFFFF102"),
     "a point where two parts join"),
    # A closed line's buffer 1e7 off the origin is its buffer at the origin moved there (within
    # what writing 15 digits there moves its corners): the cap's corner at the closing point
    # stays apart from the offset segment beside it.
    (["buffer", "LINESTRING(-9999997.074217 29999996.476128,-10000000.223186 30000003.758577,"
      "-9999998.516844 30000002.433546,-10000001.928552 30000001.330895,"
      "-9999997.074217 29999996.476128)", "0.0728245"],
     area_as_for("buffer\tLINESTRING(2.925783 -3.523872,-0.223186 3.758577,1.483156 2.433546,"
                 "-1.928552 1.330895,2.925783 -3.523872)\t0.0728245", 1e-5),
     "a closed line's buffer far off the origin"),
    (["area", HOLED], exactly("96"), "area"),
    # A line of 1 MB: 100,001 points up and down by 1 between x = 0.5 and x = 100,000.5.
    (["length", "LINESTRING(" + ",".join(f"{i}.5 {i % 2}" for i in range(100001)) + ")"],
     number_near(100000 * math.sqrt(2), 1e-11), "a 1 MB line"),
    (["length", "LINESTRING(0 0,3 4,3 5)"], exactly("6"), "length"),
    (["area", "POLYGON((0 0,0.1 0,0.1 0.1,0 0.1,0 0))"], exactly("0.010000000000000002"),
     "17 digits"),
]

# Lines that cannot be answered.
HOSTILE = [
    "",
    "union",
    "union\t\t",
    f"union\t{SQUARE}",
    f"union {SQUARE} {SHIFTED}",
    f"union\t{SQUARE}\t{SHIFTED}\t1",
    f"frobnicate\t{SQUARE}",
    f"buffer\t{SQUARE}\tnan",
    f"buffer\t{SQUARE}\tinf",
    f"buffer\t{SQUARE}\t1,5",
    f"buffer\t{SQUARE}",
    "area\tPOINT(nan 1)",
    "area\tPOLYGON((0 0,1 0,NaN 1,0 0))",
    "area\tPOINT(1e999 1)",
    "area\t" + "GEOMETRYCOLLECTION(" * 10000 + "POINT(1 1)" + ")" * 10000,
    "area\tLINESTRING(" + "1" * 1000000 + ")",
    "area\tLINESTRING(" + "(" * 1000000,
    "length\tLINESTRING(0 0," + "1 " * 500000,
    f"relate\tGEOMETRYCOLLECTION({SQUARE})\t{SHIFTED}",
    f"unionlist\t{SQUARE}",
    f"relate\t{SQUARE}\t{SHIFTED}\t2*2***2*2X",
    f"relate\t{SQUARE}\t{SHIFTED}\t212 101 212",
    f"relate\t{SQUARE}\t{SHIFTED}\t",
    f"union\t{SQUARE}\tLINESTRING(0 0,2 2)",  # not built for different dimensions
    f"split\t{SQUARE}\t{SHIFTED}",  # cut along a polygon
    # Numbers whose arithmetic overflows: coordinates near the double range, a curve stroked
    # into such points, a distance beyond the coordinates' range.
    "union\tPOLYGON((1e308 1e308,-1e308 1e308,0 -1e308,1e308 1e308))"
    "\tPOLYGON((1.5e308 1e308,-0.5e308 1e308,0.5e308 -1e308,1.5e308 1e308))",
    "length\tCIRCULARSTRING(0 0,1e-300 1e300,2e-300 0)",
    "buffer\tPOINT(0 0)\t1e308",
    "area\tPOLYGON((0 0,1 0,1 1,0 0)) trailing",
    # A line folded a thousand times over one stretch: every run would be cut at every fold.
    "intersection\tLINESTRING(" + ",".join(f"{k} 0,{2000 - k} 0" for k in range(1000)) +
    ")\tLINESTRING(0 0,2000 0)",
    # A ring of 3,000 corners strewn at random over a square crosses itself millions of times.
    "makevalid\tPOLYGON((" + ",".join(
        f"{(k * 7919) % 3001} {(k * 104729) % 2999}" for k in range(3000)) + ",0 0))",
]


def run(text, args=()):
    result = subprocess.run([GEOMOP, *args], input=text.encode(), capture_output=True, timeout=600)
    return result.stdout.decode().split("\n")[:-1]


def main():
    failures = 0
    lines = "".join("\t".join(fields) + "\n" for fields, _, _ in CASES)
    result = subprocess.run([GEOMOP], input=lines.encode(), capture_output=True, timeout=600)
    answers = result.stdout.decode().split("\n")[:-1]
    if result.returncode != 0 or len(answers) != len(CASES):
        print(f"FAIL table: exit {result.returncode}, {len(answers)} answers for {len(CASES)} lines")
        print(result.stderr.decode())
        return 1
    for (fields, check, says), answer in zip(CASES, answers):
        if not check(answer):
            print(f"FAIL {fields[0]} ({says}): {answer[:200]}")
            failures += 1

    # All hostile lines in one run: each gets its refusal and its message, none ends the run.
    result = subprocess.run([GEOMOP], input="".join(l + "\n" for l in HOSTILE).encode(),
                            capture_output=True, timeout=600)
    answers = result.stdout.decode().split("\n")[:-1]
    messages = result.stderr.decode().split("\n")[:-1]
    if result.returncode != 1 or len(answers) != len(HOSTILE) or len(messages) != len(HOSTILE):
        print(f"FAIL hostile lines: exit {result.returncode}, {len(answers)} answers and "
              f"{len(messages)} messages for {len(HOSTILE)} lines")
        failures += 1
    for line, answer in zip(HOSTILE, answers):
        if answer != "* * *":
            print(f"FAIL hostile line {line[:60]!r}: {answer[:60]!r}")
            failures += 1

    # One refused line among answered ones: every line still gets its one answer, in order.
    result = subprocess.run([GEOMOP], input=f"area\t{SQUARE}\nbad\nlength\t{SQUARE}\n".encode(),
                            capture_output=True, timeout=60)
    if result.returncode != 1 or result.stdout != b"1\n* * *\n4\n":
        print(f"FAIL mixed lines: exit {result.returncode}, {result.stdout!r}")
        failures += 1

    usage = subprocess.run([GEOMOP, "-h"], capture_output=True, timeout=60)
    if usage.returncode != 0 or b"usage: geomop" not in usage.stdout:
        print(f"FAIL -h: exit {usage.returncode}")
        failures += 1
    bad = subprocess.run([GEOMOP, "--frobnicate"], capture_output=True, timeout=60)
    if bad.returncode != 2 or b"usage: geomop" not in bad.stderr:
        print(f"FAIL usage error: exit {bad.returncode}")
        failures += 1

    if failures == 0:
        print(f"geomop: {len(CASES)} requests and {len(HOSTILE)} hostile lines as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
