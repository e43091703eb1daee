/*
 * Builds small shapes in memory, exports them as WKT or EWKT and compares the result with literal
 * strings character by character, so spacing, number format and tag spelling are all part of what
 * is checked. Most shapes come from one helper that fills a shape part by part; others are parsed
 * from WKT, GeoJSON or GML. Ring grouping, which decides between POLYGON and MULTIPOLYGON, is also
 * checked directly as lists of part indexes. The last tests close the loop: text is read into a
 * shape and must be written again unchanged.
 */
#include "geometry/wkt_writer.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "geometry/geojson_reader.h"
#include "geometry/gml_reader.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_ring_groups.h"
#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using interchange_test::Part;

// Each inner list becomes one part, so an empty list gives a shape with no parts, which is how the
// EMPTY texts are reached. Points carry four numbers, X, Y, Z and M, whatever _dim is; _dim
// decides which of them the expected text shows. Parts and points are added between Lock and
// Unlock, so the shape is returned complete and unlocked.
template <typename Shape>
std::unique_ptr<Shape> Make(TGIS_DimensionType _dim, std::initializer_list<Part> _parts,
                            shapes::ShapeLayer* _layer = nullptr) {
  auto shape = std::make_unique<Shape>(nullptr, shapes::RecordBlocks{}, false, 1, _layer, _dim);
  shape->Lock(gisLockInternal);
  for (const Part& part : _parts) {
    shape->AddPart();
    for (const TGIS_Point3D& p : part) shape->AddPointUnconditional3D(p);
  }
  shape->Unlock();
  return shape;
}

TEST(WktWriter, PointsByDimension) {
  EXPECT_EQ(GisExportPointToWKT(*Make<TGIS_ShapePoint>(gisDimensionXY, {{{1, 2, 0, 0}}})),
            "POINT(1 2)");
  EXPECT_EQ(GisExportPointToWKT(*Make<TGIS_ShapePoint>(gisDimensionXYZ, {{{1, 2, 3, 0}}})),
            "POINT Z(1 2 3)");
  // The point holds Z = 3 and M = 4. An XYM shape must skip the Z it was given and write 4 as its
  // third number.
  EXPECT_EQ(GisExportPointToWKT(*Make<TGIS_ShapePoint>(gisDimensionXYM, {{{1, 2, 3, 4}}})),
            "POINT M(1 2 4)");
  EXPECT_EQ(GisExportPointToWKT(*Make<TGIS_ShapePoint>(gisDimensionXYZM, {{{1, 2, 3, 4}}})),
            "POINT ZM(1 2 3 4)");
  EXPECT_EQ(GisExportPointToWKT(*Make<TGIS_ShapePoint>(gisDimensionXYZM, {})), "POINT ZM EMPTY");
  // An unknown dimension adds no tag, so the text is the same as for plain XY.
  EXPECT_EQ(GisExportPointToWKT(*Make<TGIS_ShapePoint>(gisDimensionUnknown, {})), "POINT EMPTY");
  EXPECT_EQ(GisExportPointToEWKT(*Make<TGIS_ShapePoint>(gisDimensionXY, {{{1, 2, 0, 0}}})),
            "POINT(1 2)");
}

TEST(WktWriter, NumbersAsTheGeneralFormatWithADot) {
  // The values sit on both sides of the switch to exponent form: 0.00001 becomes 1E-5 while
  // -0.0001 stays as it is, and 1e15 is already written with an exponent. Exponents have neither a
  // plus sign nor padding zeros.
  const auto point = Make<TGIS_ShapePoint>(gisDimensionXYZM, {{{0.00001, 2.5e20, 1e15, -0.0001}}});
  EXPECT_EQ(GisExportPointToWKT(*point), "POINT ZM(1E-5 2.5E20 1E15 -0.0001)");
  // One third shows the precision, 15 significant digits. Both points are in a single part, and
  // the text lists them without inner parentheses.
  const auto many = Make<TGIS_ShapeMultiPoint>(gisDimensionXY,
                                               {{{1.0 / 3, -123456.789, 0, 0}, {3, 4, 0, 0}}});
  EXPECT_EQ(GisExportMultiPointToWKT(*many), "MULTIPOINT(0.333333333333333 -123456.789,3 4)");
}

// The number of parts picks the keyword: one part gives LINESTRING, two give MULTILINESTRING with
// a pair of parentheses for each, and none gives LINESTRING EMPTY with the dimension tag kept.
TEST(WktWriter, LinesOfOneAndOfSeveralParts) {
  auto arc = Make<TGIS_ShapeArc>(gisDimensionXY, {{{0, 0, 0, 0}, {10.5, -2, 0, 0}}});
  EXPECT_EQ(GisExportArcToWKT(*arc), "LINESTRING(0 0,10.5 -2)");
  arc = Make<TGIS_ShapeArc>(gisDimensionXY,
                            {{{0, 0, 0, 0}, {10.5, -2, 0, 0}}, {{1, 1, 0, 0}, {2, 2, 0, 0}}});
  EXPECT_EQ(GisExportArcToWKT(*arc), "MULTILINESTRING((0 0,10.5 -2),(1 1,2 2))");
  EXPECT_EQ(GisExportArcToWKT(*Make<TGIS_ShapeArc>(gisDimensionXYZ, {})), "LINESTRING Z EMPTY");
  arc = Make<TGIS_ShapeArc>(gisDimensionXYZ, {{{1, 2, 3, 0}, {4, 5, 6, 0}}});
  EXPECT_EQ(GisExportArcToWKT(*arc), "LINESTRING Z(1 2 3,4 5 6)");
}

TEST(WktWriter, PolygonRingsAreGroupedIntoPolygons) {
  const Part outerA{{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}};
  const Part holeA{{2, 2, 0, 0}, {4, 2, 0, 0}, {4, 4, 0, 0}, {2, 2, 0, 0}};
  const Part outerB{{20, 0, 0, 0}, {20, 5, 0, 0}, {25, 5, 0, 0}, {20, 0, 0, 0}};
  EXPECT_EQ(GisExportPolygonToWKT(*Make<TGIS_ShapePolygon>(gisDimensionXY, {outerA, holeA})),
            "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))");
  EXPECT_EQ(GisExportPolygonToWKT(*Make<TGIS_ShapePolygon>(gisDimensionXY, {outerA, outerB})),
            "MULTIPOLYGON(((0 0,0 10,10 10,10 0,0 0)),((20 0,20 5,25 5,20 0)))");
  // A hole stored after another outer ring joins the polygon it lies in, also past an island;
  // written as a polygon of its own it would fill itself.
  EXPECT_EQ(GisExportPolygonToWKT(*Make<TGIS_ShapePolygon>(gisDimensionXY, {outerA, outerB, holeA})),
            "MULTIPOLYGON(((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2)),"
            "((20 0,20 5,25 5,20 0)))");
  // The island runs in the same direction as holeA, yet it has to become an outer ring: it lies in
  // both outerA and holeA, and an even number of enclosing rings makes an outer ring. Nesting
  // decides, not winding.
  const Part island{{2.5, 2.2, 0, 0}, {3.5, 2.2, 0, 0}, {3.5, 3, 0, 0}, {2.5, 2.2, 0, 0}};
  const Part holeA2{{6, 6, 0, 0}, {8, 6, 0, 0}, {8, 8, 0, 0}, {6, 6, 0, 0}};
  // Parts are numbered in the order given: outerA 0, holeA 1, outerB 2, island 3, holeA2 4. So
  // holeA2 must go back to group 0 although two other outer rings were stored in between.
  EXPECT_EQ(interchange_test::GroupLists(geometry::GroupPolygonRings(
                *Make<TGIS_ShapePolygon>(gisDimensionXY, {outerA, holeA, outerB, island, holeA2}))),
            (std::vector<std::vector<int>>{{0, 1, 4}, {2}, {3}}));
  EXPECT_EQ(GisExportPolygonToWKT(*Make<TGIS_ShapePolygon>(gisDimensionXYZ, {})), "POLYGON Z EMPTY");
  // The polygon routine takes every part of a multipatch as a ring.
  EXPECT_EQ(GisExportPolygonToWKT(*Make<TGIS_ShapeMultiPatch>(gisDimensionXY, {outerB})),
            "POLYGON((20 0,20 5,25 5,20 0))");
}

// Returns a closed ring of five points, the last repeating the first.
Part Square(double _x0, double _y0, double _x1, double _y1) {
  return {{_x0, _y0, 0, 0}, {_x0, _y1, 0, 0}, {_x1, _y1, 0, 0}, {_x1, _y0, 0, 0}, {_x0, _y0, 0, 0}};
}

// Polygons of many rings and a large outer ring find holes through an index and the outer ring
// through bands of its edges: they group as the plain reading does.
TEST(WktWriter, ManyRingsGroupAsFewDo) {
  std::vector<Part> rings;
  Part outer;
  // Walks the border of the square from 0 to 100 in steps of 2, with 50 points on each side: k =
  // 25 gives (0,50), k = 75 gives (50,100). The closing point is not repeated, so the ring has
  // exactly 200 points.
  for (int k = 0; k < 200; ++k) {
    const double t = 100.0 * (k % 50) / 50;
    const TGIS_Point3D side[] = {{0, t, 0, 0}, {t, 100, 0, 0}, {100, 100 - t, 0, 0}, {100 - t, 0, 0, 0}};
    outer.push_back(side[k / 50]);
  }
  rings.push_back(outer);
  // Adds 35 separate squares, 4 wide with gaps of 4, as parts 1 to 35. The farthest corner is
  // (57,41), which keeps them clear of the rings added next.
  for (int j = 0; j < 5; ++j)
    for (int i = 0; i < 7; ++i) rings.push_back(Square(5 + 8 * i, 5 + 8 * j, 9 + 8 * i, 9 + 8 * j));
  // A triangle, and a square in its box but outside it: both holes of the outer ring.
  rings.push_back({{60, 60, 0, 0}, {90, 60, 0, 0}, {60, 90, 0, 0}, {60, 60, 0, 0}});
  // The triangle's slanted edge is x + y = 150, and this square starts at 85 + 85 = 170. A test by
  // boxes alone would put it inside the triangle.
  rings.push_back(Square(85, 85, 88, 88));
  // A ring touching the outer ring at one of its corners is judged by its other corners.
  rings.push_back({{0, 50, 0, 0}, {3, 52, 0, 0}, {3, 48, 0, 0}, {0, 50, 0, 0}});
  // An island in the first hole starts a polygon, with a hole of its own; then one far away.
  rings.push_back(Square(6, 6, 8, 8));
  // Three rings enclose this one: the outer ring, the first small square and the island. Three is
  // odd, so it is a hole, and it belongs to the island, the deepest outer ring around it.
  rings.push_back(Square(6.5, 6.5, 7.5, 7.5));
  rings.push_back(Square(200, 200, 210, 210));
  // Filled by hand because Make takes an initializer list, while these rings are collected in a
  // vector at run time.
  TGIS_ShapePolygon polygon(nullptr, shapes::RecordBlocks{}, false, 1, nullptr, gisDimensionXY);
  polygon.Lock(gisLockInternal);
  for (const Part& ring : rings) {
    polygon.AddPart();
    for (const TGIS_Point3D& p : ring) polygon.AddPointUnconditional3D(p);
  }
  polygon.Unlock();
  // The first group is parts 0 to 38: the outer ring, 35 squares, the triangle, the square beside
  // it and the touching ring, 39 in all. The island and its hole follow as 39 and 40, the distant
  // square as 41.
  std::vector<int> first(39);
  for (int k = 0; k < 39; ++k) first[static_cast<std::size_t>(k)] = k;
  EXPECT_EQ(interchange_test::GroupLists(geometry::GroupPolygonRings(polygon)),
            (std::vector<std::vector<int>>{first, {39, 40}, {41}}));
}

TEST(WktWriter, CollectionsWriteTheirMembers) {
  TGIS_ShapeComplex complex(gisDimensionXY);
  EXPECT_EQ(GisExportComplexToWKT(complex), "GEOMETRYCOLLECTION EMPTY");
  complex.AddShape(Make<TGIS_ShapePoint>(gisDimensionXY, {{{1, 2, 0, 0}}}));
  complex.AddShape(Make<TGIS_ShapeArc>(gisDimensionXY, {{{0, 0, 0, 0}, {1, 1, 0, 0}}}));
  EXPECT_EQ(GisExportComplexToWKT(complex), "GEOMETRYCOLLECTION(POINT(1 2),LINESTRING(0 0,1 1))");
  // With no members to take a dimension from, the tag comes from the dimension the collection was
  // made with.
  TGIS_ShapeComplex empty3D(gisDimensionXYZ);
  EXPECT_EQ(GisExportComplexToEWKT(empty3D), "GEOMETRYCOLLECTION Z EMPTY");
}

TEST(WktWriter, WritesStoredPointsWhateverTheLockLevel) {
  // Declared before the arc that receives its address, so it is destroyed after the arc.
  shapes_test::FakeLayer layer;
  const auto arc = Make<TGIS_ShapeArc>(gisDimensionXY, {{{0, 0, 0, 0}, {1, 1, 0, 0}}}, &layer);
  // Makes sure the arc really starts unlocked; otherwise the comparison after the export would
  // prove nothing about the level being left as it was.
  ASSERT_EQ(arc->LockLevel(), gisLockNone);
  EXPECT_EQ(GisExportArcToWKT(*arc), "LINESTRING(0 0,1 1)");
  EXPECT_EQ(arc->LockLevel(), gisLockNone);
}

TEST(WktWriter, ReaderReadsBackWhatTheWriterWrote) {
  // The comparison is exact, so each text must already be spelled as the writer spells it. The
  // multi-part texts hold at least two parts, since a line with a single part would come back as
  // LINESTRING.
  for (const char* text :
       {"POINT ZM(1 2 3 4)", "MULTIPOINT M(1 2 3,4 5 6)", "MULTILINESTRING Z((0 0 1,1 1 2),(2 2 3,3 3 4))",
        "MULTIPOLYGON(((0 0,0 1,1 1,0 0)),((5 5,5 6,6 6,5 5)))",
        "GEOMETRYCOLLECTION M(POINT M(1 2 3),LINESTRING M(0 0 1,1 1 2))",
        "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))"}) {
    const auto shape = GisCreateShapeFromWKT(text, nullptr, {}, false, -1, nullptr);
    EXPECT_EQ(geometry::ExportShapeToWKT(*shape), text);
  }
}

// A collection's tag is its members' dimension, whatever the collection was made with, and a
// member of fewer dimensions is lifted to the others': the texts OGR writes for the same
// GeoJSON and GML (ogr.CreateGeometryFromJson / FromGML, ExportToIsoWkt), which our reader reads
// back to the same text.
TEST(WktWriter, CollectionsTakeTheirMembersDimensionAndReadBack) {
  const auto json = GisCreateShapeFromJSON(
      R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[1,2]}]})",
      nullptr, {}, false, -1, nullptr);
  const auto gml = GisCreateShapeFromGML(
      R"(<gml:MultiGeometry xmlns:gml="http://www.opengis.net/gml"><gml:geometryMember>)"
      R"(<gml:Point><gml:coordinates>1,2</gml:coordinates></gml:Point></gml:geometryMember>)"
      R"(<gml:geometryMember><gml:LineString><gml:coordinates>0,0,1 1,1,2</gml:coordinates>)"
      R"(</gml:LineString></gml:geometryMember></gml:MultiGeometry>)",
      nullptr, {}, false, -1, nullptr);
  // Both collections are made as XY, but the point brings M and the line in the inner collection
  // brings Z. Together they need ZM at both levels: the point gets Z 0 and keeps M 3, and the line
  // gets M 0.
  auto nested = std::make_unique<TGIS_ShapeComplex>(gisDimensionXY);
  nested->AddShape(Make<TGIS_ShapePoint>(gisDimensionXYM, {{{1, 2, 0, 3}}}));
  auto inner = std::make_unique<TGIS_ShapeComplex>(gisDimensionXY);
  inner->AddShape(Make<TGIS_ShapeArc>(gisDimensionXYZ, {{{0, 0, 1, 0}, {1, 1, 2, 0}}}));
  nested->AddShape(std::move(inner));
  // The table holds plain pointers; json, gml and nested keep ownership and outlive the loop.
  const std::pair<const TGIS_Shape*, const char*> cases[] = {
      {json.get(), "GEOMETRYCOLLECTION(POINT(1 2))"},
      {gml.get(), "GEOMETRYCOLLECTION Z(POINT Z(1 2 0),LINESTRING Z(0 0 1,1 1 2))"},
      {nested.get(),
       "GEOMETRYCOLLECTION ZM(POINT ZM(1 2 0 3),GEOMETRYCOLLECTION ZM(LINESTRING ZM(0 0 1 0,1 1 2 "
       "0)))"},
  };
  for (const auto& [shape, text] : cases) {
    ASSERT_TRUE(shape) << text;
    EXPECT_EQ(geometry::ExportShapeToWKT(*shape), text);
    // Reading the expected text and writing it again shows that the zeros filled in for lifted
    // members are stable and change nothing on a second pass.
    const auto back = GisTryCreateShapeFromWKT(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(geometry::ExportShapeToWKT(*back), text);
  }
}

}  // namespace
