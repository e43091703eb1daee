#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "formats/vector/dwg/dwg_curves.h"

namespace {

constexpr double kDegree = std::numbers::pi / 180;

std::vector<double> InDegrees(const std::vector<double>& _radians) {
  std::vector<double> degrees;
  for (const double a : _radians) degrees.push_back(a / kDegree);
  return degrees;
}

std::vector<double> WholeDegrees(int _from, int _to) {
  std::vector<double> degrees;
  for (int a = _from; a <= _to; ++a) degrees.push_back(a);
  return degrees;
}

void ExpectDegrees(const std::vector<double>& _actual, const std::vector<double>& _expected) {
  ASSERT_EQ(_actual.size(), _expected.size());
  for (std::size_t i = 0; i < _actual.size(); ++i) EXPECT_NEAR(_actual[i], _expected[i], 1e-9) << i;
}

TEST(DwgCurves, ArcSweepsTakeTheWholeDegreesBetweenStartAndEnd) {
  struct Case {
    double Start;
    double End;
    std::vector<double> Expected;
  };
  std::vector<double> across{350};
  for (double d : WholeDegrees(351, 359)) across.push_back(d);
  for (double d : WholeDegrees(1, 10)) across.push_back(d);
  across.push_back(10);
  std::vector<double> short_{10.4};
  for (double d : WholeDegrees(11, 21)) short_.push_back(d);
  short_.push_back(20.6);
  std::vector<double> full{0};
  for (double d : WholeDegrees(1, 360)) full.push_back(d);
  full.push_back(360);
  const Case cases[] = {
      {350, 10, across},            // crosses 0: the whole degree 0 is not among the points
      {10.4, 20.6, short_},         // the last whole degree is rounded past the end
      {30.2, 30.4, {30.2, 30.4}},   // start and end round alike: two points
      {0, 360, full},               // a full turn: 362 points
      {-10, 10, across},            // a negative angle takes one turn first: -10 is 350
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Start);
    ExpectDegrees(InDegrees(DwgArcSweep(c.Start * kDegree, c.End * kDegree)), c.Expected);
  }
}

TEST(DwgCurves, AnglesOfDamagedDataStayWithinOneTurn) {
  for (const double bad : {1e300, -1e300, std::nan(""), HUGE_VAL, 1e6}) {
    const std::vector<double> sweep = DwgArcSweep(bad, 1);
    EXPECT_LE(sweep.size(), 362u);
    for (const double a : sweep) {
      EXPECT_GE(a, 0);
      EXPECT_LE(a, 2 * std::numbers::pi);
    }
  }
}

TEST(DwgCurves, CubicSplineSamplesEachKnotSpan) {
  const std::vector<TDWG_4D> ctrl = {{0, 0, 0, 1}, {1, 2, 0, 1}, {3, 2, 0, 1}, {4, 0, 0, 1}};
  const std::vector<TDWG_4D> points = DwgSplinePoints(ctrl, {0, 0, 0, 0, 1, 1, 1, 1});
  // The first control point, 25 samples of the span 0..1, the last control point.
  ASSERT_EQ(points.size(), 27u);
  EXPECT_EQ(points.front().x, 0);
  EXPECT_EQ(points.back().x, 4);
  // The sample at t = 0 is the first control point; at t = 0.48 the Bezier form holds.
  EXPECT_NEAR(points[1].x, 0, 1e-12);
  const double t = 12 * 0.04, s = 1 - t;
  EXPECT_NEAR(points[13].x, 3 * s * s * t * 1 + 3 * s * t * t * 3 + t * t * t * 4, 1e-12);
  EXPECT_NEAR(points[13].y, 3 * s * s * t * 2 + 3 * s * t * t * 2, 1e-12);
}

TEST(DwgCurves, SplineWithTooFewKnotsRunsThroughItsControlPoints) {
  const std::vector<TDWG_4D> ctrl = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}};
  // Degree 2 needs only n + 3 knots; the cubic evaluation would read past them.
  const std::vector<TDWG_4D> points = DwgSplinePoints(ctrl, {0, 0, 0, 1, 1, 1});
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[1].y, 1);
  EXPECT_TRUE(DwgSplinePoints({}, {0, 1}).empty());
}

}  // namespace
