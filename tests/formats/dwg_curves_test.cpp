#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "formats/vector/dwg/dwg_curves.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

// The arc runs counter-clockwise from its start to its end and no further: the sweep is the
// difference of the angles brought into one turn.
TEST(DwgCurves, ArcSweepRunsCounterClockwiseFromStartToEnd) {
  const struct {
    double Start, End, Sweep;
  } cases[] = {
      {350, 10, 20},      // crosses 0
      {10.4, 20.6, 10.2},  // ends between whole degrees: not rounded past the end
      {30.2, 30.4, 0.2},
      {0, 360, 360},      // a full turn
      {-10, 10, 20},      // a negative angle takes one turn first: -10 is 350
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Start);
    EXPECT_NEAR(DwgArcSweep(c.Start * kDegree, c.End * kDegree) / kDegree, c.Sweep, 1e-9);
  }
}

TEST(DwgCurves, AnglesOfDamagedDataStayWithinOneTurn) {
  for (const double bad : {1e300, -1e300, std::nan(""), HUGE_VAL, 1e6}) {
    const double sweep = DwgArcSweep(bad, 1);
    EXPECT_GE(sweep, 0);
    EXPECT_LE(sweep, 2 * std::numbers::pi);
  }
}

}  // namespace
