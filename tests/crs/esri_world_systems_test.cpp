// The ESRI-defined world systems on the pseudocylindrical projections convert, like PROJ's
// definitions of the same ESRI codes (values from cs2cs 9.1.1, EPSG:<geogcs> to ESRI:<code>).

#include <gtest/gtest.h>

#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"

// Projects geographic points into world systems and checks the results, to a thousandth of a unit
// where reference values exist and by rough lower bounds elsewhere. Both tests fetch systems by
// code from the shared lists, convert with the geographic system's ToCS, then read Error from that
// same object.
TEST(EsriWorldSystems, ConvertLikeProj) {
  // Points lie in opposite quadrants, so sign errors show. Rows 54008 and 102011 differ only in
  // central meridian: at latitude 40, 2134846.4240 over 25 degrees is 85393.857 a degree, and
  // 853938.5696 is ten of those, so 102011 counts from 15 E.
  const struct {
    int code, geogcs;
    double lon, lat, x, y;
  } cases[] = {
      {53009, 4035, 25, 40, 2120815.4897, 4784039.9138},
      {53009, 4035, -120, -60, -7774058.4148, -6869064.0459},
      {53014, 4035, 25, 40, 1843152.4713, 5169556.5775},
      {53014, 4035, -120, -60, -7277929.6858, -7523359.8424},
      {54008, 4326, 25, 40, 2134846.4240, 4429529.0304},
      {54008, 4326, -120, -60, -6696000.1887, -6654072.8195},
      {54009, 4326, 25, 40, 2123191.2957, 4789399.1499},
      {54009, 4326, -120, -60, -7782767.1662, -6876758.9933},
      {54010, 4326, 25, 40, 2008325.0875, 4956568.9670},
      {54010, 4326, -120, -60, -7631114.2343, -7150144.5844},
      {54011, 4326, 25, 40, 2167524.5001, 3927465.3745},
      {54011, 4326, -120, -60, -8836797.0927, -5891198.0618},
      {54012, 4326, 25, 40, 2121982.1081, 5010105.4600},
      {54012, 4326, -120, -60, -8812217.9566, -6996129.3162},
      {54013, 4326, 25, 40, 2227730.9080, 3760267.3162},
      {54013, 4326, -120, -60, -9844507.6406, -5640400.9743},
      {54015, 4326, 25, 40, 1994234.2929, 4102424.8311},
      {54015, 4326, -120, -60, -8204849.6621, -6153637.2466},
      {102011, 4326, 25, 40, 853938.5696, 4429529.0304},
      {102011, 4326, -120, -60, -7533000.2123, -6654072.8195},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    TGIS_CSProjectedCoordinateSystem* cs = GisCSProjectedCoordinateSystemList()->ByEPSG(c.code);
    TGIS_CSGeographicCoordinateSystem* geo =
        GisCSGeographicCoordinateSystemList()->ByEPSG(c.geogcs);
    // A missing system ends the whole test here, before the pointers are used.
    ASSERT_NE(cs, nullptr);
    ASSERT_NE(geo, nullptr);
    const TGIS_Point p = geo->ToCS(cs, GisMakePoint(c.lon, c.lat));
    EXPECT_EQ(geo->Error(), GIS_CS_ERROR_NONE);
    EXPECT_NEAR(p.X, c.x, 0.001);
    EXPECT_NEAR(p.Y, c.y, 0.001);
  }
}

// Robinson's systems follow the engine's own table, not PROJ's, and the loximuthal rows carry no
// central parallel: both convert all the same.
TEST(EsriWorldSystems, RobinsonAndLoximuthalConvert) {
  for (int code : {53023, 53030, 54023, 54030}) {
    TGIS_CSProjectedCoordinateSystem* cs = GisCSProjectedCoordinateSystemList()->ByEPSG(code);
    ASSERT_NE(cs, nullptr) << code;
    // Taking the system's own geographic base means no datum change enters the conversion.
    TGIS_CSGeographicCoordinateSystem* geo = cs->Geocs();
    const TGIS_Point p = geo->ToCS(cs, GisMakePoint(25, 40));
    EXPECT_EQ(geo->Error(), GIS_CS_ERROR_NONE) << code;
    // Loose bounds: they catch a zero, swapped or wrongly scaled result without fixing exact
    // coordinates.
    EXPECT_GT(p.X, 2e6) << code;
    EXPECT_GT(p.Y, 4e6) << code;
  }
}
