// Searches of a vector layer shown in a viewer: extents in the viewer's system, the whole range,
// and the user's interruption.
#include <gtest/gtest.h>

#include <vector>

#include "crs/coordinate_system.h"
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
