// The calculator's default road, ED50 geographic to ED50 / UTM 31N, and the roads through the
// ED50 -> WGS 84 shift, against PROJ (cs2cs EPSG:4230 EPSG:23031; cct with the three-parameter
// Helmert -87 -98 -121 of ED50's default transformation, EPSG 1133, then +proj=utm +zone=31).
// Two systems counted from another meridian, against cct with their datums' default shifts:
// NTF (Paris) in grads (+pm=2.33722917, Helmert -168 -60 320) and S-JTSK (Ferro) in degrees
// (+pm=-17.666666666666667, position-vector Helmert 570.8 85.7 462.8, 4.998" 1.587" 5.261",
// 3.56 ppm).

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"

namespace {

struct Reference {
  double lon, lat, h;  // in the source system's angular unit from its meridian, metres
  double x, y, z;      // in the target system (degrees or metres)
};

constexpr double kMm = 0.001;
constexpr double kMmInDegrees = 1e-8;

struct RoadCase {
  const char* name;
  int from, to;
  bool geographicTarget;
  Reference refs[6];
};

const RoadCase kRoads[] = {
    {"4230 -> 23031",
     4230,
     23031,
     false,
     {{3, 52, 0, 500000.000000, 5761157.980550, 0},
      {4.5, 51.5, 0, 604121.449031, 5706613.630476, 0},
      {1.6, 52.5, 24.5, 404961.553067, 5817695.114211, 24.5},
      {0.5, 40, 100, 286579.202282, 4430827.053286, 100},
      {6, 60, 0, 667303.188690, 6655361.188016, 0},
      {-1, 45, -20, 184723.927190, 4990831.345561, -20}}},
    {"4230 -> 4326",
     4230,
     4326,
     true,
     {{3, 52, 0, 2.998641338841, 51.999184699038, 42.341316423379},
      {4.5, 51.5, 0, 4.498691401624, 51.499186365653, 41.639387602918},
      {1.6, 52.5, 24.5, 1.598593292550, 52.499183787693, 67.461783904582},
      {0.5, 40, 100, 0.498861359698, 39.998863905214, 168.249378115870},
      {6, 60, 0, 5.998416354449, 59.999497742739, 29.359608539380},
      {-1, 45, -20, -1.001261953016, 44.998950541551, 39.534918888472}}},
    {"4230 -> 32631",
     4230,
     32631,
     false,
     {{3, 52, 0, 499906.725477, 5760947.533375, 42.341316},
      {4.5, 51.5, 0, 604027.472075, 5706403.536640, 41.639388},
      {1.6, 52.5, 24.5, 404868.896497, 5817484.285597, 67.461784},
      {0.5, 40, 100, 286488.100876, 4430627.631867, 168.249378},
      {6, 60, 0, 667209.085195, 6655145.581418, 29.359609},
      {-1, 45, -20, 184633.345253, 4990626.598713, 39.534919}}},
    {"4807 -> 4326",
     4807,
     4326,
     true,
     {{0, 54.27, 0, 2.336505772794, 48.842930720585, 43.208673202},
      {-4.5, 51, 0, -1.713608352118, 45.899933582475, 46.436894729},
      {6.7, 48.2, 0, 8.366798324868, 43.380034651353, 40.250780762},
      {-2, 57, 35, 0.536391516671, 51.299912590798, 78.952860698},
      {1.5, 46.5, 150, 3.686638282331, 41.850049714240, 192.653265953},
      {10, 54.8, -20, 11.336874252868, 49.319970579703, 19.095446703}}},
    {"4818 -> 4326",
     4818,
     4326,
     true,
     {{32, 49.5, 0, 14.332298909752, 49.499283129287, 46.039502352},
      {35, 50, 300, 17.331839589568, 49.999327262489, 342.959355289},
      {30, 48.5, 0, 12.332649353126, 48.499337790120, 48.252601387},
      {36.5, 49.8, 200, 18.831650208086, 49.799405853852, 241.609781018},
      {29.7, 51, 0, 12.032515249395, 50.999036270594, 45.098994731},
      {34.2, 48.7, 50, 16.532057498919, 48.699450287005, 95.215651039}}},
};

TGIS_CSCoordinateSystem* ByCode(int _code) {
  if (auto* projected = GisCSProjectedCoordinateSystemList()->ByEPSG(_code)) return projected;
  return GisCSGeographicCoordinateSystemList()->ByEPSG(_code);
}

}  // namespace

TEST(ConversionAccuracy, AgreesWithProjBothWays) {
  for (const RoadCase& road : kRoads) {
    SCOPED_TRACE(road.name);
    TGIS_CSCoordinateSystem* from = ByCode(road.from);
    TGIS_CSCoordinateSystem* to = ByCode(road.to);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    const double tolerance = road.geographicTarget ? 1e-9 : kMm;
    for (const Reference& r : road.refs) {
      SCOPED_TRACE(testing::Message() << r.lon << ' ' << r.lat);
      const TGIS_Point3D q = from->ToCS3D(to, GisMakePoint3DM(r.lon, r.lat, r.h, 42));
      ASSERT_EQ(from->Error(), GIS_CS_ERROR_NONE);
      EXPECT_NEAR(q.X, r.x, tolerance);
      EXPECT_NEAR(q.Y, r.y, tolerance);
      EXPECT_NEAR(q.Z, r.z, kMm);
      EXPECT_EQ(q.M, 42);

      const TGIS_Point3D back = to->ToCS3D(from, GisMakePoint3D(r.x, r.y, r.z));
      ASSERT_EQ(to->Error(), GIS_CS_ERROR_NONE);
      EXPECT_NEAR(back.X, r.lon, kMmInDegrees);
      EXPECT_NEAR(back.Y, r.lat, kMmInDegrees);
      EXPECT_NEAR(back.Z, r.h, kMm);

      // The 2D road gives the same plane coordinates.
      const TGIS_Point q2 = to->FromCS(from, GisMakePoint(r.lon, r.lat));
      ASSERT_EQ(to->Error(), GIS_CS_ERROR_NONE);
      EXPECT_NEAR(q2.X, from->ToCS3D(to, GisMakePoint3D(r.lon, r.lat, 0)).X, 1e-9);
    }
  }
}

// WGS 84 / North Pole LAEA Canada (EPSG 3573) and WGS 72BE (4324, the seven-parameter shift
// 0 0 1.9 m, 0 0 0.814", -0.38 ppm) within metres of the pole, both ways. The places are the
// exact road in 60 digits (the authalic q solved for the latitude, the shift reversed by solving
// its matrix), its geocentric steps confirmed by GeographicLib's CartConvert. PROJ's polar
// inverse takes the latitude from a difference of two q that cancels here: 1.3e-8 degree off at
// 1.5 m, the pole itself at 1.3 cm; its forward puts the place 8 mm off the pole on the pole.
TEST(ConversionAccuracy, PolarAzimuthalNextToThePoleFollowsTheExactRoad) {
  const struct {
    double x, y, h;        // EPSG 3573, metres
    double lon, lat, h72;  // EPSG 4324, degrees and metres
  } places[] = {
      {-1.431770281987, -0.252459730891, 4820.123, 179.999773888893733, 89.999986983558282,
       4822.434626808921},
      {20.5, -14.25, 0, -44.804237863824318, 89.999776476437020, 2.309795161502},
      {-0.0123, 0.004, -35.5, 151.985079970683648, 89.999999884200847, -33.190218328521},
      {-0.007696494080248, -0.001357099563211, 4297.522571779318, 179.999773888889, 89.99999993003,
       4299.834},
  };
  TGIS_CSCoordinateSystem* laea = ByCode(3573);
  TGIS_CSCoordinateSystem* wgs72be = ByCode(4324);
  ASSERT_NE(laea, nullptr);
  ASSERT_NE(wgs72be, nullptr);
  constexpr double kMetresPerDegree = 111320;
  constexpr double kMicrometre = 1e-6;
  constexpr double kDeg = std::numbers::pi / 180;
  for (const auto& p : places) {
    SCOPED_TRACE(testing::Message() << p.x << ' ' << p.y);
    const TGIS_Point3D g = laea->ToCS3D(wgs72be, GisMakePoint3D(p.x, p.y, p.h));
    ASSERT_EQ(laea->Error(), GIS_CS_ERROR_NONE);
    // The longitude in metres along its parallel: a few millimetres from the pole it turns fast.
    const double east = std::remainder(g.X - p.lon, 360) * std::cos(p.lat * kDeg);
    EXPECT_NEAR(east * kMetresPerDegree, 0, kMicrometre);
    EXPECT_NEAR(g.Y * kMetresPerDegree, p.lat * kMetresPerDegree, kMicrometre);
    EXPECT_NEAR(g.Z, p.h72, kMicrometre);

    const TGIS_Point3D back = wgs72be->ToCS3D(laea, GisMakePoint3D(p.lon, p.lat, p.h72));
    ASSERT_EQ(wgs72be->Error(), GIS_CS_ERROR_NONE);
    EXPECT_NEAR(back.X, p.x, kMicrometre);
    EXPECT_NEAR(back.Y, p.y, kMicrometre);
    EXPECT_NEAR(back.Z, p.h, kMicrometre);
  }
}
