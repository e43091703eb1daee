// The conversion road between two systems through WGS 84: identity by code, the unknown system,
// where a failing step leaves its error, and ellipsoidal distances.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "crs/coordinate_system.h"
#include "crs/cs_converter.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "tests/support/sweep_seed.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

TGIS_CSGeographicCoordinateSystem* Geographic(int _code) {
  TGIS_CSGeographicCoordinateSystem* cs = GisCSGeographicCoordinateSystemList()->ByEPSG(_code);
  EXPECT_NE(cs, nullptr) << _code;
  return cs;
}

TGIS_CSProjectedCoordinateSystem* Projected(int _code) {
  TGIS_CSProjectedCoordinateSystem* cs = GisCSProjectedCoordinateSystemList()->ByEPSG(_code);
  EXPECT_NE(cs, nullptr) << _code;
  return cs;
}

}  // namespace

TEST(ConversionRoad, IdentityByCode) {
  TGIS_CSCoordinateSystem* unknown = GisCSUnknownCoordinateSystem();
  TGIS_CSUnknownCoordinateSystem otherUnknown(0, "OTHER");
  TGIS_CSCoordinateSystem* wgs = Geographic(4326);
  TGIS_CSCoordinateSystem* ed50 = Geographic(4230);
  struct Case {
    TGIS_CSCoordinateSystem* a;
    TGIS_CSCoordinateSystem* b;
    bool same, convert, convertEx;
  };
  const Case cases[] = {
      {wgs, nullptr, false, false, false},
      {unknown, nullptr, false, false, false},
      {unknown, &otherUnknown, true, false, true},
      {unknown, wgs, false, false, false},
      {wgs, unknown, false, false, false},
      {wgs, wgs, true, false, true},
      {wgs, ed50, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a->WKT() + " / " + (c.b ? c.b->WKT() : std::string("nullptr")));
    EXPECT_EQ(c.a->IsSame(c.b), c.same);
    EXPECT_EQ(c.a->CanConvert(c.b), c.convert);
    EXPECT_EQ(c.a->CanConvertEx(c.b), c.convertEx);
  }
  EXPECT_EQ(unknown->EPSG(), 0);
  EXPECT_EQ(unknown->WKT(), "UNKNOWN");
}

// Equal codes, an unknown end or a missing system: X, Y, Z and M pass unchanged and Error stays.
TEST(ConversionRoad, PassThroughLeavesPointAndError) {
  TGIS_CSProjectedCoordinateSystem* utm = Projected(23031);
  TGIS_CSCoordinateSystem* unknown = GisCSUnknownCoordinateSystem();
  const TGIS_Point3D far = GisMakePoint3D(GIS_CS_INVALID_COORDINATE, 0, 0);
  utm->ToCS3D(Geographic(4326), far);
  ASSERT_EQ(utm->Error(), GIS_CS_ERROR_DOMAIN);

  const TGIS_Point3D p = GisMakePoint3DM(425000, 6524000, 12.5, 7);
  for (TGIS_CSCoordinateSystem* other : {static_cast<TGIS_CSCoordinateSystem*>(utm), unknown,
                                         static_cast<TGIS_CSCoordinateSystem*>(nullptr)}) {
    for (const TGIS_Point3D& q : {utm->ToCS3D(other, p), utm->FromCS3D(other, p)}) {
      EXPECT_TRUE(GisPoints3DEqual(q, p));
      EXPECT_EQ(q.M, p.M);
    }
    EXPECT_EQ(utm->Error(), GIS_CS_ERROR_DOMAIN);
  }
  EXPECT_TRUE(GisPoints3DEqual(unknown->ToCS3D(utm, p), p));
  EXPECT_TRUE(GisPointsEqual(unknown->ToWGS(GisMakePoint(5, 6)), GisMakePoint(5, 6)));
}

// A failing source step: ToCS keeps the source's own code and skips the target; FromCS hands the
// source's code to the target. The next valid point converts and clears Error.
TEST(ConversionRoad, FailingStepsLeaveTheirError) {
  TGIS_CSProjectedCoordinateSystem* utm = Projected(23031);
  TGIS_CSGeographicCoordinateSystem* wgs = Geographic(4326);
  const TGIS_Point3D bad = GisMakePoint3D(GIS_CS_INVALID_COORDINATE, 5761157.98, 0);

  TGIS_Point3D q = utm->ToCS3D(wgs, bad);
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_DOMAIN);
  EXPECT_EQ(q.X, GIS_CS_INVALID_COORDINATE);
  EXPECT_EQ(q.Y, GIS_CS_INVALID_COORDINATE);

  q = wgs->FromCS3D(utm, bad);
  EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_DOMAIN);
  EXPECT_EQ(q.X, GIS_CS_INVALID_COORDINATE);

  // Geographic source, projected target whose projection refuses the point.
  const TGIS_Point3D nan = GisMakePoint3D(std::nan(""), 52, 0);
  q = wgs->ToCS3D(utm, nan);
  EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_DOMAIN);
  EXPECT_EQ(q.X, GIS_CS_INVALID_COORDINATE);
  q = wgs->ToCS3D(utm, GisMakePoint3D(3, 52, 0));
  EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_NONE);
  EXPECT_NEAR(q.X, 500093.28, 0.1);  // WGS 84 (3, 52) on the ED50 grid

  const TGIS_Point q2 = wgs->FromCS(utm, GisMakePoint(GIS_CS_INVALID_COORDINATE, 0));
  EXPECT_EQ(wgs->Error(), GIS_CS_ERROR_DOMAIN);
  EXPECT_EQ(q2.X, GIS_CS_INVALID_COORDINATE);
}

TEST(ConversionRoad, NonFiniteResultIsAFailureNotAPoint) {
  // Geographic systems never refuse a point themselves, but an infinite height turns a datum
  // shift into NaN: the road must report it, in both directions and on the shared-datum road.
  struct Case {
    int from, to;
  } cases[] = {{4230, 4326}, {4326, 4230}, {4230, 23031}, {23031, 4326}};
  auto system = [](int _code) -> TGIS_CSCoordinateSystem* {
    if (auto* g = GisCSGeographicCoordinateSystemList()->ByEPSG(_code)) return g;
    return Projected(_code);
  };
  for (const Case& c : cases) {
    for (double z : {INFINITY, -INFINITY}) {
      TGIS_CSCoordinateSystem* from = system(c.from);
      TGIS_CSCoordinateSystem* to = system(c.to);
      const TGIS_Point3D p = c.from == 23031 ? GisMakePoint3D(500000, 5761157.98, z)
                                             : GisMakePoint3D(3, 52, z);
      TGIS_Point3D q = from->ToCS3D(to, p);
      EXPECT_EQ(from->Error(), GIS_CS_ERROR_DOMAIN) << c.from << " -> " << c.to;
      EXPECT_EQ(q.X, GIS_CS_INVALID_COORDINATE) << c.from << " -> " << c.to;
      EXPECT_EQ(q.Y, GIS_CS_INVALID_COORDINATE) << c.from << " -> " << c.to;
      q = to->FromCS3D(from, p);
      EXPECT_EQ(to->Error(), GIS_CS_ERROR_DOMAIN) << c.from << " -> " << c.to;
      EXPECT_EQ(q.X, GIS_CS_INVALID_COORDINATE) << c.from << " -> " << c.to;
    }
  }
}

TEST(ConversionRoad, DistanceOnTheEllipsoid) {
  TGIS_CSProjectedCoordinateSystem* utm = Projected(23031);
  TGIS_CSGeographicCoordinateSystem* ed50 = Geographic(4230);

  // 1000 m of grid easting next to the central meridian are 1000 / 0.9996 m on the ground.
  const double d = utm->Distance(GisMakePoint(499500, 5761158), GisMakePoint(500500, 5761158));
  EXPECT_NEAR(d, 1000 / 0.9996, 0.01);
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_NONE);

  // The same two points measured through their geographic coordinates on ED50.
  const TGIS_Point a = ed50->FromCS(utm, GisMakePoint(499500, 5761158));
  const TGIS_Point b = ed50->FromCS(utm, GisMakePoint(500500, 5761158));
  EXPECT_NEAR(ed50->Distance(a, b), d, 1e-6);
  EXPECT_NEAR(ed50->Datum()->Ellipsoid()->Distance(GisMakePoint(a.X * kDeg, a.Y * kDeg),
                                                   GisMakePoint(b.X * kDeg, b.Y * kDeg)),
              d, 1e-6);

  // Points given in different systems.
  EXPECT_NEAR(utm->DistanceFromCS(ed50, a, utm, GisMakePoint(500500, 5761158)), d, 1e-6);
}

TEST(ConversionRoad, DistanceFailures) {
  TGIS_CSProjectedCoordinateSystem* utm = Projected(23031);
  TGIS_CSCoordinateSystem* unknown = GisCSUnknownCoordinateSystem();
  const TGIS_Point p = GisMakePoint(500000, 5761158);
  EXPECT_EQ(utm->DistanceFromCS(nullptr, p, utm, p), -1);
  EXPECT_EQ(utm->DistanceFromCS(utm, p, unknown, p), -1);
  EXPECT_EQ(unknown->Distance(p, p), -1);
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_NONE);

  EXPECT_EQ(utm->Distance(p, GisMakePoint(GIS_CS_INVALID_COORDINATE, 0)),
            GIS_CS_INVALID_COORDINATE);
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_DOMAIN);
  // A geographic system measures its own points even when its last conversion failed.
  TGIS_CSGeographicCoordinateSystem* ed50 = Geographic(4230);
  ed50->FromCS(utm, GisMakePoint(GIS_CS_INVALID_COORDINATE, 0));
  ASSERT_EQ(ed50->Error(), GIS_CS_ERROR_DOMAIN);
  EXPECT_NEAR(ed50->Distance(GisMakePoint(3, 52), GisMakePoint(3, 53)), 111257, 100);
  EXPECT_EQ(ed50->Error(), GIS_CS_ERROR_NONE);
}

// Between two systems on one datum the road skips the shift to WGS 84 and back; the result is
// the one of the full road through WGS 84.
TEST(ConversionRoad, SharedDatumMeetsOnTheDatum) {
  TGIS_CSGeographicCoordinateSystem* ed50 = Geographic(4230);
  TGIS_CSProjectedCoordinateSystem* zone31 = Projected(23031);
  TGIS_CSProjectedCoordinateSystem zone32(
      -1, "ED50_zone_32", 4230, 9001, 9807,
      TGIS_CSProjectedCoordinateSystemList::DefaultParamsForUTM(32));
  const TGIS_Point3D positions[] = {GisMakePoint3D(3, 52, 0), GisMakePoint3D(-1, 45, -20),
                                    GisMakePoint3D(8.9, 70, 500)};
  for (const TGIS_Point3D& lonlat : positions) {
    const TGIS_Point3D grid = ed50->ToCS3D(zone31, lonlat);
    const TGIS_Point3D viaWgs = zone31->FromWGS3D(ed50->ToWGS3D(lonlat));
    EXPECT_NEAR(grid.X, viaWgs.X, 1e-6);
    EXPECT_NEAR(grid.Y, viaWgs.Y, 1e-6);
    EXPECT_NEAR(grid.Z, viaWgs.Z, 1e-6);

    const TGIS_Point3D other = zone31->ToCS3D(&zone32, grid);
    const TGIS_Point3D otherViaWgs = zone32.FromWGS3D(zone31->ToWGS3D(grid));
    EXPECT_NEAR(other.X, otherViaWgs.X, 1e-6);
    EXPECT_NEAR(other.Y, otherViaWgs.Y, 1e-6);
    EXPECT_EQ(zone31->Error(), GIS_CS_ERROR_NONE);
  }
  // A failing source step still decides the outcome.
  const TGIS_Point3D bad = zone31->ToCS3D(&zone32, GisMakePoint3D(GIS_CS_INVALID_COORDINATE, 0, 0));
  EXPECT_EQ(zone31->Error(), GIS_CS_ERROR_DOMAIN);
  EXPECT_EQ(bad.X, GIS_CS_INVALID_COORDINATE);
  zone32.FromCS3D(zone31, GisMakePoint3D(GIS_CS_INVALID_COORDINATE, 0, 0));
  EXPECT_EQ(zone32.Error(), GIS_CS_ERROR_DOMAIN);
}

// The array road gives every point what the one-point road gives it, to the bit, and counts the
// points that failed: on one datum and across datums, between geographic and projected systems
// of other units and prime meridians, over the whole globe and past it.
TEST(ConversionRoad, ArrayRoadGivesEachPointItsOwnAnswer) {
  std::mt19937 rng(SweepSeed());
  auto system = [](int _code) -> TGIS_CSCoordinateSystem* {
    if (auto* g = GisCSGeographicCoordinateSystemList()->ByEPSG(_code)) return g;
    return Projected(_code);
  };
  const std::pair<int, int> pairs[] = {{4230, 23031},  {4230, 32631}, {23031, 4230}, {32631, 4230},
                                       {23031, 32631}, {4230, 4326},  {4326, 27700}, {27700, 4807},
                                       {4807, 2236},   {2236, 3857},  {3857, 23031}};
  std::uniform_real_distribution<double> lon(-200, 200), lat(-90.5, 90.5), near(-8, 8),
      height(-100, 5000);
  TGIS_CSCoordinateSystem* wgs = Geographic(4326);
  for (const auto& [from_code, to_code] : pairs) {
    SCOPED_TRACE(std::to_string(from_code) + " -> " + std::to_string(to_code));
    TGIS_CSCoordinateSystem* from = system(from_code);
    TGIS_CSCoordinateSystem* to = system(to_code);
    ASSERT_TRUE(from && to);
    // Places of the source: WGS 84 places taken into it one at a time (those it refuses stay
    // refused), half of them next to the central meridian of UTM zone 31.
    std::vector<TGIS_Point3D> points;
    for (int i = 0; i < 2000; ++i) {
      const double x = i % 2 ? lon(rng) : 3 + near(rng);
      points.push_back(wgs->ToCS3D(from, GisMakePoint3DM(x, lat(rng), height(rng), i)));
    }
    points.push_back(GisMakePoint3D(std::nan(""), 10, 0));
    points.push_back(GisMakePoint3D(10, 10, INFINITY));
    points.push_back(GisMakePoint3D(GIS_CS_INVALID_COORDINATE, GIS_CS_INVALID_COORDINATE, 0));

    const TGIS_CSConverter road(from, to);
    std::vector<TGIS_Point3D> array = points;
    std::vector<int> outcomes(points.size(), -1);
    const int failed = road.Convert3D_Array(array, outcomes);
    // The systems' own array roads: the same answers, and Error left as the last point's.
    std::vector<TGIS_Point3D> toArray = points, fromArray = points;
    std::vector<int> toOutcomes(points.size(), -1), fromOutcomes(points.size(), -1);
    from->ToCS3D_Array(to, toArray, toOutcomes);
    const int toError = from->Error();
    to->FromCS3D_Array(from, fromArray, fromOutcomes);
    const int fromError = to->Error();
    int failedOneByOne = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      TGIS_Point3D one = points[i];
      const int outcome = road.Convert3D_Ref(one);
      failedOneByOne += outcome != GIS_CS_ERROR_NONE;
      ASSERT_EQ(std::memcmp(&array[i], &one, sizeof one), 0)
          << i << ": " << points[i].X << " " << points[i].Y << " -> " << array[i].X << " "
          << array[i].Y << " / " << one.X << " " << one.Y;
      ASSERT_EQ(outcomes[i], outcome) << i;
      ASSERT_EQ(std::memcmp(&toArray[i], &one, sizeof one), 0) << i;
      ASSERT_EQ(std::memcmp(&fromArray[i], &one, sizeof one), 0) << i;
      ASSERT_EQ(toOutcomes[i], outcome) << i;
      ASSERT_EQ(fromOutcomes[i], outcome) << i;
    }
    from->ToCS3D(to, points.back());
    EXPECT_EQ(toError, from->Error());
    to->FromCS3D(from, points.back());
    EXPECT_EQ(fromError, to->Error());
    EXPECT_EQ(failed, failedOneByOne);
    EXPECT_GE(failed, 2);  // the NaN place and the infinite height at least
  }
}
