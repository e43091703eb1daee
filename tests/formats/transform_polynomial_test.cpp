// Polynomial rectifications fitted to control points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "formats/raster/transform_gcp.h"
#include "tests/formats/pixel_test_support.h"
#include "tests/support/sweep_seed.h"

namespace {

// An affine map the fits must find again.
TGIS_Point Affine(const TGIS_Point& p) {
  return {500 + 2 * p.X - 0.5 * p.Y, 800 + 0.25 * p.X - 3 * p.Y};
}

// The least-squares polynomial of `order` (every term x^i y^j with i + j <= order) taking the
// points `from` to the values `to`, at `at`: Householder QR in long double on coordinates centred
// and scaled to the points' spread. It stands in for gdaltransform where that program's normal
// equations lose digits (a third order on raw pixel numbers, where the fit's matrix spans nine
// orders of magnitude).
double ReferenceFit(const std::vector<TGIS_Point>& from, const std::vector<double>& to, int order,
                    const TGIS_Point& at) {
  long double cx = 0, cy = 0, spread = 0;
  for (const TGIS_Point& p : from) cx += p.X, cy += p.Y;
  cx /= from.size(), cy /= from.size();
  for (const TGIS_Point& p : from)
    spread = std::max({spread, std::fabs(p.X - cx), std::fabs(p.Y - cy)});
  const auto terms = [&](const TGIS_Point& p) {
    const long double x = (p.X - cx) / spread, y = (p.Y - cy) / spread;
    std::vector<long double> t;
    for (int degree = 0; degree <= order; ++degree)
      for (int j = 0; j <= degree; ++j) t.push_back(std::pow(x, degree - j) * std::pow(y, j));
    return t;
  };
  const size_t m = from.size();
  std::vector<std::vector<long double>> a;
  for (const TGIS_Point& p : from) a.push_back(terms(p));
  std::vector<long double> b(to.begin(), to.end());
  const size_t n = a.front().size();
  for (size_t k = 0; k < n; ++k) {
    long double norm = 0;
    for (size_t i = k; i < m; ++i) norm += a[i][k] * a[i][k];
    norm = std::sqrt(norm);
    const long double alpha = a[k][k] > 0 ? -norm : norm;
    std::vector<long double> v(m, 0);
    for (size_t i = k; i < m; ++i) v[i] = a[i][k];
    v[k] -= alpha;
    long double vv = 0;
    for (size_t i = k; i < m; ++i) vv += v[i] * v[i];
    for (size_t j = k; j < n; ++j) {
      long double dot = 0;
      for (size_t i = k; i < m; ++i) dot += v[i] * a[i][j];
      for (size_t i = k; i < m; ++i) a[i][j] -= 2 * dot / vv * v[i];
    }
    long double dot = 0;
    for (size_t i = k; i < m; ++i) dot += v[i] * b[i];
    for (size_t i = k; i < m; ++i) b[i] -= 2 * dot / vv * v[i];
  }
  std::vector<long double> c(n);
  for (size_t k = n; k-- > 0;) {
    long double sum = b[k];
    for (size_t j = k + 1; j < n; ++j) sum -= a[k][j] * c[j];
    c[k] = sum / a[k][k];
  }
  const std::vector<long double> t = terms(at);
  long double value = 0;
  for (size_t k = 0; k < n; ++k) value += c[k] * t[k];
  return static_cast<double>(value);
}

// gdaltransform's answer where it agrees with the reference fit to `tolerance`, else the
// reference's: ours is held to that within `tolerance`.
double Expected(double gdal, double reference, double tolerance) {
  return std::fabs(gdal - reference) <= tolerance ? gdal : reference;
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

namespace {

// gdaltransform fits the same least-squares polynomials: on twelve random points drawn from
// `_seed` every order must give its results.
void ExpectFitsOfGdaltransform(unsigned _seed) {
  std::mt19937 random(_seed);
  std::uniform_real_distribution<double> pixel(0, 1000);
  std::uniform_real_distribution<double> wobble(-3, 3);
  TGIS_TransformPolynomial t;
  std::ostringstream gcps;
  gcps.precision(17);
  std::vector<TGIS_Point> sources, targets;
  std::vector<double> sourceX, sourceY, targetX, targetY;
  for (int i = 0; i < 12; ++i) {
    const TGIS_Point src{pixel(random), pixel(random)};
    const TGIS_Point dst{512000 + 2 * src.X + 0.1 * src.Y + wobble(random),
                         6100000 - 2 * src.Y + 0.05 * src.X + wobble(random)};
    t.AddPoint(src, dst, i);
    sources.push_back(src), targets.push_back(dst);
    sourceX.push_back(src.X), sourceY.push_back(src.Y);
    targetX.push_back(dst.X), targetY.push_back(dst.Y);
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
      // a few millionths of a unit even at the third order, but where gdaltransform's parts from
      // the reference fit (seed 1658071356: by 5.9e-4 at the third order).
      EXPECT_NEAR(q.X, Expected(x, ReferenceFit(sources, targetX, order, p), 1e-4), 1e-4)
          << "order " << order;
      EXPECT_NEAR(q.Y, Expected(y, ReferenceFit(sources, targetY, order, p), 1e-4), 1e-4)
          << "order " << order;
    }
    // The inverse is a fit of its own on the map coordinates, as gdaltransform -i makes it.
    std::ostringstream mapInput;
    mapInput.precision(17);
    for (const TGIS_Point& p : probes) {
      const TGIS_Point q = t.Transform(p);
      mapInput << q.X << ' ' << q.Y << '\n';
    }
    const std::string back =
        pixel_test::Output("printf '" + mapInput.str() + "' | gdaltransform -i -output_xy" +
                           gcps.str() + " -order " + std::to_string(order));
    std::istringstream backLines(back);
    for (const TGIS_Point& p : probes) {
      double x = 0;
      double y = 0;
      ASSERT_TRUE(backLines >> x >> y) << back;
      const TGIS_Point mapped = t.Transform(p);
      const TGIS_Point q = t.Untransform(mapped);
      EXPECT_NEAR(q.X, Expected(x, ReferenceFit(targets, sourceX, order, mapped), 1e-6), 1e-6)
          << "inverse, order " << order;
      EXPECT_NEAR(q.Y, Expected(y, ReferenceFit(targets, sourceY, order, mapped), 1e-6), 1e-6)
          << "inverse, order " << order;
    }
  }
}

}  // namespace

TEST(TransformPolynomial, AgreesWithGdaltransformOnRandomPoints) {
  if (!pixel_test::HaveTool("gdaltransform")) GTEST_SKIP() << "gdaltransform is missing";
  ExpectFitsOfGdaltransform(SweepSeed());
}

// Seeds that once failed: 1658071356, where gdaltransform's third order parts from the exact fit;
// 3925589468, whose third-order inverse the normal equations solved 1.25e-6 off at y = -7241.
TEST(TransformPolynomial, AgreesWithGdaltransformOnSeedsThatFailed) {
  if (!pixel_test::HaveTool("gdaltransform")) GTEST_SKIP() << "gdaltransform is missing";
  for (const unsigned seed : {1658071356u, 3925589468u}) ExpectFitsOfGdaltransform(seed);
}

// A mapping that is exactly a polynomial of the fit's order is found again to rounding, in
// either direction, on map coordinates of any size: control points 100 m and 10 km across in
// UTM, far from the origin of their numbers.
TEST(TransformPolynomial, ExactPolynomialsOnMapCoordinatesAreFoundAgain) {
  struct Case {
    double span;
    TGIS_PolynomialOrder order;
    bool mapIsSource;
  };
  const Case cases[] = {
      {100, gisPolynomialOrderSecond, true},   {100, gisPolynomialOrderSecond, false},
      {100, gisPolynomialOrderThird, true},    {100, gisPolynomialOrderThird, false},
      {10000, gisPolynomialOrderSecond, true}, {10000, gisPolynomialOrderThird, true},
      {10000, gisPolynomialOrderThird, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.span) + " m, order " + std::to_string(c.order + 1) +
                 (c.mapIsSource ? ", map to pixels" : ", pixels to map"));
    const bool cubic = c.order == gisPolynomialOrderThird;
    // Pixels of a map point: a polynomial of the order in the point's offset from a corner,
    // spanning about a thousand pixels.
    const auto pixels = [&](const TGIS_Point& _map) {
      const double u = (_map.X - 512000) / c.span;
      const double v = (_map.Y - 6100000) / c.span;
      const double cu = cubic ? 30 * u * u * u - 20 * u * v * v : 0;
      const double cv = cubic ? 25 * u * u * v + 15 * v * v * v : 0;
      return TGIS_Point{900 * u + 40 * v + 60 * u * u - 35 * u * v + 20 * v * v + cu,
                        -30 * u + 950 * v + 25 * u * u + 45 * u * v - 50 * v * v + cv};
    };
    TGIS_TransformPolynomial t;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> along(0, c.span);
    for (int i = 0; i < 25; ++i) {
      const TGIS_Point map{512000 + along(random), 6100000 + along(random)};
      if (c.mapIsSource)
        t.AddPoint(map, pixels(map), i);
      else
        t.AddPoint(pixels(map), map, i);
    }
    ASSERT_TRUE(t.Prepare(c.order));
    EXPECT_EQ(t.Error(), GIS_TRANSFORM_OK);
    // The residuals are the forward ones: exact only where the forward way is the polynomial.
    if (c.mapIsSource) {
      EXPECT_LT(t.RMS(), 1e-7);
    }
    for (int i = 0; i < 10; ++i) {
      const TGIS_Point map{512000 + along(random), 6100000 + along(random)};
      const TGIS_Point expected = pixels(map);
      // Pixels to a millionth; the map's way back to a millionth of the span.
      const TGIS_Point got = c.mapIsSource ? t.Transform(map) : t.Untransform(map);
      EXPECT_NEAR(got.X, expected.X, 1e-6);
      EXPECT_NEAR(got.Y, expected.Y, 1e-6);
    }
  }
}
