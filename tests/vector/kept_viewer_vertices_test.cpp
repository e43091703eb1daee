// A layer drawn in a viewer of another coordinate system keeps its shapes' converted vertices
// between paints: a later paint converts nothing, and whatever the vertices depend on (either
// system, the shape's points, the rectification, the viewer's rotation) makes them converted
// afresh rather than served stale; the store stays within its byte bound.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "crs/coordinate_system.h"
#include "shapes/draw_buffers.h"
#include "shapes/kept_viewer_vertices.h"
#include "shapes/shape.h"
#include "tests/support/sweep_seed.h"
#include "tests/vector/drawing_viewer.h"
#include "tests/vector/memory_layer.h"

namespace {

using vector_test::DrawingViewer;
using vector_test::MemoryLayer;

// Counts the conversions of points into the viewer, the road of every shape vertex drawn.
class CountingLayer : public MemoryLayer {
 public:
  TGIS_Point Project(const TGIS_Point& _ptg) override {
    ++conversions;
    return MemoryLayer::Project(_ptg);
  }
  TGIS_Point3D Project3D(const TGIS_Point3D& _ptg) override {
    ++conversions;
    return MemoryLayer::Project3D(_ptg);
  }
  void Project3D_Array(std::span<TGIS_Point3D> _points) override {
    conversions += static_cast<int>(_points.size());
    MemoryLayer::Project3D_Array(_points);
  }
  int conversions = 0;
};

// Moves points by a fixed offset (in degrees).
class ShiftTransform : public TGIS_Transform {
 public:
  ShiftTransform() { bActive = true; }
  bool MustSave() const override { return false; }
  void Transform3D_Ref(TGIS_Point3D& _ptg) override { _ptg.X += 0.01; }
  void Untransform3D_Ref(TGIS_Point3D& _ptg) override { _ptg.X -= 0.01; }
};

// One millimetre a pixel over the North Sea in UTM zone 31: a vertex kept stale by more than
// that shows in the buffered pixels.
shapes::ScreenMapping FineMapping() {
  shapes::ScreenMapping mapping;
  mapping.extentXMin = 200000;
  mapping.extentYMax = 6100000;
  mapping.zoom = 1000;
  return mapping;
}

// Rings and lines of many vertices over 1..3 E, 51..53 N (WGS 84), from a fixed seed.
class KeptVertices : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer.SetCSByEPSG(23031);
    auto owned = std::make_unique<CountingLayer>();
    owned->SetName("chart");
    owned->SetCSByEPSG(4326);
    std::mt19937 random(88);
    std::uniform_real_distribution<double> unit(0, 1);
    for (int i = 0; i < 12; ++i) {
      const double cx = 1.2 + 1.6 * unit(random);
      const double cy = 51.2 + 1.6 * unit(random);
      const bool ring = i % 3 != 0;
      TGIS_Shape* shape = owned->CreateShape(ring ? gisShapeTypePolygon : gisShapeTypeArc);
      shape->Lock(gisLockProjection);
      for (int part = 0; part < 1 + i % 2; ++part) {
        shape->AddPart();
        const double radius = 0.05 + 0.1 * unit(random) / (part + 1);
        for (int v = 0; v < 40; ++v) {
          const double t = 6.283185307179586 * v / 40;
          shape->AddPoint({cx + radius * std::cos(t), cy + radius * std::sin(t)});
        }
      }
      shape->Unlock();
      shapes.push_back(shape);
    }
    owned->SetExtent(GisMakeExtent(1, 51, 3, 53));
    layer = static_cast<CountingLayer*>(viewer.Add(std::move(owned)));
    viewer.FullExtent();
  }

  // The shape's screen buffers as drawing builds them.
  static std::vector<TPoint> Buffered(const TGIS_Shape& _shape) {
    shapes::DrawBuffers buffers;
    int parts = 0;
    _shape.PrepareDrawBuf(FineMapping(), buffers, 0, parts);
    return buffers.points;
  }

  // The same buffers from vertices converted one by one, nothing kept.
  std::vector<TPoint> Converted(const TGIS_Shape& _shape) {
    shapes::KeptViewerVertices& kept = layer->KeptVertices();
    const std::size_t bound = kept.ByteBound();
    kept.SetByteBound(0);
    std::vector<TPoint> points = Buffered(_shape);
    kept.SetByteBound(bound);
    return points;
  }

  // Buffers every shape (filling the store), then checks that the kept vertices are the
  // converted ones.
  void ExpectKeptAreConverted() {
    std::vector<std::vector<TPoint>> kept;
    for (const TGIS_Shape* shape : shapes) kept.push_back(Buffered(*shape));
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      SCOPED_TRACE("shape " + std::to_string(i));
      EXPECT_EQ(kept[i], Converted(*shapes[i]));
    }
  }

  // The layer drawn on a white picture.
  QImage Picture() {
    viewer.bitmap->Pixels()->fill(Qt::white);
    layer->DrawEx();
    return viewer.bitmap->Pixels()->copy();
  }

  int ConversionsOfAPaint() {
    layer->conversions = 0;
    layer->DrawEx();
    return layer->conversions;
  }

  DrawingViewer viewer;
  CountingLayer* layer = nullptr;
  std::vector<TGIS_Shape*> shapes;
};

TEST_F(KeptVertices, LaterPaintsConvertNothing) {
  EXPECT_GT(ConversionsOfAPaint(), 12 * 40);
  EXPECT_GT(layer->KeptVertices().Bytes(), 0u);
  EXPECT_EQ(ConversionsOfAPaint(), 0);
  // Panning and zooming out read the same vertices.
  const TGIS_Extent shown = viewer.VisibleExtent();
  const double dx = (shown.XMax - shown.XMin) / 10;
  viewer.SetVisibleExtent(GisMakeExtent(shown.XMin + dx, shown.YMin, shown.XMax + dx, shown.YMax));
  EXPECT_EQ(ConversionsOfAPaint(), 0);
  viewer.SetVisibleExtent(GisMakeExtent(shown.XMin - 5 * dx, shown.YMin - 5 * dx,
                                        shown.XMax + 5 * dx, shown.YMax + 5 * dx));
  EXPECT_EQ(ConversionsOfAPaint(), 0);
  // Zoomed in, shapes across the view's edge are clipped, from the kept vertices too.
  viewer.SetVisibleExtent(GisMakeExtent(shown.XMin + 3 * dx, shown.YMin + 3 * dx,
                                        shown.XMax - 3 * dx, shown.YMax - 3 * dx));
  EXPECT_EQ(ConversionsOfAPaint(), 0);
  ExpectKeptAreConverted();
  // And the picture is the one drawn from vertices converted one by one.
  const QImage kept = Picture();
  layer->KeptVertices().SetByteBound(0);
  EXPECT_GT(ConversionsOfAPaint(), 0);
  EXPECT_EQ(Picture(), kept);
}

TEST_F(KeptVertices, WhatTheVerticesDependOnConvertsThemAfresh) {
  struct Case {
    std::string name;
    // The shape whose drawing the change must alter.
    std::size_t shape;
    std::function<void()> change;
  };
  const Case cases[] = {
      {"viewer system", 0, [&] { viewer.SetCSByEPSG(32631); }},
      {"layer system", 0, [&] { layer->SetCSByEPSG(4230); }},
      {"edited point", 0,
       [&] {
         // The first line's stored points again, its fifth moved by a hundredth of a degree.
         TGIS_Shape& line = *shapes[0];
         line.Lock(gisLockProjection);
         std::vector<TGIS_Point> points;
         for (int v = 0; v < line.GetPartSize(0); ++v) points.push_back(line.GetPoint(0, v));
         points[4].Y += 0.01;
         line.Reset();
         line.AddPart();
         for (const TGIS_Point& p : points) line.AddPoint(p);
         line.Unlock();
       }},
      {"moved shape", 1, [&] { shapes[1]->SetPosition({450000, 5800000}, nullptr, 0); }},
      {"rectification on", 0, [&] { layer->SetTransform(std::make_unique<ShiftTransform>()); }},
      {"rectification off", 0, [&] { layer->Transform()->SetActive(false); }},
      {"rectification on again", 0, [&] { layer->Transform()->SetActive(true); }},
      {"rectification dropped", 0, [&] { layer->SetTransform(nullptr); }},
      {"rotation", 0, [&] { viewer.SetRotationAngle(0.3); }},
      {"rotation point", 0, [&] { viewer.SetRotationPoint({450000, 5800000}); }},
      {"no rotation", 0, [&] { viewer.SetRotationAngle(0); }},
      {"the viewer's system again", 0, [&] { viewer.SetCSByEPSG(23031); }},
  };
  ExpectKeptAreConverted();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<TPoint> before = Buffered(*shapes[c.shape]);
    c.change();
    EXPECT_NE(Buffered(*shapes[c.shape]), before);
    ExpectKeptAreConverted();
  }
}

TEST_F(KeptVertices, TheStoreKeepsWithinItsBound) {
  shapes::KeptViewerVertices& kept = layer->KeptVertices();
  ConversionsOfAPaint();
  const std::size_t all = kept.Bytes();
  kept.SetByteBound(all / 3);
  EXPECT_EQ(kept.Bytes(), 0u);
  const int first = ConversionsOfAPaint();
  EXPECT_GT(kept.Bytes(), 0u);
  EXPECT_LE(kept.Bytes(), all / 3);
  // What did not fit is converted again on every paint, and drawn the same.
  const int second = ConversionsOfAPaint();
  EXPECT_GT(second, 0);
  EXPECT_LT(second, first);
  ExpectKeptAreConverted();
}

// The fingerprint tells apart every single-coordinate change (one flipped bit, a value moved
// by one unit in the last place, two coordinates swapped) of random parts.
TEST(KeptViewerVertexFingerprint, EveryChangedCoordinateChangesIt) {
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> coordinate(-1e6, 1e6);
  for (int round = 0; round < 200; ++round) {
    const std::size_t n = 1 + random() % 64;
    std::vector<double> xy(2 * n), z(n);
    for (double& v : xy) v = coordinate(random);
    for (double& v : z) v = coordinate(random);
    const auto print = [&](const std::vector<double>& _xy, const std::vector<double>& _z) {
      return shapes::VertexFingerprint(reinterpret_cast<const std::byte*>(_xy.data()),
                                       8 * _xy.size(),
                                       reinterpret_cast<const std::byte*>(_z.data()), 8 * _z.size());
    };
    const std::uint64_t original = print(xy, z);
    const std::size_t at = random() % xy.size();
    std::vector<double> flipped = xy;
    reinterpret_cast<std::uint64_t*>(flipped.data())[at] ^= std::uint64_t{1} << (random() % 64);
    EXPECT_NE(print(flipped, z), original);
    std::vector<double> nudged = xy;
    nudged[at] = std::nextafter(nudged[at], 1e300);
    EXPECT_NE(print(nudged, z), original);
    if (n > 1) {
      std::vector<double> swapped = xy;
      std::swap(swapped[0], swapped[2]);
      if (swapped != xy) {
        EXPECT_NE(print(swapped, z), original);
      }
    }
    std::vector<double> height = z;
    height[random() % n] += 1;
    EXPECT_NE(print(xy, height), original);
    EXPECT_NE(print(xy, {}), original);
  }
}

}  // namespace
