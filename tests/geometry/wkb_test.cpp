/*
 * Checks that shapes survive the trip to binary geometry and back, and that the exact bytes are
 * right. Shapes are made from WKT text, exported to a byte array and either compared with
 * hand-assembled bytes or read back and written as WKT again for comparison. The reader is also
 * fed arrays assembled field by field, in both byte orders, so it is tested on forms apart from
 * the writer's output. The last tests damage the input and expect a parse error at a definite
 * offset, or at least one of the right kind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "foundation/bytes.h"
#include "geometry/geojson_reader.h"
#include "geometry/wkb_reader.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_writer.h"
#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

using namespace interchange_test;

std::unique_ptr<TGIS_Shape> FromWkt(const char* _text) {
  return GisCreateShapeFromWKT(_text, nullptr, {}, false, -1, nullptr);
}
std::unique_ptr<TGIS_Shape> FromWkb(const std::vector<std::uint8_t>& _bytes) {
  return GisCreateShapeFromWKB(_bytes, nullptr, {}, false, -1, nullptr);
}
std::string Wkt(const TGIS_Shape& _shape) { return geometry::ExportShapeToWKT(_shape); }

// One byte-order flag, a four-byte type and two doubles make 1 + 4 + 8 + 8 = 21 bytes. The flag
// must agree with the order used for the fields after it.
std::vector<std::uint8_t> PointBytes(bool _bigEndian) {
  std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(_bigEndian ? 0 : 1)};
  AppendUInt32(bytes, 1, _bigEndian);
  AppendDouble(bytes, 1, _bigEndian);
  AppendDouble(bytes, 2, _bigEndian);
  return bytes;
}

TEST(WkbWriter, ByteLayoutOfTheIsoForm) {
  EXPECT_EQ(geometry::ExportShapeToWKB(*FromWkt("POINT(1 2)")), PointBytes(false));
  const auto xyz = geometry::ExportShapeToWKB(*FromWkt("POINT(1 2 3)"));
  // A five-byte header and three doubles: 5 + 3 * 8 = 29.
  ASSERT_EQ(xyz.size(), 29u);
  // The type is little-endian, so E9 03 is 0x03E9 = 1001: the ISO form adds 1000 to the point code
  // 1 for Z.
  EXPECT_EQ(std::vector<std::uint8_t>(xyz.begin(), xyz.begin() + 5), Bytes({1, 0xE9, 3, 0, 0}));
  // An empty point as GEOS and OGR write it (ExportToIsoWkb): POINT(NaN NaN).
  const auto empty = geometry::ExportShapeToWKB(TGIS_ShapePoint(gisDimensionXY));
  ASSERT_EQ(empty.size(), 21u);
  EXPECT_EQ(std::vector<std::uint8_t>(empty.begin(), empty.begin() + 5), Bytes({1, 1, 0, 0, 0}));
  // X starts right after the five-byte header and Y eight bytes later. NaN never equals itself, so
  // the values are tested with isnan.
  for (const std::size_t at : {5u, 13u}) {
    double value = 0;
    std::memcpy(&value, empty.data() + at, sizeof value);
    EXPECT_TRUE(std::isnan(value));
  }
  // With no rings the multi form is written, here 0x03EE = 1006 for a multipolygon with Z,
  // followed by a zero count.
  EXPECT_EQ(geometry::ExportShapeToWKB(TGIS_ShapePolygon(gisDimensionXYZ)),
            Bytes({1, 0xEE, 3, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(geometry::ExportShapeToWKB(TGIS_ShapeArc(gisDimensionXY)),
            Bytes({1, 5, 0, 0, 0, 0, 0, 0, 0}));

  const auto arc = geometry::ExportShapeToWKB(*FromWkt("LINESTRING M(0 0 1,1 1 2,2 0 3)"));
  // Header 5, point count 4, then three points of three doubles: 9 + 72 = 81. The type D2 07 is
  // 2002, a line string with M, so a single part is not written as a multi line.
  ASSERT_EQ(arc.size(), 81u);
  EXPECT_EQ(std::vector<std::uint8_t>(arc.begin(), arc.begin() + 9),
            Bytes({1, 0xD2, 7, 0, 0, 3, 0, 0, 0}));

  TGIS_ShapeComplex complex(gisDimensionXY);
  complex.AddShape(FromWkt("POINT(1 2)"));
  complex.AddShape(FromWkt("POINT(3 4)"));
  const auto collection = geometry::ExportShapeToWKB(complex);
  // Header and count take 9 bytes, and each member is a whole 21-byte point with its own header: 9
  // + 2 * 21 = 51.
  ASSERT_EQ(collection.size(), 51u);
  EXPECT_EQ(std::vector<std::uint8_t>(collection.begin(), collection.begin() + 9),
            Bytes({1, 7, 0, 0, 0, 2, 0, 0, 0}));
  EXPECT_EQ(GisExportComplexToEWKB(complex), collection);
}

std::string HexOf(const std::vector<std::uint8_t>& _bytes) {
  std::string text;
  for (const std::uint8_t b : _bytes) {
    // The high four bits come first, so 0xE9 gives "E9".
    text += "0123456789ABCDEF"[b >> 4];
    text += "0123456789ABCDEF"[b & 15];
  }
  return text;
}

// A collection's type code is its members' dimension, whatever it was made with (GeoJSON makes
// every collection XYZM), and a member of fewer dimensions is lifted to it, an empty one too:
// the bytes OGR writes for the same geometries (ExportToIsoWkb).
TEST(WkbWriter, CollectionsTakeTheirMembersDimension) {
  const auto json = GisCreateShapeFromJSON(
      R"({"type":"GeometryCollection","geometries":[{"type":"Point","coordinates":[1,2]}]})",
      nullptr, {}, false, -1, nullptr);
  ASSERT_TRUE(json);
  // Declared with M, yet no member has it. The expected type is EF 03 = 1007, Z only, and the XY
  // point is written as 1001 with a Z of 0.
  auto mixed = std::make_unique<TGIS_ShapeComplex>(gisDimensionXYZM);
  mixed->AddShape(FromWkt("POINT(1 2)"));
  mixed->AddShape(FromWkt("LINESTRING Z(0 0 5,1 1 6)"));
  // The reverse case: declared XY but lifted to Z by its second member. The empty point must then
  // carry three NaN values, not two, to fill the body its type 1001 promises.
  auto withEmpty = std::make_unique<TGIS_ShapeComplex>(gisDimensionXY);
  withEmpty->AddShape(std::make_unique<TGIS_ShapePoint>());
  withEmpty->AddShape(FromWkt("POINT Z(1 2 3)"));
  const std::pair<const TGIS_Shape*, const char*> cases[] = {
      {json.get(), "0107000000010000000101000000000000000000F03F0000000000000040"},
      {mixed.get(),
       "01EF0300000200000001E9030000000000000000F03F0000000000000040000000000000000001EA030000"
       "02000000000000000000000000000000000000000000000000001440000000000000F03F000000000000F0"
       "3F0000000000001840"},
      {withEmpty.get(),
       "01EF0300000200000001E9030000000000000000F87F000000000000F87F000000000000F87F01E9030000"
       "000000000000F03F00000000000000400000000000000840"},
  };
  for (const auto& [shape, hex] : cases) EXPECT_EQ(HexOf(geometry::ExportShapeToWKB(*shape)), hex);
}

TEST(WkbWriter, OuterRingsCounterClockwiseAndHolesClockwise) {
  // Stored clockwise outer ring with a clockwise hole: the outer ring is turned, the hole kept.
  const auto polygon =
      FromWkt("POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,2 4,4 4,2 2))");
  const auto back = FromWkb(geometry::ExportShapeToWKB(*polygon));
  // Read back, the reader turns rings its own way (outer clockwise, holes counter-clockwise).
  EXPECT_EQ(Wkt(*back), "POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,4 4,2 4,2 2))");

  const auto bytes = geometry::ExportShapeToWKB(*polygon);
  // The first vertex after the outer ring's count (offset 13) is the last stored one: (0, 0),
  // then (10, 0): counter-clockwise.
  const TGIS_Bytes view(const_cast<std::uint8_t*>(bytes.data()), 0, static_cast<int>(bytes.size()));
  // Offset 13 follows the header (5), ring count (4) and point count (4). A point takes 16 bytes,
  // so 13 + 16 is the second vertex's X and 13 + 24 its Y.
  EXPECT_EQ(view.ReadDouble(13 + 16), 10);
  EXPECT_EQ(view.ReadDouble(13 + 24), 0);

  const auto two = geometry::ExportShapeToWKB(
      *FromWkt("MULTIPOLYGON(((0 0,0 1,1 1,0 0)),((5 5,5 6,6 6,5 5)))"));
  // Both rings are outer ones, so each becomes a polygon of its own: type 6 with count 2, then at
  // offset 9 the first polygon's own flag and type 3.
  EXPECT_EQ(std::vector<std::uint8_t>(two.begin(), two.begin() + 14),
            Bytes({1, 6, 0, 0, 0, 2, 0, 0, 0, 1, 3, 0, 0, 0}));
}

TEST(WkbReader, HeadersInEveryForm) {
  EXPECT_EQ(Wkt(*FromWkb(PointBytes(false))), "POINT(1 2)");
  EXPECT_EQ(Wkt(*FromWkb(PointBytes(true))), "POINT(1 2)");
  // Two spellings of a point with Z: ISO adds 1000 to the code, while EWKB sets the top bit.
  for (const std::uint32_t word : {1001u, 0x80000001u}) {
    std::vector<std::uint8_t> bytes{1};
    AppendUInt32(bytes, word);
    for (double v : {1.0, 2.0, 3.0}) AppendDouble(bytes, v);
    EXPECT_EQ(Wkt(*FromWkb(bytes)), "POINT Z(1 2 3)") << word;
  }
  std::vector<std::uint8_t> withSrid{1};
  // 0xA0000001 joins the Z bit 0x80000000 and the SRID bit 0x20000000 with type 1. The SRID takes
  // four bytes before the coordinates, which would be read out of place if it were not stepped
  // over.
  AppendUInt32(withSrid, 0xA0000001u);
  AppendUInt32(withSrid, 4326);
  for (double v : {1.0, 2.0, 3.0}) AppendDouble(withSrid, v);
  EXPECT_EQ(Wkt(*FromWkb(withSrid)), "POINT Z(1 2 3)");

  // An empty point: the writer's bare header, or X and Y NaN.
  EXPECT_TRUE(FromWkb(Bytes({1, 1, 0, 0, 0}))->IsEmpty());
  std::vector<std::uint8_t> nanPoint{1};
  AppendUInt32(nanPoint, 1);
  AppendDouble(nanPoint, std::numeric_limits<double>::quiet_NaN());
  AppendDouble(nanPoint, std::numeric_limits<double>::quiet_NaN());
  EXPECT_TRUE(FromWkb(nanPoint)->IsEmpty());
}

TEST(WkbReader, CollectionMembersWithTheirOwnSridAndDimension) {
  // An XY point member carrying an SRID, then an XYZ line member.
  std::vector<std::uint8_t> bytes{1};
  // The header says plain XY, but the second member has Z, so the result is a Z collection and the
  // point gains a Z of 0.
  AppendUInt32(bytes, 7);
  AppendUInt32(bytes, 2);
  bytes.push_back(1);
  AppendUInt32(bytes, 0x20000001u);
  AppendUInt32(bytes, 4326);
  AppendDouble(bytes, 1);
  AppendDouble(bytes, 2);
  bytes.push_back(0);  // big-endian member
  AppendUInt32(bytes, 1002, true);
  AppendUInt32(bytes, 2, true);
  for (double v : {0.0, 0.0, 5.0, 1.0, 1.0, 6.0}) AppendDouble(bytes, v, true);
  const auto shape = FromWkb(bytes);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeComplex*>(shape.get()));
  EXPECT_EQ(Wkt(static_cast<TGIS_ShapeComplex&>(*shape)),
            "GEOMETRYCOLLECTION Z(POINT Z(1 2 0),LINESTRING Z(0 0 5,1 1 6))");
}

TEST(WkbReader, RoundTripsEveryClassAndDimension) {
  for (const char* text : {
           "POINT(1 2)", "POINT ZM(1 2 3 4)", "MULTIPOINT M(1 2 3,4 5 6)",
           "LINESTRING Z(0 0 1,1 1 2)", "MULTILINESTRING((0 0,1 1),(2 2,3 3))",
           "POLYGON ZM((0 0 1 2,0 1 1 2,1 1 1 2,0 0 1 2))",
           "MULTIPOLYGON(((0 0,0 1,1 1,0 0)),((5 5,5 6,6 6,5 5)))",
           "GEOMETRYCOLLECTION(POINT(1 2),MULTIPOINT(3 4,5 6))", "MULTIPOINT EMPTY",
           "GEOMETRYCOLLECTION Z EMPTY", "POINT EMPTY"}) {
    // Outer rings in the texts are clockwise, the direction the reader gives them. A
    // counter-clockwise one would come back turned and fail the comparison.
    const auto shape = FromWkt(text);
    const auto back = FromWkb(geometry::ExportShapeToWKB(*shape));
    EXPECT_EQ(Wkt(*back), Wkt(*shape)) << text;
  }
}

TEST(WkbReader, FaultsReportTheOffsetReached) {
  const std::vector<std::uint8_t> point = PointBytes(false);
  // Every truncation of a point past its header.
  for (std::size_t size = 6; size < point.size(); ++size) {
    EXPECT_EQ(ParseErrorPosition([&] {
                FromWkb(std::vector<std::uint8_t>(point.begin(), point.begin() + static_cast<long>(size)));
              }),
              5)
        << size;
  }
  // The type word is cut short, so the fault lies at the start of the geometry. The next two have
  // whole headers with types that are refused, and report 0 as well.
  EXPECT_EQ(ParseErrorPosition([&] { FromWkb(Bytes({1, 1, 0})); }), 0);
  EXPECT_EQ(ParseErrorPosition([&] { FromWkb(Bytes({1, 8, 0, 0, 0})); }), 0);
  EXPECT_EQ(ParseErrorPosition([&] { FromWkb(Bytes({1, 0xBD, 0x0F, 0, 0})); }), 0);  // 4029
  // Counts of 2^31 and of more items than bytes left.
  EXPECT_EQ(ParseErrorPosition([&] { FromWkb(Bytes({1, 2, 0, 0, 0, 0, 0, 0, 0x80})); }), 5);
  // The count 0x7FFFFFFF still fits a signed 32-bit integer, but no member bytes follow. The fault
  // is placed at the count itself, offset 5.
  EXPECT_EQ(ParseErrorPosition([&] { FromWkb(Bytes({1, 7, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F})); }), 5);
  // One ring is announced, and its point count at offset 9 asks for two points where no bytes
  // remain.
  EXPECT_EQ(ParseErrorPosition([&] { FromWkb(Bytes({1, 3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0})); }), 9);
  // Infinite and NaN coordinates (but NaN X and Y together is an empty point).
  std::vector<std::uint8_t> infinite{1};
  // A line of one point puts its first coordinate at 5 + 4 = 9, the offset expected below.
  AppendUInt32(infinite, 2);
  AppendUInt32(infinite, 1);
  AppendDouble(infinite, std::numeric_limits<double>::infinity());
  AppendDouble(infinite, 0);
  EXPECT_EQ(ParseErrorPosition([&] { FromWkb(infinite); }), 9);
  // Nesting beyond 64 levels.
  std::vector<std::uint8_t> deep;
  // Each level is a nine-byte collection header announcing one member, so the count is plausible
  // at every level but the last and the depth limit has to stop the descent.
  for (int i = 0; i < 10000; ++i) {
    deep.push_back(1);
    AppendUInt32(deep, 7);
    AppendUInt32(deep, 1);
  }
  EXPECT_GT(ParseErrorPosition([&] { FromWkb(deep); }), 0);
}

TEST(WkbReader, BitFlippedArraysGiveAShapeOrAParseError) {
  const std::vector<std::uint8_t> original = geometry::ExportShapeToWKB(*FromWkt(
      "GEOMETRYCOLLECTION(POLYGON((0 0,0 1,1 1,0 0),(0.1 0.1,0.2 0.1,0.2 0.2,0.1 0.1)),"
      "MULTILINESTRING((0 0,1 1),(2 2,3 3)),MULTIPOINT(1 2,3 4))"));
  for (std::size_t byte = 0; byte < original.size(); ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      std::vector<std::uint8_t> flipped = original;
      // Flipping bit 0 of byte 0, for example, turns the flag from 1 to 0, so the type word after
      // it is read in the other byte order.
      flipped[byte] ^= static_cast<std::uint8_t>(1 << bit);
      try {
        const auto shape = FromWkb(flipped);
        ASSERT_TRUE(shape);
      } catch (const EGIS_Exception& e) {
        // A flip may leave a readable shape, but a refusal must be error 139. An exception of
        // another type is not caught here and fails the test.
        ASSERT_EQ(e.ErrNo(), 139) << byte << ":" << bit;
      }
    }
  }
}

}  // namespace
