/*
 * Checks the conversion between GeoJSON text and TGIS shapes in both directions. The reader tests
 * pass text through Read and look at the class, dimension, parts or WKT of the answer, or at the
 * number and text of the exception raised. The writer tests build shapes point by point with Make
 * and compare the exported text character by character, and the last test feeds exported text back
 * through the reader. Tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/exception.h"
#include "geometry/geojson_reader.h"
#include "geometry/geojson_writer.h"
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

// The caller owns the result. It is null for text without a geometry, as NilWithoutGeometry
// checks, so assert it before dereferencing when the text may hold none.
std::unique_ptr<TGIS_Shape> Read(const std::string& _json) {
  return GisCreateShapeFromJSON(_json, nullptr, {}, false, -1, nullptr);
}

// The braces nest as parts, points, numbers: {{{1, 2, 3, 4}}} is one part with one point of X 1, Y
// 2, Z 3 and M 4, and {} leaves the shape without parts. All four numbers are passed whatever the
// dimension, so the writer tests can check that the surplus ones stay out of the text.
template <typename Shape>
std::unique_ptr<Shape> Make(TGIS_DimensionType _dim, std::initializer_list<Part> _parts) {
  auto shape = std::make_unique<Shape>(_dim);
  // Parts and points are added between Lock and Unlock, and Unlock has to come before the return
  // or the caller would receive a shape that is still locked.
  shape->Lock(gisLockInternal);
  for (const Part& part : _parts) {
    shape->AddPart();
    for (const TGIS_Point3D& p : part) shape->AddPointUnconditional3D(p);
  }
  shape->Unlock();
  return shape;
}

// The count of numbers decides the dimension: two give XY, three XYZ, four XYZM. Five match none
// of these, so the dimension is unknown, yet X and Y are still read.
TEST(GeoJsonReader, PointDimensionFollowsItsNumbers) {
  const std::pair<const char*, TGIS_DimensionType> cases[] = {
      {R"({"type":"Point","coordinates":[1,2]})", gisDimensionXY},
      {R"({"type":"Point","coordinates":[1,2,3]})", gisDimensionXYZ},
      {R"({"type":"Point","coordinates":[1,2,3,4]})", gisDimensionXYZM},
      {R"({"type":"Point","coordinates":[1,2,3,4,5]})", gisDimensionUnknown},
  };
  for (const auto& [text, dim] : cases) {
    const auto shape = Read(text);
    // A dynamic_cast of a null pointer gives null, so this check also stops the test before the
    // dereferences below when nothing was read.
    ASSERT_TRUE(dynamic_cast<TGIS_ShapePoint*>(shape.get())) << text;
    EXPECT_EQ(shape->Dimension(), dim) << text;
    const TGIS_Point3D p = StoredParts(*shape)[0][0];
    EXPECT_EQ(p.X, 1);
    EXPECT_EQ(p.Y, 2);
  }
  // The indexes pick the texts with three and four numbers, so the order of the table matters. The
  // temporary shape lives until the end of the full expression, long enough for its points to be
  // read.
  EXPECT_EQ(StoredParts(*Read(cases[1].first))[0][0].Z, 3);
  EXPECT_EQ(StoredParts(*Read(cases[2].first))[0][0].M, 4);
}

TEST(GeoJsonReader, ClassesAndParts) {
  const auto line = Read(R"({"type":"LineString","coordinates":[[1,2,3],[4,5,6]]})");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(line.get()));
  EXPECT_EQ(line->Dimension(), gisDimensionXYZ);
  EXPECT_EQ(StoredParts(*line)[0][1].Z, 6);

  // Both lines land in one shape as two parts.
  const auto multi = Read(R"({"type":"MultiLineString","coordinates":[[[0,0],[1,1]],[[2,2],[3,3]]]})");
  EXPECT_EQ(multi->GetNumParts(), 2);
  EXPECT_EQ(multi->Dimension(), gisDimensionXY);

  const auto points = Read(R"({"type":"MultiPoint","coordinates":[[0,0],[],[2,"3"]]})");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeMultiPoint*>(points.get()));
  // An empty position is skipped; a string counts as its number.
  ASSERT_EQ(points->GetNumPoints(), 2);
  EXPECT_EQ(StoredParts(*points)[0][1].Y, 3);

  // The nesting is flattened into parts: an outer ring and its hole from the first polygon and one
  // ring from the second make three.
  const auto polygons = Read(
      R"({"type":"MultiPolygon","coordinates":[[[[0,0],[0,9],[9,9],[0,0]],[[1,1],[1,2],[2,2],[1,1]]],)"
      R"([[[20,0],[20,9],[29,9],[20,0]]]]})");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(polygons.get()));
  EXPECT_EQ(polygons->GetNumParts(), 3);

  // No position, no dimension: none is invented (OGR: MULTIPOLYGON EMPTY).
  const auto empty = Read(R"({"type":"MultiPolygon","coordinates":[]})");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(empty.get()));
  EXPECT_TRUE(empty->IsEmpty());
  EXPECT_EQ(empty->Dimension(), gisDimensionUnknown);
}

TEST(GeoJsonReader, NilWithoutGeometry) {
  // A missing "coordinates" member gives nil even for a point. An explicit null differs by type:
  // nil for a polygon here, but an empty shape for a point in the next test.
  for (const char* text : {"", R"({"coordinates":[1,2]})", "[1,2]", R"({"type":"Point"})",
                           R"({"type":"Polygon","coordinates":null})"})
    EXPECT_EQ(Read(text), nullptr) << text;
}

// Empty coordinates are the empty shape of their type, as OGR reads them (and writes an empty
// point): never nil, and never a point invented at 0, 0.
TEST(GeoJsonReader, EmptyCoordinatesGiveEmptyShapes) {
  // WKT shows both the class and the emptiness in one comparison. An empty MultiLineString reads
  // as LINESTRING EMPTY because single and multiple lines share one class, and [[]] counts as
  // empty just as [] does. A point with both X and Y null is empty, while one with only one of
  // them null is refused in FeaturesAndFaultsRaise.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"type":"Point","coordinates":[]})", "POINT EMPTY"},
      {R"({"type":"Point","coordinates":null})", "POINT EMPTY"},
      {R"({"type":"Point","coordinates":[null,null]})", "POINT EMPTY"},
      {R"({"type":"MultiPoint","coordinates":[]})", "MULTIPOINT EMPTY"},
      {R"({"type":"LineString","coordinates":[]})", "LINESTRING EMPTY"},
      {R"({"type":"MultiLineString","coordinates":[]})", "LINESTRING EMPTY"},
      {R"({"type":"MultiLineString","coordinates":[[]]})", "LINESTRING EMPTY"},
      {R"({"type":"Polygon","coordinates":[]})", "POLYGON EMPTY"},
      {R"({"type":"Polygon","coordinates":[[]]})", "POLYGON EMPTY"},
      {R"({"type":"GeometryCollection","geometries":[{"type":"Polygon","coordinates":[]},)"
       R"({"type":"Point","coordinates":[]},{"type":"Point","coordinates":[1,2]}]})",
       "GEOMETRYCOLLECTION(POLYGON EMPTY,POINT EMPTY,POINT(1 2))"},
  };
  for (const auto& [text, wkt] : cases) {
    const auto shape = Read(text);
    ASSERT_TRUE(shape) << text;
    EXPECT_EQ(shape->ExportToWKT(), wkt) << text;
  }
}

// Of the three members the middle one has no type and is dropped without an error. The nested
// collection is kept although it is empty, which leaves two.
TEST(GeoJsonReader, CollectionsSkipMembersWithoutType) {
  const auto shape = Read(
      R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[1,2]},)"
      R"({"coordinates":[3,4]},{"type":"GeometryCollection","geometries":[]}]})");
  const auto* complex = dynamic_cast<TGIS_ShapeComplex*>(shape.get());
  ASSERT_TRUE(complex);
  EXPECT_EQ(complex->ShapesCount(), 2);
  // GeoJSON names no dimension: a collection's own is none, and its writers take its members'.
  EXPECT_EQ(complex->Dimension(), gisDimensionUnknown);
  EXPECT_EQ(complex->ExportToWKT(), "GEOMETRYCOLLECTION(POINT(1 2),GEOMETRYCOLLECTION EMPTY)");
}

TEST(GeoJsonReader, FeaturesAndFaultsRaise) {
  try {
    // A feature is refused by its type, even with a null geometry, and the exception carries the
    // type's name.
    Read(R"({"type":"Feature","geometry":null})");
    ADD_FAILURE() << "no error";
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(e.ErrNo(), 143);
    EXPECT_EQ(e.RefString(), "Feature");
  }
  // Counted from one, character 34 is the 2 that opens the malformed number 2-3; counted from
  // zero, it is the minus sign. Changing the text before it moves the expected position.
  EXPECT_EQ(interchange_test::ParseErrorPosition(
                [] { Read(R"({"type":"Point","coordinates":[1,2-3]})"); }),
            34);
  // A position of one number, or with X or Y null, is refused with its reason, not read with a
  // coordinate of 0 (OGR refuses them too).
  const std::pair<const char*, const char*> refused[] = {
      {R"({"type":"Point","coordinates":[5]})", "position of one number"},
      {R"({"type":"LineString","coordinates":[[0,0],[5]]})", "position of one number"},
      {R"({"type":"Point","coordinates":[5,null]})", "position without X or Y"},
      {R"({"type":"LineString","coordinates":[[0,0],[null,5]]})", "position without X or Y"},
  };
  for (const auto& [text, reason] : refused) {
    try {
      Read(text);
      ADD_FAILURE() << "no error: " << text;
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.ErrNo(), 143);
      EXPECT_EQ(e.RefString(), reason);
    }
  }
}

// Whatever the text, the reader answers with a shape, nil, "0139" or "0143".
TEST(GeoJsonReader, HostileTextsEndInAnAnswer) {
  const std::string valid =
      R"({"type":"GeometryCollection","geometries":[{"type":"Polygon","coordinates":[[[0,0],)"
      R"([0,1e308],[1,1],[0,0]]]},{"type":"MultiPoint","coordinates":[[1,2,3,4],[5,6]]}]})";
  std::vector<std::string> texts;
  // The upper bound is inclusive, so the prefixes run from the empty text to the whole valid one.
  for (std::size_t n = 0; n <= valid.size(); ++n) texts.push_back(valid.substr(0, n));
  // Flips each bit of each character in turn, one per text, which reaches broken keywords,
  // brackets and digits as well as bytes outside ASCII.
  for (std::size_t i = 0; i < valid.size(); ++i)
    for (int bit = 0; bit < 8; ++bit) {
      std::string flipped = valid;
      flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
      texts.push_back(flipped);
    }
  // Nesting 100,000 deep, first closed and then, below, left open: a reader that recursed once per
  // level without a limit could exhaust the stack.
  texts.push_back(std::string(100000, '[') + std::string(100000, ']'));
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += R"({"type":"GeometryCollection","geometries":[)";
  texts.push_back(objects);
  // Both numbers lie beyond the range of a double, one through its exponent and one through its
  // 5,000 digits.
  texts.push_back(R"({"type":"Point","coordinates":[1e999,2]})");
  texts.push_back(R"({"type":"Point","coordinates":[)" + std::string(5000, '9') + ",2]}");
  int shapes = 0, errors = 0;
  for (const std::string& text : texts) {
    try {
      // A nil answer is acceptable too and is counted on neither side.
      if (Read(text)) ++shapes;
    } catch (const EGIS_Exception& e) {
      // Only EGIS_Exception is caught, so an exception of an unrelated type leaves the loop and
      // fails the test.
      ASSERT_TRUE(e.ErrNo() == 139 || e.ErrNo() == 143) << e.what();
      ++errors;
    }
  }
  // Both counts must be above zero, or the sweep would pass with a reader that refused, or
  // accepted, everything.
  EXPECT_GT(shapes, 0);
  EXPECT_GT(errors, 0);
}

TEST(GeoJsonWriter, TextsByClassAndDimension) {
  // A plain array lets each pair take over its unique_ptr; a std::vector filled from an
  // initializer list would have to copy it. In the polygon with a hole all three rings run
  // clockwise, so direction cannot tell hole from outer ring, only position can. A multipatch is
  // written as MultiPolygon even with a single ring.
  const std::pair<std::unique_ptr<TGIS_Shape>, const char*> cases[] = {
      {Make<TGIS_ShapePoint>(gisDimensionXY, {{{1.5, -2, 0, 0}}}),
       R"({"type":"Point","coordinates":[1.5,-2]})"},
      // OGR writes no measure without Z: a third number would be read as the elevation.
      {Make<TGIS_ShapePoint>(gisDimensionXYM, {{{1, 2, 3, 4}}}),
       R"({"type":"Point","coordinates":[1,2]})"},
      // Nor with Z: OGR writes three numbers of an XYZM point.
      {Make<TGIS_ShapePoint>(gisDimensionXYZM, {{{1, 2, 3, 4}}}),
       R"({"type":"Point","coordinates":[1,2,3]})"},
      {Make<TGIS_ShapeMultiPoint>(gisDimensionXYZ, {{{1, 2, 3, 0}, {4, 5, 6, 0}}}),
       R"({"type":"MultiPoint","coordinates":[[1,2,3],[4,5,6]]})"},
      {Make<TGIS_ShapeArc>(gisDimensionXY, {{{1, 2, 0, 0}, {3, 4, 0, 0}}, {{5, 6, 0, 0}, {7, 8, 0, 0}}}),
       R"({"type":"MultiLineString","coordinates":[[[1,2],[3,4]],[[5,6],[7,8]]]})"},
      {Make<TGIS_ShapePolygon>(gisDimensionXY, {{{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}}}),
       R"({"type":"Polygon","coordinates":[[[0,0],[0,1],[1,1],[0,0]]]})"},
      // A hole stays a hole; a ring outside starts a polygon of its own.
      {Make<TGIS_ShapePolygon>(gisDimensionXY,
                               {{{0, 0, 0, 0}, {0, 9, 0, 0}, {9, 9, 0, 0}, {0, 0, 0, 0}},
                                {{1, 2, 0, 0}, {1, 3, 0, 0}, {2, 3, 0, 0}, {1, 2, 0, 0}},
                                {{20, 0, 0, 0}, {20, 1, 0, 0}, {21, 1, 0, 0}, {20, 0, 0, 0}}}),
       R"({"type":"MultiPolygon","coordinates":[[[[0,0],[0,9],[9,9],[0,0]],[[1,2],[1,3],[2,3],[1,2]]],)"
       R"([[[20,0],[20,1],[21,1],[20,0]]]]})"},
      {Make<TGIS_ShapeMultiPatch>(gisDimensionXYZ, {{{0, 0, 1, 0}, {0, 1, 1, 0}, {1, 1, 1, 0}, {0, 0, 1, 0}}}),
       R"({"type":"MultiPolygon","coordinates":[[[[0,0,1],[0,1,1],[1,1,1],[0,0,1]]]]})"},
      {Make<TGIS_ShapePoint>(gisDimensionXY, {}), ""},
      {Make<TGIS_ShapeArc>(gisDimensionXY, {}), R"({"type":"LineString","coordinates":[]})"},
      {Make<TGIS_ShapeMultiPoint>(gisDimensionXY, {}), R"({"type":"MultiPoint","coordinates":[]})"},
      {Make<TGIS_ShapePolygon>(gisDimensionXY, {}), R"({"type":"Polygon","coordinates":[]})"},
      {std::make_unique<TGIS_ShapeComplex>(), R"({"type":"GeometryCollection","geometries": []})"},
  };
  // An empty point on its own exports as empty text, unlike the other empty shapes, which keep
  // their type.
  for (const auto& [shape, text] : cases) EXPECT_EQ(geometry::ExportShapeToJSON(*shape), text);

  auto complex = std::make_unique<TGIS_ShapeComplex>();
  complex->AddShape(Make<TGIS_ShapePoint>(gisDimensionXY, {{{1, 2, 0, 0}}}));
  complex->AddShape(Make<TGIS_ShapePoint>(gisDimensionXY, {}));
  // Large and small numbers are expected with a capital E, no plus sign and no padding zeros in
  // the exponent: 1E20 and 1E-5.
  complex->AddShape(Make<TGIS_ShapeArc>(gisDimensionXY, {{{0, 0, 0, 0}, {1e20, 1e-5, 0, 0}}}));
  // The empty point keeps its place as OGR writes an empty point.
  EXPECT_EQ(complex->ExportToJSON(),
            R"({"type":"GeometryCollection","geometries": [{"type":"Point","coordinates":[1,2]},)"
            R"({"type":"Point","coordinates":[]},)"
            R"({"type":"LineString","coordinates":[[0,0],[1E20,1E-5]]}]})");
}

TEST(GeoJsonWriter, ReadsBackToTheSameShape) {
  // Were the measure written as a third number, the point would come back as XYZ with Z 7 instead
  // of XY with Z 0.
  const auto written = Make<TGIS_ShapePoint>(gisDimensionXYM, {{{1, 2, 0, 7}}});
  // XYM writes X and Y, as OGR does: the measure never comes back as an elevation.
  const auto back = Read(written->ExportToJSON());
  EXPECT_EQ(back->Dimension(), gisDimensionXY);
  EXPECT_EQ(StoredParts(*back)[0][0].Z, 0);

  // Z and M differ at each point, so a measure written in place of the elevation would show in the
  // comparison.
  const auto polygon = Make<TGIS_ShapePolygon>(
      gisDimensionXYZM, {{{0, 0, 1, 2}, {0, 9, 1, 2}, {9, 9, 1, 2}, {0, 0, 1, 2}},
                         {{1, 2, 3, 4}, {1, 3, 3, 4}, {2, 3, 3, 4}, {1, 2, 3, 4}}});
  // XYZM writes X, Y and Z, as OGR does: the measure is left behind.
  const auto again = Read(polygon->ExportToJSON());
  EXPECT_EQ(again->Dimension(), gisDimensionXYZ);
  const Parts a = StoredParts(*polygon), b = StoredParts(*again);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i)
    for (std::size_t j = 0; j < a[i].size(); ++j) {
      // The expected point is a copy with its measure cleared, since the shape read back has none.
      TGIS_Point3D written = a[i][j];
      written.M = 0;
      EXPECT_TRUE(interchange_test::SamePoint(written, b[i][j]));
    }
}

}  // namespace
