// .prj files in the ESRI dialect that other tools write (tests/data/esri_dialect_prj.tsv: the
// text PROJ writes for an EPSG code, and the centre of that system's area of use) read back as
// the system the code names: at the centre, the system read converts within 1 mm of the
// registry's own system of that code, which the registry tests hold against PROJ, and reaches the
// same place in WGS 84 (the datum keeps its shift). The table holds the projection names, forms
// and datum names that once read as another system or as none, and a few ordinary ones;
// esri_prj_sweep.py runs the same check over every system with PROJ.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/prime_meridian.h"

namespace {
constexpr double kDeg = 0.017453292519943295;
}  // namespace

TEST(EsriDialectPrj, ReadsAsTheSystemOfItsCode) {
  TGIS_CSCoordinateSystem* wgs = TGIS_CSFactory::ByEPSG(4326);
  std::ifstream file(CORVAXA_SOURCE_DIR "/tests/data/esri_dialect_prj.tsv");
  ASSERT_TRUE(file.is_open());
  int rows = 0;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    int code = 0;
    double lon = 0, lat = 0;
    std::string wkt;
    ASSERT_TRUE(in >> code >> lon >> lat) << line;
    std::getline(in >> std::ws, wkt);
    SCOPED_TRACE(code);
    ++rows;

    auto* read = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(TGIS_CSFactory::ByWKTFromFile(wkt));
    TGIS_CSProjectedCoordinateSystem* registry = GisCSProjectedCoordinateSystemList()->ByEPSG(code);
    ASSERT_NE(read, nullptr) << "no projected system";
    ASSERT_NE(registry, nullptr);
    // Geographic systems count longitudes from their own prime meridian.
    const auto atCentre = [&](TGIS_CSProjectedCoordinateSystem* _cs) {
      return GisMakePoint(lon - _cs->Geocs()->PrimeMeridian()->Longitude() / kDeg, lat);
    };
    const TGIS_Point expected = registry->Geocs()->ToCS(registry, atCentre(registry));
    ASSERT_EQ(registry->Geocs()->Error(), GIS_CS_ERROR_NONE);
    const TGIS_Point got = read->Geocs()->ToCS(read, atCentre(read));
    EXPECT_EQ(read->Geocs()->Error(), GIS_CS_ERROR_NONE);
    EXPECT_NEAR(got.X, expected.X, 0.001);
    EXPECT_NEAR(got.Y, expected.Y, 0.001);
    // The datum keeps its shift: the same place in WGS 84 (1e-8 degrees, about a millimetre).
    const TGIS_Point wgsExpected = registry->Geocs()->ToCS(wgs, atCentre(registry));
    const TGIS_Point wgsGot = read->Geocs()->ToCS(wgs, atCentre(read));
    EXPECT_NEAR(wgsGot.X, wgsExpected.X, 1e-8);
    EXPECT_NEAR(wgsGot.Y, wgsExpected.Y, 1e-8);
  }
  EXPECT_EQ(rows, 33);
}
