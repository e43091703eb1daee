#include "geodesy/datum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "foundation/exception.h"

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// ED50 (3 E, 52 N, 0 m) on WGS 84 through its default shift, EPSG 1133 "ED50 to WGS 84 (1)"
// (Europe), from PROJ:
//   cct -d 12 +proj=pipeline +step +proj=cart +ellps=intl +step +proj=helmert +x=-87
//       +y=-98 +z=-121 +step +inv +proj=cart +ellps=WGS84
TEST(Datum, European1950ShiftsToWgs84AndBack) {
  const TGIS_CSDatum* ed50 = GisCSDatumList()->ByEPSG(6230);
  ASSERT_NE(ed50, nullptr);
  ASSERT_NE(ed50->Transform(), nullptr);
  EXPECT_EQ(ed50->Transform()->EPSG(), 1133);

  const TGIS_Point3D start{3 * kDeg, 52 * kDeg, 0, 5};
  const TGIS_Point3D wgs = ed50->ToWGS3D(start);
  EXPECT_NEAR(wgs.X / kDeg, 2.998641338841, 1e-9);
  EXPECT_NEAR(wgs.Y / kDeg, 51.999184699038, 1e-9);
  EXPECT_NEAR(wgs.Z, 42.341316423379, 1e-6);
  EXPECT_EQ(wgs.M, 5);

  const TGIS_Point3D back = ed50->FromWGS3D(wgs);
  EXPECT_NEAR(back.X, start.X, 1e-12);
  EXPECT_NEAR(back.Y, start.Y, 1e-12);
  EXPECT_NEAR(back.Z, start.Z, 1e-6);

  const TGIS_Point flat = ed50->ToWGS(TGIS_Point{3 * kDeg, 52 * kDeg});
  EXPECT_EQ(flat.X, wgs.X);
  EXPECT_EQ(flat.Y, wgs.Y);
  const TGIS_Point flatBack = ed50->FromWGS(flat);
  EXPECT_NEAR(flatBack.Y, start.Y, 1e-8);  // height 0 on the way back, not 42.3 m
}

// Shifts at the antimeridian and the poles, from PROJ with the registry's Helmert parameters:
//   cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart
//       +ellps=clrk66 +step +proj=helmert +x=-3 +y=142 +z=183 +step +inv +proj=cart
//       +ellps=WGS84 +step +proj=unitconvert +xy_in=rad +xy_out=deg         (NAD27, 1170)
// and +ellps=intl +x=265.025 +y=384.929 +z=-194.046 for Fiji 1956 (15875).
TEST(Datum, ShiftsHoldAtTheAntimeridianAndThePoles) {
  const struct {
    int datum;
    double lon, lat, wgsLon, wgsLat, wgsHeight;
  } cases[] = {
      {6267, 179.995, 52, 179.992932456360, 51.998914834261, 67.917140578851},
      {6267, -179.999, 52, 179.998932451770, 51.998914939571, 67.907985357568},
      {6267, 180, 10, 179.998704860893, 10.000891287945, 96.983844216913},
      // Longitudes just past the antimeridian are the meridians on its other side.
      {6267, -180.01, 52, 179.987932460202, 51.998914746503, 67.924769914709},
      {6267, 180.02, 10, -179.981295148589, 10.000891365769, 96.935029882938},
      {6267, 0, 90, 91.210294168763, 89.998728388355, 14.487330933101},
      {6267, -120, -90, 91.210294169003, -89.998728315626, -351.512668977492},
      {6721, 179.99, -17, 179.986384717581, -17.001916318434, 46.581945055164},
  };
  for (const auto& c : cases) {
    const TGIS_CSDatum* datum = GisCSDatumList()->ByEPSG(c.datum);
    ASSERT_NE(datum, nullptr);
    const TGIS_Point3D wgs = datum->ToWGS3D({c.lon * kDeg, c.lat * kDeg, 0, 0});
    // Within 1 mm on the ground (one degree of latitude is about 111 km).
    const double metresPerDegree = 111e3;
    const double east = std::remainder(wgs.X / kDeg - c.wgsLon, 360.0) * std::cos(c.wgsLat * kDeg);
    EXPECT_LT(std::fabs(east) * metresPerDegree, 1e-3) << c.datum << " " << c.lon << " " << c.lat;
    EXPECT_LT(std::fabs(wgs.Y / kDeg - c.wgsLat) * metresPerDegree, 1e-3) << c.lon << " " << c.lat;
    EXPECT_NEAR(wgs.Z, c.wgsHeight, 1e-3);
    EXPECT_LE(std::fabs(wgs.X), std::numbers::pi);
    if (std::fabs(c.lat) == 90) continue;  // every longitude is the pole
    const TGIS_Point3D back = datum->FromWGS3D(wgs);
    EXPECT_NEAR(std::remainder(back.X / kDeg - c.lon, 360.0), 0, 1e-9) << c.lon;
    EXPECT_NEAR(back.Y / kDeg, c.lat, 1e-9);
  }
}

// The registry's WGS 72BE shift (1240: 1.9 m along Z, a position-vector rotation of 0.814"
// about Z, -0.38 ppm) with heights, both hemispheres, from PROJ:
//   cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart
//       +a=6378135 +rf=298.26 +step +proj=helmert +z=1.9 +rz=0.814 +s=-0.38
//       +convention=position_vector +step +inv +proj=cart +ellps=WGS84
//       +step +proj=unitconvert +xy_in=rad +xy_out=deg
TEST(Datum, TransitBroadcastEphemerisRotatesAndScalesWithHeights) {
  const TGIS_CSDatum* wgs72be = GisCSDatumList()->ByEPSG(6324);
  ASSERT_NE(wgs72be, nullptr);
  ASSERT_NE(wgs72be->Transform(), nullptr);
  EXPECT_EQ(wgs72be->Transform()->EPSG(), 1240);
  const struct {
    double lon, lat, height, wgsLon, wgsLat, wgsHeight;
  } cases[] = {
      {-31.1925, 33.5416, 108.619, -31.192273888889, 33.541616051461, 105.310288905166},
      {151.2, -33.9, 2500, 151.200226111111, -33.899987570319, 2494.582067842595},
      {-70.5, -80, -40, -70.499773888889, -79.999997702298, -46.087382435799},
  };
  for (const auto& c : cases) {
    const TGIS_Point3D start{c.lon * kDeg, c.lat * kDeg, c.height, 0};
    const TGIS_Point3D wgs = wgs72be->ToWGS3D(start);
    EXPECT_NEAR(wgs.X / kDeg, c.wgsLon, 1e-11) << c.lat;
    EXPECT_NEAR(wgs.Y / kDeg, c.wgsLat, 1e-11) << c.lat;
    EXPECT_NEAR(wgs.Z, c.wgsHeight, 1e-6) << c.lat;
    const TGIS_Point3D back = wgs72be->FromWGS3D(wgs);
    EXPECT_NEAR(back.X / kDeg, c.lon, 1e-11) << c.lat;
    EXPECT_NEAR(back.Y / kDeg, c.lat, 1e-11) << c.lat;
    EXPECT_NEAR(back.Z, c.height, 1e-6) << c.lat;
  }
}

TEST(Datum, WhatIsNoPlacePassesUnshifted) {
  const TGIS_CSDatum* ed50 = GisCSDatumList()->ByEPSG(6230);
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TGIS_Point3D cases[] = {
      {1.7e308, 1.7e308, 0, 0},
      {0.5, std::nextafter(std::numbers::pi / 2, 2.0), 0, 0},
      {11, 0.9, 0, 0},
      {nan, 0.9, 0, 0},
      {0.5, inf, 0, 0},
  };
  for (const TGIS_Point3D& in : cases) {
    for (const TGIS_Point3D& out : {ed50->ToWGS3D(in), ed50->FromWGS3D(in)}) {
      EXPECT_TRUE(out.X == in.X || (std::isnan(out.X) && std::isnan(in.X))) << in.X << " " << in.Y;
      EXPECT_EQ(out.Y, in.Y) << in.X;
    }
  }
  const TGIS_CSDatum* wgs84 = GisCSDatumList()->ByEPSG(6326);
  EXPECT_EQ(wgs84->Transform(), nullptr);
  const TGIS_Point3D p{0.5, 0.9, 10, 0};
  EXPECT_EQ(wgs84->ToWGS3D(p).Y, p.Y);
  EXPECT_EQ(wgs84->FromWGS3D(p).Z, p.Z);
}

// A zero shift on WGS 84's ellipsoid (Hartebeesthoek94, 1505) leaves every place bit for bit,
// one at a time and in arrays, where the geocentric round trip would add its rounding. A zero
// shift on another ellipsoid (NZGD2000 on GRS 1980, 1565) still goes through geocentric
// coordinates; expected from PROJ with the axes written out:
//   cct -d 12 +proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step +proj=cart
//       +a=6378137 +rf=298.257222101 +step +inv +proj=cart +a=6378137 +rf=298.257223563
//       +step +proj=unitconvert +xy_in=rad +xy_out=deg
TEST(Datum, ZeroShiftMovesOnlyBetweenDifferentEllipsoids) {
  const TGIS_CSDatum* same = GisCSDatumList()->ByEPSG(6148);
  ASSERT_NE(same, nullptr);
  ASSERT_NE(same->Transform(), nullptr);
  std::vector<TGIS_Point3D> places = {{28.123456789 * kDeg, -26.5 * kDeg, 0, 1},
                                      {-179.9 * kDeg, 89.99 * kDeg, 1500.25, 2},
                                      {17.1 * kDeg, -33.9 * kDeg, -30.5, 3},
                                      {3.5, -0.7, 1e-3, 4}};
  const std::vector<int> outcomes(places.size(), 0);
  for (const TGIS_Point3D& p : places) {
    for (const TGIS_Point3D& q : {same->ToWGS3D(p), same->FromWGS3D(p)}) {
      EXPECT_EQ(q.X, p.X);
      EXPECT_EQ(q.Y, p.Y);
      EXPECT_EQ(q.Z, p.Z);
    }
  }
  std::vector<TGIS_Point3D> there = places, back = places;
  same->ToWGS3D_Array(there, outcomes);
  same->FromWGS3D_Array(back, outcomes);
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(there[i].X, places[i].X);
    EXPECT_EQ(there[i].Y, places[i].Y);
    EXPECT_EQ(there[i].Z, places[i].Z);
    EXPECT_EQ(back[i].Y, places[i].Y);
    EXPECT_EQ(back[i].Z, places[i].Z);
  }

  const TGIS_CSDatum* other = GisCSDatumList()->ByEPSG(6167);
  ASSERT_NE(other, nullptr);
  const struct {
    double lon, lat, height, wgsLat, wgsHeight;
  } cases[] = {
      {174.7, -41.3, 0, -41.299999999064, -0.000045575202},
      {-176.5, -44, 250, -43.999999999057, 249.999949506484},
  };
  for (const auto& c : cases) {
    const TGIS_Point3D start{c.lon * kDeg, c.lat * kDeg, c.height, 0};
    std::vector<TGIS_Point3D> array = {start};
    other->ToWGS3D_Array(array, std::vector<int>{0});
    for (const TGIS_Point3D& wgs : {other->ToWGS3D(start), array[0]}) {
      EXPECT_NEAR(wgs.X / kDeg, c.lon, 1e-12);
      EXPECT_NEAR(wgs.Y / kDeg, c.wgsLat, 2e-12) << c.lat;
      EXPECT_NEAR(wgs.Z, c.wgsHeight, 1e-8) << c.lat;
    }
    const TGIS_Point3D back = other->FromWGS3D(other->ToWGS3D(start));
    EXPECT_NEAR(back.Y / kDeg, c.lat, 1e-13);
    EXPECT_NEAR(back.Z, c.height, 1e-8);
  }
}

TEST(DatumList, PrepareFindsByNameEllipsoidOrTransformation) {
  TGIS_CSDatumList* list = GisCSDatumList();
  const struct {
    int code;
    const char* name;
    int ellipsoid;
    int transform;
    int found;
  } cases[] = {
      {0, "European_Datum_1950", 7022, -1, 6230},
      {0, "D_European_Datum_1950", 7022, -1, 6230},
      {0, "D_European_1950", 7022, -1, 6230},
      {0, "d_european_1950", 7022, -1, 6230},
      {6230, "", 7022, -1, 6230},
      {0, "Unregistered_Datum_Name", 7030, 0, 6326},
      {0, "Unregistered_Datum_Name", 7019, 0, 6019},
      {0, "", 7022, 0, 6022},  // the datum defined by the ellipsoid alone
  };
  for (const auto& c : cases)
    EXPECT_EQ(list->Prepare(c.code, c.name, c.ellipsoid, c.transform)->EPSG(), c.found) << c.name;

  const int before = list->Count();
  TGIS_CSDatum* custom = list->Prepare(0, "", 7004, 999999);
  EXPECT_EQ(custom->WKT(), "Custom_Datum");
  EXPECT_GT(custom->EPSG(), 7000000);
  EXPECT_EQ(custom->Transform(), nullptr);
  EXPECT_EQ(list->Count(), before + 1);

  EXPECT_THROW(list->Prepare(0, "Nowhere", 7999, 0), EGIS_Exception);
  EXPECT_EQ(list->Count(), before + 1);
  EXPECT_EQ(list->ByWKT("Nowhere"), nullptr);
}

TEST(DatumList, PrepareExMatchesShiftDefinitions) {
  TGIS_CSDatumList* list = GisCSDatumList();
  // No shift at all matches the datum of the ellipsoid, which has none.
  for (int repeat = 0; repeat < 2; ++repeat)
    EXPECT_EQ(list->PrepareEx(0, "Unknown_Name", 7019, 9603, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)
                  ->EPSG(),
              6019);
  // The definition of 1133, ED50's default shift, under another name, leads to ED50.
  EXPECT_EQ(list->PrepareEx(0, "Other", 7022, 9603, 0, -87, -98, -121, 0, 0, 0, 0, 0, 0,
                            0)->EPSG(),
            6230);
  EXPECT_EQ(list->PrepareEx(0, "Other", 7022, 9606, 0, -87, -98, -121, 0, 0, 0, 0, 0, 0,
                            0)->EPSG(),
            6230);

  const int datums = list->Count();
  const int transforms = GisCSTransformList()->Count();
  TGIS_CSDatum* made = list->PrepareEx(0, "My_Survey_Datum", 7004, 9607, 0, 12.5, -3.25, 400.75,
                                       1e-6, 0, 0, 2e-6, 0, 0, 0);
  EXPECT_EQ(made->WKT(), "My_Survey_Datum");
  EXPECT_GT(made->EPSG(), 7000000);
  ASSERT_NE(made->Transform(), nullptr);
  EXPECT_EQ(made->Transform()->WKT(), "My_Survey_Datum_to_WGS_84");
  EXPECT_EQ(made->Transform()->Method(), 9607);
  EXPECT_EQ(list->Count(), datums + 1);
  EXPECT_EQ(GisCSTransformList()->Count(), transforms + 1);

  EXPECT_EQ(list->PrepareEx(0, "My_Survey_Datum", 7004, 9607, 0, 12.5, -3.25, 400.75, 1e-6, 0, 0,
                            2e-6, 0, 0, 0),
            made);
  EXPECT_EQ(list->PrepareEx(0, "Renamed", 7004, 9606, 0, 12.5, -3.25, 400.75, -1e-6, 0, 0, 2e-6,
                            0, 0, 0),
            made);
  EXPECT_EQ(list->Count(), datums + 1);
  EXPECT_EQ(GisCSTransformList()->Count(), transforms + 1);

  // Geographic offsets are angles: 5e-5 rad (about 300 m) is a shift, not "no shift".
  TGIS_CSDatum* offset = list->PrepareEx(0, "Offset_Datum", 7012, 9619, 0, 5e-5, -2e-5, 0, 0, 0,
                                         0, 0, 0, 0, 0);
  ASSERT_NE(offset->Transform(), nullptr);
  EXPECT_EQ(offset->Transform()->Method(), 9619);
  EXPECT_EQ(offset->Transform()->A(), 5e-5);
}

TEST(DatumList, UnregisteredEllipsoidCodesRaiseWhateverTheirValue) {
  TGIS_CSDatumList* list = GisCSDatumList();
  const int before = list->Count();
  for (const int ellipsoid : {7999, 0, -1, std::numeric_limits<int>::min()}) {
    EXPECT_THROW(list->Prepare(0, "Odd_Ellipsoid", ellipsoid, 0), EGIS_Exception) << ellipsoid;
    EXPECT_THROW(list->PrepareEx(0, "Odd_Ellipsoid", ellipsoid, 9603, 0, 1, 2, 3, 0, 0, 0, 0, 0,
                                 0, 0),
                 EGIS_Exception)
        << ellipsoid;
  }
  EXPECT_EQ(list->Count(), before);
}

TEST(DatumList, AddAndFixKeepReferencesValid) {
  TGIS_CSDatumList* list = GisCSDatumList();
  TGIS_CSDatum* d = list->Add(-1, "Temporary Datum", 7022, 1075);
  EXPECT_EQ(d->WKT(), "Temporary_Datum");
  EXPECT_EQ(d->Transform()->EPSG(), 1075);
  EXPECT_EQ(list->Fix(d->EPSG(), "Temporary_Datum", 7004, 0), d);
  EXPECT_EQ(d->Ellipsoid()->EPSG(), 7004);
  EXPECT_EQ(d->Transform(), nullptr);
  EXPECT_EQ(list->getDatum(list->Count() - 1), d);
  EXPECT_THROW(list->Fix(d->EPSG(), "Temporary_Datum", 7999, 0), EGIS_Exception);
  EXPECT_EQ(d->Ellipsoid()->EPSG(), 7004);
  EXPECT_THROW(list->Add(6230, "Another_Name", 7022, 0), std::runtime_error);
}

}  // namespace
