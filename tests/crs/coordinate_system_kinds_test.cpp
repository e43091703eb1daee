// Geographic and projected systems: construction from registry codes, their steps to and from
// WGS 84, prime meridians, units, failing projections and the projection built on first use.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "foundation/exception.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/units.h"

namespace {

// Builds geographic and projected systems from numeric codes and checks the units, meridian and
// datum shift that their conversions apply. A source coordinate becomes longitude and latitude in
// radians, counted from Greenwich, and then moves to WGS 84; the From calls run the same path
// backwards. The _Ref methods overwrite the point they are given, so several tests feed the result
// of one call straight into its inverse. Error belongs to the system that did the conversion and
// is read before that system converts again.
constexpr double kDeg = 0.017453292519943295;
constexpr int kWgs84Datum = 6326;  // no shift
constexpr int kGreenwich = 8901, kParis = 8903;
constexpr int kDegree = 9122, kGrad = 9105;
constexpr int kMetre = 9001, kFoot = 9002;
constexpr int kTransverseMercator = 9807;

TGIS_CSProjParameters Utm31() {
  return TGIS_CSProjectedCoordinateSystemList::DefaultParamsForUTM(31);
}

}  // namespace

TEST(CoordinateSystemKinds, ConstructionRejectsUnknownCodes) {
  // The constructor call sits in a std::function so that it runs, and throws, inside the try block
  // below rather than while the table is built. Each case spoils one code and keeps the others
  // valid, which ties the message to a single lookup.
  struct Case {
    std::function<void()> build;
    std::string message;
    int code;
  };
  const TGIS_CSProjParameters p = Utm31();
  const Case cases[] = {
      {[] { TGIS_CSGeographicCoordinateSystem(-1, "x", 9999, kGreenwich, kDegree); },
       "0203 Datum \"9999\" not found.", 9999},
      {[] { TGIS_CSGeographicCoordinateSystem(-1, "x", kWgs84Datum, 8999, kDegree); },
       "0202 Prime Meridian \"8999\" not found.", 8999},
      {[] { TGIS_CSGeographicCoordinateSystem(-1, "x", kWgs84Datum, kGreenwich, 1); },
       "0201 Units \"1\" not found.", 1},
      {[&] { TGIS_CSProjectedCoordinateSystem(-1, "x", 4017, kMetre, kTransverseMercator, p); },
       "0204 Geocs \"4017\" not found.", 4017},
      {[&] { TGIS_CSProjectedCoordinateSystem(-1, "x", 4326, kMetre, 12345, p); },
       "0205 Projection \"12345\" not found.", 12345},
      {[&] { TGIS_CSProjectedCoordinateSystem(-1, "x", 4326, 2, kTransverseMercator, p); },
       "0201 Units \"2\" not found.", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      c.build();
      // Reached only when the constructor returned normally, so a code that is silently accepted
      // fails the test too.
      ADD_FAILURE() << "no exception";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      EXPECT_EQ(e.RefCode(), c.code);
    }
  }
}

TEST(CoordinateSystemKinds, ShortConstructorsSetTheAxisFlag) {
  TGIS_CSGeographicCoordinateSystem g(-1, "g", kWgs84Datum, kGreenwich, kDegree);
  TGIS_CSProjectedCoordinateSystem p(-1, "p", 4326, kMetre, kTransverseMercator, Utm31());
  EXPECT_TRUE(g.ReversedCoordinates());
  EXPECT_FALSE(p.ReversedCoordinates());
  // The -1 passed as code is not kept: the system reports a number above 7000000 instead.
  EXPECT_GT(g.EPSG(), 7000000);
}

TEST(CoordinateSystemKinds, GradsFromParis) {
  TGIS_CSGeographicCoordinateSystem cs(-1, "Paris_grads", kWgs84Datum, kParis, kGrad);
  const double paris = cs.PrimeMeridian()->Longitude();
  EXPECT_NEAR(paris, 2.33722917 * kDeg, 1e-15);

  // A right angle is 100 grads, so latitude 50 becomes 45 degrees. Longitude 0 becomes the Paris
  // longitude itself, and with no datum shift the height stays exactly 7, hence the exact
  // comparisons.
  TGIS_Point3D p = GisMakePoint3D(0, 50, 7);
  cs.ToWGS3D_Ref(p);
  EXPECT_EQ(p.X, paris);
  EXPECT_NEAR(p.Y, 45 * kDeg, 1e-15);
  EXPECT_EQ(p.Z, 7);
  cs.FromWGS3D_Ref(p);
  EXPECT_NEAR(p.X, 0, 1e-12);
  EXPECT_NEAR(p.Y, 50, 1e-12);
  EXPECT_EQ(cs.Error(), GIS_CS_ERROR_NONE);
}

TEST(CoordinateSystemKinds, ProjectedLongitudesCountFromGreenwich) {
  TGIS_CSProjParameters params = TGIS_CSProjectedCoordinateSystemList::EmptyParams();
  // Radians from the meridian of system 4807, which is Paris. The stored value has the Paris
  // longitude added: 0.1 + 0.0408 = 0.1408.
  params.CentralMeridian = 0.1;
  params.ScaleFactor = 0.9996;
  TGIS_CSProjectedCoordinateSystem onParis(-1, "p", 4807, kMetre, kTransverseMercator, params);
  const double paris = GisCSPrimeMeridianList()->ByEPSG(kParis)->Longitude();
  EXPECT_DOUBLE_EQ(onParis.ProjectionParams().Get(gppCentralMeridian), 0.1 + paris);
  // Not given: stays out of the store, whatever the meridian.
  EXPECT_EQ(onParis.ProjectionParams().Get(gppLongitudeOfCenter), 0);
  EXPECT_DOUBLE_EQ(onParis.Projection()->CentralMeridian(), 0.1 + paris);
}

// Every coordinate of a system in feet is in feet on the way in and out; the geographic
// conversions leave the height unscaled.
TEST(CoordinateSystemKinds, ProjectedUnitsScaleAllThreeCoordinates) {
  TGIS_CSProjectedCoordinateSystem metres(-1, "m", 4230, kMetre, kTransverseMercator, Utm31());
  TGIS_CSProjectedCoordinateSystem feet(-1, "ft", 4230, kFoot, kTransverseMercator, Utm31());
  constexpr double ft = 0.3048;

  // The same place twice: 500000 m is about 1640420 ft, and the height of 30 m about 98.4 ft.
  // After ToWGS3D_Ref both points hold radians and metres, so they can be compared directly.
  TGIS_Point3D m = GisMakePoint3D(500000, 5761158, 30);
  TGIS_Point3D f = GisMakePoint3D(500000 / ft, 5761158 / ft, 30 / ft);
  metres.ToWGS3D_Ref(m);
  feet.ToWGS3D_Ref(f);
  EXPECT_NEAR(f.X, m.X, 1e-14);
  EXPECT_NEAR(f.Y, m.Y, 1e-14);
  EXPECT_NEAR(f.Z, m.Z, 1e-6);
  feet.FromWGS3D_Ref(f);
  EXPECT_NEAR(f.X, 500000 / ft, 1e-6);
  EXPECT_NEAR(f.Z, 30 / ft, 1e-6);

  // Here the height goes in as 30, not 30 / ft, because this road does not scale it. X comes back
  // in degrees, so the radians in m are divided by kDeg.
  const TGIS_Point3D g = feet.ToGeocs3D(GisMakePoint3D(500000 / ft, 5761158 / ft, 30));
  EXPECT_NEAR(g.X, m.X / kDeg, 1e-12);
  EXPECT_NEAR(g.Z, m.Z, 1e-6);  // 30 m in, the shifted height out
  const TGIS_Point3D back = feet.FromGeocs3D(g);
  EXPECT_NEAR(back.X, 500000 / ft, 1e-6);
  EXPECT_NEAR(back.Z, 30, 1e-6);
}

// ToGeocs gives WGS 84 latitude and longitude in the unit of the geographic system, not the
// coordinates on the system's own datum.
TEST(CoordinateSystemKinds, ToGeocsIsOnWgs84) {
  TGIS_CSProjectedCoordinateSystem* utm = GisCSProjectedCoordinateSystemList()->ByEPSG(23031);
  ASSERT_NE(utm, nullptr);
  // Easting 500000 lies on the zone's central meridian, 3 degrees on ED50. An answer of 3 instead
  // of 2.9986 would mean that the datum shift had been left out.
  const TGIS_Point g = utm->ToGeocs(GisMakePoint(500000, 5761157.980550));
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_NONE);
  EXPECT_NEAR(g.X, 2.998641338841, 1e-9);
  EXPECT_NEAR(g.Y, 51.999184699038, 1e-9);
  const TGIS_Point p = utm->FromGeocs(g);
  EXPECT_NEAR(p.X, 500000, 1e-3);
  EXPECT_NEAR(p.Y, 5761157.980550, 1e-3);
}

// A point the projection cannot take: 1.7e308 in X and Y, the projection's code in Error, and no
// datum shift (the height stays).
TEST(CoordinateSystemKinds, RefusedPointsAreDefined) {
  TGIS_CSProjectedCoordinateSystem* utm = GisCSProjectedCoordinateSystemList()->ByEPSG(23031);
  ASSERT_NE(utm, nullptr);
  TGIS_Point3D p = GisMakePoint3D(GIS_CS_INVALID_COORDINATE, 0, 5);
  utm->ToWGS3D_Ref(p);
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_DOMAIN);
  EXPECT_EQ(p.X, GIS_CS_INVALID_COORDINATE);
  EXPECT_EQ(p.Y, GIS_CS_INVALID_COORDINATE);
  // A shift would show in the height: near 3 E 52 N, ED50 to WGS 84 adds about 42 m.
  EXPECT_EQ(p.Z, 5);

  const TGIS_Point g = utm->ToGeocs(GisMakePoint(GIS_CS_INVALID_COORDINATE, 0));
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_DOMAIN);
  // The marker has to skip the change from radians to degrees, since 1.7e308 times 57.3 overflows
  // to infinity.
  EXPECT_EQ(g.X, GIS_CS_INVALID_COORDINATE);
  EXPECT_EQ(g.Y, GIS_CS_INVALID_COORDINATE);

  const TGIS_Point q = utm->FromGeocs(GisMakePoint(std::nan(""), 52));
  EXPECT_EQ(utm->Error(), GIS_CS_ERROR_DOMAIN);
  // NaN equals nothing, itself included, so this also proves that the NaN was replaced and not
  // passed along.
  EXPECT_EQ(q.X, GIS_CS_INVALID_COORDINATE);
  EXPECT_EQ(q.Y, GIS_CS_INVALID_COORDINATE);
}

TEST(CoordinateSystemKinds, ProjectionIsBuiltOnceAndNotShared) {
  TGIS_CSProjectedCoordinateSystem a(-1, "a", 4230, kMetre, kTransverseMercator, Utm31());
  TGIS_CSProjAbstract* prj = a.Projection();
  ASSERT_NE(prj, nullptr);
  // The same pointer on a second call shows that the projection is kept, not rebuilt.
  EXPECT_EQ(a.Projection(), prj);
  EXPECT_EQ(prj->Datum(), a.Geocs()->Datum());
  EXPECT_EQ(prj->EPSG(), kTransverseMercator);

  // Starts with a different geographic system, unit and projection from a, so the equalities after
  // Assign can only come from copying.
  TGIS_CSProjectedCoordinateSystem b(-1, "b", 4326, kFoot, 9804,
                                     TGIS_CSProjectedCoordinateSystemList::EmptyParams());
  b.Assign(a);
  EXPECT_EQ(b.EPSG(), a.EPSG());
  EXPECT_EQ(b.Geocs(), a.Geocs());
  EXPECT_EQ(b.Units(), a.Units());
  EXPECT_EQ(b.ProjectionEPSG(), kTransverseMercator);
  // Assign copies the definition but not the projection object: b has its own, with equal
  // parameters and the same datum.
  EXPECT_NE(b.Projection(), prj);
  EXPECT_DOUBLE_EQ(b.Projection()->CentralMeridian(), prj->CentralMeridian());
  EXPECT_EQ(b.Projection()->Datum(), a.Geocs()->Datum());

  // Paris, grads and an unset axis flag all differ from 4230, so anything Assign failed to copy
  // would show below.
  TGIS_CSGeographicCoordinateSystem g(-1, "g", kWgs84Datum, kParis, kGrad, false, 0);
  g.Assign(*GisCSGeographicCoordinateSystemList()->ByEPSG(4230));
  EXPECT_EQ(g.EPSG(), 4230);
  EXPECT_TRUE(g.ReversedCoordinates());
  EXPECT_EQ(g.PrimeMeridian()->EPSG(), kGreenwich);
  TGIS_Point3D p = GisMakePoint3D(3, 52, 0);
  g.ToWGS3D_Ref(p);
  // Needs datum, meridian and unit together: with Paris and grads still in place, 3 would mean 2.7
  // + 2.337 = 5.037 degrees before any shift.
  EXPECT_NEAR(p.X / kDeg, 2.998641338841, 1e-9);
}
