// The order in which a search returns uids, and what it returns while the tree changes under it,
// are part of the index's behaviour: the figures below were taken from the page-by-page walk and
// hold any faster walk to the same answers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vector/rtree.h"

namespace {

// A small generator of its own, so that the boxes are the same with every standard library.
struct Lcg {
  std::uint64_t state;
  double Next(double range) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(state >> 40) / static_cast<double>(1ULL << 24) * range;
  }
};

TGIS_Extent RandomBox(Lcg& random) {
  // Drawn one at a time (the compiler picks the order of a call's arguments), the height before
  // the width as the figures below were taken, so every compiler builds the same tree.
  const double x = random.Next(1000), y = random.Next(1000);
  const double height = random.Next(30), width = random.Next(30);
  return GisMakeExtent(x, y, x + width, y + height);
}

// FNV-1a over the uids in the order they came.
struct OrderHash {
  std::uint64_t value = 1469598103934665603ULL;
  int count = 0;
  void Add(std::int32_t uid) {
    value = (value ^ static_cast<std::uint32_t>(uid)) * 1099511628211ULL;
    ++count;
  }
};

std::vector<TGIS_Extent> FillTree(TGIS_RTree& tree, int count) {
  Lcg random{2024};
  std::vector<TGIS_Extent> boxes;
  for (int i = 0; i < count; ++i) {
    boxes.push_back(RandomBox(random));
    tree.Insert(boxes.back(), i);
  }
  return boxes;
}

TEST(RTreeWalkOrder, ResultsComeInTheSameOrderAsBefore) {
  TGIS_RTree tree("");
  FillTree(tree, 2000);
  OrderHash all, window;
  for (std::int32_t uid = tree.FindFirst(1, GisMakeMaxExtent()); uid >= 0; uid = tree.FindNext(1))
    all.Add(uid);
  const TGIS_Extent part = GisMakeExtent(200, 300, 450, 520);
  for (std::int32_t uid = tree.FindFirst(1, part); uid >= 0; uid = tree.FindNext(1))
    window.Add(uid);
  EXPECT_EQ(all.count, 2000);
  EXPECT_EQ(all.value, 6493313427215515663u);
  EXPECT_EQ(window.count, 120);
  EXPECT_EQ(window.value, 10976403109403495681u);
}

// Inserts and deletes between the steps of a search: the walk picks up where its position
// markers say, on pages that may have split or shrunk meanwhile.
TEST(RTreeWalkOrder, SearchGoesOnThroughInsertsAndDeletesAsBefore) {
  TGIS_RTree tree("");
  std::vector<TGIS_Extent> boxes = FillTree(tree, 1500);
  Lcg random{77};
  OrderHash seen;
  int step = 0;
  for (std::int32_t uid = tree.FindFirst(1, GisMakeExtent(100, 100, 700, 600)); uid >= 0;
       uid = tree.FindNext(1)) {
    seen.Add(uid);
    if (++step % 3 == 0) {
      boxes.push_back(RandomBox(random));
      tree.Insert(boxes.back(), static_cast<std::int32_t>(boxes.size() - 1));
    }
    if (step % 5 == 0) {
      const auto victim = static_cast<std::int32_t>(random.Next(static_cast<double>(boxes.size())));
      seen.Add(tree.Delete(boxes[static_cast<size_t>(victim)], victim) ? -victim - 1 : -1);
    }
  }
  EXPECT_EQ(seen.count, 546);
  EXPECT_EQ(seen.value, 10781758501396662068u);
}

}  // namespace
