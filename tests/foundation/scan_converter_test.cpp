// The byte-mask scan converter: even-odd filling of rings and a band of at least three cells
// along every edge, so that any cell outside the band lies wholly on one side of the outline.

#include "foundation/scan_converter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tests/support/sweep_seed.h"

namespace {

using foundation::ByteGrid;
using foundation::ScanRing;

constexpr std::uint8_t kOut = 255;
constexpr std::uint8_t kIn = 0;
constexpr std::uint8_t kBand = 192;

TEST(ScanConverter, FillsARingWithAHoleByTheEvenOddRule) {
  ByteGrid grid(40, 40, kOut);
  const std::vector<ScanRing> rings = {{{5, 5}, {35, 5}, {35, 35}, {5, 35}},
                                       {{15, 15}, {15, 25}, {25, 25}, {25, 15}}};
  foundation::ScanFillEvenOdd(grid, rings, kIn);
  EXPECT_EQ(grid.Cell(10, 10), kIn);
  EXPECT_EQ(grid.Cell(20, 20), kOut);  // the hole, whatever its direction
  EXPECT_EQ(grid.Cell(2, 20), kOut);
  EXPECT_EQ(grid.Cell(30, 20), kIn);
  foundation::ScanBand(grid, rings, true, kBand);
  for (const int edge : {5, 15, 25, 35})
    for (const int offset : {-1, 0, 1}) {
      EXPECT_EQ(grid.Cell(edge + offset, 10 + (edge == 15 || edge == 25 ? 10 : 0)), kBand)
          << edge << " " << offset;
      EXPECT_EQ(grid.Cell(20, edge + offset), kBand) << edge << " " << offset;
    }
  EXPECT_EQ(grid.Cell(10, 10), kIn);
  EXPECT_EQ(grid.Cell(20, 20), kOut);
}

// The property the contour grid relies on: every point of every edge lies in a band cell whose
// eight neighbours are band cells too, and every cell left filled or clear agrees with the
// even-odd rule at every point of its square.
TEST(ScanConverter, CellsOutsideTheBandAreRightEverywhereInThem) {
  std::mt19937 random(SweepSeed());
  std::uniform_real_distribution<double> coordinate(-3, 67);
  std::uniform_int_distribution<int> count(3, 9);
  for (int sample = 0; sample < 40; ++sample) {
    std::vector<ScanRing> rings(2);
    for (ScanRing& ring : rings) {
      ring.resize(static_cast<std::size_t>(count(random)));
      for (TGIS_Point& p : ring) p = {coordinate(random), coordinate(random)};
    }
    ByteGrid grid(64, 64, kOut);
    foundation::ScanFillEvenOdd(grid, rings, kIn);
    foundation::ScanBand(grid, rings, true, kBand);
    const auto inside = [&](double x, double y) {
      bool in = false;
      for (const ScanRing& ring : rings)
        for (std::size_t i = 0; i < ring.size(); ++i) {
          const TGIS_Point& a = ring[i];
          const TGIS_Point& b = ring[(i + 1) % ring.size()];
          if (((a.Y <= y && y < b.Y) || (b.Y <= y && y < a.Y)) &&
              x < a.X + (y - a.Y) * (b.X - a.X) / (b.Y - a.Y))
            in = !in;
        }
      return in;
    };
    for (int row = 0; row < 64; ++row)
      for (int column = 0; column < 64; ++column) {
        const std::uint8_t cell = grid.Cell(column, row);
        if (cell == kBand) continue;
        for (const double dx : {-0.5, -0.2, 0.0, 0.3, 0.5})
          for (const double dy : {-0.5, -0.1, 0.0, 0.4, 0.5})
            ASSERT_EQ(inside(column + dx, row + dy), cell == kIn)
                << "sample " << sample << " cell " << column << "," << row;
      }
  }
}

TEST(ScanConverter, ChainsAreBandedWithoutClosingAndFarPointsAreClipped) {
  ByteGrid grid(20, 20, kOut);
  foundation::ScanBand(grid, {{{2, 2}, {17, 2}, {17, 17}}}, false, kBand);
  EXPECT_EQ(grid.Cell(10, 1), kBand);
  EXPECT_EQ(grid.Cell(18, 10), kBand);
  EXPECT_EQ(grid.Cell(10, 10), kOut);  // on the missing closing edge
  foundation::ScanBand(grid, {{{-1e300, 10}, {1e300, 10}}, {{NAN, 1}, {5, 5}}}, false, kBand);
  EXPECT_EQ(grid.Cell(0, 10), kBand);
  EXPECT_EQ(grid.Cell(19, 11), kBand);
  EXPECT_EQ(grid.Cell(5, 5), kOut);  // an edge with a NaN end is left out
}

}  // namespace
