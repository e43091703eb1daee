#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "foundation/bytes.h"
#include "geometry/shape_buffer_reader.h"
#include "geometry/wkt_writer.h"
#include "interchange_fixtures.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_multipatch.h"
#include "shapes/shape_multipoint.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"

namespace {

using namespace interchange_test;

// A shape buffer put together field by field.
class Buffer {
 public:
  Buffer& Word(std::uint32_t _value) {
    AppendUInt32(bytes, _value);
    return *this;
  }
  Buffer& Int(std::int32_t _value) { return Word(static_cast<std::uint32_t>(_value)); }
  Buffer& Double(double _value) {
    AppendDouble(bytes, _value);
    return *this;
  }
  Buffer& Doubles(std::initializer_list<double> _values) {
    for (double v : _values) Double(v);
    return *this;
  }
  Buffer& Byte(std::uint8_t _value) {
    bytes.push_back(_value);
    return *this;
  }
  Buffer& Box() { return Doubles({0, 0, 0, 0}); }

  std::vector<std::uint8_t> bytes;
};

std::unique_ptr<TGIS_Shape> Read(std::vector<std::uint8_t> _bytes) {
  const TGIS_Bytes view(_bytes.data(), 0, static_cast<std::int32_t>(_bytes.size()));
  return GisCreateShapeFromShapeBuffer(&view);
}
std::unique_ptr<TGIS_Shape> Read(const Buffer& _buffer) { return Read(_buffer.bytes); }

// A polyline of the type word, parts and points in the plane, then what follows the points.
Buffer Lines(std::uint32_t _word, std::initializer_list<int> _starts,
             std::initializer_list<TGIS_Point> _points) {
  Buffer b;
  b.Word(_word).Box().Int(static_cast<std::int32_t>(_starts.size()));
  b.Int(static_cast<std::int32_t>(_points.size()));
  for (int start : _starts) b.Int(start);
  for (const TGIS_Point& p : _points) b.Double(p.X).Double(p.Y);
  return b;
}

TEST(ShapeBuffer, PointsWithZAndMByTheirCodes) {
  const auto xyzm = Read(Buffer().Word(11).Doubles({1, 2, 3, 4}));
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePoint*>(xyzm.get()));
  EXPECT_EQ(xyzm->Dimension(), gisDimensionXYZM);
  EXPECT_TRUE(SamePoint(xyzm->GetPoint3D(0, 0), {1, 2, 3, 4}));

  const auto xym = Read(Buffer().Word(21).Doubles({1, 2, 5}));
  EXPECT_EQ(xym->Dimension(), gisDimensionXYM);
  EXPECT_TRUE(SamePoint(xym->GetPoint3D(0, 0), {1, 2, 0, 5}));

  const auto xy = Read(Buffer().Word(1).Doubles({1, 2}));
  EXPECT_EQ(xy->Dimension(), gisDimensionXY);
  // A general point with the M flag: a NaN measure reads as 0.
  const auto nanM = Read(
      Buffer().Word(0x40000000u | 52).Doubles({1, 2, std::numeric_limits<double>::quiet_NaN()}));
  EXPECT_EQ(nanM->Dimension(), gisDimensionXYM);
  EXPECT_TRUE(SamePoint(nanM->GetPoint3D(0, 0), {1, 2, 0, 0}));
}

TEST(ShapeBuffer, TypeWordsThatGiveNothing) {
  EXPECT_FALSE(GisCreateShapeFromShapeBuffer(nullptr));
  EXPECT_FALSE(Read(Buffer().Word(0).Doubles({1, 2})));
  // Plain codes match the whole word: a flag on one is no type.
  EXPECT_FALSE(Read(Lines(0x80000003u, {0}, {{0, 0}, {1, 1}})));
  EXPECT_FALSE(Read(Buffer().Word(99).Doubles({1, 2})));
  EXPECT_FALSE(Read(std::vector<std::uint8_t>{1, 0}));
}

TEST(ShapeBuffer, GeneralPolylineTakesZAndMFromItsFlags) {
  Buffer b = Lines(0xC0000000u | 50, {0}, {{0, 0}, {1, 1}});
  b.Doubles({5, 6, 5, 6}).Doubles({7, 8, 7, 8});
  const auto arc = Read(b);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeArc*>(arc.get()));
  EXPECT_EQ(arc->Dimension(), gisDimensionXYZM);
  EXPECT_TRUE(SamePoint(arc->GetPoint3D(0, 1), {1, 1, 6, 8}));

  // Polygons of two rings by their part starts; multipoints.
  const auto polygon =
      Read(Lines(5, {0, 4}, {{0, 0}, {0, 4}, {4, 4}, {0, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 1}}));
  ASSERT_TRUE(dynamic_cast<TGIS_ShapePolygon*>(polygon.get()));
  EXPECT_EQ(polygon->GetNumParts(), 2);
  Buffer multi;
  multi.Word(18).Box().Int(2).Doubles({1, 2, 3, 4}).Doubles({0, 0, 5, 6}).Doubles({0, 0, 7, 8});
  const auto multipoint = Read(multi);
  ASSERT_TRUE(dynamic_cast<TGIS_ShapeMultiPoint*>(multipoint.get()));
  EXPECT_EQ(multipoint->Dimension(), gisDimensionXYZM);
  EXPECT_TRUE(SamePoint(multipoint->GetPoint3D(0, 1), {3, 4, 6, 8}));
}

TEST(ShapeBuffer, CircularArcsAboutTheirCentre) {
  // A quarter circle of radius 1 about (0, 0) from (1, 0) to (0, 1): counter-clockwise the
  // short way; clockwise the long way round through (0, -1).
  for (const bool counterClockwise : {true, false}) {
    Buffer b = Lines(0x20000000u | 50, {0}, {{1, 0}, {0, 1}});
    b.Int(1).Int(0).Int(1).Doubles({0, 0}).Int(counterClockwise ? 0x8 : 0);
    const auto arc = Read(b);
    ASSERT_TRUE(arc);
    const int size = arc->GetPartSize(0);
    EXPECT_EQ(size, counterClockwise ? 91 : 271);
    EXPECT_TRUE(SamePoint(arc->GetPoint3D(0, 0), {1, 0, 0, 0}));
    EXPECT_NEAR(arc->GetPoint(0, size - 1).X, 0, 1e-9);
    EXPECT_NEAR(arc->GetPoint(0, size - 1).Y, 1, 1e-9);
    const TGIS_Point middle = arc->GetPoint(0, size / 2);
    EXPECT_NEAR(middle.X, counterClockwise ? std::sqrt(0.5) : -std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(middle.Y, counterClockwise ? std::sqrt(0.5) : -std::sqrt(0.5), 1e-9);
  }
  // A counter-clockwise arc whose angles the plain rule would take the wrong way round: from
  // just below the X axis to further below it, the long way.
  const double a = -0.1;
  const double b = -1.0;
  Buffer longWay =
      Lines(0x20000000u | 50, {0}, {{std::cos(a), std::sin(a)}, {std::cos(b), std::sin(b)}});
  longWay.Int(1).Int(0).Int(1).Doubles({0, 0}).Int(0x8);
  const auto arc = Read(longWay);
  EXPECT_GT(arc->GetPartSize(0), 300);
  // Through an inner point: (1, 0) through (0, 1) to (-1, 0).
  Buffer through = Lines(0x20000000u | 50, {0}, {{1, 0}, {-1, 0}});
  through.Int(1).Int(0).Int(1).Doubles({0, 1}).Int(0x80);
  const auto half = Read(through);
  EXPECT_NEAR(half->GetPoint(0, half->GetPartSize(0) / 2).Y, 1, 1e-9);
  // Arcs flagged empty, as a line or as a point keep the end point alone.
  for (const int flags : {0x1, 0x20, 0x40, 0x60}) {
    Buffer plain = Lines(0x20000000u | 50, {0}, {{1, 0}, {0, 1}});
    plain.Int(1).Int(0).Int(1).Doubles({0, 0}).Int(flags);
    EXPECT_EQ(Read(plain)->GetPartSize(0), 2) << flags;
  }
}

TEST(ShapeBuffer, BezierAndEllipticSegments) {
  Buffer b = Lines(0x20000000u | 50, {0}, {{0, 0}, {3, 0}, {9, 9}});
  b.Int(1).Int(0).Int(4).Doubles({1, 2, 2, 2});
  const auto arc = Read(b);
  // The start, ten curve points, then the plain last point.
  ASSERT_EQ(arc->GetPartSize(0), 12);
  const TGIS_Point half = arc->GetPoint(0, 5);
  EXPECT_NEAR(half.X, 1.5, 1e-12);  // t = 0.5
  EXPECT_NEAR(half.Y, 1.5, 1e-12);
  EXPECT_NEAR(arc->GetPoint(0, 10).X, 3, 1e-9);
  EXPECT_NEAR(arc->GetPoint(0, 10).Y, 0, 1e-9);

  // An elliptic arc about (0, 0), axes 2 and 1, turned by 90 degrees: from (0, 2) to (-1, 0)
  // counter-clockwise is a quarter of it, ending at the segment's end.
  Buffer e = Lines(0x20000000u | 50, {0}, {{0, 2}, {-1, 0}});
  e.Int(1).Int(0).Int(5).Doubles({0, 0, std::numbers::pi / 2, 2, 0.5}).Int(0x800);
  const auto ellipse = Read(e);
  const int size = ellipse->GetPartSize(0);
  EXPECT_EQ(size, 23);  // 22 steps of the 90 per turn
  EXPECT_NEAR(ellipse->GetPoint(0, size - 1).X, -1, 1e-9);
  EXPECT_NEAR(ellipse->GetPoint(0, size - 1).Y, 0, 1e-9);
  for (int i = 0; i < size; ++i) {
    const TGIS_Point p = ellipse->GetPoint(0, i);
    EXPECT_NEAR(p.X * p.X + p.Y * p.Y / 4, 1, 1e-9);
    EXPECT_LE(p.X, 1e-9);
    EXPECT_GE(p.Y, -1e-9);
  }
}

TEST(ShapeBuffer, MultipatchPartsAndMaterials) {
  Buffer b;
  // Parts, points, Z block, the unused word, then ids, normals, textures and materials.
  b.Word(0x89000000u | 54).Box().Int(1).Int(3).Int(0).Word(0x00050412u);
  b.Doubles({0, 0, 1, 0, 0, 1}).Doubles({0, 1, 0, 0, 1}).Int(0);
  b.Int(0);  // ids
  b.Int(1);  // one normal
  for (float f : {0.0f, 0.0f, 1.0f}) AppendUInt32(b.bytes, std::bit_cast<std::uint32_t>(f));
  b.Int(0);  // textures
  b.Int(2).Int(3).Int(0).Int(1).Int(5).Byte(6).Byte(1).Byte(10).Byte(20).Byte(30);
  const auto shape = Read(b);
  const auto* patch = dynamic_cast<TGIS_ShapeMultiPatch*>(shape.get());
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->Dimension(), gisDimensionXYZ);
  EXPECT_EQ(patch->GetPartType(0), gisPartTypeOuterRing);
  ASSERT_TRUE(patch->HasPartDescriptors());
  const TGIS_PartDescriptor d = patch->PartDescriptors().PartDescriptor(0);
  EXPECT_EQ(d.PartType, 2);
  EXPECT_EQ(d.LevelOfDetail, 1);
  EXPECT_EQ(d.Priority, 1);
  EXPECT_EQ(d.Material, 5);
  EXPECT_TRUE(SamePoint(patch->GetPoint3D(0, 2), {0, 1, 1, 0}));
  ASSERT_TRUE(patch->HasNormals());
  EXPECT_EQ(patch->Normals().Normal(0).Z, 1.0f);
  ASSERT_TRUE(patch->HasMaterials());
  EXPECT_EQ(patch->Materials().CompressionType(), gisCompressionTypeJPEG);
  // The first material is tag 6 alone: only its flag is set.
  const TGIS_Material cull = patch->Materials().Material(0);
  EXPECT_TRUE(cull.HasCullBackFaces);
  EXPECT_FALSE(cull.HasColor || cull.HasEdgeColor || cull.HasEdgeWidth || cull.HasTransparency ||
               cull.HasShininess || cull.HasTextureMap || cull.HasSharedTexture);
  const TGIS_Material colour = patch->Materials().Material(1);
  EXPECT_TRUE(colour.HasColor);
  EXPECT_EQ(colour.Color, 10u + 20u * 256 + 30u * 65536);
  EXPECT_FALSE(colour.HasCullBackFaces);
}

TEST(ShapeBuffer, HostileBuffersGiveNothing) {
  Buffer lines = Lines(0x20000000u | 0xC0000000u | 50, {0, 2}, {{0, 0}, {1, 1}, {2, 2}});
  lines.Doubles({0, 0, 1, 2, 3}).Doubles({0, 0, 4, 5, 6});
  lines.Int(2).Int(0).Int(1).Doubles({0, 0}).Int(0x8).Int(1).Int(4).Doubles({1, 1, 2, 2});
  ASSERT_TRUE(Read(lines));
  for (std::size_t size = 0; size < lines.bytes.size(); ++size)
    EXPECT_FALSE(Read(std::vector<std::uint8_t>(
        lines.bytes.begin(), lines.bytes.begin() + static_cast<std::ptrdiff_t>(size))))
        << size;
  struct Case {
    const char* name;
    Buffer buffer;
  } cases[] = {
      {"2^31 - 1 points", Lines(3, {0}, {}).Int(0)},
      {"negative part count", Lines(3, {}, {{0, 0}})},
      {"part start past the points", Lines(3, {0, 5}, {{0, 0}, {1, 1}})},
      {"falling part starts", Lines(3, {1, 0}, {{0, 0}, {1, 1}})},
      {"curve count of 2^31 - 1", Lines(0x20000000u | 50, {0}, {{0, 0}}).Int(0x7FFFFFFF)},
      {"infinite X", Lines(3, {0}, {{INFINITY, 0}})},
  };
  // Counts written over the valid ones.
  TGIS_Bytes(cases[0].buffer.bytes.data(), 0,
             static_cast<std::int32_t>(cases[0].buffer.bytes.size()))
      .WriteInt32(40, 0x7FFFFFFF);
  TGIS_Bytes(cases[1].buffer.bytes.data(), 0,
             static_cast<std::int32_t>(cases[1].buffer.bytes.size()))
      .WriteInt32(36, -1);
  for (const Case& c : cases) EXPECT_FALSE(Read(c.buffer)) << c.name;

  // A material range past the data, and a texture count that overflows when multiplied out.
  Buffer patch;
  patch.Word(0x01000000u | 54).Box().Int(1).Int(1).Int(0).Word(2).Doubles({0, 0}).Int(0);
  patch.Int(0).Int(0).Int(0).Int(1).Int(0).Int(0).Int(1000).Byte(6);
  EXPECT_FALSE(Read(patch));
  Buffer textures;
  textures.Word(0x04000000u | 54).Box().Int(1).Int(1).Int(0).Word(2).Doubles({0, 0}).Int(0);
  textures.Int(0).Int(0).Int(0x7FFFFFFF).Int(0x7FFFFFFF).Int(0);
  EXPECT_FALSE(Read(textures));
}

}  // namespace
