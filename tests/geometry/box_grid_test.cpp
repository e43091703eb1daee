// The boxes holding a point, through a grid of the boxes' cells and the boxes set aside.

#include "geometry/box_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <vector>

#include "tests/support/sweep_seed.h"

namespace {

using geometry::BoxGrid;

// The boxes the grid gives for the point (its cell's and those set aside), in number order.
std::vector<std::size_t> Found(const BoxGrid& _grid, const std::vector<TGIS_Extent>& _boxes,
                               const TGIS_Point& _p) {
  std::vector<std::size_t> found;
  _grid.ForEachHolding(_p, _boxes.size(), [&](std::size_t _k) { found.push_back(_k); });
  for (const std::size_t k : _grid.Aside())
    if (GisIsPointInsideExtent(_p, _boxes[k])) found.push_back(k);
  std::sort(found.begin(), found.end());
  return found;
}

TEST(BoxGrid, FindsTheBoxesHoldingAPointAsReadingThemAllDoes) {
  // Small boxes side by side, a few spanning most of the plane, one of no height, one empty, one
  // of infinite and one of no-number bounds.
  std::mt19937_64 random(SweepSeed());
  std::uniform_real_distribution<double> at(0, 100);
  std::vector<TGIS_Extent> boxes;
  for (int k = 0; k < 400; ++k) {
    const double x = at(random), y = at(random);
    boxes.push_back({x, y, x + at(random) / 20, y + at(random) / 20});
  }
  boxes.push_back({-5, -5, 105, 105});
  boxes.push_back({10, 50, 90, 50});
  boxes.push_back(GisMakeEmptyExtent());
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  boxes.push_back({-inf, 20, inf, 30});
  boxes.push_back({nan, 0, 1, 1});
  for (const auto wide : {BoxGrid::WideBoxes::kSetAside, BoxGrid::WideBoxes::kFiled}) {
    const BoxGrid grid(boxes, wide);
    ASSERT_TRUE(grid.Complete());
    // The infinite and no-number boxes stand aside either way; wide ones only when asked.
    EXPECT_EQ(grid.Aside().size(), wide == BoxGrid::WideBoxes::kSetAside ? 4u : 2u);
    for (int k = 0; k < 2000; ++k) {
      const TGIS_Point p = k < 1000 ? TGIS_Point{at(random), at(random)}
                                    : TGIS_Point{boxes[k % 400].XMax, boxes[k % 400].YMin};
      std::vector<std::size_t> expected;
      for (std::size_t b = 0; b < boxes.size(); ++b)
        if (GisIsPointInsideExtent(p, boxes[b])) expected.push_back(b);
      ASSERT_EQ(Found(grid, boxes, p), expected) << p.X << " " << p.Y;
    }
  }
}

TEST(BoxGrid, BoxesFiledFarTooWideLeaveTheGridIncomplete) {
  // Nested boxes, most spanning much of the plane: filed in all their cells, they would take
  // far more than a few cells each.
  std::vector<TGIS_Extent> boxes;
  for (int k = 0; k < 100; ++k) boxes.push_back({-k - 1.0, -k - 1.0, k + 1.0, k + 1.0});
  EXPECT_FALSE(BoxGrid(boxes, BoxGrid::WideBoxes::kFiled).Complete());
  const BoxGrid aside(boxes, BoxGrid::WideBoxes::kSetAside);
  EXPECT_TRUE(aside.Complete());
  EXPECT_GT(aside.Crowding(), 32);
}

}  // namespace
