// Worked examples of the published guidance for each method, forward to 1 cm and back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/geodesy/projection_test_support.h"

namespace {

// One published example. Angles are written in degrees and lengths in metres, while scale factors
// and zones are plain numbers; the test converts the angles just before use. `ellipsoid` is the
// code handed to the datum list, and `name` serves only to label a failure.
struct GuidanceCase {
  const char* name;
  int code;
  int ellipsoid;
  // Applied in the order listed. A parameter left out keeps the value the fresh copy starts with,
  // and some rows depend on that: the universal polar stereographic row gives only its latitude of
  // origin, yet expects the same coordinates as polar stereographic A with its scale of 0.994 and
  // false origin of 2000000.
  std::vector<std::pair<TGIS_CSProjParameter, double>> params;
  double lon, lat;  // degrees
  double x, y;      // metres
};

// The three parts are simply added, so a southern or western angle must negate the whole result.
// -Dms(66, 36, 18.820) is about -66.60523, whereas Dms(-66, 36, 18.820) would give about
// -65.39477.
double Dms(double _d, double _m, double _s) { return _d + _m / 60 + _s / 3600; }

// The table is built on the first call and then kept, so the returned reference stays valid.
// Several rows repeat another's expected values to tie two configurations together: standard
// parallels 42 and -42 must give one Mercator, and zone 31 must match central meridian 3 (6 * 31 -
// 183) with scale 0.9996 and easting 500000. Figures published in US survey feet are multiplied by
// 1200/3937, so the Lambert easting of 2963503.91 ft becomes about 903277.80 m.
const std::vector<GuidanceCase>& Cases() {
  static const std::vector<GuidanceCase> cases = {
      {"Mercator A",
       9804,
       7004,
       {{gppCentralMeridian, 110},
        {gppScaleFactor, 0.997},
        {gppFalseEasting, 3900000},
        {gppFalseNorthing, 900000}},
       120,
       -3,
       5009726.58,
       569150.82},
      {"Mercator B",
       9805,
       7024,
       {{gppCentralMeridian, 51}, {gppStandardParallel_1, 42}},
       53,
       53,
       165704.29,
       5171848.07},
      {"Mercator B southern parallel",
       9805,
       7024,
       {{gppCentralMeridian, 51}, {gppStandardParallel_1, -42}},
       53,
       53,
       165704.29,
       5171848.07},
      {"Polar stereographic A",
       9810,
       7030,
       {{gppLatitudeOfOrigin, 90},
        {gppScaleFactor, 0.994},
        {gppFalseEasting, 2000000},
        {gppFalseNorthing, 2000000}},
       44,
       73,
       3320416.75,
       632668.43},
      {"Universal polar stereographic north",
       810056,
       7030,
       {{gppLatitudeOfOrigin, 90}},
       44,
       73,
       3320416.75,
       632668.43},
      {"Polar stereographic B",
       9829,
       7030,
       {{gppStandardParallel_1, -71},
        {gppCentralMeridian, 70},
        {gppFalseEasting, 6000000},
        {gppFalseNorthing, 6000000}},
       120,
       -75,
       7255380.79,
       7053389.56},
      {"Polar stereographic C",
       9830,
       7022,
       {{gppStandardParallel_1, -67},
        {gppCentralMeridian, 140},
        {gppFalseEasting, 300000},
        {gppFalseNorthing, 200000}},
       Dms(140, 4, 17.040),
       -Dms(66, 36, 18.820),
       303169.52,
       244055.72},
      {"Oblique stereographic",
       9809,
       7004,
       {{gppLatitudeOfOrigin, Dms(52, 9, 22.178)},
        {gppCentralMeridian, Dms(5, 23, 15.500)},
        {gppScaleFactor, 0.9999079},
        {gppFalseEasting, 155000},
        {gppFalseNorthing, 463000}},
       6,
       53,
       196105.283,
       557057.739},
      {"Lambert conic 2SP (US survey feet)",
       9802,
       7008,
       {{gppStandardParallel_1, Dms(28, 23, 0)},
        {gppStandardParallel_2, Dms(30, 17, 0)},
        {gppLatitudeOfOrigin, Dms(27, 50, 0)},
        {gppCentralMeridian, -99},
        {gppFalseEasting, 2000000 * 1200.0 / 3937}},
       -96,
       28.5,
       2963503.91 * 1200.0 / 3937,
       254759.80 * 1200.0 / 3937},
      {"Lambert conic 1SP",
       9801,
       7008,
       {{gppLatitudeOfOrigin, 18},
        {gppCentralMeridian, -77},
        {gppFalseEasting, 250000},
        {gppFalseNorthing, 150000}},
       -Dms(76, 56, 37.26),
       Dms(17, 55, 55.80),
       255966.58,
       142493.51},
      {"Transverse Mercator",
       9807,
       7001,
       {{gppLatitudeOfOrigin, 49},
        {gppCentralMeridian, -2},
        {gppScaleFactor, 0.9996012717},
        {gppFalseEasting, 400000},
        {gppFalseNorthing, -100000}},
       0.5,
       50.5,
       577274.99,
       69740.50},
      // Independent: PROJ "+proj=tmerc +lon_0=3 +k=0.9996 +x_0=500000 +ellps=intl".
      {"UTM 31N on International 1924",
       9807,
       7022,
       {{gppCentralMeridian, 3}, {gppScaleFactor, 0.9996}, {gppFalseEasting, 500000}},
       2.25,
       51.5,
       447938.2761,
       5705813.5440},
      {"UTM class zone 31", 810063, 7022, {{gppZone, 31}}, 2.25, 51.5, 447938.2761, 5705813.5440},
      {"Hotine oblique Mercator B",
       9815,
       7016,
       {{gppLatitudeOfCenter, 4},
        {gppLongitudeOfCenter, 115},
        {gppAzimuth, Dms(53, 18, 56.9537)},
        {gppXYPlaneRotation, Dms(53, 7, 48.3685)},
        {gppScaleFactor, 0.99984},
        {gppFalseEasting, 590476.87},
        {gppFalseNorthing, 442857.65}},
       Dms(115, 48, 19.8196),
       Dms(5, 23, 14.1129),
       679245.73,
       596562.78},
      {"Hotine oblique Mercator A",
       9812,
       7016,
       {{gppLatitudeOfCenter, 4},
        {gppLongitudeOfCenter, 115},
        {gppAzimuth, Dms(53, 18, 56.9537)},
        {gppXYPlaneRotation, Dms(53, 7, 48.3685)},
        {gppScaleFactor, 0.99984}},
       Dms(115, 48, 19.8196),
       Dms(5, 23, 14.1129),
       679245.73,
       596562.78},
      // Independent: PROJ "cs2cs EPSG:4156 EPSG:5514".
      {"Krovak north oriented",
       1041,
       7004,
       {},
       16.849771944444,
       50.209011666667,
       -568990.995,
       -1050538.631},
      {"Krovak with its defaults",
       9819,
       7004,
       {},
       16.849771944444,
       50.209011666667,
       -568990.995,
       -1050538.631},
      {"Krovak modified",
       1042,
       7004,
       {},
       Dms(16, 50, 59.179),
       Dms(50, 12, 32.442),
       5568990.91,
       6050538.71},
      {"Krovak modified north oriented",
       1043,
       7004,
       {},
       Dms(16, 50, 59.179),
       Dms(50, 12, 32.442),
       -5568990.91,
       -6050538.71},
  };
  return cases;
}

}  // namespace

// Runs each row through a configured copy, forward against the published metres and then back to
// the starting longitude and latitude.
TEST(ProjectionGuidance, ForwardWithinOneCentimetreAndBack) {
  for (const auto& c : Cases()) {
    // The list hands out a shared prototype, so the parameters go onto a copy; set on the
    // prototype, they would leak into later rows and tests.
    auto prj = GisCSProjList()->ByEPSG(c.code)->CreateCopy();
    for (const auto& [p, v] : c.params) {
      // True for values passed on unchanged, which include the scale and zone as well as lengths.
      // Everything else is taken as an angle: a central meridian of 110 becomes about 1.91986
      // radians, while a scale of 0.997 stays as it is. A parameter that is no angle has to be
      // named here before a row uses it.
      const bool linear = p == gppFalseEasting || p == gppFalseNorthing || p == gppScaleFactor ||
                          p == gppZone || p == gppXScale || p == gppYScale;
      prj->SetParameter(p, linear ? v : v * kDeg);
    }
    // The expected metres hold only on the row's own ellipsoid.
    prj->SetDatum(GisCSDatumList()->Prepare(0, "", c.ellipsoid, 0));
    const TGIS_Point xy = prj->Project({c.lon * kDeg, c.lat * kDeg});
    // Read before the inverse runs, so that a failure is put down to the right direction.
    EXPECT_EQ(prj->Error(), 0) << c.name;
    EXPECT_NEAR(xy.X, c.x, 0.01) << c.name;
    EXPECT_NEAR(xy.Y, c.y, 0.01) << c.name;
    // Takes the computed point, not the published one: the published centimetre rounding alone
    // could shift the result by nearly 1e-7 degree, far more than the tolerance below.
    const TGIS_Point ll = prj->Unproject(xy);
    EXPECT_EQ(prj->Error(), 0) << c.name;
    // 1e-9 degree is about 0.1 mm on the ground.
    EXPECT_NEAR(ll.X / kDeg, c.lon, 1e-9) << c.name;
    EXPECT_NEAR(ll.Y / kDeg, c.lat, 1e-9) << c.name;
  }
}
