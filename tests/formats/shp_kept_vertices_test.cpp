// A shapefile layer drawn in a viewer of another coordinate system: its shapes are read anew
// for every walk, yet a later walk converts none of their vertices, and an edited shape, and the
// file's own shape again once the edit is reverted, are drawn from their own points.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "formats/vector/shp/layer_shp.h"
#include "shapes/draw_buffers.h"
#include "shapes/shape.h"
#include "tests/formats/shp_test_support.h"
#include "viewer/viewer.h"

namespace fs = std::filesystem;

namespace {

using shp_test::ByteWriter;

constexpr int kRings = 6;
constexpr int kVertices = 30;

// Ring i: 30 vertices (closed) round (1.5 + 0.2 i, 52) degrees.
std::vector<TGIS_Point> RingPoints(int _i) {
  std::vector<TGIS_Point> ring;
  for (int v = 0; v < kVertices; ++v) {
    const double t = -6.283185307179586 * v / (kVertices - 1);
    ring.push_back({1.5 + 0.2 * _i + 0.05 * std::cos(t), 52 + 0.04 * std::sin(t)});
  }
  ring.back() = ring.front();
  return ring;
}

fs::path WriteRings(const fs::path& _dir) {
  const std::int32_t content = 4 + 32 + 8 + 4 + 16 * kVertices;
  const std::int64_t size = 100 + kRings * (8 + content);
  ByteWriter shp = shp_test::ShapefileHeader(5, size);
  ByteWriter shx = shp_test::ShapefileHeader(5, 100 + 8 * kRings);
  std::vector<std::string> rows;
  for (int i = 0; i < kRings; ++i) {
    shx.IntBE(static_cast<std::int32_t>(shp.bytes.size() / 2)).IntBE(content / 2);
    shp.IntBE(i + 1).IntBE(content / 2).IntLE(5);
    const std::vector<TGIS_Point> ring = RingPoints(i);
    shp.Double(1.45 + 0.2 * i).Double(51.96).Double(1.55 + 0.2 * i).Double(52.04);
    shp.IntLE(1).IntLE(kVertices).IntLE(0);
    for (const TGIS_Point& p : ring) shp.Double(p.X).Double(p.Y);
    rows.push_back(std::string(i + 1 < 10 ? 2 : 1, ' ') + std::to_string(i + 1));
  }
  const fs::path path = _dir / "rings.shp";
  shp_test::WriteBytes(path, shp.bytes);
  shp_test::WriteBytes(_dir / "rings.shx", shx.bytes);
  shp_test::WriteBytes(_dir / "rings.dbf", shp_test::MakeTable({{"ID", 'N', 3, 0}}, rows));
  return path;
}

// Counts the conversions of points into the viewer.
class CountingShapefile : public TGIS_LayerSHP {
 public:
  TGIS_Point Project(const TGIS_Point& _ptg) override {
    ++conversions;
    return TGIS_LayerSHP::Project(_ptg);
  }
  TGIS_Point3D Project3D(const TGIS_Point3D& _ptg) override {
    ++conversions;
    return TGIS_LayerSHP::Project3D(_ptg);
  }
  void Project3D_Array(std::span<TGIS_Point3D> _points) override {
    conversions += static_cast<int>(_points.size());
    TGIS_LayerSHP::Project3D_Array(_points);
  }
  int conversions = 0;
};

// Every shape's screen buffers, at a millimetre a pixel in UTM zone 31, as drawing builds them.
std::vector<std::vector<TPoint>> Walk(CountingShapefile& _layer) {
  shapes::ScreenMapping mapping;
  mapping.extentXMin = 300000;
  mapping.extentYMax = 5900000;
  mapping.zoom = 1000;
  std::vector<std::vector<TPoint>> drawn;
  for (_layer.CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true);
       !_layer.CursorEof(0); _layer.CursorNext(0)) {
    shapes::DrawBuffers buffers;
    int parts = 0;
    _layer.CursorShape(0)->PrepareDrawBuf(mapping, buffers, 0, parts);
    drawn.push_back(buffers.points);
  }
  return drawn;
}

TEST(ShapefileKeptVertices, ReadShapesAreConvertedOnceAndEditsAreNeverServedStale) {
  const fs::path path = WriteRings(shp_test::ScratchDir("kept_vertices"));
  TGIS_Viewer viewer;
  viewer.SetCSByEPSG(23031);
  auto owned = std::make_unique<CountingShapefile>();
  owned->SetPath(path.string());
  auto* layer = static_cast<CountingShapefile*>(viewer.Add(std::move(owned)));
  layer->SetCSByEPSG(4326);

  const std::vector<std::vector<TPoint>> first = Walk(*layer);
  ASSERT_EQ(first.size(), static_cast<std::size_t>(kRings));
  EXPECT_GE(layer->conversions, kRings * kVertices);
  layer->conversions = 0;
  EXPECT_EQ(Walk(*layer), first);
  EXPECT_EQ(layer->conversions, 0);

  // The third ring edited in memory: its fifth vertex a hundredth of a degree north.
  TGIS_Shape* edited = layer->MakeEditable(layer->GetShape(3));
  ASSERT_NE(edited, nullptr);
  std::vector<TGIS_Point> ring = RingPoints(2);
  ring[4].Y += 0.01;
  edited->Lock(gisLockProjection);
  edited->Reset();
  edited->AddPart();
  for (const TGIS_Point& p : ring) edited->AddPoint(p);
  edited->Unlock();
  const std::vector<std::vector<TPoint>> afterEdit = Walk(*layer);
  ASSERT_EQ(afterEdit.size(), first.size());
  EXPECT_NE(afterEdit[2], first[2]);
  for (int i : {0, 1, 3, 4, 5}) EXPECT_EQ(afterEdit[static_cast<std::size_t>(i)], first[static_cast<std::size_t>(i)]);

  // Reverted, the file's ring is drawn again.
  layer->Revert(3);
  EXPECT_EQ(Walk(*layer), first);
}

}  // namespace
