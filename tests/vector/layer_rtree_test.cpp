// The index a layer opens beside its data file.
#include "vector/layer_rtree.h"

#include <gtest/gtest.h>

#include "foundation/exception.h"
#include "rtree_test_support.h"
#include "vector/local_time.h"

namespace {

using rtree_test::ReadBytes;
using rtree_test::TempPath;
using rtree_test::WriteBytes;

TEST(LayerRTree, IndexFileNameFollowsTheDataFile) {
  EXPECT_EQ(vector::RTreePathOf("/charts/coast.shp"), "/charts/coast.shp.rtree");
}

TEST(LayerRTree, FileIsKeptWhileTheDataIsOlderAndEmptiedWhenNewer) {
  const std::string path = TempPath("layer.shp.rtree");
  {
    TGIS_RTree tree(path);
    tree.Insert(GisMakeExtent(0, 0, 1, 1), 1);
    tree.Commit(true);
  }
  EXPECT_FALSE(vector::OpenLayerRTree(path, false, 1.0)->IsEmpty());
  EXPECT_TRUE(vector::OpenLayerRTree(path, false, vector::LocalNowDays() + 1)->IsEmpty());
  EXPECT_TRUE(vector::OpenLayerRTree(path, true, 1.0)->InMemory());
  EXPECT_TRUE(vector::OpenLayerRTree("", false, 1.0)->InMemory());
}

TEST(LayerRTree, BrokenFileGivesAnEmptyIndexInMemoryAndIsLeftAsItIs) {
  const std::string path = TempPath("broken.shp.rtree");
  std::vector<std::uint8_t> bytes(2048, 0x5A);
  WriteBytes(path, bytes);
  const auto tree = vector::OpenLayerRTree(path, false, 1.0);
  EXPECT_TRUE(tree->InMemory());
  EXPECT_TRUE(tree->IsEmpty());
  EXPECT_EQ(ReadBytes(path), bytes);
  // A file of a newer version is not taken for a broken one.
  rtree_test::PutIntAt(bytes, 0, 0x04407AAD);
  // Only the first two integers differ from the broken file above, so the header alone decides
  // between an index in memory and an exception.
  rtree_test::PutIntAt(bytes, 4, 7);
  WriteBytes(path, bytes);
  EXPECT_THROW(vector::OpenLayerRTree(path, false, 1.0), EGIS_Exception);
}

}  // namespace
