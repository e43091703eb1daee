// The geocentric pseudo-projection.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/geodesy/projection_test_support.h"

TEST(GeocentricProjection, EarthCentredCoordinatesOfTheDatumsEllipsoid) {
  auto cart = MakeProjection(810129, 7030, {});
  EXPECT_TRUE(cart->IsXYZ());
  EXPECT_FALSE(cart->IsStandard());
  // Zero longitude, latitude and height lie on the X axis, so X must equal the semi-major axis. M
  // plays no part in the conversion and comes back as 7.
  const TGIS_Point3D origin = cart->Project3D({0, 0, 0, 7});
  EXPECT_NEAR(origin.X, 6378137, 1e-6);
  EXPECT_NEAR(origin.Y, 0, 1e-6);
  EXPECT_NEAR(origin.Z, 0, 1e-6);
  EXPECT_EQ(origin.M, 7);
  const TGIS_Point3D pole = cart->Project3D({0, std::numbers::pi / 2, 0, 0});
  // At the pole the distance from the centre is the semi-minor axis, read here from the
  // projection's own ellipsoid.
  EXPECT_NEAR(pole.Z, cart->Ellipsoid()->SemiMinor(), 1e-6);
  // PROJ "cct +proj=cart +ellps=WGS84".
  const TGIS_Point3D p = cart->Project3D({10 * kDeg, 50 * kDeg, 100, 0});
  EXPECT_NEAR(p.X, 4045519.7076, 1e-3);
  EXPECT_NEAR(p.Y, 713334.2754, 1e-3);
  EXPECT_NEAR(p.Z, 4862865.6422, 1e-3);
  const TGIS_Point3D back = cart->Unproject3D(p);
  EXPECT_EQ(cart->Error(), 0);
  EXPECT_NEAR(back.X, 10 * kDeg, 1e-12);
  EXPECT_NEAR(back.Y, 50 * kDeg, 1e-12);
  EXPECT_NEAR(back.Z, 100, 1e-6);
  // The datum's ellipsoid is read at each call.
  cart->SetDatum(GisCSDatumList()->Prepare(0, "", 7022, 0));
  // Ellipsoid 7022 has a semi-major axis 251 m longer than 7030's 6378137, so an axis kept from
  // before SetDatum would miss the tolerance.
  EXPECT_NEAR(cart->Project3D({0, 0, 0, 0}).X, 6378388, 1e-6);
}

TEST(GeocentricProjection, FailedPointsStayFailed) {
  auto cart = MakeProjection(810129, 7030, {});
  const TGIS_Point3D marker = cart->Unproject3D({GIS_PROJ_INVALID, GIS_PROJ_INVALID, 0, 0});
  EXPECT_EQ(cart->Error(), GIS_PROJ_ERROR_DOMAIN);
  EXPECT_EQ(marker.X, GIS_PROJ_INVALID);
  // Longitude and latitude are valid here, so the NaN height alone has to fail the point.
  cart->Project3D({0.1, 0.2, std::nan(""), 0});
  EXPECT_EQ(cart->Error(), GIS_PROJ_ERROR_DOMAIN);
}
