// The geometry and the block expansion the drawing readers share: bulged segments, their limits
// on damaged numbers, and the limits of block expansion.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "formats/vector/cad_block_expansion.h"
#include "formats/vector/cad_bulge.h"
#include "formats/vector/cad_matrix.h"
#include "formats/vector/cad_numbers.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(CadBulge, ArcsOfTheirRadiusSweepAndSteps) {
  struct Case {
    double bulge;
    double centreY;
    double radius;
    double sweepDegrees;
    int steps;
  };
  const Case cases[] = {
      {1, 0, 5, 180, 45},           // a half circle below the chord
      {-1, 0, 5, -180, 45},         // clockwise: above it
      {0.5, 3.75, 6.25, 106.2602, 27},  // steps of at most 4 degrees
      {0.005, 499.9875, 500.0125, 1.1459, 1},  // a flat arc: one step keeps its sagitta
      // Under 4 degrees, but one chord would lose a sagitta of 0.8 % of the arc's extent.
      {0.0167, 149.6588, 149.7423, 3.8270, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bulge);
    cad::BulgeArc arc;
    ASSERT_EQ(cad::CalculateBulge({0, 0, 2, 0}, {10, 0, 2, 0}, c.bulge, arc),
              cad::BulgeSegment::Arc);
    EXPECT_NEAR(arc.Center.X, 5, 1e-9);
    EXPECT_NEAR(arc.Center.Y, c.centreY, 1e-3);
    EXPECT_EQ(arc.Center.Z, 2);
    EXPECT_NEAR(arc.Radius, c.radius, 1e-3);
    EXPECT_NEAR(arc.Sweep / kDegree, c.sweepDegrees, 1e-4);
    std::vector<TGIS_Point3D> points;
    cad::SampleBulgeArc(arc, points);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(c.steps) + 1);
    EXPECT_NEAR(points.front().X, 0, 1e-9);
    EXPECT_NEAR(points.back().X, 10, 1e-9);
    EXPECT_NEAR(points.back().Y, 0, 1e-9);
  }
  // The half circles pass through (5, -5) and (5, 5): the arc reaches that far and no further.
  for (const double bulge : {1.0, -1.0}) {
    cad::BulgeArc arc;
    ASSERT_EQ(cad::CalculateBulge({0, 0, 0, 0}, {10, 0, 0, 0}, bulge, arc),
              cad::BulgeSegment::Arc);
    std::vector<TGIS_Point3D> points;
    cad::SampleBulgeArc(arc, points);
    double reach = 0;
    for (const TGIS_Point3D& p : points)
      reach = bulge > 0 ? std::min(reach, p.Y) : std::max(reach, p.Y);
    EXPECT_NEAR(reach, -5 * bulge, 0.01);
  }
}

// A damaged bulge or end point never reaches geometry: the segment is unusable, and the readers
// leave its entity out. A zero bulge or coincident ends stay a straight segment.
TEST(CadBulge, StraightAndUnusableSegments) {
  const struct {
    TGIS_Point3D P, Q;
    double Bulge;
    cad::BulgeSegment Expected;
  } cases[] = {
      {{1, 1, 0, 0}, {1, 1, 5, 0}, 1, cad::BulgeSegment::Straight},  // coincident in the plane
      {{0, 0, 0, 0}, {1, 1, 0, 0}, 0, cad::BulgeSegment::Straight},
      {{0, 0, 0, 0}, {1, 1, 0, 0}, kNaN, cad::BulgeSegment::Unusable},
      {{0, 0, 0, 0}, {1, 1, 0, 0}, kInf, cad::BulgeSegment::Unusable},
      {{0, 0, 0, 0}, {10, 0, 0, 0}, 1e308, cad::BulgeSegment::Unusable},  // radius overflows
      {{0, 1e308, 0, 0}, {1, 1, 0, 0}, 1, cad::BulgeSegment::Unusable},
      {{0, kNaN, 0, 0}, {1, 1, 0, 0}, 0, cad::BulgeSegment::Unusable},
      {{0, 0, 0, 0}, {1, 1, kInf, 0}, 0.5, cad::BulgeSegment::Unusable},
      {{0, 0, 0, 0}, {1e-200, 0, 0, 0}, 1e10, cad::BulgeSegment::Arc},
  };
  for (const auto& c : cases) {
    cad::BulgeArc arc;
    EXPECT_EQ(cad::CalculateBulge(c.P, c.Q, c.Bulge, arc), c.Expected)
        << c.P.Y << " " << c.Q.Z << " " << c.Bulge;
  }
}

TEST(CadNumbers, UsableValues) {
  EXPECT_TRUE(cad::IsUsable(TGIS_Point3D{-1e12, 3, 1e150, kNaN}));  // M is no coordinate
  for (const double bad : {kNaN, kInf, -kInf, 1e151, -1e308})
    EXPECT_FALSE(cad::IsUsable(TGIS_Point3D{0, bad, 0, 0})) << bad;
}

TEST(CadMatrix, ArbitraryAxesOfDamagedAndZeroExtrusions) {
  EXPECT_EQ(cad::Matrix::ObjectSystem({0, 0, 0, 0}), cad::Matrix::Identity());
  EXPECT_FALSE(cad::Matrix::ObjectSystem({kNaN, 0, 1, 0}).IsFinite());
  EXPECT_FALSE((cad::Matrix::Scaling(1, kInf, 1) * cad::Matrix::Identity()).IsFinite());
  EXPECT_TRUE(cad::Matrix::ObjectSystem({0.01, 0, 1, 0}).IsFinite());
}

// Nesting, cycles and the placement cap: every refusal leaves the expansion as it was, and only
// the cap is remembered as data left out.
TEST(CadBlockExpansion, DepthCyclesAndCap) {
  cad::BlockExpansion expansion(5);
  expansion.SetRoot(10000);
  EXPECT_FALSE(expansion.Enter(10000));  // the drawing's own space inside itself
  for (int level = 0; level < cad::BlockExpansion::kMaxDepth; ++level)
    ASSERT_TRUE(expansion.Enter(level)) << level;
  EXPECT_FALSE(expansion.DepthReached());
  EXPECT_FALSE(expansion.Enter(20000));  // one level too deep
  EXPECT_TRUE(expansion.DepthReached());
  EXPECT_FALSE(expansion.Enter(3));     // a block being expanded: a cycle
  EXPECT_EQ(expansion.Depth(), cad::BlockExpansion::kMaxDepth);
  EXPECT_FALSE(expansion.CapReached());
  for (int level = 0; level < cad::BlockExpansion::kMaxDepth; ++level) expansion.Leave();
  EXPECT_EQ(expansion.Depth(), 0);

  ASSERT_TRUE(expansion.Enter(7));
  while (expansion.Room()) expansion.Place();
  EXPECT_EQ(expansion.Placed(), 5);
  EXPECT_TRUE(expansion.CapReached());
  EXPECT_FALSE(expansion.Enter(8));
  expansion.Leave();
}

TEST(CadBlockExpansion, CapGrowsWithTheFileNotWithItsNesting) {
  EXPECT_EQ(cad::BlockExpansion::PlacementCapFor(0), cad::BlockExpansion::kMinPlacements);
  EXPECT_EQ(cad::BlockExpansion::PlacementCapFor(4900), cad::BlockExpansion::kMinPlacements);
  EXPECT_EQ(cad::BlockExpansion::PlacementCapFor(16'000'000), 1'000'000);
}

}  // namespace
