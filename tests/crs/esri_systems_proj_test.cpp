// The built-in ESRI-defined systems on Lambert conformal conic, transverse Mercator and Albers
// against PROJ's own definitions of the same ESRI codes (tests/data/esri_projected_proj_points.csv:
// one point near each system's origin, projected by PROJ). A system whose projection method is
// not built yet is passed over, and the test then reports itself skipped.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "crs/geographic_coordinate_system_list.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/projection_list.h"

TEST(EsriSystemsAgainstProj, PointsNearTheOrigin) {
  std::ifstream file(CORVAXA_SOURCE_DIR "/tests/data/esri_projected_proj_points.csv");
  ASSERT_TRUE(file.is_open());
  int compared = 0, passedOver = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#' || line.rfind("code,", 0) == 0) continue;
    std::istringstream in(line);
    int code = 0, geogcs = 0;
    double lon = 0, lat = 0, x = 0, y = 0;
    char c = 0;
    in.imbue(std::locale::classic());
    ASSERT_TRUE(in >> code >> c >> geogcs >> c >> lon >> c >> lat >> c >> x >> c >> y) << line;
    SCOPED_TRACE(code);

    TGIS_CSProjectedCoordinateSystem* cs = GisCSProjectedCoordinateSystemList()->ByEPSG(code);
    TGIS_CSGeographicCoordinateSystem* geo = GisCSGeographicCoordinateSystemList()->ByEPSG(geogcs);
    ASSERT_NE(cs, nullptr);
    ASSERT_NE(geo, nullptr);
    EXPECT_EQ(cs->Geocs(), geo);
    if (!GisCSProjList()->ByEPSG(cs->ProjectionEPSG())) {
      ++passedOver;
      continue;
    }
    const TGIS_Point p = geo->ToCS(cs, GisMakePoint(lon, lat));
    EXPECT_EQ(geo->Error(), GIS_CS_ERROR_NONE);
    // 1 mm, or a thousandth of a foot in the US-foot systems.
    EXPECT_NEAR(p.X, x, 0.001);
    EXPECT_NEAR(p.Y, y, 0.001);
    ++compared;
  }
  EXPECT_EQ(compared + passedOver, 192);
  if (passedOver > 0)
    GTEST_SKIP() << passedOver << " systems wait for their projection method (" << compared
                 << " compared)";
}
