// The texts layerdump writes: ISO WKT of every shape kind and dimension, polygon rings grouped
// into areas by their winding as OGR groups them, CSV fields and attribute values.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "shapes/shape_arc.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tools/layerdump/csv_text.h"
#include "tools/layerdump/wkt_text.h"

namespace {

using Part = std::vector<TGIS_Point3D>;

template <typename Shape>
std::unique_ptr<TGIS_Shape> build(TGIS_DimensionType dimension, const std::vector<Part>& parts) {
  auto shape = std::make_unique<Shape>(dimension);
  shape->Lock(gisLockProjection);
  for (const Part& part : parts) {
    shape->AddPart();
    for (const TGIS_Point3D& p : part) shape->AddPoint3D(p);
  }
  shape->Unlock();
  return shape;
}

// Rings as a shapefile winds them: areas clockwise, holes counter-clockwise.
const Part kSquareCw = {{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, 0}, {10, 0, 0, 0}, {0, 0, 0, 0}};
const Part kHoleCcw = {{2, 2, 0, 0}, {4, 2, 0, 0}, {4, 4, 0, 0}, {2, 2, 0, 0}};
const Part kFarCw = {{20, 0, 0, 0}, {20, 5, 0, 0}, {25, 5, 0, 0}, {20, 0, 0, 0}};
const Part kFarHoleCcw = {{21, 3, 0, 0}, {22, 3, 0, 0}, {21, 4, 0, 0}, {21, 3, 0, 0}};
const Part kNearCw = {{30, 0, 0, 0}, {30, 1, 0, 0}, {31, 1, 0, 0}, {30, 0, 0, 0}};
const Part kOutCcw = {{2, 2, 0, 0}, {12, 2, 0, 0}, {4, 4, 0, 0}, {2, 2, 0, 0}};
// Wound the other way round, as some writers do.
const Part kSquareCcw = {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}, {0, 0, 0, 0}};
const Part kHoleCw = {{2, 2, 0, 0}, {4, 4, 0, 0}, {4, 2, 0, 0}, {2, 2, 0, 0}};

TEST(LayerdumpWkt, EveryKindAndDimension) {
  struct Case {
    std::unique_ptr<TGIS_Shape> shape;
    const char* wkt;
  };
  const Part line = {{0.1, -2.5, 7, 1e-7}, {3, 4, 8, 2}};
  Case cases[] = {
      {build<TGIS_ShapePoint>(gisDimensionXY, {{{1.5, -2.25, 9, 9}}}), "POINT (1.5 -2.25)"},
      {build<TGIS_ShapePoint>(gisDimensionXYZ, {{{1, 2, 3, 9}}}), "POINT Z (1 2 3)"},
      {build<TGIS_ShapePoint>(gisDimensionXYM, {{{1, 2, 3, 4}}}), "POINT M (1 2 4)"},
      {build<TGIS_ShapePoint>(gisDimensionXYZM, {{{1, 2, 3, 4}}}), "POINT ZM (1 2 3 4)"},
      {build<TGIS_ShapeMultiPoint>(gisDimensionXY, {{{1, 2, 0, 0}, {3, 4, 0, 0}}}),
       "MULTIPOINT ((1 2),(3 4))"},
      {build<TGIS_ShapeArc>(gisDimensionXYZM, {line}),
       "LINESTRING ZM (0.1 -2.5 7 1e-07,3 4 8 2)"},
      {build<TGIS_ShapeArc>(gisDimensionXYM, {line, {{5, 6, 0, 1}, {7, 8, 0, 3}}}),
       "MULTILINESTRING M ((0.1 -2.5 1e-07,3 4 2),(5 6 1,7 8 3))"},
      {build<TGIS_ShapePolygon>(gisDimensionXY, {kSquareCw, kHoleCcw}),
       "POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))"},
      // The hole follows the area it lies in, not the ring before it.
      {build<TGIS_ShapePolygon>(gisDimensionXY, {kFarCw, kSquareCw, kFarHoleCcw, kHoleCcw}),
       "MULTIPOLYGON (((20 0,20 5,25 5,20 0),(21 3,22 3,21 4,21 3)),"
       "((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2)))"},
      // With several areas a counter-clockwise ring inside none is an area of its own, in its
      // place in the file.
      {build<TGIS_ShapePolygon>(gisDimensionXY, {kSquareCw, kFarHoleCcw, kNearCw}),
       "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((21 3,22 3,21 4,21 3)),"
       "((30 0,30 1,31 1,30 0)))"},
      // A ring reaching out of an area's box is no hole of it, however many points lie inside.
      {build<TGIS_ShapePolygon>(gisDimensionXY, {kSquareCw, kNearCw, kOutCcw}),
       "MULTIPOLYGON (((0 0,0 10,10 10,10 0,0 0)),((30 0,30 1,31 1,30 0)),"
       "((2 2,12 2,4 4,2 2)))"},
      // A lone clockwise ring is the area: every other ring is its hole, wherever it lies.
      {build<TGIS_ShapePolygon>(gisDimensionXY, {kSquareCw, kFarHoleCcw}),
       "POLYGON ((0 0,0 10,10 10,10 0,0 0),(21 3,22 3,21 4,21 3))"},
      {build<TGIS_ShapePolygon>(gisDimensionXY, {kHoleCw, kSquareCcw}),
       "POLYGON ((2 2,4 4,4 2,2 2),(0 0,10 0,10 10,0 10,0 0))"},
      {build<TGIS_ShapeArc>(gisDimensionXY, {}), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(layerdump::ShapeToIsoWkt(*c.shape), c.wkt);
}

// Well-known text has no words for NaN or infinity: a point holding one among the values its
// text writes is left out and counted; an M that the text does not write is not looked at. A
// shape left without points has no text.
TEST(LayerdumpWkt, PointsThatAreNotFiniteAreLeftOutAndCounted) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::unique_ptr<TGIS_Shape> shape;
    const char* wkt;
    std::int64_t leftOut;
  };
  Case cases[] = {
      {build<TGIS_ShapePoint>(gisDimensionXY, {{{nan, 1, 0, 0}}}), "", 1},
      {build<TGIS_ShapePoint>(gisDimensionXY, {{{1, 2, 0, nan}}}), "POINT (1 2)", 0},
      {build<TGIS_ShapePoint>(gisDimensionXYM, {{{1, 2, 0, -inf}}}), "", 1},
      {build<TGIS_ShapeMultiPoint>(gisDimensionXYZ, {{{1, 2, 3, 0}, {4, 5, inf, 0}, {6, 7, 8, 0}}}),
       "MULTIPOINT Z ((1 2 3),(6 7 8))", 1},
      {build<TGIS_ShapeArc>(gisDimensionXY, {{{inf, 0, 0, 0}, {-inf, 1, 0, 0}}, {{0, 0, 0, 0},
                                                                                {1, nan, 0, 0},
                                                                                {2, 2, 0, 0}}}),
       "LINESTRING (0 0,2 2)", 3},
      {build<TGIS_ShapePolygon>(gisDimensionXYZM,
                                {{{0, 0, 0, 0}, {0, 10, 0, 0}, {10, 10, 0, nan}, {0, 0, 0, 0}}}),
       "POLYGON ZM ((0 0 0 0,0 10 0 0,0 0 0 0))", 1},
  };
  for (const Case& c : cases) {
    std::int64_t leftOut = 0;
    EXPECT_EQ(layerdump::ShapeToIsoWkt(*c.shape, &leftOut), c.wkt);
    EXPECT_EQ(leftOut, c.leftOut) << c.wkt;
  }
}

// Each multipatch part too short for a triangle makes an empty TIN, without Z while no face has
// points (as ogrinfo prints them). Points that are not finite are left out there too.
TEST(LayerdumpWkt, MultipatchPartsWithoutTrianglesAreEmptyTins) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    std::vector<Part> parts;
    std::vector<int> types;
    const char* wkt;
    std::int64_t leftOut;
  };
  const Case cases[] = {
      {{{{0, 0, 1, 0}, {1, 0, 2, 0}}}, {gisPartTypeTriangleStrip}, "TIN EMPTY", 0},
      {{{{0, 0, 1, 0}, {1, 0, 2, 0}}, {{5, 5, 5, 0}}},
       {gisPartTypeTriangleFan, gisPartTypeTriangle},
       "GEOMETRYCOLLECTION (TIN EMPTY,TIN EMPTY)",
       0},
      {{{{0, 0, 1, 0}, {1, 0, nan, 0}, {1, 1, 3, 0}}}, {gisPartTypeTriangle}, "TIN EMPTY", 1},
      {{{{0, 0, 1, 0}, {1, 0, 2, 0}}, {{5, 5, 0, 0}, {7, 5, 0, 0}, {5, 7, 0, 0}}},
       {gisPartTypeTriangleStrip, gisPartTypeOuterRing},
       "GEOMETRYCOLLECTION Z (TIN Z EMPTY,MULTIPOLYGON Z (((5 5 0,7 5 0,5 7 0,5 5 0))))",
       0},
      {{{{0, 0, 1, 0}, {1, 0, 2, 0}, {1, 1, 3, 0}}},
       {gisPartTypeTriangle},
       "TIN Z (((0 0 1,1 0 2,1 1 3,0 0 1)))",
       0},
  };
  for (const Case& c : cases) {
    auto shape = build<TGIS_ShapeMultiPatch>(gisDimensionXYZ, c.parts);
    for (std::size_t p = 0; p < c.types.size(); ++p)
      shape->SetPartType(static_cast<int>(p), c.types[p]);
    std::int64_t leftOut = 0;
    EXPECT_EQ(layerdump::ShapeToIsoWkt(*shape, &leftOut), c.wkt);
    EXPECT_EQ(leftOut, c.leftOut) << c.wkt;
  }
}

TEST(LayerdumpWkt, NumbersReadBackExactly) {
  for (const double v : {0.1, 1.0 / 3, -81.4727554321289, 4662874.47256221, 1e-300, 6.02e23})
    EXPECT_EQ(std::stod(layerdump::ShortestNumber(v)), v);
  EXPECT_EQ(layerdump::ShortestNumber(1825), "1825");
  EXPECT_EQ(layerdump::ShortestNumber(0.114), "0.114");
}

TEST(LayerdumpCsv, FieldsAndValues) {
  EXPECT_EQ(layerdump::CsvRow({"WKT", "NAME", ""}), "WKT,NAME,\n");
  EXPECT_EQ(layerdump::CsvField("POINT (1 2)"), "POINT (1 2)");
  EXPECT_EQ(layerdump::CsvField("a,b"), "\"a,b\"");
  EXPECT_EQ(layerdump::CsvField("say \"hi\""), "\"say \"\"hi\"\"\"");
  EXPECT_EQ(layerdump::CsvField("two\nlines"), "\"two\nlines\"");
  EXPECT_EQ(layerdump::CsvField(" padded"), "\" padded\"");

  struct Case {
    TGIS_Variant value;
    const char* text;
  };
  const Case cases[] = {
      {TGIS_Variant{}, ""},
      {TGIS_VarNull{}, ""},
      {TGIS_Variant(0.061), "0.061"},
      {TGIS_Variant(std::int64_t{123456789012}), "123456789012"},
      {TGIS_Variant(-17), "-17"},
      {TGIS_Variant(std::string("Ashe")), "Ashe"},
      {TGIS_Variant(true), "1"},
      {TGIS_VarDate{36526}, "2000/01/01"},
      {TGIS_VarDate{36526.75}, "2000/01/01 18:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(layerdump::ValueText(c.value), c.text);
}

}  // namespace
