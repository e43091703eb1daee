// Searches of a vector layer shown in a viewer: extents in the viewer's system, the whole range,
// and the user's interruption.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/extent_tracing.h"
#include "tests/vector/memory_layer.h"
#include "tests/viewer/test_layer.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

std::vector<int> Found(TGIS_LayerVector& _layer, const TGIS_Extent& _extent) {
  std::vector<int> uids;
  for (TGIS_Shape* s = _layer.FindFirst(_extent); s; s = _layer.FindNext()) uids.push_back(s->Uid());
  return uids;
}

TEST(LayerVectorInViewer, SearchExtentsAreInTheViewersSystem) {
  TestViewer viewer;
  viewer.SetCSByEPSG(3857);
  auto owned = std::make_unique<MemoryLayer>();
  owned->SetName("towns");
  owned->SetCSByEPSG(4326);
  for (int lon : {10, 20, 30}) AddPoint(*owned, lon, 50);
  auto* layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));

  // cs2cs EPSG:4326 EPSG:3857: (20, 50) is (2226389.816, 6446275.841).
  EXPECT_EQ(Found(*layer, GisMakeExtent(2226000, 6446000, 2227000, 6447000)), std::vector<int>{2});
  // The same window in the layer's own degrees finds nothing: it is taken as metres.
  EXPECT_EQ(Found(*layer, GisMakeExtent(19, 49, 21, 51)), std::vector<int>{});
  EXPECT_EQ(Found(*layer, GisMakeMaxExtent()), (std::vector<int>{1, 2, 3}));

  // An iteration takes its extent in the layer's own system.
  auto loop = TGIS_LayerVectorEnumeratorFactory::GetEnumerator(layer->Loop(GisMakeExtent(19, 49, 31, 51)));
  std::vector<int> looped;
  while (loop->MoveNext()) looped.push_back(loop->Current()->Uid());
  EXPECT_EQ(looped, (std::vector<int>{2, 3}));
}

// Charts round a pole or next to the antimeridian: the window's image in the layer's degrees
// must hold every longitude a pole brings in and both sides of the antimeridian.
TEST(LayerVectorInViewer, PolarAndAntimeridianWindowsFindEveryPointInThem) {
  struct Case {
    int chart;
    TGIS_Extent window;
    std::vector<TGIS_Point> points;  // WGS 84 degrees, all inside the window
  };
  const Case cases[] = {
      // NSIDC north polar stereographic (central meridian 45 W), 3,000 km round the pole.
      {3413,
       {-3e6, -3e6, 3e6, 3e6},
       {{150, 80}, {170, 75}, {-100, 80}, {0, 85}, {100, 78}}},
      // Antarctic polar stereographic: both sides of the antimeridian.
      {3031, {-3e6, -3e6, 3e6, 3e6}, {{180, -75}, {-179.995, -80}}},
      // Alaska zone 10 (Lambert conic, central meridian 176 W): Attu lies west of 180.
      {26940, {0, 0, 1.5e6, 6e5}, {{173, 52.9}}},
      // North pole equal-area for the Bering Sea, whose map goes on past the equator: a point
      // south of it is placed where it lies, inside this window.
      {3571,
       {-6986446.786236027, -7661982.581929699, 1013553.2137639723, -391466.8788277698},
       {{144.00475192924364, -2.3988688897333077}, {135, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chart);
    TestViewer viewer;
    viewer.SetCSByEPSG(c.chart);
    auto owned = std::make_unique<MemoryLayer>();
    owned->SetName("points");
    owned->SetCSByEPSG(4326);
    std::vector<int> expected;
    for (const TGIS_Point& p : c.points) {
      expected.push_back(AddPoint(*owned, p.X, p.Y)->Uid());
      const TGIS_Point image = viewer.CS()->FromCS(owned->CS(), p);
      ASSERT_TRUE(GisIsPointInsideExtent(image, c.window)) << p.X << " " << p.Y;
    }
    auto* layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));
    std::vector<int> found = Found(*layer, c.window);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, expected);
  }
}

// A layer wholly beyond the antimeridian of the chart's central meridian has its place on it;
// a layer beyond the extent a chart draws but within its formula's reach has the place its
// shapes are drawn at (north of the Mercator's 86.99 degrees; the Antarctic in the Arctic plane,
// tens of thousands of kilometres out: the box of its outline there).
TEST(LayerVectorInViewer, ALayerBeyondTheChartsEdgesHasItsExtent) {
  const struct {
    int chart;
    TGIS_Extent extent;  // degrees, its corners and middle are the layer's points
    double largest;      // no more than its corners and the bulge of its parallels ask for
  } cases[] = {
      {3413, {150, 75, 170, 80}, 8e5},
      // Beyond the Mercator's drawn extent (86.99 degrees) the points lie where they are, the
      // 89th parallel 7.0e6 m north of the 87th.
      {3857, {10, 87, 20, 89}, 7.2e6},
      {3413, {0, -80, 10, -70}, 6.6e7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chart);
    TestViewer viewer;
    viewer.SetCSByEPSG(c.chart);
    auto owned = std::make_unique<MemoryLayer>();
    owned->SetName("beyond");
    owned->SetCSByEPSG(4326);
    std::vector<TGIS_Point> points = crs::ExtentCorners(c.extent);
    points.push_back({(c.extent.XMin + c.extent.XMax) / 2, (c.extent.YMin + c.extent.YMax) / 2});
    for (const TGIS_Point& p : points) AddPoint(*owned, p.X, p.Y);
    owned->SetExtent(c.extent);
    auto* layer = viewer.Add(std::move(owned));
    layer->RecalcProjectedExtent();
    const TGIS_Extent placed = layer->ProjectedExtent();
    ASSERT_FALSE(GisIsEmptyExtent(placed));
    for (const TGIS_Point& p : points)
      EXPECT_TRUE(GisIsPointInsideExtent(viewer.CS()->FromCS(layer->CS(), p), placed))
          << p.X << " " << p.Y;
    EXPECT_LT(placed.XMax - placed.XMin, c.largest);
    EXPECT_LT(placed.YMax - placed.YMin, c.largest);
  }
}

TEST(LayerVectorInViewer, AnInterruptionEndsTheSearchAtTheNextCheck) {
  TestViewer viewer;
  auto owned = std::make_unique<MemoryLayer>();
  owned->SetName("many");
  for (int i = 0; i < 2500; ++i) AddPoint(*owned, i % 50, i / 50);
  auto* layer = static_cast<MemoryLayer*>(viewer.Add(std::move(owned)));

  EXPECT_EQ(Found(*layer, GisMakeMaxExtent()).size(), 2500u);
  viewer.BusyPrepare(nullptr, "searching");
  viewer.Interrupt();
  // The check comes once per thousand steps; the search then ends as if exhausted.
  EXPECT_EQ(Found(*layer, GisMakeMaxExtent()).size(), 1000u);
  viewer.BusyRelease(nullptr);
}

}  // namespace
