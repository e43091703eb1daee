#include "geodesy/projection.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "geodesy/projections/lambert_conformal_conic.h"
#include "geodesy/projections/transverse_mercator.h"
#include "tests/geodesy/projection_test_support.h"

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A forward-only class that sets no validity extent: x = lambda, y = phi.
class IdentityForwardOnly : public TGIS_CSProjAbstract {
 public:
  IdentityForwardOnly() : TGIS_CSProjAbstract(7999999, "Identity") {
    FIsRevertible = false;
    FParametersSet = {gppCentralMeridian};
    PrepareParams();
  }
  std::unique_ptr<TGIS_CSProjAbstract> CreateCopy() const override {
    return std::make_unique<IdentityForwardOnly>();
  }
  void Project3D_Ref(TGIS_Point3D& _coords) override {
    double lam, phi;
    if (!ForwardPrologue(_coords, lam, phi)) return;
    ForwardEpilogue(_coords, lam / P_a, phi / P_a);
  }
  // The routines that report through Error, for the tests below.
  using TGIS_CSProjAbstract::SafeArcCos;
  using TGIS_CSProjAbstract::SafeArcSin;
};

void ExpectFailed(const TGIS_CSProjAbstract& _prj, const TGIS_Point& _p, int _error) {
  EXPECT_EQ(_prj.Error(), _error);
  EXPECT_EQ(_p.X, GIS_PROJ_INVALID);
  EXPECT_EQ(_p.Y, GIS_PROJ_INVALID);
}

}  // namespace

TEST(ProjectionRoutines, AdjustLongitude) {
  const std::pair<double, double> cases[] = {
      {3.5, 3.5 - 2 * kPi},
      {kPi + 5e-7, kPi + 5e-7},
      {-kPi - 1e-5, kPi - 1e-5},
      {1, 1},
      {7 * kPi, -kPi},
  };
  for (const auto& [in, out] : cases) EXPECT_NEAR(TGIS_CSProjAbstract::AdjustLongitude(in), out, 1e-12) << in;
  EXPECT_TRUE(std::isnan(TGIS_CSProjAbstract::AdjustLongitude(kNaN)));
  const double wrapped = TGIS_CSProjAbstract::AdjustLongitude(1e300);
  EXPECT_TRUE(wrapped >= -kPi && wrapped <= kPi) << wrapped;
}

TEST(ProjectionRoutines, SafeInverseTrigonometryClampsAndFlags) {
  struct Case {
    double v;
    bool arcsin;
    double result;
    int error;
  } cases[] = {
      {1.000000000000005, true, kPi / 2, 0}, {1.0001, true, kPi / 2, 100},
      {-1.0001, true, -kPi / 2, 100},        {0.5, true, std::asin(0.5), 0},
      {-1.000000000000005, false, kPi, 0},   {1.0001, false, 0, 100},
  };
  for (const auto& c : cases) {
    IdentityForwardOnly prj;
    const double r = c.arcsin ? prj.SafeArcSin(c.v) : prj.SafeArcCos(c.v);
    EXPECT_DOUBLE_EQ(r, c.result) << c.v;
    EXPECT_EQ(prj.Error(), c.error) << c.v;
  }
}

TEST(ProjectionRoutines, AuthalicLatitudeRoundTripAndRange) {
  const double es = 0.00669438, e = std::sqrt(es);
  for (double phi : {-1.2, -0.3, 0.0, 0.7, 1.5}) {
    const double q = TGIS_CSProjAbstract::AuthalicQ(std::sin(phi), e, 1 - es);
    EXPECT_NEAR(TGIS_CSProjAbstract::LatitudeFromAuthalicQ(q, e, 1 - es), phi, 1e-10) << phi;
  }
  EXPECT_EQ(TGIS_CSProjAbstract::LatitudeFromAuthalicQ(2.5, e, 1 - es), GIS_PROJ_INVALID);
  EXPECT_EQ(TGIS_CSProjAbstract::LatitudeFromAuthalicQ(kNaN, e, 1 - es), GIS_PROJ_INVALID);
}

TEST(ProjectionRoutines, MeridianDistanceInvertsAndMatchesQuarterMeridian) {
  const double es = 0.0066943799901413165;  // WGS 84
  const auto en = TGIS_CSProjAbstract::MeridianCoefficients(es);
  // The WGS 84 quarter meridian is 10001965.729 m.
  EXPECT_NEAR(6378137 * TGIS_CSProjAbstract::MeridianDistance(kPi / 2, 1, 0, en), 10001965.729,
              1e-3);
  IdentityForwardOnly prj;
  for (double phi : {-1.4, -0.2, 0.0, 0.9}) {
    const double m = TGIS_CSProjAbstract::MeridianDistance(phi, std::sin(phi), std::cos(phi), en);
    EXPECT_NEAR(prj.InverseMeridianDistance(m, es, en), phi, 1e-11);
  }
  EXPECT_EQ(prj.Error(), 0);
}

TEST(ProjectionRoutines, ComplexPolynomialAndDerivative) {
  // p(z) = z (1 + 2z + 3z^2) at z = 1 + i: z + 2z^2 + 3z^3 = (1+i) + 4i + (-6+6i) = -5 + 11i;
  // p'(z) = 1 + 4z + 9z^2 = 1 + 4 + 4i + 18i = 5 + 22i.
  const TGIS_DoubleArray c = {1, 2, 3};
  const TGIS_Point v = TGIS_CSProjAbstract::ComplexPolynomial({1, 1}, c, 2);
  EXPECT_DOUBLE_EQ(v.X, -5);
  EXPECT_DOUBLE_EQ(v.Y, 11);
  TGIS_Point d;
  const TGIS_Point w = TGIS_CSProjAbstract::ComplexPolynomialDerivative({1, 1}, c, 2, d);
  EXPECT_DOUBLE_EQ(w.X, -5);
  EXPECT_DOUBLE_EQ(w.Y, 11);
  EXPECT_DOUBLE_EQ(d.X, 5);
  EXPECT_DOUBLE_EQ(d.Y, 22);
}

TEST(ProjectionRoutines, ComplexPolynomialWithComplexCoefficients) {
  // p(z) = z (i + (1 - i) z) at z = 2 + i: (2i - 1) + (1 - i)(3 + 4i) = (-1 + 2i) + (7 + i) =
  // 6 + 3i; p'(z) = i + 2 (1 - i) z = i + 2 (3 - i) = 6 - i.
  const std::vector<TGIS_Point> c = {{0, 1}, {1, -1}};
  const TGIS_Point v = TGIS_CSProjAbstract::ComplexPolynomial({2, 1}, c, 1);
  EXPECT_DOUBLE_EQ(v.X, 6);
  EXPECT_DOUBLE_EQ(v.Y, 3);
  TGIS_Point d;
  TGIS_CSProjAbstract::ComplexPolynomialDerivative({2, 1}, c, 1, d);
  EXPECT_DOUBLE_EQ(d.X, 6);
  EXPECT_DOUBLE_EQ(d.Y, -1);
}

TEST(ProjectionFrame, ClassWithoutExtentGetsWorldAndCannotInvert) {
  IdentityForwardOnly prj;
  EXPECT_DOUBLE_EQ(prj.ValidityExtentWGS().XMin, -kPi);
  EXPECT_DOUBLE_EQ(prj.ValidityExtentWGS().YMax, kPi / 2);
  const TGIS_Point p = prj.Project({0.5, -0.25});
  EXPECT_EQ(prj.Error(), 0);
  EXPECT_DOUBLE_EQ(p.X, 0.5);
  EXPECT_DOUBLE_EQ(p.Y, -0.25);
  ExpectFailed(prj, prj.Unproject({1, 1}), 100);
}

TEST(ProjectionFrame, NonFiniteAndMarkerInputsFail) {
  auto tm = MakeProjection(9807, 7030, {{gppCentralMeridian, 3}});
  const TGIS_Point forward[] = {{kNaN, 0}, {0, kNaN}, {kInf, 0}, {0, -kInf}};
  for (const auto& p : forward) ExpectFailed(*tm, tm->Project(p), 100);
  const TGIS_Point inverse[] = {{GIS_PROJ_INVALID, 0}, {0, GIS_PROJ_INVALID}, {kNaN, 0},
                                {0, kInf}};
  for (const auto& p : inverse) ExpectFailed(*tm, tm->Unproject(p), 100);
  // A later good point succeeds again.
  tm->Project({0.05, 0.5});
  EXPECT_EQ(tm->Error(), 0);

  // An infinite central meridian makes every result non-finite: both directions fail.
  for (int code : {9807, 9804, 9801}) {
    auto prj = MakeProjection(code, 7030, {});
    prj->SetCentralMeridian(kInf);
    ExpectFailed(*prj, prj->Project({0.05, 0.5}), 100);
    ExpectFailed(*prj, prj->Unproject({1000, 1000}), 100);
  }
}

TEST(ProjectionFrame, UnusableParametersStayFailedUntilRepaired) {
  auto lcc = MakeProjection(9802, 7030, {{gppStandardParallel_1, 30}, {gppStandardParallel_2, -30}});
  for (int i = 0; i < 2; ++i) {  // a second call must not forget the failure
    ExpectFailed(*lcc, lcc->Project({0.1, 0.5}), 101);
    ExpectFailed(*lcc, lcc->Unproject({1000, 1000}), 101);
  }
  lcc->SetStandardParallel_2(40 * kDeg);
  const TGIS_Point p = lcc->Project({0.1, 0.5});
  EXPECT_EQ(lcc->Error(), 0);
  EXPECT_LT(std::fabs(p.X), 1e7);
}

TEST(ProjectionFrame, ParameterPropertiesFollowParametersSet) {
  auto tm = GisCSProjList()->ByEPSG(9807)->CreateCopy();
  tm->SetStandardParallel_1(0.5);  // not a TM parameter: ignored
  EXPECT_TRUE(std::isnan(tm->StandardParallel_1()));
  EXPECT_EQ(tm->ScaleFactor(), 1);
  TGIS_CSProjParameters r;
  r.CentralMeridian = 0.1;
  r.FalseNorthing = 100;
  r.Azimuth = 0.3;  // ignored
  tm->SetParameters(r);
  const TGIS_CSProjParameters back = tm->Parameters();
  EXPECT_EQ(back.CentralMeridian, 0.1);
  EXPECT_EQ(back.FalseNorthing, 100);
  EXPECT_EQ(back.FalseEasting, 0);
  EXPECT_TRUE(std::isnan(back.Azimuth));
  EXPECT_TRUE(std::isnan(back.StandardParallel_2));
  EXPECT_EQ(back.Zone, 0);
  // The change takes effect on the next point: the central meridian maps to the false origin.
  const TGIS_Point p = tm->Project({0.1, 0});
  EXPECT_NEAR(p.X, 0, 1e-9);
  EXPECT_NEAR(p.Y, 100, 1e-9);
}

TEST(ProjectionFrame, CopyHasClassDefaultsAndDatumChangePreparesAtOnce) {
  auto tm = MakeProjection(9807, 7022, {{gppCentralMeridian, 3}});
  auto copy = tm->CreateCopy();
  EXPECT_EQ(copy->EPSG(), 9807);
  EXPECT_EQ(copy->WKT(), "Transverse_Mercator");
  EXPECT_EQ(copy->CentralMeridian(), 0);
  EXPECT_EQ(copy->Datum()->EPSG(), 6030);
  const double wgs = copy->Project({0.01, 0}).X;
  copy->SetDatum(GisCSDatumList()->Prepare(0, "", 7022, 0));
  EXPECT_NE(copy->Project({0.01, 0}).X, wgs);
  EXPECT_EQ(copy->Ellipsoid()->EPSG(), 7022);
}

TEST(ProjectionFrame, BeyondTheValidityExtentPlacesAreProjectedWhereTheyLieOrRefused) {
  // The New Zealand grid's extent reaches 9.99 degrees from 173 E; 185 E lies beyond it, where the
  // polynomial still names one place per point: PROJ's point (nzmg), not the border's.
  auto nzmg = MakeProjection(9811, 7022, {});
  const TGIS_Point beyond = nzmg->Project({185 * kDeg, -41 * kDeg});
  EXPECT_EQ(nzmg->Error(), 0);
  EXPECT_NEAR(beyond.X, 3518945.389075, 1e-5);
  EXPECT_NEAR(beyond.Y, 5955886.026484, 1e-5);
  // Where a formula folds over itself it refuses instead: the ellipsoidal Cassini's series at
  // 170 E, 30 N (PROJ's own inverse of its point fails there too); 95 E, 10 N it takes, as
  // PROJ's series do.
  auto cassini = MakeProjection(9806, 7030, {});
  const TGIS_Point refused = cassini->Project({170 * kDeg, 30 * kDeg});
  EXPECT_EQ(cassini->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(refused.X, GIS_PROJ_INVALID);
  const TGIS_Point taken = cassini->Project({95 * kDeg, 10 * kDeg});
  EXPECT_NEAR(taken.X, 10117948.1073, 1e-3);
  EXPECT_NEAR(taken.Y, 4273817.9441, 1e-3);
}

TEST(ProjectionFrame, LongitudeAcrossTheAntimeridianIsProjectedWhereItLies) {
  // Expected values from PROJ (tmerc, merc, lcc, eqc) on WGS 84.
  struct Case {
    const char* name;
    int code;
    std::vector<std::pair<TGIS_CSProjParameter, double>> params;
    double lon, lat, x, y;
  };
  const Case cases[] = {
      {"TM east of 180", 9807,
       {{gppCentralMeridian, 178.75}, {gppScaleFactor, 0.99985}, {gppFalseEasting, 2000000},
        {gppFalseNorthing, 4000000}},
       -179.5, -17, 2186346.4354, 2119142.6664},
      {"Mercator 170 degrees east", 9804, {{gppCentralMeridian, 110}}, -80, 10, 18924313.4349,
       1111475.1029},
      {"LCC 2SP 170 degrees east", 9802,
       {{gppLatitudeOfOrigin, 90}, {gppCentralMeridian, 20}, {gppFalseEasting, 1000},
        {gppFalseNorthing, 2000}},
       -170, 30, 7475927.5995, 2975921.9072},
      {"LCC 1SP east of 180", 9801,
       {{gppLatitudeOfOrigin, -40}, {gppCentralMeridian, 170}, {gppScaleFactor, 0.999}}, -170,
       -30, 1939696.9305, 895228.3417},
      // An extent all around the globe stops 0.01 degree short of the opposite meridian.
      {"Mercator 0.005 degree short of the opposite meridian", 9804, {}, 179.995, 10,
       20036951.7453, 1111475.1029},
      {"Equidistant cylindrical across the opposite meridian", 9823, {}, -179.995, 45,
       -20036951.7453, 5009377.0857},
  };
  for (const auto& c : cases) {
    auto prj = GisCSProjList()->ByEPSG(c.code)->CreateCopy();
    for (const auto& [p, v] : c.params)
      prj->SetParameter(p, p == gppFalseEasting || p == gppFalseNorthing || p == gppScaleFactor
                               ? v
                               : v * kDeg);
    prj->SetDatum(GisCSDatumList()->Prepare(0, "", 7030, 0));
    const TGIS_Point xy = prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(prj->Error(), 0) << c.name;
    EXPECT_NEAR(xy.X, c.x, 1e-3) << c.name;
    EXPECT_NEAR(xy.Y, c.y, 1e-3) << c.name;
    const TGIS_Point ll = prj->Unproject(xy);
    EXPECT_NEAR(std::remainder(ll.X / kDeg - c.lon, 360), 0, 1e-9) << c.name;
    EXPECT_NEAR(ll.Y / kDeg, c.lat, 1e-9) << c.name;
  }
}

TEST(ProjectionFrame, PoleOfABoundedExtentIsProjectedWhereItLies) {
  // Extents that end 0.01 degree short of a pole reach the pole itself. Expected values from
  // PROJ (stere, tmerc, laea, eqc) on WGS 84.
  struct Case {
    const char* name;
    std::unique_ptr<TGIS_CSProjAbstract> prj;
    double lon, lat, x, y;
  };
  const auto polar = [] {
    return MakeProjection(9810, 7030,
                          {{gppLatitudeOfOrigin, 90}, {gppScaleFactor, 0.994},
                           {gppFalseEasting, 2000000}, {gppFalseNorthing, 2000000}});
  };
  Case cases[] = {
      {"polar stereographic at its pole", polar(), 0, 90, 2000000, 2000000},
      {"polar stereographic next to its pole", polar(), 45, 89.995, 2000392.5285, 1999607.4715},
      {"transverse Mercator next to the pole",
       MakeProjection(9807, 7030,
                      {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996},
                       {gppFalseEasting, 500000}}),
       10, 89.999, 500013.6066, 9997854.1259},
      {"south polar Lambert azimuthal equal-area",
       MakeProjection(9821, 7030, {{gppLatitudeOfOrigin, -90}}), -150, -89.996, -223.3880,
       -386.9193},
      // An extent all around the globe of a projection whose poles are lines.
      {"equidistant cylindrical at the pole", MakeProjection(9823, 7030, {}), 10, 90,
       1113194.9079, 10018754.1714},
  };
  for (auto& c : cases) {
    const TGIS_Point xy = c.prj->Project({c.lon * kDeg, c.lat * kDeg});
    EXPECT_EQ(c.prj->Error(), 0) << c.name;
    EXPECT_NEAR(xy.X, c.x, 1e-3) << c.name;
    EXPECT_NEAR(xy.Y, c.y, 1e-3) << c.name;
  }
}
