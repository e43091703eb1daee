#include "geometry/wkt_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/fake_layer.h"

namespace {

using namespace interchange_test;

std::unique_ptr<TGIS_Shape> Read(const std::string& _text, int _uid = -1,
                                 shapes::ShapeLayer* _layer = nullptr) {
  return GisCreateShapeFromEWKT(_text, nullptr, {}, false, _uid, _layer);
}

TEST(WktReader, PointsOfEveryDimension) {
  struct Case {
    const char* text;
    TGIS_DimensionType dim;
    TGIS_Point3D point;
  };
  const Case cases[] = {
      {"POINT(1 2)", gisDimensionXY, {1, 2, 0, 0}},
      {"point(1 2)", gisDimensionXY, {1, 2, 0, 0}},
      {"  POINT (1 2) ", gisDimensionXY, {1, 2, 0, 0}},
      {"POINT(1 2 3)", gisDimensionXYZ, {1, 2, 3, 0}},
      {"POINT(1 2 3 4)", gisDimensionXYZM, {1, 2, 3, 4}},
      {"POINT M (1 2 3)", gisDimensionXYM, {1, 2, 0, 3}},
      {"POINT Z (1 2 3)", gisDimensionXYZ, {1, 2, 3, 0}},
      {"POINTZM(1 2 3 4)", gisDimensionXYZM, {1, 2, 3, 4}},
      {"SRID=4326;POINT(1 2)", gisDimensionXY, {1, 2, 0, 0}},
      {"SRID=4326 POINT(1 2)", gisDimensionXY, {1, 2, 0, 0}},
      {"POINT(-1.5e3 +2.25E-2)", gisDimensionXY, {-1500, 0.0225, 0, 0}},
      {"POINT(1\t2\r\n)", gisDimensionXY, {1, 2, 0, 0}},
  };
  for (const Case& c : cases) {
    const auto shape = Read(c.text);
    ASSERT_TRUE(dynamic_cast<TGIS_ShapePoint*>(shape.get())) << c.text;
    EXPECT_EQ(shape->Dimension(), c.dim) << c.text;
    const Parts parts = StoredParts(*shape);
    ASSERT_EQ(parts.size(), 1u) << c.text;
    ASSERT_EQ(parts[0].size(), 1u) << c.text;
    EXPECT_TRUE(SamePoint(parts[0][0], c.point)) << c.text;
  }
}

TEST(WktReader, TaggedAndTaglessGeometriesKeepTheirConstructionArguments) {
  shapes_test::FakeLayer layer;
  for (const char* text : {"LINESTRING Z (1 2 3, 4 5 6)", "LINESTRINGZ(1 2 3,4 5 6)",
                           "LINESTRING(1 2 3, 4 5 6)"}) {
    const auto shape = Read(text, 17, &layer);
    ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(shape.get())) << text;
    EXPECT_EQ(shape->Dimension(), gisDimensionXYZ) << text;
    EXPECT_EQ(shape->Uid(), 17) << text;
    EXPECT_EQ(shape->Layer(), &layer) << text;
    const Parts parts = StoredParts(*shape);
    ASSERT_EQ(parts.size(), 1u);
    ASSERT_EQ(parts[0].size(), 2u);
    EXPECT_TRUE(SamePoint(parts[0][1], {4, 5, 6, 0})) << text;
  }
}

TEST(WktReader, EmptyGeometries) {
  struct Case {
    const char* text;
    TGIS_DimensionType dim;
  };
  const Case cases[] = {{"POINT EMPTY", gisDimensionUnknown},
                        {"POLYGON Z EMPTY", gisDimensionXYZ},
                        {"LINESTRING ZM EMPTY", gisDimensionXYZM},
                        {"GEOMETRYCOLLECTION EMPTY", gisDimensionUnknown},
                        {"MULTIPOINT M EMPTY", gisDimensionXYM}};
  for (const Case& c : cases) {
    const auto shape = Read(c.text);
    ASSERT_TRUE(shape) << c.text;
    EXPECT_TRUE(shape->IsEmpty()) << c.text;
    EXPECT_EQ(shape->Dimension(), c.dim) << c.text;
  }
  EXPECT_EQ(Read(""), nullptr);
}

TEST(WktReader, MultiGeometriesBecomePartsOfOneShape) {
  const auto polygon = Read("MULTIPOLYGON(((0 0,1 0,1 1,0 0)),((5 5,6 5,6 6,5 5)))");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(polygon.get()));
  const Parts rings = StoredParts(*polygon);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[1].size(), 4u);
  EXPECT_TRUE(SamePoint(rings[1][1], {6, 5, 0, 0}));

  const auto lines = Read("MULTILINESTRING((0 0,1 1),(2 2,3 3,4 4))");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(lines.get()));
  EXPECT_EQ(lines->GetNumParts(), 2);
  EXPECT_EQ(lines->GetPartSize(1), 3);

  // The OGC form with each point in parentheses reads like the bare one.
  for (const char* text : {"MULTIPOINT(1 2,3 4)", "MULTIPOINT((1 2),(3 4))", "MULTIPOINT ((1 2), 3 4)"}) {
    const auto points = Read(text);
    ASSERT_TRUE(dynamic_cast<TGIS_ShapeMultiPoint*>(points.get())) << text;
    const Parts parts = StoredParts(*points);
    ASSERT_EQ(parts.size(), 1u) << text;
    ASSERT_EQ(parts[0].size(), 2u) << text;
    EXPECT_TRUE(SamePoint(parts[0][1], {3, 4, 0, 0})) << text;
  }

  // Rings are taken as written: neither closed nor turned.
  const auto open = Read("POLYGON((0 0,0 1,1 1,1 0,0 0),(0.2 0.2,0.8 0.2,0.8 0.8,0.2 0.2))");
  const Parts openRings = StoredParts(*open);
  ASSERT_EQ(openRings.size(), 2u);
  EXPECT_TRUE(SamePoint(openRings[0][1], {0, 1, 0, 0}));
  EXPECT_TRUE(SamePoint(openRings[1][1], {0.8, 0.2, 0, 0}));
}

TEST(WktReader, Collections) {
  const auto complex = Read("GEOMETRYCOLLECTION(POINT(1 2),LINESTRING(0 0,1 1))");
  auto* members = dynamic_cast<TGIS_ShapeComplex*>(complex.get());
  ASSERT_TRUE(members);
  EXPECT_EQ(complex->Dimension(), gisDimensionXY);
  ASSERT_EQ(members->ShapesCount(), 2);
  EXPECT_TRUE(dynamic_cast<TGIS_ShapePoint*>(members->GetShape(0)));
  EXPECT_TRUE(dynamic_cast<TGIS_ShapeArc*>(members->GetShape(1)));

  // Members with their own SRID, nested collections and an EMPTY member before the ")".
  const auto nested = Read(
      "GEOMETRYCOLLECTION Z (SRID=4326;POINT Z(1 2 3),GEOMETRYCOLLECTION Z(POINT Z EMPTY))");
  auto* outer = dynamic_cast<TGIS_ShapeComplex*>(nested.get());
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->ShapesCount(), 2);
  EXPECT_EQ(static_cast<TGIS_ShapeComplex*>(outer->GetShape(1))->ShapesCount(), 1);
}

TEST(WktReader, CircularArcsBecomeSegments) {
  const auto arc = Read("CIRCULARSTRING(0 0, 1 1, 2 0)");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(arc.get()));
  const Parts parts = StoredParts(*arc);
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(parts[0].size(), 65u);
  EXPECT_TRUE(SamePoint(parts[0].front(), {0, 0, 0, 0}));
  EXPECT_TRUE(SamePoint(parts[0].back(), {2, 0, 0, 0}));
  for (std::size_t k = 1; k + 1 < parts[0].size(); ++k) {
    const double angle = std::numbers::pi - static_cast<double>(k) * std::numbers::pi / 64;
    EXPECT_NEAR(parts[0][k].X, 1 + std::cos(angle), 1e-12) << k;
    EXPECT_NEAR(parts[0][k].Y, std::sin(angle), 1e-12) << k;
  }

  // An arc on one line is the straight path through its three points, the middle one kept even
  // beyond an end, with its Z (OGR's linear geometry of each: these very points).
  const struct {
    const char* text;
    std::vector<TGIS_Point3D> points;
  } straights[] = {
      {"CIRCULARSTRING(0 0, 1 1, 2 2)", {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 2, 0, 0}}},
      {"CIRCULARSTRING(0 0,5 0,4 0)", {{0, 0, 0, 0}, {5, 0, 0, 0}, {4, 0, 0, 0}}},
      {"CIRCULARSTRING Z(0 0 1,1 0 5,3 0 2)", {{0, 0, 1, 0}, {1, 0, 5, 0}, {3, 0, 2, 0}}},
      {"CIRCULARSTRING(0 0,1 0,1 0)", {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 0, 0, 0}}},
  };
  for (const auto& straight : straights) {
    const Parts line = StoredParts(*Read(straight.text));
    ASSERT_EQ(line.size(), 1u) << straight.text;
    ASSERT_EQ(line[0].size(), straight.points.size()) << straight.text;
    for (std::size_t k = 0; k < line[0].size(); ++k)
      EXPECT_TRUE(SamePoint(line[0][k], straight.points[k])) << straight.text << ' ' << k;
  }
}

// What OGR reads of curves: a tagged curve, Z without a tag (kept on every stroked point, run
// from the start's through the middle's to the end's), a collection with an empty member, and
// an arc a billionth across as the half circle it is, not a full circle of 129 points.
TEST(WktReader, CurvesAsOgrReadsThem) {
  for (const char* text : {"CIRCULARSTRING Z (0 0 1,1 1 1,2 0 1)", "CIRCULARSTRING(0 0 1,1 1 1,2 0 1)"}) {
    const auto arc = Read(text);
    ASSERT_NE(arc, nullptr) << text;
    EXPECT_EQ(arc->Dimension(), gisDimensionXYZ) << text;
    const Parts parts = StoredParts(*arc);
    ASSERT_EQ(parts[0].size(), 65u);
    for (const auto& p : parts[0]) EXPECT_EQ(p.Z, 1) << text;
  }
  const auto rising = Read("CIRCULARSTRING(0 0 0,1 1 2,2 0 4)");
  const Parts risingParts = StoredParts(*rising);
  for (std::size_t k = 0; k < risingParts[0].size(); ++k)
    EXPECT_NEAR(risingParts[0][k].Z, 4.0 * static_cast<double>(k) / 64, 1e-9) << k;

  // An empty member keeps its place before the first that settles the dimension (OGR:
  // GEOMETRYCOLLECTION (POINT EMPTY,POINT (1 2))).
  const auto collection = Read("GEOMETRYCOLLECTION(POINT EMPTY,POINT(1 2))");
  ASSERT_NE(collection, nullptr);
  EXPECT_EQ(collection->ExportToWKT(), "GEOMETRYCOLLECTION(POINT EMPTY,POINT(1 2))");

  const auto tiny = Read("CIRCULARSTRING(0 0,1e-9 1e-9,2e-9 0)");
  const Parts tinyParts = StoredParts(*tiny);
  ASSERT_EQ(tinyParts[0].size(), 65u);
  EXPECT_NEAR(tiny->Length(), std::numbers::pi * 1e-9, 1e-12);
}

TEST(WktReader, CurveBodiesAddOnePartPerElement) {
  const auto compound = Read("COMPOUNDCURVE((0 0,1 0),CIRCULARSTRING(1 0,2 1,3 0),(3 0,4 0))");
  const Parts joined = StoredParts(*compound);
  ASSERT_EQ(joined.size(), 1u);
  // 2 + 65 + 2 points; the line's own doubled joints stay.
  EXPECT_EQ(joined[0].size(), 2u + 65u + 2u);

  const auto polygon = Read(
      "CURVEPOLYGON(CIRCULARSTRING(0 0,4 0,0 0),(1 -1,1 1,3 1,3 -1,1 -1))");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(polygon.get()));
  EXPECT_EQ(polygon->GetNumParts(), 2);
  EXPECT_EQ(polygon->Dimension(), gisDimensionXY);

  const auto surface = Read(
      "MULTISURFACE(CURVEPOLYGON(CIRCULARSTRING(0 0,4 0,0 0)),((10 10,11 10,11 11,10 10)))");
  EXPECT_EQ(surface->GetNumParts(), 2);
  const auto curve = Read("MULTICURVE((0 0,1 1),COMPOUNDCURVE((1 1,2 2)),CIRCULARSTRING(0 0,1 1,2 0))");
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(curve.get()));
  EXPECT_EQ(curve->GetNumParts(), 3);
}

// OGR tags every element of a curve (its ISO text): each tag agrees with the curve's dimension,
// or settles it; an element of another dimension is refused where its tag stands. A collection
// of untagged empty members has no dimension to disagree with its siblings', and an empty
// nested collection keeps its tag.
TEST(WktReader, TaggedElementsAndEmptyMembersAsOgrWritesThem) {
  const std::pair<const char*, const char*> read[] = {
      {"CURVEPOLYGON M (CIRCULARSTRING M (0 0 1,1 1 2,0 0 1))", "POLYGON M"},
      {"COMPOUNDCURVE Z ((0 0 1,1 1 2),CIRCULARSTRING Z (1 1 2,2 2 3,3 1 4))", "LINESTRING Z"},
      {"COMPOUNDCURVE ((0 0 1,1 1 2),CIRCULARSTRING Z (1 1 2,2 2 3,3 1 4))", "LINESTRING Z"},
      {"MULTICURVE ZM (COMPOUNDCURVE ZM (CIRCULARSTRING ZM (0 0 1 2,1 1 2 3,2 0 3 4)))",
       "LINESTRING ZM"},
      {"MULTISURFACE Z (CURVEPOLYGON Z (CIRCULARSTRING Z (0 0 1,1 1 2,2 0 3,1 -1 2,0 0 1)))",
       "POLYGON Z"},
      {"GEOMETRYCOLLECTION (LINESTRING EMPTY,GEOMETRYCOLLECTION (LINESTRING EMPTY),POINT (1 2))",
       "GEOMETRYCOLLECTION(LINESTRING EMPTY,GEOMETRYCOLLECTION(LINESTRING EMPTY),POINT(1 2))"},
      {"GEOMETRYCOLLECTION M (GEOMETRYCOLLECTION M EMPTY)",
       "GEOMETRYCOLLECTION M(GEOMETRYCOLLECTION M EMPTY)"},
  };
  for (const auto& [text, written] : read) {
    const auto shape = Read(text);
    ASSERT_TRUE(shape) << text;
    EXPECT_EQ(shape->ExportToWKT().rfind(written, 0), 0u) << text << "\n" << shape->ExportToWKT();
  }
  EXPECT_EQ(ParseErrorPosition([] {
              Read("COMPOUNDCURVE Z ((0 0 1,1 1 2),CIRCULARSTRING M (1 1 2,2 2 3,3 1 4))");
            }),
            49);
  EXPECT_EQ(ParseErrorPosition(
                [] { Read("COMPOUNDCURVE ((0 0,1 1),CIRCULARSTRING Z (1 1 2,2 2 3,3 1 4))"); }),
            43);
}

TEST(WktReader, FaultsReportTheirPosition) {
  struct Case {
    const char* text;
    int position;
  };
  const Case cases[] = {
      {"POINT", 6},
      {"FOO(1 2)", 4},
      {"POINT(abc 2)", 7},
      {"POINT(1 2x)", 9},
      {"POINT(1e999 2)", 7},
      {"POINT(nan 2)", 7},
      {"POINT(1 inf)", 9},
      {"POINT(1 2", 9},
      {"POINT 1 2)", 9},
      {"POINT(1 2 3 4 5)", 15},
      {"LINESTRING(1 2,3 4", 18},
      {"LINESTRING Z(1 2 3,4 5)", 23},
      {"GEOMETRYCOLLECTION(POINT(1 2),POINT(1 2 3))", 43},
      {"POLYGON((0 0,1 0,1 1,0 0)", 26},
      {"MULTIPOLYGON(((0 0,1 0,1 1,0 0))x", 33},
      {"COMPOUNDCURVE(LINESTRING(0 0,1 1))", 25},
      // Text after the geometry is a fault where it starts.
      {"POLYGON((0 0,1 0,1 1,0 0)) trailing", 28},
      {"POINT EMPTY x", 13},
      {"POINT(1 2) ; (3 4)", 14},
      {"POINT(\xc3\xa9 2)", 7},
      // Positions count UTF-16 units, as the text's users see them.
      {"POINT\xc3\xa9(1 2)", 7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseErrorPosition([&] { Read(c.text); }), c.position) << c.text;
  }
}

// Curves GDAL refuses are refused where the faulty element starts: a circular string of an even
// count or fewer than three points (anywhere), a compound curve whose piece does not start where
// the one before ends (beyond 1e-14 of its size, Z included), a line piece of one point, an empty
// piece among others. Those GDAL reads give GDAL's length (arcs within the stroking's 2e-4).
TEST(WktReader, CurvesThatDoNotHoldTogetherAreRefused) {
  const struct {
    const char* Text;
    int Position;  // 0: read
    double GdalLength;
  } cases[] = {
      {"CIRCULARSTRING(0 0,1 1,2 0,3 1)", 15, 0},
      {"CIRCULARSTRING(0 0,1 1)", 15, 0},
      {"CIRCULARSTRING(0 0)", 15, 0},
      {"MULTICURVE(CIRCULARSTRING(0 0,1 1))", 26, 0},
      {"CURVEPOLYGON(CIRCULARSTRING(0 0,1 1,2 0,1 -1))", 28, 0},
      {"COMPOUNDCURVE((0 0,1 1),CIRCULARSTRING(5 5,6 6,7 5),(100 100,0 0))", 25, 0},
      {"COMPOUNDCURVE((0 0,1 1),(1.0000000001 1,2 2))", 25, 0},
      {"COMPOUNDCURVE((0 0,1 1),(1 1.00000000000002,2 2))", 25, 0},
      {"COMPOUNDCURVE((0 0,1 1),(1 1,2 2),(2 2.5,3 3))", 35, 0},
      {"COMPOUNDCURVE((0 0 5,1 1 5),(1 1 7,2 2 7))", 29, 0},
      {"COMPOUNDCURVE((0 0))", 15, 0},
      {"COMPOUNDCURVE((0 0,1 1),(1 1))", 25, 0},
      {"COMPOUNDCURVE((0 0,1 1),CIRCULARSTRING EMPTY,(1 1,2 2))", 25, 0},
      {"CIRCULARSTRING EMPTY", 0, 0},
      {"COMPOUNDCURVE(CIRCULARSTRING EMPTY)", 0, 0},
      {"CIRCULARSTRING(0 0,1 1,2 0,3 1,4 0)", 0, 6.283185307179586},
      {"COMPOUNDCURVE((0 0,1 1),CIRCULARSTRING(1 1,2 2,3 1),(3 1,0 0))", 0, 7.718083876131267},
      {"COMPOUNDCURVE(CIRCULARSTRING(0 0,1 1,2 0),(2 0,3 0))", 0, 4.141592653589793},
      {"COMPOUNDCURVE((0 0,1 1),(1 1.00000000000001,2 2))", 0, 2.8284271247461903},
      {"COMPOUNDCURVE((0 0,1 1),(1 1,1 1),(1 1,2 2))", 0, 2.8284271247461903},
      {"COMPOUNDCURVE((0 0 5,1 1 5),(1 1 5,2 2 7))", 0, 2.8284271247461903},
      {"MULTICURVE(CIRCULARSTRING EMPTY,(0 0,1 1))", 0, 1.4142135623730951},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    if (c.Position > 0) {
      EXPECT_EQ(ParseErrorPosition([&] { Read(c.Text); }), c.Position);
      continue;
    }
    const auto shape = Read(c.Text);
    ASSERT_TRUE(shape);
    EXPECT_NEAR(shape->Length(), c.GdalLength, 2e-4 * c.GdalLength);
  }
  // A piece within the tolerance starts where the one before ends, as GDAL joins it.
  const auto joined = Read("COMPOUNDCURVE((0 0,1 1),(1 1.00000000000001,2 2))");
  const Parts parts = StoredParts(*joined);
  ASSERT_EQ(parts.size(), 1u);
  ASSERT_EQ(parts[0].size(), 4u);
  EXPECT_EQ(parts[0][2].Y, 1.0);
}

TEST(WktReader, DeepNestingIsRefusedWithoutExhaustingTheStack) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "GEOMETRYCOLLECTION("}, {"", "CURVEPOLYGON("}, {"MULTISURFACE", "("}};
  for (const auto& [head, unit] : cases) {
    std::string text = head;
    for (int i = 0; i < 10000; ++i) text += unit;
    EXPECT_GT(ParseErrorPosition([&] { Read(text); }), 0) << unit;
  }
  std::string fine;
  for (int i = 0; i < 60; ++i) fine += "GEOMETRYCOLLECTION(";
  fine += "POINT(1 2)";
  for (int i = 0; i < 60; ++i) fine += ")";
  EXPECT_TRUE(Read(fine));
}

TEST(WktReader, TolerantEntryGivesNullForAnyFault) {
  EXPECT_EQ(GisTryCreateShapeFromWKT("POLYGON((0 0,1 0"), nullptr);
  EXPECT_EQ(GisTryCreateShapeFromWKT(""), nullptr);
  const auto shape = GisTryCreateShapeFromWKT("POLYGON((0 0,1 0,1 1,0 0))");
  ASSERT_TRUE(shape);
  EXPECT_EQ(shape->Uid(), -1);
  EXPECT_EQ(shape->Layer(), nullptr);
}

}  // namespace
