// Polynomial rectifications fitted to control points.

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>

#include "formats/raster/transform_gcp.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/support/sweep_seed.h"

namespace {

// An affine map the fits must find again.
TGIS_Point Affine(const TGIS_Point& p) {
  return {500 + 2 * p.X - 0.5 * p.Y, 800 + 0.25 * p.X - 3 * p.Y};
}

}  // namespace

TEST(TransformPolynomial, ThreePointsGiveTheAffineMapThroughThem) {
  TGIS_TransformPolynomial t;
  for (TGIS_Point p : {TGIS_Point{0, 0}, TGIS_Point{10, 0}, TGIS_Point{0, 10}})
    t.AddPoint(p, Affine(p), 0);
  ASSERT_TRUE(t.Prepare(gisPolynomialOrderFirst));
  EXPECT_EQ(t.Error(), 0);
  EXPECT_EQ(t.RMS(), 0);
  const TGIS_Point q = t.Transform({3, 7});
  EXPECT_NEAR(q.X, Affine({3, 7}).X, 1e-9);
  EXPECT_NEAR(q.Y, Affine({3, 7}).Y, 1e-9);
  EXPECT_EQ(t.Error(), 0);
  const TGIS_Point back = t.Untransform(q);
  EXPECT_NEAR(back.X, 3, 1e-9);
  EXPECT_NEAR(back.Y, 7, 1e-9);
  // A fourth point on the same map: least squares, residuals 0 up to rounding.
  t.AddPoint({5, 5}, Affine({5, 5}), 0);
  ASSERT_TRUE(t.Prepare(gisPolynomialOrderFirst));
  EXPECT_NEAR(t.RMS(), 0, 1e-9);
  TGIS_Point3D p3{3, 7, 11, 13};
  t.Transform3D_Ref(p3);
  EXPECT_NEAR(p3.X, Affine({3, 7}).X, 1e-9);
  EXPECT_EQ(p3.Z, 11);
  EXPECT_EQ(p3.M, 13);
}

TEST(TransformPolynomial, FailedFitsLeaveItUnpreparedWithTheirCode) {
  struct Case {
    TGIS_PolynomialOrder order;
    std::vector<TGIS_Point> points;
    std::vector<bool> active;
    int error;
  };
  std::vector<TGIS_Point> nine;
  for (int i = 0; i < 9; ++i) nine.push_back({double(i % 3) * 10, double(i / 3) * 7 + i});
  const Case cases[] = {
      {gisPolynomialOrderFirst, {{0, 0}, {1, 1}}, {true, true}, 101},
      {gisPolynomialOrderThird, nine, std::vector<bool>(9, true), 101},
      {gisPolynomialOrderFirst, {{0, 0}, {1, 1}, {2, 2}}, {true, true, true}, 100},  // on a line
      {gisPolynomialOrderFirst,
       {{0, 0}, {10, 0}, {0, 10}, {5, 5}},
       {true, false, true, false},
       101},
  };
  for (const Case& c : cases) {
    TGIS_TransformPolynomial t;
    for (size_t i = 0; i < c.points.size(); ++i)
      t.AddPoint(c.points[i], Affine(c.points[i]), int32_t(i), c.active[i]);
    EXPECT_FALSE(t.Prepare(c.order));
    EXPECT_EQ(t.Error(), c.error);
    EXPECT_EQ(t.RMS(), 1.7e308);
    const TGIS_Point q = t.Transform({4, 5});
    EXPECT_EQ(q.X, 4);
    EXPECT_EQ(q.Y, 5);
    EXPECT_EQ(t.Error(), 102);
  }
}

TEST(TransformPolynomial, PointChangesUnprepareAndIndexesAreChecked) {
  TGIS_TransformPolynomial t;
  for (TGIS_Point p : {TGIS_Point{0, 0}, TGIS_Point{10, 0}, TGIS_Point{0, 10}})
    t.AddPoint(p, Affine(p), 7);
  ASSERT_TRUE(t.Prepare(gisPolynomialOrderFirst));
  t.SetPointsDst(0, {1, 1});
  t.Transform({1, 1});
  EXPECT_EQ(t.Error(), 102);
  EXPECT_EQ(t.PointsUid(2), 7);
  EXPECT_THROW(t.PointsSrc(3), std::out_of_range);
  EXPECT_THROW(t.SetPointsActive(-1, true), std::out_of_range);
  t.Clear();
  EXPECT_EQ(t.PointsCount(), 0);
  EXPECT_TRUE(t.MustSave());
}

// gdaltransform fits the same least-squares polynomials: on twelve random points every order
// must give its results.
TEST(TransformPolynomial, AgreesWithGdaltransformOnRandomPoints) {
  if (!pixel_test::HaveTool("gdaltransform")) GTEST_SKIP() << "gdaltransform is missing";
  std::mt19937 random(SweepSeed());
  std::uniform_real_distribution<double> pixel(0, 1000);
  std::uniform_real_distribution<double> wobble(-3, 3);
  TGIS_TransformPolynomial t;
  std::ostringstream gcps;
  gcps.precision(17);
  for (int i = 0; i < 12; ++i) {
    const TGIS_Point src{pixel(random), pixel(random)};
    const TGIS_Point dst{512000 + 2 * src.X + 0.1 * src.Y + wobble(random),
                         6100000 - 2 * src.Y + 0.05 * src.X + wobble(random)};
    t.AddPoint(src, dst, i);
    gcps << " -gcp " << src.X << ' ' << src.Y << ' ' << dst.X << ' ' << dst.Y;
  }
  const TGIS_Point probes[] = {{0, 0}, {500, 250}, {999, 999}, {123.5, 876.25}};
  std::ostringstream input;
  input.precision(17);
  for (const TGIS_Point& p : probes) input << p.X << ' ' << p.Y << '\n';
  const TGIS_PolynomialOrder orders[] = {gisPolynomialOrderFirst, gisPolynomialOrderSecond,
                                         gisPolynomialOrderThird};
  for (int order = 1; order <= 3; ++order) {
    ASSERT_TRUE(t.Prepare(orders[order - 1]));
    const std::string out =
        pixel_test::Output("printf '" + input.str() + "' | gdaltransform -output_xy" + gcps.str() +
                           " -order " + std::to_string(order));
    std::istringstream lines(out);
    for (const TGIS_Point& p : probes) {
      double x = 0;
      double y = 0;
      ASSERT_TRUE(lines >> x >> y) << out;
      const TGIS_Point q = t.Transform(p);
      // Far inside 1e-6 relative (about 6 units at these magnitudes): the two fits agree to
      // a few millionths of a unit even at the third order.
      EXPECT_NEAR(q.X, x, 1e-4) << "order " << order;
      EXPECT_NEAR(q.Y, y, 1e-4) << "order " << order;
    }
  }
}
