// The reading half of the sweep over .prj texts in the ESRI dialect (esri_prj_sweep.py): with
// CORVAXA_ESRI_SWEEP_IN naming a file of "code<TAB>lon<TAB>lat<TAB>wkt" lines, each text is read
// as a .prj and the point (longitude from Greenwich, degrees) converted by the system read; the
// results go to CORVAXA_ESRI_SWEEP_OUT, one line per input line: "code x y lon lat rlon rlat" (x, y
// in metres; lon, lat the point in WGS 84 through the system read, rlon, rlat through the
// registry's system of the code, in degrees), "code none"
// when the text gives no projected system, "code error N" when the conversion fails. The script
// compares them with PROJ. Run without those variables, the test has nothing to read and skips.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "crs/cs_factory.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/units.h"

namespace {

constexpr double kDeg = 0.017453292519943295;
constexpr int kWgs84 = 4326;

TEST(EsriPrjSweep, ReadsEachTextAndConvertsItsPoint) {
  const char* inPath = std::getenv("CORVAXA_ESRI_SWEEP_IN");
  const char* outPath = std::getenv("CORVAXA_ESRI_SWEEP_OUT");
  if (inPath == nullptr || outPath == nullptr)
    GTEST_SKIP() << "driven by tests/crs/esri_prj_sweep.py";
  std::ifstream in(inPath);
  ASSERT_TRUE(in.is_open()) << inPath;
  std::ofstream out(outPath);
  ASSERT_TRUE(out.is_open()) << outPath;
  out.precision(12);
  int rows = 0;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    fields.imbue(std::locale::classic());
    int code = 0;
    double lon = 0, lat = 0;
    std::string wkt;
    ASSERT_TRUE(fields >> code >> lon >> lat) << line;
    std::getline(fields >> std::ws, wkt);
    ++rows;
    auto* cs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(TGIS_CSFactory::ByWKTFromFile(wkt));
    if (cs == nullptr) {
      out << code << " none\n";
      continue;
    }
    TGIS_CSGeographicCoordinateSystem* geo = cs->Geocs();
    // Geographic systems count longitudes from their own prime meridian.
    const double meridian = geo->PrimeMeridian()->Longitude() / kDeg;
    const TGIS_Point p = geo->ToCS(cs, GisMakePoint(lon - meridian, lat));
    if (geo->Error() != 0) {
      out << code << " error " << geo->Error() << '\n';
      continue;
    }
    const double unit = cs->Units()->Factor();
    // The same place in WGS 84 through the datum read and through the registry's system of the
    // code: the text keeps its datum's shift.
    TGIS_CSCoordinateSystem* wgs = TGIS_CSFactory::ByEPSG(kWgs84);
    const TGIS_Point viaRead = geo->ToCS(wgs, GisMakePoint(lon - meridian, lat));
    TGIS_CSProjectedCoordinateSystem* registry = GisCSProjectedCoordinateSystemList()->ByEPSG(code);
    ASSERT_NE(registry, nullptr) << code;
    const double registryMeridian = registry->Geocs()->PrimeMeridian()->Longitude() / kDeg;
    const TGIS_Point viaRegistry =
        registry->Geocs()->ToCS(wgs, GisMakePoint(lon - registryMeridian, lat));
    out << code << ' ' << p.X * unit << ' ' << p.Y * unit << ' ' << viaRead.X << ' ' << viaRead.Y
        << ' ' << viaRegistry.X << ' ' << viaRegistry.Y << '\n';
  }
  EXPECT_GT(rows, 0);
}

}  // namespace
