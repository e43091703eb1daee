// The arc sampler and the spline evaluator the drawing formats share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "formats/vector/cad_arc.h"
#include "formats/vector/cad_bspline.h"

namespace {

constexpr double kPi = std::numbers::pi;

void ExpectPoint(const TGIS_Point3D& _p, double _x, double _y, double _tolerance = 1e-9) {
  EXPECT_NEAR(_p.X, _x, _tolerance);
  EXPECT_NEAR(_p.Y, _y, _tolerance);
}

// ezdxf's add_ellipse((0, 0), major_axis=(0, 50), ratio=0.2): the major axis along Y, as the
// file and OGR have it; the minor axis a quarter turn counter-clockwise from it. On a flipped
// normal the minor axis turns the other way.
TEST(CadArcs, EllipsesFollowTheirMajorAxisAndNormal) {
  std::vector<TGIS_Point3D> out;
  cad::SampleEllipseArc(
      cad::SpaceEllipseArc({0, 0, 0, 0}, {0, 50, 0, 0}, 0.2, {0, 0, 1, 0}, 0, 2 * kPi), out);
  ASSERT_EQ(out.size(), 91u);
  ExpectPoint(out[0], 0, 50);
  ExpectPoint(out[45 / 2 + 1], -10 * std::sin(92 * kPi / 180), 50 * std::cos(92 * kPi / 180));
  ExpectPoint(out[45], 0, -50);
  out.clear();
  cad::SampleEllipseArc(
      cad::SpaceEllipseArc({1, 2, 3, 0}, {0, 50, 0, 0}, 0.2, {0, 0, -1, 0}, kPi / 2, kPi), out);
  ExpectPoint(out.front(), 1 + 10, 2);
  ExpectPoint(out.back(), 1 - 10, 2);
  EXPECT_EQ(out.front().Z, 3);
  // A plane ellipse turned by 30 degrees, from its parameter (not its polar angle) 45 degrees.
  out.clear();
  cad::SampleEllipseArc(cad::PlaneEllipseArc({0, 0, 0, 0}, 300, 100, kPi / 6, kPi / 4, -kPi / 2),
                        out);
  const double x = 300 * std::cos(kPi / 4), y = 100 * std::sin(kPi / 4);
  ExpectPoint(out.front(), x * std::cos(kPi / 6) - y * std::sin(kPi / 6),
              x * std::sin(kPi / 6) + y * std::cos(kPi / 6));
  ExpectPoint(out.back(), x * std::cos(kPi / 6) + y * std::sin(kPi / 6),
              x * std::sin(kPi / 6) - y * std::cos(kPi / 6));
  EXPECT_EQ(out.size(), 24u);
}

// An arc runs counter-clockwise from its start to its end and no further, each angle first
// brought into one turn, as ezdxf's arc_angle_span_deg answers (ARC and ELLIPSE of DXF and DWG,
// hatch edges alike).
TEST(CadArcs, SweepRunsCounterClockwiseWithinOneTurn) {
  const struct {
    double Start, End, Sweep;  // degrees
  } cases[] = {
      {350, 10, 20},        // crosses 0
      {10.4, 20.6, 10.2},   // ends between whole degrees: not rounded past the end
      {0, 360, 360},        // a full turn
      {-10, 10, 20},        // a negative angle takes one turn first: -10 is 350
      {-90, 360, 90},       // not a turn and a quarter
      {400, 30, 350},       // 40 to 30 counter-clockwise
      {30, 400, 10},        // not 370
      {30, 390, 360},       // a whole turn apart: a full circle
      {360, 0, 360},
      {-360, 0, 360},
      {30, 30, 0},          // equal as given: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Start << " to " << c.End);
    EXPECT_NEAR(cad::CounterClockwiseSweep(c.Start * kPi / 180, c.End * kPi / 180) * 180 / kPi,
                c.Sweep, 1e-9);
  }
  // ELLIPSE's parameters from 1 to 7.5 radians: 7.5 is 1.217 within the turn.
  EXPECT_NEAR(cad::CounterClockwiseSweep(1, 7.5), 7.5 - 2 * kPi - 1, 1e-12);
  EXPECT_NEAR(cad::CounterClockwiseSweep(-kPi / 2, 2 * kPi), kPi / 2, 1e-12);
  for (const double bad : {1e300, -1e300, std::nan(""), HUGE_VAL, 1e6}) {
    const double sweep = cad::CounterClockwiseSweep(bad, 1);
    EXPECT_GE(sweep, 0);
    EXPECT_LE(sweep, 2 * kPi);
  }
}

TEST(CadArcs, StepsOfAtMostFourDegrees) {
  EXPECT_EQ(cad::ArcSteps(0), 1);
  EXPECT_EQ(cad::ArcSteps(kPi / 180), 1);
  EXPECT_EQ(cad::ArcSteps(4 * kPi / 180), 1);
  EXPECT_EQ(cad::ArcSteps(kPi / 2), 23);
  EXPECT_EQ(cad::ArcSteps(-2 * kPi), 90);
  EXPECT_EQ(cad::ArcSteps(std::nan("")), 1);
  EXPECT_LE(cad::ArcSteps(1e300), 1 << 20);
}

// Short arcs of flat ellipses about the end of their long axis bend sharply within a step of
// four degrees: every chord keeps within half a percent of the arc's extent of the exact ellipse
// (densely sampled), and a circle's arc keeps its steps.
TEST(CadArcs, ShortArcsOfFlatEllipsesFollowTheirBend) {
  struct Case {
    double major, minor, start, sweep;  // degrees
  };
  // Circles too: a bulge of 0.0167 on a chord of 805 sweeps 3.8 degrees of a radius of 12,051,
  // whose one chord would lose a sagitta of 6.7.
  for (const Case& c : {Case{0.5, 0.025, -3, 6}, Case{100, 5, 178, 5}, Case{1, 0.05, 350, 20},
                        Case{10, 1, -10, 15}, Case{3, 0.3, 80, 20}, Case{12051, 12051, 268.1, 3.83},
                        Case{1, 1, 0, 3.9}, Case{5, 5, 200, 2.5}, Case{5, 5, 10, 9}}) {
    SCOPED_TRACE(testing::Message() << c.major << " x " << c.minor << " from " << c.start);
    const double start = c.start * kPi / 180, sweep = c.sweep * kPi / 180;
    std::vector<TGIS_Point3D> out;
    cad::SampleEllipseArc(cad::PlaneEllipseArc({0, 0, 0, 0}, c.major, c.minor, 0, start, sweep),
                          out);
    std::vector<TGIS_Point3D> exact;
    double xmin = 1e300, xmax = -1e300, ymin = 1e300, ymax = -1e300;
    for (int k = 0; k <= 20000; ++k) {
      const double t = start + sweep * k / 20000;
      exact.push_back({c.major * std::cos(t), c.minor * std::sin(t), 0, 0});
      xmin = std::min(xmin, exact.back().X), xmax = std::max(xmax, exact.back().X);
      ymin = std::min(ymin, exact.back().Y), ymax = std::max(ymax, exact.back().Y);
    }
    const double extent = std::max(xmax - xmin, ymax - ymin);
    // The farthest exact point from the chords.
    double farthest = 0;
    for (const TGIS_Point3D& p : exact) {
      double nearest = 1e300;
      for (std::size_t i = 1; i < out.size(); ++i) {
        const double dx = out[i].X - out[i - 1].X, dy = out[i].Y - out[i - 1].Y;
        const double len2 = dx * dx + dy * dy;
        const double u =
            len2 > 0 ? std::clamp(((p.X - out[i - 1].X) * dx + (p.Y - out[i - 1].Y) * dy) / len2,
                                  0.0, 1.0)
                     : 0;
        nearest =
            std::min(nearest, std::hypot(p.X - out[i - 1].X - u * dx, p.Y - out[i - 1].Y - u * dy));
      }
      farthest = std::max(farthest, nearest);
    }
    EXPECT_LE(farthest, 5e-3 * extent) << out.size() << " points";
  }
  std::vector<TGIS_Point3D> circle;
  cad::SampleEllipseArc(cad::CircleArc({0, 0, 0, 0}, 5, 0, kPi / 2), circle);
  EXPECT_EQ(circle.size(), 24u);
}

// A quarter circle as a rational quadratic: every sample on the circle, the ends exact.
TEST(CadSplines, WeightsDrawTheRationalCurve) {
  const double w = std::sqrt(0.5);
  cad::BSpline arc{2, {{1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}}, {1, w, 1}, {0, 0, 0, 1, 1, 1}};
  std::vector<TGIS_Point3D> out;
  cad::SampleBSpline(arc, out);
  ASSERT_GE(out.size(), 9u);
  ExpectPoint(out.front(), 1, 0);
  ExpectPoint(out.back(), 0, 1);
  for (const TGIS_Point3D& p : out) EXPECT_NEAR(std::hypot(p.X, p.Y), 1, 1e-12);
}

// ezdxf's add_open_spline([(0, 0), (10, 0), (10, 10), (0, 10)]): a cubic Bezier curve, which
// ends at its last control point.
TEST(CadSplines, ClampedCubicFromFirstToLastControlPoint) {
  cad::BSpline curve{3, {{0, 0, 0, 0}, {10, 0, 0, 0}, {10, 10, 0, 0}, {0, 10, 0, 0}}, {}, {}};
  std::vector<TGIS_Point3D> out;
  cad::SampleBSpline(curve, out);
  ExpectPoint(out.front(), 0, 0);
  ExpectPoint(out.back(), 0, 10);
  for (std::size_t i = 0; i < out.size(); ++i) {
    // Each sample on the Bezier curve: some t gives it (t from the Y coordinate's cubic).
    const double y = out[i].Y / 10;
    double lo = 0, hi = 1;
    for (int k = 0; k < 60; ++k) {
      const double t = (lo + hi) / 2;
      (3 * t * t - 2 * t * t * t < y ? lo : hi) = t;
    }
    const double t = (lo + hi) / 2, s = 1 - t;
    EXPECT_NEAR(out[i].X, 30 * s * s * t + 30 * s * t * t, 1e-6) << i;
  }
  // Knots of the wrong count are replaced by clamped uniform ones: the same curve.
  curve.Knots = {0, 1};
  std::vector<TGIS_Point3D> again;
  cad::SampleBSpline(curve, again);
  ASSERT_EQ(again.size(), out.size());
  ExpectPoint(again.back(), 0, 10);
}

// The control points ezdxf (fit_points_to_cad_cv) derives, as drawing programs do, from four
// fit points and the end tangents (1, 0) and (0, 1).
TEST(CadSplines, FitPointsWithEndTangents) {
  const std::vector<TGIS_Point3D> fit = {
      {0, 0, 0, 0}, {10, 5, 0, 0}, {20, 0, 0, 0}, {30, 10, 0, 0}};
  const cad::BSpline curve = cad::FitPointSpline(fit, {1, 0, 0, 0}, {0, 1, 0, 0});
  const std::vector<TGIS_Point3D> expected = {{0, 0, 0, 0},
                                              {3.726779962, 0, 0, 0},
                                              {9.965068034, 9.745390639, 0, 0},
                                              {20.37689543, -5.332249303, 0, 0},
                                              {30, 5.285954792, 0, 0},
                                              {30, 10, 0, 0}};
  ASSERT_EQ(curve.Controls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i)
    ExpectPoint(curve.Controls[i], expected[i].X, expected[i].Y, 1e-8);
  const std::vector<double> knots = {0, 0, 0, 0, 0.30628705663860345, 0.6125741132772069,
                                     1, 1, 1, 1};
  ASSERT_EQ(curve.Knots.size(), knots.size());
  for (std::size_t i = 0; i < knots.size(); ++i) EXPECT_NEAR(curve.Knots[i], knots[i], 1e-12);
  // The curve passes through every fit point.
  std::vector<TGIS_Point3D> out;
  cad::SampleBSpline(curve, out);
  for (const TGIS_Point3D& f : fit) {
    double nearest = INFINITY;
    for (const TGIS_Point3D& p : out) nearest = std::min(nearest, std::hypot(p.X - f.X, p.Y - f.Y));
    EXPECT_LT(nearest, 1e-9);
  }
}

// A missing end tangent is estimated as drawing programs do: the control points ezdxf derives
// (fit_points_to_cad_cv without tangents; with one tangent given, its interpolation with that
// tangent and the other estimated by the same five-point rule), in the plane and in space.
TEST(CadSplines, FitPointsEstimateMissingTangents) {
  struct Case {
    std::vector<TGIS_Point3D> Fit;
    TGIS_Point3D OneTangent;
    std::vector<TGIS_Point3D> Expected;
  };
  const std::vector<Case> cases = {
      {{{0, 0, 0, 0}, {10, 5, 0, 0}, {20, 0, 0, 0}, {30, 10, 0, 0}},
       {},
       {{0, 0, 0, 0},
        {2.635231383, 2.635231383, 0, 0},
        {10.250473333, 8.584928442, 0, 0},
        {21.046470868, -5.111400747, 0, 0},
        {27.661178615, 5.907062577, 0, 0},
        {30, 10, 0, 0}}},
      {{{0, 0, 0, 0}, {4, 7, 2, 0}, {9, 1, 0, 0}},
       {1, 0, 0, 0},
       {{0, 0, 0, 0},
        {2.768874621, 0, 0, 0},
        {2.556765069, 12.271861661, 3.611738314, 0},
        {7.96131084, 3.360657182, 0.755410298, 0},
        {9, 1, 0, 0}}},
  };
  for (const Case& c : cases) {
    const cad::BSpline curve = cad::FitPointSpline(c.Fit, c.OneTangent, {});
    ASSERT_EQ(curve.Controls.size(), c.Expected.size());
    for (std::size_t i = 0; i < c.Expected.size(); ++i) {
      ExpectPoint(curve.Controls[i], c.Expected[i].X, c.Expected[i].Y, 1e-8);
      EXPECT_NEAR(curve.Controls[i].Z, c.Expected[i].Z, 1e-8) << i;
    }
  }
}

// Points on a line stay on it; repeated points count once; fewer than two distinct points make
// no curve.
TEST(CadSplines, FitPointsWithoutTangents) {
  const std::vector<TGIS_Point3D> fit = {{0, 0, 0, 0}, {0, 0, 0, 0}, {10, 0, 0, 0}, {20, 0, 0, 0}};
  const cad::BSpline line = cad::FitPointSpline(fit, {}, {});
  ASSERT_EQ(line.Controls.size(), 5u);
  for (const TGIS_Point3D& p : line.Controls) EXPECT_NEAR(p.Y, 0, 1e-12);
  EXPECT_TRUE(cad::FitPointSpline(std::vector<TGIS_Point3D>{{1, 1, 0, 0}, {1, 1, 0, 0}}, {}, {})
                  .Controls.empty());
}

}  // namespace
