#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "foundation/bytes.h"
#include "gdo_blob_fixtures.h"
#include "geometry/gdo_reader.h"
#include "geometry/gdo_text.h"
#include "geometry/gdo_writer.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_writer.h"
#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_complex.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "styling/params_label.h"
#include "styling/params_section_vector.h"
#include "tests/vector/memory_layer.h"

namespace {

using namespace interchange_test;
using gdo_test::Blob;
using gdo_test::Collection;
using gdo_test::Counted;

std::unique_ptr<TGIS_Shape> Read(const std::vector<std::uint8_t>& _bytes,
                                 shapes::ShapeLayer* _layer = nullptr) {
  return GisCreateShapeFromGDO(_bytes, nullptr, {}, false, -1, _layer);
}
std::unique_ptr<TGIS_Shape> Read(const Blob& _blob) { return Read(_blob.bytes); }
std::unique_ptr<TGIS_Shape> FromWkt(const char* _text) {
  return GisCreateShapeFromWKT(_text, nullptr, {}, false, -1, nullptr);
}
std::vector<std::uint8_t> Gdo(const TGIS_Shape& _shape) {
  std::vector<std::uint8_t> bytes;
  geometry::ExportShapeToGDO(_shape, bytes);
  return bytes;
}
std::vector<int> PartSizes(const TGIS_Shape& _shape) {
  std::vector<int> sizes;
  for (int part = 0; part < _shape.GetNumParts(); ++part) sizes.push_back(_shape.GetPartSize(part));
  return sizes;
}
// The error number and reference number a read raises; {0, 0} when it raises none.
std::pair<int, int> ReadError(const std::vector<std::uint8_t>& _bytes) {
  try {
    (void)Read(_bytes);
  } catch (const EGIS_Exception& e) {
    return {e.ErrNo(), e.RefCode()};
  }
  return {0, 0};
}

TEST(GdoReader, PointBlobGivesAnXyzPoint) {
  const Blob blob = gdo_test::Point(1, 2, 3);
  ASSERT_EQ(blob.bytes.size(), 40u);
  const auto shape = Read(blob);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePoint*>(shape.get()));
  EXPECT_EQ(shape->Dimension(), gisDimensionXYZ);
  EXPECT_TRUE(SamePoint(shape->GetPoint3D(0, 0), {1, 2, 3, 0}));
  // The writer's blob is the same, identifier included.
  EXPECT_EQ(Gdo(*shape), blob.bytes);
  EXPECT_EQ(Bytes({0xC0, 0xFF, 0xD2, 0x0F, 0xBC, 0x8C, 0xCF, 0x11, 0xAB, 0xDE, 0x08, 0x00, 0x36,
                   0x01, 0xB7, 0x69}),
            std::vector<std::uint8_t>(blob.bytes.begin(), blob.bytes.begin() + 16));
}

TEST(GdoReader, CollectionsTakeTheClassOfTheirFirstMember) {
  const Blob line1 = Counted(0xFFC2, {{0, 0}, {1, 1}});
  const Blob line2 = Counted(0xFFC2, {{5, 5}, {6, 6}, {7, 5}});
  const Blob ring = Counted(0xFFC3, {{0, 0}, {0, 4}, {4, 4}, {4, 0}});
  struct Case {
    const char* name;
    Blob blob;
    const char* wkt;
  } cases[] = {
      {"one point", Collection({gdo_test::Point(1, 2, 3)}), "MULTIPOINT Z(1 2 3)"},
      {"two polylines", Collection({line1, line2}),
       "MULTILINESTRING Z((0 0 0,1 1 0),(5 5 0,6 6 0,7 5 0))"},
      {"polygon and point", Collection({ring, gdo_test::Point(9, 9, 0)}), nullptr},
      {"composite polyline", Collection({line1, line2, Counted(0xFFC2, {{8, 8}, {9, 9}})}, 0xFFCB),
       "MULTILINESTRING Z((0 0 0,1 1 0),(5 5 0,6 6 0,7 5 0),(8 8 0,9 9 0))"},
      {"composite polygon",
       Collection({Counted(0xFFC2, {{0, 0}, {0, 4}}), Counted(0xFFC2, {{4, 4}, {4, 0}})}, 0xFFCC),
       nullptr},
      {"unknown kind skipped", Collection({Blob().Header(0xFFC4).Int(7), line1}),
       "LINESTRING Z(0 0 0,1 1 0)"},
  };
  for (const Case& c : cases) {
    const auto shape = Read(c.blob);
    ASSERT_TRUE(shape) << c.name;
    if (c.wkt) {
      EXPECT_EQ(geometry::ExportShapeToWKT(*shape), c.wkt) << c.name;
    }
  }
  const auto polygon = Read(cases[2].blob);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(polygon.get()));
  // Rings are closed as the polygon unlocks.
  EXPECT_EQ(PartSizes(*polygon), (std::vector<int>{5, 2}));
  const auto composite = Read(cases[4].blob);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(composite.get()));
  EXPECT_EQ(PartSizes(*composite), (std::vector<int>{5}));
  // A collection of nothing known makes no shape.
  EXPECT_FALSE(Read(Collection({Blob().Header(0xFFC4)})));
  EXPECT_FALSE(Read(Collection({})));
}

TEST(GdoReader, BoundaryRectangleAndArcs) {
  const Blob outer = Counted(0xFFC3, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  const Blob holes = Collection(
      {Counted(0xFFC3, {{1, 1}, {2, 1}, {2, 2}}), Counted(0xFFC3, {{5, 5}, {6, 5}, {6, 6}})});
  const auto boundary = Read(Blob().Header(0xFFC5).Element(outer).Element(holes));
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(boundary.get()));
  EXPECT_EQ(PartSizes(*boundary), (std::vector<int>{5, 4, 4}));

  const auto rectangle = Read(Blob().Header(0xFFC7).Triple(1, 2, 7).Double(3).Double(4));
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(rectangle.get()));
  EXPECT_EQ(PartSizes(*rectangle), (std::vector<int>{5}));
  EXPECT_TRUE(SamePoint(rectangle->GetPoint3D(0, 2), {4, 6, 0, 0}));
  EXPECT_DOUBLE_EQ(rectangle->Area(), 12);
  // Each rectangle is a ring of its own, also beside another one or as a hole.
  const auto square = [](double _x) {
    return Blob().Header(0xFFC7).Triple(_x, _x, 0).Double(1).Double(1);
  };
  const auto two = Read(Collection({square(0), square(3)}));
  ASSERT_TRUE(two);
  EXPECT_EQ(PartSizes(*two), (std::vector<int>{5, 5}));
  const auto holed =
      Read(Blob().Header(0xFFC5).Element(outer).Element(Collection({square(1), square(5)})));
  ASSERT_TRUE(holed);
  EXPECT_EQ(PartSizes(*holed), (std::vector<int>{5, 5, 5}));

  // A half circle of radius 1 from (1, 0) to (-1, 0): the normal up turns counter-clockwise
  // about the centre on the chord's left, through (0, 1); any other normal clockwise, through
  // (0, -1).
  for (const double normalZ : {1.0, -1.0}) {
    const auto arc = Read(
        Blob().Header(0xFFCA).Triple(1, 0, 5).Triple(-1, 0, 5).Triple(0, 0, normalZ).Double(-1));
    ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(arc.get()));
    const int size = arc->GetPartSize(0);
    ASSERT_EQ(size, 181);
    const TGIS_Point3D middle = arc->GetPoint3D(0, size / 2);
    EXPECT_NEAR(middle.X, 0, 1e-9);
    EXPECT_NEAR(middle.Y, normalZ, 1e-9);
    EXPECT_EQ(middle.Z, 5);
    EXPECT_NEAR(arc->GetPoint(0, size - 1).X, -1, 1e-9);
  }
  // Start and end in one place: no division by zero, every point finite.
  const auto closed =
      Read(Blob().Header(0xFFCA).Triple(3, 3, 0).Triple(3, 3, 0).Triple(0, 0, 1).Double(2));
  ASSERT_TRUE(closed);
  for (int i = 0; i < closed->GetPartSize(0); ++i) {
    EXPECT_TRUE(std::isfinite(closed->GetPoint(0, i).X));
    EXPECT_TRUE(std::isfinite(closed->GetPoint(0, i).Y));
  }
}

TEST(GdoReader, UnsupportedKindAtTheTopRaises0142) {
  const Blob blob = Blob().Header(0xFFC4).Int(0);
  EXPECT_EQ(ReadError(blob.bytes), std::make_pair(142, 65476));
  EXPECT_EQ(ReadError(Blob().Header(0xFFCD).bytes), std::make_pair(142, 0xFFCD));
  try {
    (void)Read(blob);
  } catch (const EGIS_Exception& e) {
    EXPECT_EQ(std::string(e.what()), "0142 Unsupported GDO type 65476");
    EXPECT_EQ(e.RefString(), "");
  }
}

TEST(GdoReader, TextPointsSetTheLayersLabelsOnce) {
  vector_test::MemoryLayer layer;
  TGIS_ParamsLabel& labels = layer.VectorParams()->Labels();
  const TGIS_LabelPositions before = labels.Position();
  const double rotateBefore = labels.Rotate();

  // Format 3 gives the point and leaves the labels alone.
  const auto plain = Read(gdo_test::TextPoint(30, 3, 1, "Pier").bytes, &layer);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePoint*>(plain.get()));
  EXPECT_TRUE(SamePoint(plain->GetPoint3D(0, 0), {1, 2, 3, 0}));
  EXPECT_EQ(labels.Value(), "");
  EXPECT_EQ(labels.Position(), before);
  EXPECT_EQ(labels.Rotate(), rotateBefore);

  // The first text point of format 1 sets them; the text is trimmed; UTF-16 is recognised.
  const std::string utf16{'\xFF', '\xFE', 'Q', 0, 'u', 0, 'a', 0, 'y', 0, ' ', 0};
  const auto first = Read(gdo_test::TextPoint(90, 1, 9, utf16).bytes, &layer);
  ASSERT_TRUE(first);
  EXPECT_EQ(labels.Value(), "Quay");
  EXPECT_EQ(labels.Position(), TGIS_LabelPositions{gisLabelPositionDownLeft});
  EXPECT_EQ(labels.Width(), -1000);
  EXPECT_DOUBLE_EQ(labels.Rotate(), -std::numbers::pi / 2);

  // The next finds the value set and changes nothing.
  (void)Read(gdo_test::TextPoint(0, 2, 0, "  Mole\r\n").bytes, &layer);
  EXPECT_EQ(labels.Value(), "Quay");
  EXPECT_EQ(labels.Position(), TGIS_LabelPositions{gisLabelPositionDownLeft});

  // A layer that ignores shape styles takes no label from its blobs.
  vector_test::MemoryLayer ignoring;
  ignoring.SetIgnoreShapeParams(true);
  (void)Read(gdo_test::TextPoint(0, 1, 0, "Mole").bytes, &ignoring);
  EXPECT_EQ(ignoring.VectorParams()->Labels().Value(), "");
}

TEST(GdoText, Utf16IsToldFromAnsi) {
  auto bytes = [](const std::string& _s) {
    return std::vector<std::uint8_t>(_s.begin(), _s.end());
  };
  struct Case {
    std::string raw;
    bool utf16;
    const char* text;
  } cases[] = {
      {std::string("A\0b\0c\0", 6), true, "Abc"},
      {std::string("\xFF\xFE\x1F\x04\x40\x04", 6), true, "\xD0\x9F\xD1\x80"},  // Пр with its mark
      {std::string("\x1F\x04\x40\x04", 4), true, "\xD0\x9F\xD1\x80"},          // Пр
      {std::string("A\0b\0\0\0", 6), true, "Ab"},
      {"Harbour", false, "Harbour"},
      {"Quay", false, "Quay"},                      // even length, no zero high bytes
      {"\xC4rr\xF6", false, "\xC3\x84rr\xC3\xB6"},  // Ärrö in code page 1252
      {std::string("A\0\x01\0", 4), false, "A"},    // a stray control character is not text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(geometry::LooksLikeUtf16Text(bytes(c.raw)), c.utf16) << c.text;
    EXPECT_EQ(geometry::GdoPointText(bytes(c.raw)), c.text);
  }
}

TEST(GdoWriter, LayoutsAndReadBack) {
  // A multipoint of n points takes 20 + 44 n bytes and reads back as n points.
  const auto multipoint = FromWkt("MULTIPOINT Z((1 2 3),(4 5 6),(7 8 9))");
  const auto bytes = Gdo(*multipoint);
  EXPECT_EQ(bytes.size(), 20u + 44 * 3);
  const auto back = Read(bytes);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeMultiPoint*>(back.get()));
  EXPECT_EQ(back->GetNumPoints(), 3);
  EXPECT_TRUE(SamePoint(back->GetPoint3D(0, 2), {7, 8, 9, 0}));

  // An XYM point writes M third; it reads back as Z.
  const auto xym = FromWkt("POINT M(1 2 7)");
  const auto point = Read(Gdo(*xym));
  EXPECT_TRUE(SamePoint(point->GetPoint3D(0, 0), {1, 2, 7, 0}));
  EXPECT_EQ(Gdo(*FromWkt("POINT(1 2)")).size(), 40u);

  // Lines: one part is a polyline of 20 + 24 n bytes, more a composite polyline.
  const auto line = FromWkt("LINESTRING Z(0 0 1,1 1 2,2 0 3)");
  EXPECT_EQ(Gdo(*line).size(), 20u + 24 * 3);
  EXPECT_EQ(geometry::ExportShapeToWKT(*Read(Gdo(*line))), "LINESTRING Z(0 0 1,1 1 2,2 0 3)");
  const auto lines = FromWkt("MULTILINESTRING((0 0,1 1),(2 2,3 3,4 4))");
  const auto linesBytes = Gdo(*lines);
  EXPECT_EQ(linesBytes.size(), 20u + (4 + 20 + 48) + (4 + 20 + 72));
  EXPECT_EQ(linesBytes[0], 0xCB);
  EXPECT_EQ(PartSizes(*Read(linesBytes)), (std::vector<int>{2, 3}));
}

TEST(GdoWriter, PolygonRingsGoOutInGroups) {
  // One ring: a polygon geometry.
  const auto square = FromWkt("POLYGON((0 0,0 4,4 4,4 0,0 0))");
  const auto one = Gdo(*square);
  EXPECT_EQ(one.size(), 20u + 24 * 5);
  EXPECT_EQ(one[0], 0xC3);

  // One hole: a collection of one boundary, whose lengths are those of its parts.
  const auto holed = FromWkt("POLYGON((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 2))");
  const auto bytes = Gdo(*holed);
  const TGIS_Bytes view(const_cast<std::uint8_t*>(bytes.data()), 0,
                        static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(view.ReadWord(0), 0xFFC6);
  EXPECT_EQ(view.ReadInt32(16), 1);
  const int outer = 24 * 5 + 20;
  const int holes = 20 + (24 + 24 * 4);
  EXPECT_EQ(view.ReadInt32(20), outer + holes + 24);
  EXPECT_EQ(view.ReadWord(24), 0xFFC5);
  EXPECT_EQ(view.ReadInt32(40), outer);
  EXPECT_EQ(view.ReadInt32(44 + outer), holes);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(24 + outer + holes + 24));
  const auto back = Read(bytes);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(back.get()));
  EXPECT_EQ(geometry::ExportShapeToWKT(*back),
            "POLYGON Z((0 0 0,0 10 0,10 10 0,10 0 0,0 0 0),(2 2 0,4 2 0,4 4 0,2 2 0))");

  // Two islands, the second with a hole: two groups.
  const auto islands =
      FromWkt("MULTIPOLYGON(((0 0,0 1,1 1,0 0)),((5 5,5 9,9 9,9 5,5 5),(6 6,7 6,7 7,6 6)))");
  const auto two = Gdo(*islands);
  const TGIS_Bytes twoView(const_cast<std::uint8_t*>(two.data()), 0,
                           static_cast<std::int32_t>(two.size()));
  EXPECT_EQ(twoView.ReadInt32(16), 2);
  EXPECT_EQ(twoView.ReadWord(24), 0xFFC3);
  const auto islandsBack = Read(two);
  EXPECT_EQ(geometry::ExportShapeToWKT(*islandsBack),
            "MULTIPOLYGON Z(((0 0 0,0 1 0,1 1 0,0 0 0)),((5 5 0,5 9 0,9 9 0,9 5 0,5 5 0),"
            "(6 6 0,7 6 0,7 7 0,6 6 0)))");
}

TEST(GdoWriter, PolygonsAreRepairedBeforeTheyGoOut) {
  // A bow-tie goes out as its two triangles, two groups of one ring each.
  const auto bowTie = FromWkt("POLYGON((0 0,2 2,2 0,0 2,0 0))");
  const auto bytes = Gdo(*bowTie);
  const TGIS_Bytes view(const_cast<std::uint8_t*>(bytes.data()), 0,
                        static_cast<std::int32_t>(bytes.size()));
  EXPECT_EQ(view.ReadWord(0), 0xFFC6);
  EXPECT_EQ(view.ReadInt32(16), 2);
  EXPECT_EQ(bytes.size(), 20u + 2 * (4 + 20 + 24 * 4));
  const auto back = Read(bytes);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(back.get()));
  EXPECT_EQ(PartSizes(*back), (std::vector<int>{4, 4}));
  EXPECT_NEAR(back->Area(), 2, 1e-9);
  // The shape itself is left as it was.
  EXPECT_EQ(PartSizes(*bowTie), (std::vector<int>{5}));

  // A ring of one repeated point is dropped by the repair (a flat ring with distinct points is
  // kept: forced fixing gives it vertices): no ring is left, and the blob is a single 0.
  const auto flat = FromWkt("POLYGON((1 1,1 1,1 1,1 1))");
  std::vector<std::uint8_t> blob{7, 7};
  geometry::ExportShapeToGDO(*flat, blob);
  EXPECT_EQ(blob, (std::vector<std::uint8_t>{0}));
}

TEST(GdoWriter, EmptyShapesLeaveTheBlobAndComplexSkipsEmptyMembers) {
  std::vector<std::uint8_t> blob{7, 7};
  for (const TGIS_Shape* empty : std::initializer_list<const TGIS_Shape*>{
           new TGIS_ShapePoint(), new TGIS_ShapeArc(), new TGIS_ShapeMultiPoint(),
           new TGIS_ShapePolygon()}) {
    geometry::ExportShapeToGDO(*empty, blob);
    delete empty;
  }
  EXPECT_EQ(blob, (std::vector<std::uint8_t>{7, 7}));

  TGIS_ShapeComplex complex(gisDimensionXY);
  complex.AddShape(FromWkt("POINT(1 2)"));
  complex.AddShape(std::make_unique<TGIS_ShapeArc>());
  complex.AddShape(FromWkt("LINESTRING(0 0,1 1)"));
  geometry::ExportShapeToGDO(complex, blob);
  const TGIS_Bytes view(blob.data(), 0, static_cast<std::int32_t>(blob.size()));
  EXPECT_EQ(view.ReadWord(0), 0xFFC6);
  EXPECT_EQ(view.ReadInt32(16), 2);
  EXPECT_EQ(blob.size(), 20u + (4 + 40) + (4 + 20 + 48));
  // Read back, the point decides a multipoint, and the line's points join it.
  const auto back = Read(blob);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeMultiPoint*>(back.get()));
  EXPECT_EQ(back->GetNumPoints(), 3);

  TGIS_ShapeComplex onlyEmpty(gisDimensionXY);
  onlyEmpty.AddShape(std::make_unique<TGIS_ShapePoint>());
  std::vector<std::uint8_t> kept{1};
  geometry::ExportShapeToGDO(onlyEmpty, kept);
  EXPECT_EQ(kept, (std::vector<std::uint8_t>{1}));
}

// The text point with its text length replaced.
Blob TextLength(Blob _blob, std::int32_t _length) {
  TGIS_Bytes(_blob.bytes.data(), 0, static_cast<std::int32_t>(_blob.bytes.size()))
      .WriteInt32(76, _length);
  return _blob;
}

TEST(GdoReader, HostileBlobsRaiseAtTheOffsetReached) {
  const Blob holed = Blob()
                         .Header(0xFFC5)
                         .Element(Counted(0xFFC3, {{0, 0}, {0, 10}, {10, 10}}))
                         .Element(Collection({Counted(0xFFC3, {{1, 1}, {2, 1}, {2, 2}})}));
  // Every truncation of a valid blob is refused with 0139 at an offset within it.
  for (std::size_t size = 0; size < holed.bytes.size(); ++size) {
    const std::vector<std::uint8_t> cut(holed.bytes.begin(),
                                        holed.bytes.begin() + static_cast<std::ptrdiff_t>(size));
    const auto [number, offset] = ReadError(cut);
    EXPECT_EQ(number, 139) << size;
    EXPECT_LE(offset, static_cast<int>(size)) << size;
  }
  struct Case {
    const char* name;
    Blob blob;
    int offset;
  } cases[] = {
      {"count of 2^31 - 1 points", Blob().Header(0xFFC2).Int(0x7FFFFFFF), 16},
      {"negative count", Blob().Header(0xFFC2).Int(-1), 16},
      {"negative element length", Blob().Header(0xFFC6).Int(1).Int(-4), 20},
      {"element past the end", Blob().Header(0xFFC6).Int(1).Int(1000).Raw({1, 2}), 20},
      {"member reads past its length",
       Blob().Header(0xFFC6).Int(2).Int(20).Raw(gdo_test::Point(1, 2, 3).bytes).Int(0), 40},
      {"infinite coordinate", gdo_test::Point(1, INFINITY, 3), 24},
      {"text length past the end", TextLength(gdo_test::TextPoint(0, 1, 0, "x"), 99), 76},
  };
  vector_test::MemoryLayer layer;
  for (const Case& c : cases) {
    int offset = -2;
    try {
      (void)Read(c.blob.bytes, &layer);
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.ErrNo(), 139) << c.name;
      offset = e.RefCode();
    }
    EXPECT_EQ(offset, c.offset) << c.name;
  }
  // Collections nested past 64 levels.
  Blob nested = gdo_test::Point(1, 2, 3);
  for (int depth = 0; depth < 100; ++depth) nested = Collection({nested});
  EXPECT_EQ(ReadError(nested.bytes).first, 139);
  Blob shallow = gdo_test::Point(1, 2, 3);
  for (int depth = 0; depth < 60; ++depth) shallow = Collection({shallow});
  EXPECT_EQ(Read(shallow)->GetNumPoints(), 1);
}

}  // namespace
