// What the projected registry makes of rows from the second half of the EPSG table: the
// calculator's default target, units and prime meridians applied, and names held by two rows.

#include <gtest/gtest.h>

#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

constexpr double kDeg = 0.017453292519943295;

TGIS_CSProjectedCoordinateSystemList& Registry() { return *GisCSProjectedCoordinateSystemList(); }

// Converts a point given in degrees on the system's own geographic system.
TGIS_Point FromOwnGeocs(TGIS_CSProjectedCoordinateSystem& _cs, double _lon, double _lat) {
  return _cs.FromCS(_cs.Geocs(), GisMakePoint(_lon, _lat));
}

}  // namespace

TEST(ProjectedRegistryParts17To40, DefaultTargetSystem) {
  TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(23031);
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->WKT(), "ED50_UTM_zone_31N");
  EXPECT_EQ(cs->Geocs()->EPSG(), 4230);
  EXPECT_EQ(cs->Units()->EPSG(), 9001);
  EXPECT_EQ(cs->ProjectionEPSG(), 9807);
  const TGIS_CSProjParametersInternal& store = cs->ProjectionParams();
  EXPECT_EQ(store.Get(gppCentralMeridian), 0.05235987755982989);
  EXPECT_EQ(store.Get(gppFalseEasting), 500000);
  EXPECT_EQ(store.Get(gppScaleFactor), 0.9996);
  EXPECT_EQ(store.Get(gppLatitudeOfOrigin), 0);
  EXPECT_EQ(store.Get(gppZone), 0);
}

// False easting and northing are metres whatever the unit: at the natural origin the
// coordinates are those metres in the system's own unit. The polar row is checked one degree off
// the pole, against PROJ's figure.
TEST(ProjectedRegistryParts17To40, OriginInTheSystemsUnit) {
  struct Case {
    int code;
    double lon, lat, x, y;
  };
  constexpr double usFoot = 0.3048006096012192;
  const Case cases[] = {
      {3612, -118.583333333333, 34.75, 800000.00001016 / usFoot, 3999999.99998984 / usFoot},
      {32664, -99, 0, 500000.001016002 / usFoot, 0},
      {32661, 0, 89, 2000000, 1888973.4799},
      {32766, 36, 0, 500000, 10000000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(c.code);
    ASSERT_NE(cs, nullptr);
    const TGIS_Point p = FromOwnGeocs(*cs, c.lon, c.lat);
    EXPECT_NEAR(p.X, c.x, 1e-3);
    EXPECT_NEAR(p.Y, c.y, 1e-3);
  }
  EXPECT_EQ(Registry().ByEPSG(32766)->WKT(), "WGS_84_TM_36_SE");
  EXPECT_EQ(Registry().ByEPSG(32664)->Units()->EPSG(), 9003);
}

// Longitudes count from the row's prime meridian; the registry adds it to all four longitude
// parameters, also where the row leaves them at 0.
TEST(ProjectedRegistryParts17To40, PrimeMeridianShift) {
  TGIS_CSProjectedCoordinateSystem* jakarta = Registry().ByEPSG(5329);
  ASSERT_NE(jakarta, nullptr);
  const double meridian = jakarta->Geocs()->PrimeMeridian()->Longitude();
  EXPECT_NEAR(meridian, 106.8077194444444 * kDeg, 1e-15);
  EXPECT_EQ(jakarta->ProjectionParams().Get(gppCentralMeridian),
            3.19228055555556 * kDeg + meridian);

  // Paris: central meridian 0 from Paris.
  TGIS_CSProjectedCoordinateSystem* paris = Registry().ByEPSG(27572);
  ASSERT_NE(paris, nullptr);
  EXPECT_EQ(paris->ProjectionParams().Get(gppCentralMeridian),
            paris->Geocs()->PrimeMeridian()->Longitude());
  EXPECT_NE(paris->ProjectionParams().Get(gppCentralMeridian), 0);
}

// Krovak on Ferro: the longitude of the centre, turned into radians through pi, and the three
// longitudes the row leaves at 0 all take the meridian. Waits for the Krovak projection.
TEST(ProjectedRegistryParts17To40, KrovakOnFerro) {
  if (!GisCSProjList()->ByEPSG(1041)) GTEST_SKIP() << "Krovak projection not built";
  TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(5221);
  ASSERT_NE(cs, nullptr);
  const double ferro = cs->Geocs()->PrimeMeridian()->Longitude();
  EXPECT_NEAR(ferro, -17.6666666666666 * kDeg, 1e-15);
  const TGIS_CSProjParametersInternal& store = cs->ProjectionParams();
  EXPECT_EQ(store.Get(gppLongitudeOfCenter), 42.5 * 3.141592653589793 / 180 + ferro);
  EXPECT_EQ(store.Get(gppCentralMeridian), ferro);
  EXPECT_EQ(store.Get(gppLongitudeOfPoint_1), ferro);
  EXPECT_EQ(store.Get(gppLongitudeOfPoint_2), ferro);
}

// A row without a scale factor reads 1. Waits for the Albers projection.
TEST(ProjectedRegistryParts17To40, MissingScaleFactorReadsOne) {
  if (!GisCSProjList()->ByEPSG(9822)) GTEST_SKIP() << "Albers projection not built";
  TGIS_CSProjectedCoordinateSystem* cs = Registry().ByEPSG(3665);
  ASSERT_NE(cs, nullptr);
  EXPECT_EQ(cs->ProjectionParams().Get(gppScaleFactor), 1);
}

// Where two rows carry one name, the name finds the lower code and the higher code keeps its own
// definition.
TEST(ProjectedRegistryParts17To40, NameHeldByTwoRows) {
  struct Case {
    const char* name;
    int first, second;
  };
  const Case cases[] = {
      {"SAD69_UTM_zone_18N", 29118, 29168},
      {"NAD27_California_zone_VII", 26747, 26799},
      {"Bogota_1975_Colombia_West_zone", 21891, 21896},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TGIS_CSProjectedCoordinateSystem* first = Registry().ByEPSG(c.first);
    TGIS_CSProjectedCoordinateSystem* second = Registry().ByEPSG(c.second);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(Registry().ByWKT(c.name), first);
    EXPECT_EQ(second->WKT(), c.name);
    EXPECT_EQ(second->EPSG(), c.second);
  }
  EXPECT_EQ(Registry().ByEPSG(29118)->Geocs()->EPSG(), 4291);
  EXPECT_EQ(Registry().ByEPSG(29168)->Geocs()->EPSG(), 4618);
  EXPECT_EQ(Registry().ByEPSG(26799)->ProjectionParams().Get(gppFalseNorthing), 1268253.00685801);
  EXPECT_EQ(Registry().ByWKT("sad69 utm zone 18n"), Registry().ByEPSG(29118));
}

TEST(ProjectedRegistryParts17To40, CodesWithoutRowsFindNothing) {
  for (int code : {6126, 20000, 26800, 32261, 32663, 32700, 32762, 32767})
    EXPECT_EQ(Registry().ByEPSG(code), nullptr) << code;
}
