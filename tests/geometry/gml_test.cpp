/*
 * Checks the reading of GML text into shapes and the writing of shapes as GML text. The reader
 * tests send literal GML through Read and compare class, dimension and stored points, or compare
 * the result with a shape read from well-known text; GML that must be refused goes through
 * GmlError, which turns the exception into its number. The writer tests build shapes with Make,
 * compare the exact text, and read that text back. The tests share no state, so they can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>

#include "foundation/exception.h"
#include "geometry/gml_reader.h"
#include "geometry/gml_writer.h"
#include "geometry/wkt_reader.h"
#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

using interchange_test::Part;
using interchange_test::Parts;
using interchange_test::StoredParts;

// The tests below count on three outcomes: a shape, null for text in which no geometry is found,
// and an exception for text that is malformed. Where null is possible, check the result before
// using it.
std::unique_ptr<TGIS_Shape> Read(const std::string& _gml) {
  return GisCreateShapeFromGML(_gml, nullptr, {}, false, -1, nullptr);
}

// Points are listed as X, Y, Z, M, with 0 as filler for ordinates that the dimension lacks. An
// inner list becomes one part, and an empty outer list adds no part at all, which is how the
// writer tests get their empty shapes.
template <typename Shape>
std::unique_ptr<Shape> Make(TGIS_DimensionType _dim, std::initializer_list<Part> _parts) {
  auto shape = std::make_unique<Shape>(_dim);
  shape->Lock(gisLockInternal);
  for (const Part& part : _parts) {
    shape->AddPart();
    for (const TGIS_Point3D& p : part) shape->AddPointUnconditional3D(p);
  }
  shape->Unlock();
  return shape;
}

// X and Y of every point, part by part.
std::vector<std::vector<std::pair<double, double>>> Xy(const TGIS_Shape& _shape) {
  // Z and M are left out here, so a test that cares about height has to look at StoredParts
  // itself.
  std::vector<std::vector<std::pair<double, double>>> out;
  for (const Part& part : StoredParts(_shape)) {
    out.emplace_back();
    for (const TGIS_Point3D& p : part) out.back().emplace_back(p.X, p.Y);
  }
  return out;
}

using XyParts = std::vector<std::vector<std::pair<double, double>>>;

// Returns the number of the error, or 0 when reading succeeds, so a comparison with 144 also fails
// if bad text is accepted. The two checks in the handler apply to all errors caught here: no
// reference string, and a message with a line break in it. Exceptions of another type pass through
// and fail the test.
int GmlError(const std::string& _gml) {
  try {
    Read(_gml);
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.RefString(), "");
    EXPECT_NE(std::string(e.what()).find("\r\n"), std::string::npos);
    return e.ErrNo();
  }
  return 0;
}

TEST(GmlReader, CoordinateForms) {
  struct Case {
    const char* gml;
    TGIS_DimensionType dim;
    XyParts points;
  };
  // The dimension comes from the text. A pos of three numbers is XYZ, but a posList is taken in
  // pairs unless srsDimension says otherwise, and that attribute may stand on the enclosing line:
  // with 3, "0 0 1 1 1 2" is (0,0,1) and (1,1,2). In coordinates the comma may part the ordinates
  // ("1,2 3,4") or the points ("1 2,3 4"). In a coord element a comma can be the decimal sign, so
  // "2,5" is 2.5.
  const Case cases[] = {
      {"<gml:Point><gml:pos>1 2 3</gml:pos></gml:Point>", gisDimensionXYZ, {{{1, 2}}}},
      {"<Point><coordinates>1,2</coordinates></Point>", gisDimensionXY, {{{1, 2}}}},
      {"<gml:LineString><gml:coordinates>1,2 3,4 5,6</gml:coordinates></gml:LineString>",
       gisDimensionXY, {{{1, 2}, {3, 4}, {5, 6}}}},
      {"<gml:LineString><gml:coordinates>1,2,3 4,5,6</gml:coordinates></gml:LineString>",
       gisDimensionXYZ, {{{1, 2}, {4, 5}}}},
      {"<gml:LineString><gml:coordinates> 1 2,3 4</gml:coordinates></gml:LineString>",
       gisDimensionXY, {{{1, 2}, {3, 4}}}},
      {R"(<gml:LineString srsDimension="3"><gml:posList>0 0 1 1 1 2</gml:posList></gml:LineString>)",
       gisDimensionXYZ, {{{0, 0}, {1, 1}}}},
      // The lone third number is ignored; the line's one point is doubled by the shape.
      {"<gml:LineString><gml:posList>1 2 3</gml:posList></gml:LineString>", gisDimensionXY,
       {{{1, 2}, {1, 2}}}},
      {"<gml:Point><gml:coord><gml:X>1.5</gml:X><gml:Y>2,5</gml:Y></gml:coord></gml:Point>",
       gisDimensionXY, {{{1.5, 2.5}}}},
  };
  for (const Case& c : cases) {
    const auto shape = Read(c.gml);
    ASSERT_NE(shape, nullptr) << c.gml;
    EXPECT_EQ(shape->Dimension(), c.dim) << c.gml;
    EXPECT_EQ(Xy(*shape), c.points) << c.gml;
  }
  // Xy dropped the heights, so they are checked here for the single position and for the posList
  // with an inherited dimension. The cases are picked by index, 0 and 5; a case inserted before
  // them shifts these numbers.
  EXPECT_EQ(StoredParts(*Read(cases[0].gml))[0][0].Z, 3);
  EXPECT_EQ(StoredParts(*Read(cases[5].gml))[0][1].Z, 2);
}

// Four ways to be malformed: five numbers where points take three, a word among the numbers, an
// element left open, and a dimension that is no number. A surplus number is an error only because
// the dimension is declared; CoordinateForms shows it ignored without one.
TEST(GmlReader, Faults) {
  EXPECT_EQ(GmlError(R"(<gml:LineString><gml:posList srsDimension="3">1 2 3 4 5</gml:posList></gml:LineString>)"),
            144);
  EXPECT_EQ(GmlError("<gml:Point><gml:pos>1 x</gml:pos></gml:Point>"), 144);
  EXPECT_EQ(GmlError("<gml:Point><gml:pos>1 2</gml:pos>"), 144);
  EXPECT_EQ(GmlError(R"(<gml:Point srsDimension="three"><gml:pos>1 2</gml:pos></gml:Point>)"), 144);
  // Well-formed GML without usable geometry is no error. The empty face gives null, and so does
  // the empty text.
  EXPECT_EQ(Read("<gml:TopoSurface><gml:face/></gml:TopoSurface>"), nullptr);
  EXPECT_EQ(Read(""), nullptr);
}

// The same ring serves as shell and as holes, so these counts follow from the element structure
// and not from where the rings lie. One polygon gives 1 + 2 = 3 parts, and a surface of two such
// polygons is a single polygon shape of 2 * 3 = 6 parts.
TEST(GmlReader, PolygonsAndSurfaces) {
  const std::string ring = "<gml:LinearRing><gml:posList>0 0 0 9 9 9 0 0</gml:posList></gml:LinearRing>";
  const std::string polygon = "<gml:Polygon><gml:exterior>" + ring + "</gml:exterior><gml:interior>" +
                              ring + "</gml:interior><gml:interior>" + ring +
                              "</gml:interior></gml:Polygon>";
  const auto three = Read(polygon);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(three.get()));
  EXPECT_EQ(three->GetNumParts(), 3);
  const auto six = Read("<gml:MultiSurface><gml:surfaceMember>" + polygon +
                        "</gml:surfaceMember><gml:surfaceMember>" + polygon +
                        "</gml:surfaceMember></gml:MultiSurface>");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(six.get()));
  EXPECT_EQ(six->GetNumParts(), 6);
  // GML 2 names.
  const auto old = Read("<gml:Polygon><gml:outerBoundaryIs><gml:LinearRing><gml:coordinates>0,0 0,1 1,1 0,0"
                        "</gml:coordinates></gml:LinearRing></gml:outerBoundaryIs></gml:Polygon>");
  EXPECT_EQ(old->GetNumParts(), 1);
  EXPECT_EQ(old->GetNumPoints(), 4);
}

// The middle point is the square root of one half in both ordinates, which puts the arc on the
// unit circle round the origin. At 45 segments a turn a segment spans 8 degrees, so a quarter turn
// holds 11.25 of them; 11 segments are expected, hence 12 points.
TEST(GmlReader, ArcCircleAndBox) {
  const auto arc = Read("<gml:Arc><gml:posList>1 0 0.7071067811865476 0.7071067811865476 0 1"
                        "</gml:posList></gml:Arc>");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(arc.get()));
  const Parts points = StoredParts(*arc);
  ASSERT_EQ(points.size(), 1u);
  ASSERT_EQ(points[0].size(), 12u);
  EXPECT_NEAR(points[0].front().X, 1, 1e-12);
  EXPECT_NEAR(points[0].front().Y, 0, 1e-12);
  EXPECT_NEAR(points[0].back().X, 0, 1e-12);
  EXPECT_NEAR(points[0].back().Y, 1, 1e-12);
  for (const TGIS_Point3D& p : points[0]) {
    // Distance 1 from the origin shows that the points in between lie on the arc and not on its
    // chords.
    EXPECT_NEAR(std::hypot(p.X, p.Y), 1, 1e-12);
    EXPECT_EQ(p.Z, 0);
  }

  // A circle is the whole turn through its three points, closed at its first point.
  const auto circle = Read("<gml:Circle><gml:posList>1 0 0 1 -1 0</gml:posList></gml:Circle>");
  const Parts round = StoredParts(*circle);
  // 45 segments make 46 points, the last one repeating the first.
  ASSERT_EQ(round[0].size(), 46u);
  EXPECT_NEAR(round[0].back().X, 1, 1e-12);
  EXPECT_NEAR(round[0].back().Y, 0, 1e-12);
  // None of the three given points has a negative Y. A point below -0.9 therefore proves that the
  // lower half was drawn too, and that the curve did not stop at (-1, 0).
  bool below = false;
  for (const TGIS_Point3D& p : round[0]) below = below || p.Y < -0.9;
  EXPECT_TRUE(below);

  const auto box = Read("<gml:Box><gml:coordinates>0,0 2,1</gml:coordinates></gml:Box>");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(box.get()));
  // Two opposite corners become a closed ring of five points, going along X first.
  EXPECT_EQ(Xy(*box), (XyParts{{{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}}));
}

TEST(GmlReader, CollectionsCurvesAndTopology) {
  const auto complex = Read(
      "<gml:MultiGeometry><gml:geometryMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point>"
      "</gml:geometryMember><gml:geometryMember><gml:LineString><gml:posList srsDimension=\"3\">"
      "0 0 0 1 1 1</gml:posList></gml:LineString></gml:geometryMember></gml:MultiGeometry>");
  const auto* members = dynamic_cast<TGIS_ShapeComplex*>(complex.get());
  ASSERT_TRUE(members);
  EXPECT_EQ(members->ShapesCount(), 2);
  // The point has two ordinates and the line three; the collection as a whole is expected to
  // report XYZ.
  EXPECT_EQ(complex->Dimension(), gisDimensionXYZ);

  // A curve's segments are one line, joined as the well-known text reader joins a compound
  // curve's pieces (the joint standing twice; OGR: LINESTRING (0 0,1 1,2 0)).
  const auto curve = Read(
      "<gml:Curve><gml:segments><gml:LineStringSegment><gml:posList>0 0 1 1</gml:posList>"
      "</gml:LineStringSegment><gml:LineStringSegment><gml:posList>1 1 2 0</gml:posList>"
      "</gml:LineStringSegment></gml:segments></gml:Curve>");
  EXPECT_EQ(Xy(*curve), (XyParts{{{0, 0}, {1, 1}, {1, 1}, {2, 0}}}));

  // Every member of a ring is read, into one ring, as the pieces of one closed line.
  const std::string half =
      "<gml:curveMember><gml:LineString><gml:posList>0 0 0 10 10 10</gml:posList></gml:LineString>"
      "</gml:curveMember>";
  const std::string otherHalf =
      "<gml:curveMember><gml:Curve><gml:segments><gml:LineStringSegment><gml:posList>10 10 10 0"
      "</gml:posList></gml:LineStringSegment><gml:LineStringSegment><gml:posList>10 0 0 0"
      "</gml:posList></gml:LineStringSegment></gml:segments></gml:Curve></gml:curveMember>";
  const auto ring = Read("<gml:Polygon><gml:exterior><gml:Ring>" + half + otherHalf +
                         "</gml:Ring></gml:exterior></gml:Polygon>");
  // The first member brings three points and the two segments of the second bring two apiece, 3 +
  // 2 + 2 = 7. The joints (10,10) and (10,0) therefore stand twice, and the last point closes the
  // ring on the first.
  EXPECT_EQ(Xy(*ring),
            (XyParts{{{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}, {10, 0}, {0, 0}}}));

  // The singular and the plural member element are mixed on purpose; both feed the same
  // multipoint.
  const auto points = Read(
      "<gml:MultiPoint><gml:pointMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point></gml:pointMember>"
      "<gml:pointMembers><gml:Point><gml:pos>3 4</gml:pos></gml:Point></gml:pointMembers></gml:MultiPoint>");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeMultiPoint*>(points.get()));
  EXPECT_EQ(points->GetNumPoints(), 2);

  // The line is found through the nested edge elements. A topology element is thus readable when
  // it carries a geometry inside, unlike the empty face in Faults.
  const auto edge = Read(
      "<gml:TopoCurve><gml:directedEdge><gml:Edge><gml:curveProperty><gml:LineString>"
      "<gml:posList>0 0 5 5</gml:posList></gml:LineString></gml:curveProperty></gml:Edge>"
      "</gml:directedEdge></gml:TopoCurve>");
  EXPECT_EQ(Xy(*edge), (XyParts{{{0, 0}, {5, 5}}}));
}

// Curves as OGR writes them (ExportToGML with FORMAT=GML3) read as our reader of well-known text
// reads OGR's text of the same curve: the same points, the same parts. Curves OGR refuses (a
// curve whose pieces do not join, an arc string of an even count) raise "0144".
TEST(GmlReader, CurvesReadAsTheirWellKnownText) {
  // Wraps a position list in a curve with one arc string. _dimension is pasted inside the opening
  // tag, so it must begin with a blank.
  const auto arcs = [](const char* _posList, const char* _dimension = "") {
    return std::string("<gml:Curve><gml:segments><gml:ArcString><gml:posList") + _dimension + ">" +
           _posList + "</gml:posList></gml:ArcString></gml:segments></gml:Curve>";
  };
  // The left side is GML, the right side the same curve as well-known text. In the second case
  // fifteen numbers at dimension 3 make five points, which are two arcs sharing the third point,
  // (2,0,2).
  const std::pair<std::string, const char*> cases[] = {
      {arcs("0 0 1 1 2 0"), "CIRCULARSTRING (0 0,1 1,2 0)"},
      {arcs("0 0 1 1 1 1 2 0 2 3 -1 3 4 0 3", R"( srsDimension="3")"),
       "CIRCULARSTRING Z (0 0 1,1 1 1,2 0 2,3 -1 3,4 0 3)"},
      {"<gml:CompositeCurve><gml:curveMember><gml:LineString><gml:posList>0 0 1 1</gml:posList>"
       "</gml:LineString></gml:curveMember><gml:curveMember>" +
           arcs("1 1 2 2 3 1") + "</gml:curveMember></gml:CompositeCurve>",
       "COMPOUNDCURVE ((0 0,1 1),CIRCULARSTRING (1 1,2 2,3 1))"},
      {"<gml:Polygon><gml:exterior><gml:CompositeCurve><gml:curveMember>" + arcs("0 0 1 1 2 0") +
           "</gml:curveMember><gml:curveMember><gml:LineString><gml:posList>2 0 0 0</gml:posList>"
           "</gml:LineString></gml:curveMember></gml:CompositeCurve></gml:exterior></gml:Polygon>",
       "CURVEPOLYGON (COMPOUNDCURVE (CIRCULARSTRING (0 0,1 1,2 0),(2 0,0 0)))"},
      {"<gml:Polygon><gml:exterior>" + arcs("0 0 1 1 2 0 1 -1 0 0") +
           "</gml:exterior><gml:interior><gml:LinearRing><gml:posList>0.5 0 1 0.5 1.5 0 0.5 0"
           "</gml:posList></gml:LinearRing></gml:interior></gml:Polygon>",
       "CURVEPOLYGON (CIRCULARSTRING (0 0,1 1,2 0,1 -1,0 0),(0.5 0,1 0.5,1.5 0,0.5 0))"},
      {"<gml:MultiCurve><gml:curveMember>" + arcs("0 0 1 1 2 0") +
           "</gml:curveMember><gml:curveMember><gml:LineString><gml:posList>5 5 6 6</gml:posList>"
           "</gml:LineString></gml:curveMember></gml:MultiCurve>",
       "MULTICURVE (CIRCULARSTRING (0 0,1 1,2 0),(5 5,6 6))"},
      {"<gml:MultiSurface><gml:surfaceMember><gml:Polygon><gml:exterior>" +
           arcs("0 0 1 1 2 0 1 -1 0 0") +
           "</gml:exterior></gml:Polygon></gml:surfaceMember></gml:MultiSurface>",
       "MULTISURFACE (CURVEPOLYGON (CIRCULARSTRING (0 0,1 1,2 0,1 -1,0 0)))"},
  };
  for (const auto& [gml, wkt] : cases) {
    SCOPED_TRACE(gml);
    const auto read = Read(gml);
    const auto expected = GisCreateShapeFromWKT(wkt, nullptr, {}, false, -1, nullptr);
    ASSERT_TRUE(read);
    const auto &readShape = *read, &expectedShape = *expected;  // typeid of a call is evaluated
    // Comparing typeid demands the exact class, where a dynamic_cast would also accept a derived
    // one.
    EXPECT_EQ(typeid(readShape), typeid(expectedShape));
    EXPECT_EQ(read->Dimension(), expected->Dimension());
    // Comparing the exported texts covers the parts and the stroked points together, so no list of
    // computed arc points has to be kept here.
    EXPECT_EQ(read->ExportToWKT(), expected->ExportToWKT());
  }
  // The first arc string has four points, while arcs that share their ends need 3, 5, 7 and so on.
  // The other two leave a gap between (1,1) and (5,5), once between members and once between
  // segments.
  const std::string refused[] = {
      arcs("0 0 1 1 2 0 3 3"),
      "<gml:CompositeCurve><gml:curveMember><gml:LineString><gml:posList>0 0 1 1</gml:posList>"
      "</gml:LineString></gml:curveMember><gml:curveMember><gml:LineString><gml:posList>5 5 6 6"
      "</gml:posList></gml:LineString></gml:curveMember></gml:CompositeCurve>",
      "<gml:Curve><gml:segments><gml:LineStringSegment><gml:posList>0 0 1 1</gml:posList>"
      "</gml:LineStringSegment><gml:LineStringSegment><gml:posList>5 5 2 2</gml:posList>"
      "</gml:LineStringSegment></gml:segments></gml:Curve>",
  };
  for (const std::string& gml : refused) EXPECT_EQ(GmlError(gml), 144) << gml;

  // An Arc (stroked at 45 segments a turn) ends where its text does, where the next segment
  // starts, though its stroked end is computed from the centre (cos 90 degrees is no 0).
  const auto joined = Read(
      "<gml:Curve><gml:segments><gml:Arc><gml:posList>1 0 0.7071067811865476 0.7071067811865476 "
      "0 1</gml:posList></gml:Arc><gml:LineStringSegment><gml:posList>0 1 -1 1</gml:posList>"
      "</gml:LineStringSegment></gml:segments></gml:Curve>");
  ASSERT_TRUE(joined);
  const Parts parts = StoredParts(*joined);
  ASSERT_EQ(parts.size(), 1u);
  // Twelve points from the arc and two from the line. The joint (0,1) stands at index 11 and again
  // at index 12.
  ASSERT_EQ(parts[0].size(), 12u + 2u);
  EXPECT_EQ(parts[0].front().X, 1);
  EXPECT_EQ(parts[0].front().Y, 0);
  // Compared exactly, unlike in ArcCircleAndBox: in doubles the cosine of 90 degrees comes out
  // near 6e-17, which a tolerance of 1e-12 would let pass but this check does not.
  EXPECT_EQ(parts[0][11].X, 0);
  EXPECT_EQ(parts[0].back().X, -1);
}

TEST(GmlReader, HostileXml) {
  // Entities of the document's own are never expanded, and no external one is fetched.
  const std::string bomb =
      "<!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
      "<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
      "<gml:Point><gml:pos>&b; &x;</gml:pos></gml:Point>";
  EXPECT_EQ(GmlError(bomb), 144);
  // Geometry nesting is cut at 64 levels; plain XML nesting costs nothing.
  std::string deep;
  // A hundred nested collections are well-formed XML, so the error must come from the limit on
  // geometry depth.
  for (int i = 0; i < 100; ++i) deep += "<gml:MultiGeometry><gml:geometryMember>";
  for (int i = 0; i < 100; ++i) deep += "</gml:geometryMember></gml:MultiGeometry>";
  EXPECT_EQ(GmlError(deep), 144);
  const std::string wide = std::string(100000, '<') + "a>";
  EXPECT_EQ(GmlError(wide), 144);
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "<a>";
  for (int i = 0; i < 100000; ++i) nested += "</a>";
  // The tags match and none of them is a geometry, so the answer is null. A reader that called
  // itself once per element could run out of stack at this depth.
  EXPECT_EQ(Read(nested), nullptr);
}

TEST(GmlWriter, Texts) {
  // A posList with heights carries srsDimension because it would otherwise be read in pairs; a
  // single pos needs no such mark. In the polygon case the second ring lies inside the first and
  // becomes its hole, while the third, at X = 20, lies outside and starts a new polygon. A
  // multipatch is written as a MultiSurface even with one patch. An empty shape on its own gives
  // an empty text.
  const std::pair<std::unique_ptr<TGIS_Shape>, const char*> cases[] = {
      {Make<TGIS_ShapePoint>(gisDimensionXYZ, {{{1, 2, 3, 0}}}),
       "<gml:Point><gml:pos>1 2 3</gml:pos></gml:Point>"},
      {Make<TGIS_ShapePoint>(gisDimensionXYM, {{{1, 2, 3, 4}}}),
       "<gml:Point><gml:pos>1 2</gml:pos></gml:Point>"},
      {Make<TGIS_ShapeMultiPoint>(gisDimensionXYZ, {{{1, 2, 3, 0}, {4, 5, 6, 0}}}),
       "<gml:MultiPoint><gml:pointMembers><gml:Point><gml:pos>1 2 3</gml:pos></gml:Point>"
       "<gml:Point><gml:pos>4 5 6</gml:pos></gml:Point></gml:pointMembers></gml:MultiPoint>"},
      // OGR refuses four ordinates; its own GML 3 leaves M out.
      {Make<TGIS_ShapeArc>(gisDimensionXYZM, {{{1, 2, 3, 4}, {5, 6, 7, 8}}}),
       R"(<gml:LineString><gml:posList srsDimension="3">1 2 3 5 6 7</gml:posList>)"
       R"(</gml:LineString>)"},
      {Make<TGIS_ShapePoint>(gisDimensionXYZM, {{{1, 2, 3, 4}}}),
       "<gml:Point><gml:pos>1 2 3</gml:pos></gml:Point>"},
      {Make<TGIS_ShapeArc>(gisDimensionXY, {{{1, 2, 0, 0}, {3, 4, 0, 0}}, {{5, 6, 0, 0}, {7, 8, 0, 0}}}),
       "<gml:MultiLineString><gml:lineStringMember><gml:LineString><gml:posList>1 2 3 4</gml:posList>"
       "</gml:LineString></gml:lineStringMember><gml:lineStringMember><gml:LineString><gml:posList>"
       "5 6 7 8</gml:posList></gml:LineString></gml:lineStringMember></gml:MultiLineString>"},
      {Make<TGIS_ShapePolygon>(gisDimensionXYZ,
                               {{{0, 0, 1, 0}, {0, 9, 1, 0}, {9, 9, 1, 0}, {0, 0, 1, 0}},
                                {{1, 2, 1, 0}, {1, 3, 1, 0}, {2, 3, 1, 0}, {1, 2, 1, 0}},
                                {{20, 0, 1, 0}, {20, 1, 1, 0}, {21, 1, 1, 0}, {20, 0, 1, 0}}}),
       "<gml:MultiPolygon><gml:polygonMember><gml:Polygon><gml:exterior><gml:LinearRing>"
       R"(<gml:posList srsDimension="3">0 0 1 0 9 1 9 9 1 0 0 1</gml:posList></gml:LinearRing>)"
       "</gml:exterior><gml:interior><gml:LinearRing>"
       R"(<gml:posList srsDimension="3">1 2 1 1 3 1 2 3 1 1 2 1</gml:posList></gml:LinearRing>)"
       "</gml:interior></gml:Polygon></gml:polygonMember><gml:polygonMember><gml:Polygon>"
       R"(<gml:exterior><gml:LinearRing><gml:posList srsDimension="3">20 0 1 20 1 1 21 1 1 20 0 1)"
       "</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon></gml:polygonMember>"
       "</gml:MultiPolygon>"},
      {Make<TGIS_ShapeMultiPatch>(gisDimensionXY, {{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}}),
       "<gml:MultiSurface><gml:surfaceMember><gml:Polygon><gml:exterior><gml:LinearRing>"
       "<gml:posList>0 0 0 1 1 1 0 0</gml:posList></gml:LinearRing></gml:exterior></gml:Polygon>"
       "</gml:surfaceMember></gml:MultiSurface>"},
      {Make<TGIS_ShapePoint>(gisDimensionXY, {}), ""},
      {Make<TGIS_ShapeMultiPoint>(gisDimensionXY, {}), ""},
      {Make<TGIS_ShapeArc>(gisDimensionXY, {}), ""},
      {Make<TGIS_ShapePolygon>(gisDimensionXY, {}), ""},
      {std::make_unique<TGIS_ShapeComplex>(), ""},
  };
  for (const auto& [shape, text] : cases) EXPECT_EQ(geometry::ExportShapeToGML(*shape), text);

  // A collection of one keeps its wrapper and is not reduced to its member.
  auto complex = std::make_unique<TGIS_ShapeComplex>();
  complex->AddShape(Make<TGIS_ShapePoint>(gisDimensionXY, {{{1, 2, 0, 0}}}));
  EXPECT_EQ(complex->ExportToGML(),
            "<gml:MultiGeometry><gml:geometryMember><gml:Point><gml:pos>1 2</gml:pos></gml:Point>"
            "</gml:geometryMember></gml:MultiGeometry>");

  // Empty members keep their places, each as the empty element of its class that OGR reads as
  // that empty geometry, and read back as such.
  auto empties = std::make_unique<TGIS_ShapeComplex>();
  empties->AddShape(Make<TGIS_ShapePoint>(gisDimensionXY, {}));
  empties->AddShape(Make<TGIS_ShapeMultiPoint>(gisDimensionXY, {}));
  empties->AddShape(Make<TGIS_ShapeArc>(gisDimensionXY, {}));
  empties->AddShape(Make<TGIS_ShapePolygon>(gisDimensionXY, {}));
  empties->AddShape(std::make_unique<TGIS_ShapeComplex>());
  const std::string text = empties->ExportToGML();
  EXPECT_EQ(text,
            "<gml:MultiGeometry><gml:geometryMember><gml:Point><gml:pos></gml:pos></gml:Point>"
            "</gml:geometryMember><gml:geometryMember><gml:MultiPoint></gml:MultiPoint>"
            "</gml:geometryMember><gml:geometryMember><gml:LineString><gml:posList></gml:posList>"
            "</gml:LineString></gml:geometryMember><gml:geometryMember><gml:Polygon></gml:Polygon>"
            "</gml:geometryMember><gml:geometryMember><gml:MultiGeometry></gml:MultiGeometry>"
            "</gml:geometryMember></gml:MultiGeometry>");
  // Well-known text names the class of each member in turn, so an empty member that was lost,
  // moved or read as another class would show here.
  EXPECT_EQ(Read(text)->ExportToWKT(),
            "GEOMETRYCOLLECTION(POINT EMPTY,MULTIPOINT EMPTY,LINESTRING EMPTY,POLYGON EMPTY,"
            "GEOMETRYCOLLECTION EMPTY)");
}

TEST(GmlWriter, ReadsBackToTheSameCoordinates) {
  // The ordinates include a small number, a long one and a negative one, to test that the text
  // keeps enough digits. The polygon has two separate shells: it is written as a MultiPolygon and
  // must come back as one polygon of two parts. A multipatch would not fit in this list, since a
  // MultiSurface is read as a polygon and the class check would fail.
  const std::unique_ptr<TGIS_Shape> shapes[] = {
      Make<TGIS_ShapePoint>(gisDimensionXYZ, {{{0.1, 1e-5, 123456789.123456, 0}}}),
      Make<TGIS_ShapeMultiPoint>(gisDimensionXYZ, {{{1, 2, 3, 0}, {-4, 5.25, 6, 0}}}),
      Make<TGIS_ShapeArc>(gisDimensionXYZ, {{{1, 2, 3, 0}, {3, 4, 5, 0}}, {{5, 6, 7, 0}, {1, 1, 1, 0}}}),
      Make<TGIS_ShapePolygon>(gisDimensionXY,
                              {{{0, 0, 0, 0}, {0, 9, 0, 0}, {9, 9, 0, 0}, {0, 0, 0, 0}},
                               {{20, 0, 0, 0}, {20, 1, 0, 0}, {21, 1, 0, 0}, {20, 0, 0, 0}}}),
  };
  for (const auto& shape : shapes) {
    const std::string text = shape->ExportToGML();
    const auto back = Read(text);
    ASSERT_NE(back, nullptr) << text;
    const auto &backShape = *back, &original = *shape;  // typeid of a call is evaluated
    EXPECT_EQ(typeid(backShape), typeid(original)) << text;
    EXPECT_EQ(back->Dimension(), shape->Dimension()) << text;
    // The points are compared with exact equality, M included. That works because these shapes
    // have no measure, which GML would not carry.
    const Parts a = StoredParts(*shape), b = StoredParts(*back);
    ASSERT_EQ(a.size(), b.size()) << text;
    for (std::size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].size(), b[i].size()) << text;
      for (std::size_t j = 0; j < a[i].size(); ++j)
        EXPECT_TRUE(interchange_test::SamePoint(a[i][j], b[i][j])) << text;
    }
  }
}

}  // namespace
