// The registry of projected systems: its built-in systems, the web Mercator correction, the
// parameter-record builders and the matching rules of find-or-create.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"

namespace {

using List = TGIS_CSProjectedCoordinateSystemList;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The one registry of the process: systems and aliases that a test adds stay there for the tests
// after it, so a check on counts or positions has to allow for them.
TGIS_CSProjectedCoordinateSystemList& Registry() { return *GisCSProjectedCoordinateSystemList(); }

bool SameBits(double _a, double _b) { return _a == _b || (std::isnan(_a) && std::isnan(_b)); }

// Compares two records parameter by parameter, by enum index, so that fields left at NaN count as
// agreeing and a failure tells which index differs.
void ExpectSameRecord(const TGIS_CSProjParameters& _a, const TGIS_CSProjParameters& _b) {
  for (int i = 0; i < GIS_PROJ_PARAMETER_COUNT; ++i) {
    const auto p = static_cast<TGIS_CSProjParameter>(i);
    EXPECT_TRUE(SameBits(_a.Get(p), _b.Get(p)))
        << "parameter " << i << ": " << _a.Get(p) << " vs " << _b.Get(p);
  }
}

}  // namespace

TEST(ProjectedRegistry, BuiltInSystems) {
  struct Case {
    int code;
    const char* name;
    int geogcs, units, projection;
    double centralMeridian;
  };
  const Case cases[] = {
      {23031, "ED50_UTM_zone_31N", 4230, 9001, 9807, 3},
      {32631, "WGS_84_UTM_zone_31N", 4326, 9001, 9807, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(c.code);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(Registry().ByWKT(c.name), cs);
    EXPECT_EQ(cs->WKT(), c.name);
    EXPECT_EQ(cs->Geocs()->EPSG(), c.geogcs);
    EXPECT_EQ(cs->Units()->EPSG(), c.units);
    EXPECT_EQ(cs->ProjectionEPSG(), c.projection);
    EXPECT_FALSE(cs->ReversedCoordinates());
    const TGIS_CSProjParametersInternal& store = cs->ProjectionParams();
    // The store keeps angles in radians. The comparison is exact: 3 degrees has to come out as the
    // same double as 3 * 0.017453292519943295, not merely near it.
    EXPECT_EQ(store.Get(gppCentralMeridian), c.centralMeridian * 0.017453292519943295);
    EXPECT_EQ(store.Get(gppScaleFactor), 0.9996);
    EXPECT_EQ(store.Get(gppFalseEasting), 500000);
    EXPECT_EQ(store.Get(gppFalseNorthing), 0);
  }
}

TEST(ProjectedRegistry, WebMercatorCorrection) {
  TGIS_CSProjectedCoordinateSystem* web = Registry().ByEPSG(3785);
  ASSERT_NE(web, nullptr);
  // These codes belong to entries of their own in the list; the lookup follows their master, so
  // the very object of 3785 comes back.
  for (int code : {900913, 900013}) EXPECT_EQ(Registry().ByEPSG(code), web) << code;
  // Case does not matter in a lookup by name, and a space stands for an underscore.
  for (const char* name : {"Spherical_Mercator", "Spherical Mercator",
                           "google_maps_global_mercator", "Popular_Visualisation_CRS_Mercator"})
    EXPECT_EQ(Registry().ByWKT(name), web) << name;
  EXPECT_EQ(web->ProjectionEPSG(), 9804);
  EXPECT_EQ(web->Geocs()->EPSG(), 4055);
  EXPECT_EQ(web->ProjectionParams().Get(gppScaleFactor), 1);
  // The correction moved it behind every built-in item; later tests of this process may have
  // registered user-defined systems after it.
  int at = Registry().Count() - 1;
  while (at >= 0 && Registry().getWKTObject(at)->EPSG() >= 7000000) --at;
  // The walk back stops at the first code below 7000000. With two user-defined systems registered
  // at the end, for example, it steps over both and lands on 3785.
  EXPECT_EQ(Registry().getWKTObject(at), web);
}

TEST(ProjectedRegistry, ParameterRecords) {
  ExpectSameRecord(List::EmptyParams(), TGIS_CSProjParameters{});
  EXPECT_TRUE(std::isnan(List::EmptyParams().CentralMeridian));
  EXPECT_EQ(List::EmptyParams().Zone, 0);
  // 4242 is no known projection method, so its defaults are the empty record, with NaN for the
  // central meridian and 0 for the zone.
  ExpectSameRecord(List::DefaultParams(4242), List::EmptyParams());

  struct Utm {
    int zone;
    double cm, fe, fn, k;
  };
  const TGIS_CSProjParameters tm = List::DefaultParams(9807);
  // A zone's central meridian is 6 * zone - 183 degrees: 3 for zone 31, -177 for zone 1. A
  // negative zone is southern and differs by its false northing of 10000000. The radians are
  // compared exactly, and the value for zone 31 is not 3 * 0.017453292519943295 to the last digit,
  // so rearranging the formula can fail this test.
  const Utm utm[] = {
      {31, 0.05235987755982974, 500000, 0, 0.9996},
      {-31, 0.05235987755982974, 500000, 10000000, 0.9996},
      {1, -3.0892327760299634, 500000, 0, 0.9996},
  };
  for (const Utm& u : utm) {
    SCOPED_TRACE(u.zone);
    const TGIS_CSProjParameters p = List::DefaultParamsForUTM(u.zone);
    EXPECT_EQ(p.CentralMeridian, u.cm);
    EXPECT_EQ(p.FalseEasting, u.fe);
    EXPECT_EQ(p.FalseNorthing, u.fn);
    EXPECT_EQ(p.ScaleFactor, u.k);
    EXPECT_EQ(p.LatitudeOfOrigin, 0);
    // The record does not carry the zone number: 31, -31 and 1 all leave the field as the plain
    // defaults of method 9807 have it.
    EXPECT_EQ(p.Zone, tm.Zone);
  }
  // UTM zones run from 1 to 60 in either hemisphere; anything else falls back to the defaults of
  // method 9807. The smallest int is here because negating it overflows, so a range check must not
  // rely on its absolute value.
  for (int zone : {0, 61, -61, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    ExpectSameRecord(List::DefaultParamsForUTM(zone), tm);

  const TGIS_CSProjParameters m = List::MakeEpsgParams(-62, 10, 1000, 2000, 30, 40, 50, 7, 0.99,
                                                       -86, 45, 90, 1, 2, 3, 4, 1.5, 2.5, 180);
  EXPECT_EQ(m.CentralMeridian, -1.0821041362364843);
  // A literal, because the EPSG builder does not get this angle by one multiplication as it does
  // the others checked here: the result differs from -86 * 0.017453292519943295 in its last
  // digits.
  EXPECT_EQ(m.LongitudeOfCenter, -1.5009831567151233);
  EXPECT_EQ(m.FalseEasting, 1000);
  EXPECT_EQ(m.FalseNorthing, 2000);
  EXPECT_EQ(m.Zone, 7);
  EXPECT_EQ(m.ScaleFactor, 0.99);
  EXPECT_EQ(m.XScale, 1.5);
  EXPECT_EQ(m.YScale, 2.5);
  EXPECT_EQ(m.StandardParallel_2, 40 * 0.017453292519943295);
  EXPECT_EQ(m.LatitudeOfPoint_2, 4 * 0.017453292519943295);
  EXPECT_EQ(m.XYPlaneRotation, 3.141592653589793);
}

// Find-or-create against 23031: the tolerance of each kind of parameter.
TEST(ProjectedRegistry, PrepareMatching) {
  const double cm = 3 * 0.017453292519943295;
  struct Case {
    const char* what;
    int geogcs, units, projection;
    double fe, cm, lat0;
    bool matches;
  };
  // The pairs bracket the tolerances: between 0.005 and 0.02 for a false easting, between 5e-8 and
  // 2e-7 radian for an angle. A NaN in a parameter that the projection uses matches nothing, not
  // even a stored 0.
  const Case cases[] = {
      {"the definition", 4230, 9001, 9807, 500000, cm, 0, true},
      {"false easting 0.005 away", 4230, 9001, 9807, 500000.005, cm, 0, true},
      {"false easting 0.02 away", 4230, 9001, 9807, 500000.02, cm, 0, false},
      {"central meridian 5e-8 away", 4230, 9001, 9807, 500000, cm + 5e-8, 0, true},
      {"central meridian 2e-7 away", 4230, 9001, 9807, 500000, cm + 2e-7, 0, false},
      {"central meridian NaN", 4230, 9001, 9807, 500000, NaN, 0, false},
      {"latitude of origin NaN", 4230, 9001, 9807, 500000, cm, NaN, false},
      {"Gauss-Kruger: an alternative code of the projection", 4230, 9001, 810062, 500000, cm, 0,
       true},
      {"another geographic system", 4326, 9001, 9807, 500000, cm, 0, false},
      {"another unit", 4230, 9002, 9807, 500000, cm, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TGIS_CSProjParameters p = List::DefaultParamsForUTM(31);
    p.FalseEasting = c.fe;
    p.CentralMeridian = c.cm;
    p.LatitudeOfOrigin = c.lat0;
    p.StandardParallel_1 = 0.5;  // outside the projection's set: never compared
    // Code 0 and a name unknown to the built-in systems leave the definition alone to find 23031.
    TGIS_CSProjectedCoordinateSystem* cs =
        Registry().Prepare(0, "Candidate", c.geogcs, c.units, c.projection, p);
    ASSERT_NE(cs, nullptr);
    // A case that does not match still gets a system, under another code, so the code is what
    // tells the two outcomes apart.
    EXPECT_EQ(cs->EPSG() == 23031, c.matches) << cs->EPSG() << ' ' << cs->WKT();
  }
}

TEST(ProjectedRegistry, PrepareRegistersCustomSystems) {
  TGIS_CSProjParameters p = List::DefaultParamsForUTM(31);
  // Far beyond the tolerance from the 0 of 23031, so no built-in system matches and a new one is
  // registered; 2000 below is as far from this one.
  p.FalseNorthing = 1000;
  TGIS_CSProjectedCoordinateSystem* a = Registry().Prepare(0, "", 4230, 9001, 9807, p);
  p.FalseNorthing = 2000;
  TGIS_CSProjectedCoordinateSystem* b = Registry().Prepare(0, "", 4230, 9001, 9807, p);
  EXPECT_GT(a->EPSG(), 7000000);
  EXPECT_GT(b->EPSG(), a->EPSG());
  // An empty name becomes Custom_PCS, with a number added once that is taken. This holds as long
  // as no earlier test of the process has registered an unnamed projected system.
  EXPECT_EQ(a->WKT(), "Custom_PCS");
  EXPECT_EQ(b->WKT(), "Custom_PCS_1");
  // The definition decides before the name: b comes back and "Whatever" is not registered.
  EXPECT_EQ(Registry().Prepare(0, "Whatever", 4230, 9001, 9807, p), b);

  // A registered code whose definition differs, and nothing else matches: the code's system.
  p.FalseNorthing = 3000;
  // The system returned is on WGS 84 and not on the 4230 asked for, so a caller that passes a
  // registered code cannot assume it gets its own definition back.
  EXPECT_EQ(Registry().Prepare(32631, "", 4230, 9001, 9807, p)->EPSG(), 32631);
  // By name, the prefix tried both ways.
  Registry().AddAlias(-1, "PCS_Prefixed_UTM", 23031);
  const TGIS_CSProjParameters utm31 = List::DefaultParamsForUTM(31);
  // Here the request lacks the prefix that the alias carries; in the next line the request has it,
  // in lower case, and the registered name does not.
  EXPECT_EQ(Registry().Prepare(0, "Prefixed_UTM", 4230, 9001, 9807, utm31)->EPSG(), 23031);
  EXPECT_EQ(Registry().Prepare(0, "pcs_ED50_UTM_zone_31N", 4230, 9001, 9807, utm31)->EPSG(), 23031);
}

TEST(ProjectedRegistry, SecondObjectIsAView) {
  // Count() also completes the deferred fill, so the difference taken below holds nothing but the
  // system added through the view.
  const int before = Registry().Count();
  {
    TGIS_CSProjectedCoordinateSystemList view;
    EXPECT_FALSE(view.Owns());
    EXPECT_EQ(view.ByEPSG(23031), Registry().ByEPSG(23031));
    // The registry keeps the system, so it has to outlive the view, which is destroyed at the end
    // of this block.
    view.Add(-1, "Added_Through_View", 4326, 9001, 9807, List::DefaultParamsForUTM(32));
  }
  EXPECT_EQ(Registry().Count(), before + 1);
  EXPECT_NE(Registry().ByWKT("Added_Through_View"), nullptr);
}

// Threads asking for the registries for the first time at once all get the one filled registry.
TEST(ProjectedRegistry, FirstUseFromSeveralThreads) {
  constexpr int kThreads = 6;
  // Sized before the threads start: each writes its own element and nothing reallocates, so no
  // lock is needed. The elements are read after the joins.
  std::vector<TGIS_CSProjectedCoordinateSystem*> found(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back(
        [&found, i] { found[i] = GisCSProjectedCoordinateSystemList()->ByEPSG(23031); });
  for (std::thread& t : threads) t.join();
  for (TGIS_CSProjectedCoordinateSystem* cs : found) {
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs, found[0]);
    // The projected systems must also share the geographic registry's own object, not hold a
    // second 4230.
    EXPECT_EQ(cs->Geocs(), GisCSGeographicCoordinateSystemList()->ByEPSG(4230));
  }
}

// A built-in system turned into an alternative name of another leads to that one, by code and
// by name; made ordinary again it answers for itself.
TEST(ProjectedRegistry, AliasTurnsABuiltInSystemIntoAnAlternativeName) {
  List& list = Registry();
  // Both pointers are fetched before the change, since afterwards code 32631 leads to zone 32 and
  // zone 31 could no longer be reached by it.
  TGIS_CSProjectedCoordinateSystem* zone31 = list.ByEPSG(32631);
  TGIS_CSProjectedCoordinateSystem* zone32 = list.ByEPSG(32632);
  ASSERT_NE(zone31, nullptr);
  ASSERT_NE(zone32, nullptr);
  list.Alias(32631, 32632);
  EXPECT_EQ(list.ByEPSG(32631), zone32);
  EXPECT_EQ(list.ByWKT(zone31->WKT()), zone32);
  EXPECT_EQ(zone31->MasterEPSG(), 32632);
  // Master 0 makes it an ordinary system again. Without this step, later tests of the process that
  // look up 32631 would get zone 32.
  list.Alias(32631, 0);
  EXPECT_EQ(list.ByEPSG(32631), zone31);
  EXPECT_EQ(zone31->MasterEPSG(), 0);
}
