// Every registered system's clause: read back, it places the centre of the system's area of use
// where the system does, to the millimetre, unless one of the limits of the clause form below
// explains why not. With CORVAXA_MAPINFO_CLAUSES set, one "code<TAB>clause" line per system
// also goes to that file, for the comparison with GDAL's clauses in mapinfo_gdal_compare.py.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <type_traits>

#include "crs/coordinate_system.h"
#include "crs/geographic_coordinate_system.h"
#include "crs/geographic_coordinate_system_list.h"
#include "crs/mapinfo_clause.h"
#include "crs/mapinfo_maps.h"
#include "crs/projected_coordinate_system.h"
#include "crs/projected_coordinate_system_list.h"
#include "geodesy/datum.h"
#include "geodesy/datum_transform.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

constexpr double kEarthRadius = 6378137;

// Metres of a system's coordinate unit; the radius for degrees, near enough for a distance.
double MetresPerUnit(TGIS_CSCoordinateSystem& _cs) {
  auto* pcs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(&_cs);
  return pcs ? pcs->Units()->Factor() : kEarthRadius;
}

// Metres from the system's coordinates of the point `_wgs` to those of `_back` for it. A clause
// may give the coordinates in metres where the system has another unit.
double Distance(TGIS_CSCoordinateSystem& _cs, TGIS_CSCoordinateSystem& _back,
                const TGIS_Point& _wgs) {
  const TGIS_Point a = _cs.FromWGS(_wgs);
  const TGIS_Point b = _back.FromWGS(_wgs);
  if (_cs.Error() != 0 || _back.Error() != 0) return HUGE_VAL;
  const double ka = MetresPerUnit(_cs);
  const double kb = MetresPerUnit(_back);
  return std::hypot(a.X * ka - b.X * kb, a.Y * ka - b.Y * kb);
}

// What a clause cannot say, and so the systems whose clause places data elsewhere.
enum Limit { kNone, kPrimeMeridian, kFalseOrigin, kShift, kLimits };

const char* const kLimitReasons[kLimits] = {
    "",
    "a geographic system counted from a meridian other than Greenwich: a longitude/latitude "
    "clause has no prime meridian",
    "a false origin on a Mercator or polar azimuthal type, whose parameters carry none",
    "a geographic system that no datum row holds, whose shift no custom datum carries (a method "
    "other than translations or seven values, or an ellipsoid without a MapInfo number)",
};

Limit LimitOf(TGIS_CSCoordinateSystem& _cs, const std::string& _clause) {
  auto* pcs = dynamic_cast<TGIS_CSProjectedCoordinateSystem*>(&_cs);
  TGIS_CSGeographicCoordinateSystem* gcs =
      pcs ? pcs->Geocs() : dynamic_cast<TGIS_CSGeographicCoordinateSystem*>(&_cs);
  if (!pcs && gcs->PrimeMeridian()->Longitude() != 0) return kPrimeMeridian;
  if (pcs) {
    const int type = std::stoi(_clause.substr(_clause.find("Projection ") + 11));
    TGIS_CSProjAbstract* proj = pcs->Projection();
    if ((type == 10 || type == 26 || type == 4 || type == 5 || type == 29 || type == 28) &&
        (proj->FalseEasting() != 0 || proj->FalseNorthing() != 0))
      return kFalseOrigin;
  }
  const TGIS_CSTransformAbstract* shift = gcs->Datum()->Transform();
  const int method = shift ? shift->Method() : 0;
  const bool carried = method == 9603 || method == 9606 || method == 9607;
  const bool custom =
      _clause.find(", 999, ") != std::string::npos || _clause.find(", 9999, ") != std::string::npos;
  if ((!custom || !carried) && !GisCSMapinfoDatumsMap()->ByEPSG(gcs->EPSG())) return kShift;
  return kNone;
}

// Systems whose clause reads back as another registered system that the registry takes for the
// same definition.
const std::map<int, const char*> kReadAsAnother = {
    {31370,
     "read as 103300, whose false origin differs by 3 mm, below the registry's matching "
     "tolerance"},
    {102065,
     "read as 5513, whose azimuth differs by 3e-8 degree (3 mm), below the registry's matching "
     "tolerance"},
};

template <class System>
int CheckClauses(TGIS_CSAbstractList& _list, std::ofstream& _dump, int (&_limited)[kLimits]) {
  int checked = 0;
  for (int i = 0; i < _list.Count(); ++i) {
    auto* cs = dynamic_cast<System*>(_list.getWKTObject(i));
    if (!cs || cs->MasterEPSG() > 0) continue;
    const std::string clause = GisCSToMapInfoCoordSys(*cs);
    _dump << cs->EPSG() << '\t' << clause << '\n';
    if (clause.find("NonEarth") != std::string::npos) continue;
    // Systems that other tests of this process made are not the engine's own.
    if (cs->WKT().rfind("Custom_", 0) == 0 || cs->WKT().rfind("Test_", 0) == 0) continue;
    if constexpr (std::is_same_v<System, TGIS_CSProjectedCoordinateSystem>)
      if (!GisCSProjList()->ByEPSG(cs->ProjectionEPSG())) continue;
    const TGIS_Extent area = cs->ValidityExtentWGS();
    const TGIS_Point centre{(area.XMin + area.XMax) / 2, (area.YMin + area.YMax) / 2};
    TGIS_CSCoordinateSystem* back = GisMapInfoCoordSysToCS(clause);
    ++checked;
    if (Distance(*cs, *back, centre) < 0.001) continue;
    const Limit limit = LimitOf(*cs, clause);
    if (kReadAsAnother.count(cs->EPSG())) continue;
    if (limit != kNone)
      ++_limited[limit];
    else
      ADD_FAILURE() << cs->EPSG() << " (" << cs->WKT() << ") is placed "
                    << Distance(*cs, *back, centre) << " m away by its clause" << clause
                    << " (read as " << back->EPSG() << ")";
  }
  return checked;
}

}  // namespace

TEST(MapinfoClausePlacement, EveryClauseReadsBackToTheSamePlace) {
  std::ofstream dump;
  if (const char* path = std::getenv("CORVAXA_MAPINFO_CLAUSES")) dump.open(path);
  int limited[kLimits] = {};
  EXPECT_GT(CheckClauses<TGIS_CSGeographicCoordinateSystem>(*GisCSGeographicCoordinateSystemList(),
                                                            dump, limited),
            500);
  EXPECT_GT(CheckClauses<TGIS_CSProjectedCoordinateSystem>(*GisCSProjectedCoordinateSystemList(),
                                                           dump, limited),
            3000);
  for (int limit = kPrimeMeridian; limit < kLimits; ++limit)
    std::cout << limited[limit] << " placed elsewhere by " << kLimitReasons[limit] << '\n';
}

// For mapinfo_gdal_compare.py: reads "code<TAB>clause" lines of another writer from the file
// named by CORVAXA_OTHER_CLAUSES and writes "code<TAB>metres" to CORVAXA_OTHER_DISTANCES: how
// far the other clause, read by this engine, places the centre of the system's area of use from
// where the registered system puts it (-1 when it reads as no system).
TEST(MapinfoClausePlacement, OtherWritersClauses) {
  const char* in = std::getenv("CORVAXA_OTHER_CLAUSES");
  const char* out = std::getenv("CORVAXA_OTHER_DISTANCES");
  if (!in || !out) GTEST_SKIP() << "run by mapinfo_gdal_compare.py";
  std::ifstream clauses(in);
  std::ofstream distances(out);
  distances.precision(6);
  int read = 0;
  for (std::string line; std::getline(clauses, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const int code = std::stoi(line.substr(0, tab));
    TGIS_CSCoordinateSystem* cs = GisCSGeographicCoordinateSystemList()->ByEPSG(code);
    if (!cs) cs = GisCSProjectedCoordinateSystemList()->ByEPSG(code);
    if (!cs) continue;
    double metres = -1;
    try {
      TGIS_CSCoordinateSystem* other = GisMapInfoCoordSysToCS("CoordSys " + line.substr(tab + 1));
      if (other->EPSG() != 0) {
        const TGIS_Extent area = cs->ValidityExtentWGS();
        metres = Distance(*cs, *other, {(area.XMin + area.XMax) / 2, (area.YMin + area.YMax) / 2});
      }
    } catch (const std::exception&) {
    }
    distances << code << '\t' << metres << '\n';
    ++read;
  }
  EXPECT_GT(read, 0);
}
