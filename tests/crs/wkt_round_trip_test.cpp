// Every registered system read back from its own well-known text: projected systems give their
// own code, geographic systems an equivalent system (same datum shift, meridian and unit).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

// The systems of a registry, alternative names left out.
template <class System, class List>
std::vector<System*> SystemsOf(List& _list) {
  std::vector<System*> out;
  for (int i = 0; i < _list.Count(); ++i) {
    TGIS_CSAbstract* item = _list.getWKTObject(i);
    if (item->MasterEPSG() > 0) continue;
    if (auto* cs = dynamic_cast<System*>(item)) out.push_back(cs);
  }
  return out;
}

// The same point on the ellipsoid, meridian and unit, and the same shift to WGS 84.
void ExpectEquivalent(TGIS_CSGeographicCoordinateSystem& _a, TGIS_CSGeographicCoordinateSystem& _b) {
  EXPECT_NEAR(_a.Units()->Factor(), _b.Units()->Factor(), 1e-15) << _a.EPSG();
  EXPECT_NEAR(_a.PrimeMeridian()->Longitude(), _b.PrimeMeridian()->Longitude(), 1e-12) << _a.EPSG();
  EXPECT_NEAR(_a.Datum()->Ellipsoid()->SemiMajor(), _b.Datum()->Ellipsoid()->SemiMajor(), 1e-3)
      << _a.EPSG();
  const TGIS_Point3D p = GisMakePoint3D(0.2 / _a.Units()->Factor(), 0.8 / _a.Units()->Factor(), 100);
  const TGIS_Point3D wa = _a.ToWGS3D(p);
  const TGIS_Point3D wb = _b.ToWGS3D(p);
  EXPECT_NEAR(wa.X, wb.X, 1e-9) << _a.EPSG() << " read back as " << _b.EPSG();
  EXPECT_NEAR(wa.Y, wb.Y, 1e-9) << _a.EPSG() << " read back as " << _b.EPSG();
}

}  // namespace

TEST(WktRoundTrip, EveryProjectedSystemGivesItsOwnCode) {
  int waiting = 0;
  for (auto* cs : SystemsOf<TGIS_CSProjectedCoordinateSystem>(*GisCSProjectedCoordinateSystemList())) {
    // A few ESRI systems stand on world projections this build does not have yet.
    if (!GisCSProjList()->ByEPSG(cs->ProjectionEPSG())) {
      ++waiting;
      continue;
    }
    const std::string wkt = cs->FullWKT();
    const TGIS_CSCoordinateSystem* read = TGIS_CSFactory::ByWKT(wkt);
    ASSERT_NE(read, nullptr) << wkt;
    EXPECT_EQ(read->EPSG(), cs->EPSG()) << wkt;
  }
  if (waiting > 0) std::printf("%d systems wait for their projection\n", waiting);
}

TEST(WktRoundTrip, EveryGeographicSystemGivesAnEquivalentOne) {
  for (auto* cs :
       SystemsOf<TGIS_CSGeographicCoordinateSystem>(*GisCSGeographicCoordinateSystemList())) {
    const std::string wkt = cs->FullWKT();
    auto* read = dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(TGIS_CSFactory::ByWKT(wkt));
    ASSERT_NE(read, nullptr) << wkt;
    ExpectEquivalent(*cs, *read);
  }
}
