// Multipatches measured and written face by face. The expectations are GDAL's reading of the
// same parts in a shapefile (ogrinfo -geom=ISO_WKT, and the ISO binary GDAL stores in a
// GeoPackage, its GeoJSON forced to a MultiPolygon and its GML 3) and shapely's area of that geometry, each triangle taken as a polygon.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geojson_writer.h"
#include "geometry/gml_writer.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape_multipatch.h"

namespace {

using PatchRing = std::vector<std::pair<double, double>>;

// One multipatch and what is expected of it. The text is kept as GDAL prints it and must pass
// through WithoutBlankBeforeBracket before it is compared with ours.
struct PatchCase {
  const char* name;
  // The order counts: whether a ring opens a face or is a hole in one depends on its type and on
  // the parts before it.
  std::vector<std::pair<TGIS_PartType, PatchRing>> parts;
  const char* ogrWkt;
  double shapelyArea;
};

// The square and the hole turn the same way, so only the part types can make the one a hole in the
// other. Their areas are 100 and 4, hence 96 for the pair.
const PatchRing kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
const PatchRing kHole{{4, 4}, {6, 4}, {6, 6}, {4, 6}, {4, 4}};
// Lies wholly outside kSquare. As a second outer ring it adds its 25 to make 125; as a plain ring
// after a plain ring it is a hole all the same, and the area is 100 - 25 = 75.
const PatchRing kSmallSquare{{20, 0}, {25, 0}, {25, 5}, {20, 5}, {20, 0}};

// A strip makes a triangle of every three points in a row: six points give four triangles of 0.5,
// area 2. A fan joins its first point to each following pair: five points give triangles of 2, 2
// and 1, area 5. A part of plain triangles takes its points three at a time, so six points give
// two.
const std::vector<PatchCase>& PatchCases() {
  // An inner ring with no face open starts one of its own, so the hole listed before the square
  // adds its area: 4 + 100 = 104. A strip closes the face before it, so the inner ring that
  // follows is an outer boundary and the plain ring after that its hole: 0.5 + 100 - 4 = 96.5. The
  // mixed row sums to 96 for the holed square, 1 for the strip, 1 for the fan and 4 for the last
  // ring, 102 in all.
  static const std::vector<PatchCase> cases{
      {"strip",
       {{gisPartTypeTriangleStrip, {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}, {1, 2}}}},
       "TIN Z (((0 0 0,1 0 0,0 1 0,0 0 0)),((1 0 0,0 1 0,1 1 0,1 0 0)),((0 1 0,1 1 0,0 2 0,0 1 "
       "0)),((1 1 0,0 2 0,1 2 0,1 1 0)))",
       2},
      {"fan",
       {{gisPartTypeTriangleFan, {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {-1, 1}}}},
       "TIN Z (((0 0 0,2 0 0,2 2 0,0 0 0)),((0 0 0,2 2 0,0 2 0,0 0 0)),((0 0 0,0 2 0,-1 1 0,0 0 "
       "0)))",
       5},
      {"triangles",
       {{gisPartTypeTriangle, {{0, 0}, {1, 0}, {0, 1}, {5, 5}, {6, 5}, {5, 6}}}},
       "TIN Z (((0 0 0,1 0 0,0 1 0,0 0 0)),((5 5 0,6 5 0,5 6 0,5 5 0)))",
       1},
      {"outer and inner",
       {{gisPartTypeOuterRing, kSquare}, {gisPartTypeInnerRing, kHole}},
       "MULTIPOLYGON Z (((0 0 0,10 0 0,10 10 0,0 10 0,0 0 0),(4 4 0,6 4 0,6 6 0,4 6 0,4 4 0)))",
       96},
      {"first ring and rings",
       {{gisPartTypeFirstRing, kSquare},
        {gisPartTypeRing, kHole},
        {gisPartTypeRing, {{7, 7}, {8, 7}, {8, 8}, {7, 8}, {7, 7}}}},
       "MULTIPOLYGON Z (((0 0 0,10 0 0,10 10 0,0 10 0,0 0 0),(4 4 0,6 4 0,6 6 0,4 6 0,4 4 0),(7 "
       "7 0,8 7 0,8 8 0,7 8 0,7 7 0)))",
       95},
      {"two outer faces",
       {{gisPartTypeOuterRing, kSquare}, {gisPartTypeOuterRing, kSmallSquare}},
       "MULTIPOLYGON Z (((0 0 0,10 0 0,10 10 0,0 10 0,0 0 0)),((20 0 0,25 0 0,25 5 0,20 5 0,20 0 "
       "0)))",
       125},
      {"plain rings after a first plain ring are its holes",
       {{gisPartTypeRing, kSquare}, {gisPartTypeRing, kSmallSquare}},
       "MULTIPOLYGON Z (((0 0 0,10 0 0,10 10 0,0 10 0,0 0 0),(20 0 0,25 0 0,25 5 0,20 5 0,20 0 "
       "0)))",
       75},
      {"an inner ring with no outer ring before it",
       {{gisPartTypeInnerRing, kHole}, {gisPartTypeOuterRing, kSquare}},
       "MULTIPOLYGON Z (((4 4 0,6 4 0,6 6 0,4 6 0,4 4 0)),((0 0 0,10 0 0,10 10 0,0 10 0,0 0 0)))",
       104},
      {"a strip in the hole",
       {{gisPartTypeOuterRing, kSquare},
        {gisPartTypeInnerRing, kHole},
        {gisPartTypeTriangleStrip, {{4.5, 4.5}, {5.5, 4.5}, {4.5, 5.5}, {5.5, 5.5}}}},
       "GEOMETRYCOLLECTION Z (TIN Z (((4.5 4.5 0,5.5 4.5 0,4.5 5.5 0,4.5 4.5 0)),((5.5 4.5 0,4.5 "
       "5.5 0,5.5 5.5 0,5.5 4.5 0))),MULTIPOLYGON Z (((0 0 0,10 0 0,10 10 0,0 10 0,0 0 0),(4 4 "
       "0,6 4 0,6 6 0,4 6 0,4 4 0))))",
       97},
      {"a strip ends the face before it",
       {{gisPartTypeTriangleStrip, {{0, 0}, {1, 0}, {0, 1}}},
        {gisPartTypeInnerRing, kSquare},
        {gisPartTypeRing, kHole}},
       "GEOMETRYCOLLECTION Z (TIN Z (((0 0 0,1 0 0,0 1 0,0 0 0))),MULTIPOLYGON Z (((0 0 0,10 0 "
       "0,10 10 0,0 10 0,0 0 0),(4 4 0,6 4 0,6 6 0,4 6 0,4 4 0))))",
       96.5},
      {"parts too short for a triangle",
       {{gisPartTypeTriangleStrip, {{0, 0}, {1, 0}}},
        {gisPartTypeOuterRing, {{5, 5}, {7, 5}, {5, 7}, {5, 5}}}},
       "GEOMETRYCOLLECTION Z (TIN Z EMPTY,MULTIPOLYGON Z (((5 5 0,7 5 0,5 7 0,5 5 0))))",
       2},
      {"mixed",
       {{gisPartTypeOuterRing, kSquare},
        {gisPartTypeInnerRing, kHole},
        {gisPartTypeTriangleStrip, {{20, 0}, {21, 0}, {20, 1}, {21, 1}}},
        {gisPartTypeTriangleFan, {{30, 0}, {31, 0}, {31, 1}, {30, 1}}},
        {gisPartTypeRing, {{40, 0}, {42, 0}, {42, 2}, {40, 2}, {40, 0}}}},
       "GEOMETRYCOLLECTION Z (TIN Z (((20 0 0,21 0 0,20 1 0,20 0 0)),((21 0 0,20 1 0,21 1 0,21 0 "
       "0))),TIN Z (((30 0 0,31 0 0,31 1 0,30 0 0)),((30 0 0,31 1 0,30 1 0,30 0 0))),MULTIPOLYGON "
       "Z (((0 0 0,10 0 0,10 10 0,0 10 0,0 0 0),(4 4 0,6 4 0,6 6 0,4 6 0,4 4 0)),((40 0 0,42 0 "
       "0,42 2 0,40 2 0,40 0 0))))",
       102},
  };
  // Rows with only triangles or only rings expect a bare TIN or MULTIPOLYGON. Rows with both
  // expect a collection: one TIN for each strip or fan, even an empty one for a strip of two
  // points, then all faces in a single MULTIPOLYGON at the end, also where the rings came first.
  return cases;
}

// Turns a row into a shape, part by part in the row's order. Z is 0 throughout, which is the third
// number of each point in the expected texts.
std::unique_ptr<TGIS_ShapeMultiPatch> BuildPatch(const PatchCase& _case) {
  auto patch = std::make_unique<TGIS_ShapeMultiPatch>(gisDimensionXYZ);
  patch->Lock(gisLockInternal);
  for (const auto& [type, ring] : _case.parts) {
    patch->AddPart();
    for (const auto& [x, y] : ring) patch->AddPoint3D({x, y, 0, 0});
    // The part just added is the last one, so its index is the part count less one.
    patch->SetPartType(patch->GetNumParts() - 1, type);
  }
  patch->Unlock();
  return patch;
}

// GDAL's text with the blank before each bracket dropped, as this system writes it.
std::string WithoutBlankBeforeBracket(std::string _text) {
  // Erases only the blank and searches again from the start until none is left. Blanks between
  // numbers and before EMPTY are not followed by a bracket and stay: TIN Z ((( becomes TIN Z(((,
  // while TIN Z EMPTY is unchanged.
  for (std::size_t at; (at = _text.find(" (")) != std::string::npos;) _text.erase(at, 1);
  return _text;
}

// The area and the text are checked on the same shape, so both must sort the parts into the same
// faces.
TEST(MultiPatchFaces, AreaAndTextAsGdalReadsTheParts) {
  for (const PatchCase& c : PatchCases()) {
    SCOPED_TRACE(c.name);
    const auto patch = BuildPatch(c);
    EXPECT_NEAR(patch->Area(), c.shapelyArea, 1e-12);
    EXPECT_EQ(GisExportMultiPatchToWKT(*patch), WithoutBlankBeforeBracket(c.ogrWkt));
  }
}

// Two upper-case digits a byte, with the leading zero kept, so the text lines up with the expected
// hex and a mismatch prints readably.
std::string HexOf(const std::vector<std::uint8_t>& _bytes) {
  std::string text;
  // Room for two digits and the terminating zero that snprintf writes.
  char digits[3];
  for (const std::uint8_t b : _bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    text += digits;
  }
  return text;
}

// A three-point strip and an open three-point outer ring: one triangle, and the ring closed.
TEST(MultiPatchFaces, BinaryGeoJsonAndGmlAsGdalWritesTheParts) {
  // The outer ring is given without its closing point, and every form is expected to end it at (5,
  // 5) again. The areas are 0.5 for the triangle and 2 for the ring.
  const PatchCase c{"strip and open ring",
                    {{gisPartTypeTriangleStrip, {{0, 0}, {1, 0}, {0, 1}}},
                     {gisPartTypeOuterRing, {{5, 5}, {7, 5}, {5, 7}}}},
                    "GEOMETRYCOLLECTION Z (TIN Z (((0 0 0,1 0 0,0 1 0,0 0 0))),MULTIPOLYGON Z "
                    "(((5 5 0,7 5 0,5 7 0,5 5 0))))",
                    2.5};
  // One shape is written in all four forms. GeoJSON is expected to hold the strip's triangle as
  // one more polygon, ahead of the ring, while GML keeps the two apart as a triangulated surface
  // and a multi-surface.
  const auto patch = BuildPatch(c);
  EXPECT_EQ(GisExportMultiPatchToWKT(*patch), WithoutBlankBeforeBracket(c.ogrWkt));
  EXPECT_DOUBLE_EQ(patch->Area(), c.shapelyArea);
  // The whole binary is compared, so byte order, type codes, counts and coordinates must all agree
  // with GDAL's.
  EXPECT_EQ(HexOf(GisExportMultiPatchToWKB(*patch)),
            "01EF0300000200000001F80300000100000001F90300000100000004000000000000000000000000"
            "000000000000000000000000000000000000000000F03F0000000000000000000000000000000000"
            "00000000000000000000000000F03F00000000000000000000000000000000000000000000000000"
            "0000000000000001EE0300000100000001EB03000001000000040000000000000000001440000000"
            "000000144000000000000000000000000000001C4000000000000014400000000000000000000000"
            "00000014400000000000001C40000000000000000000000000000014400000000000001440000000"
            "0000000000");
  // ogr2ogr -f GeoJSON -nlt MULTIPOLYGON
  EXPECT_EQ(GisExportMultiPatchToJSON(*patch),
            R"({"type":"MultiPolygon","coordinates":[[[[0,0,0],[1,0,0],[0,1,0],[0,0,0]]],)"
            R"([[[5,5,0],[7,5,0],[5,7,0],[5,5,0]]]]})");
  // ogr2ogr -f GML -dsco FORMAT=GML3
  EXPECT_EQ(GisExportMultiPatchToGML(*patch),
            "<gml:MultiGeometry><gml:geometryMember><gml:TriangulatedSurface><gml:patches>"
            "<gml:Triangle><gml:exterior><gml:LinearRing><gml:posList srsDimension=\"3\">0 0 0 1 "
            "0 0 0 1 0 0 0 0</gml:posList></gml:LinearRing></gml:exterior></gml:Triangle>"
            "</gml:patches></gml:TriangulatedSurface></gml:geometryMember><gml:geometryMember>"
            "<gml:MultiSurface><gml:surfaceMember><gml:Polygon><gml:exterior><gml:LinearRing>"
            "<gml:posList srsDimension=\"3\">5 5 0 7 5 0 5 7 0 5 5 0</gml:posList>"
            "</gml:LinearRing></gml:exterior></gml:Polygon></gml:surfaceMember>"
            "</gml:MultiSurface></gml:geometryMember></gml:MultiGeometry>");
}

}  // namespace
