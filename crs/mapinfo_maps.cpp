#include "crs/mapinfo_maps.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "crs/geographic_coordinate_system_list.h"
#include "crs/mapinfo_params.h"
#include "crs/system_prepare.h"
#include "geodesy/datum.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/projection_list.h"
#include "registry/geodetic/mapinfo_rows.h"

namespace {

constexpr int kWgs84Geocs = 4326;
constexpr int kGreenwich = 8901;
constexpr int kDegree = 9122;
// The datum number of a clause that carries its own shift.
constexpr int kCustomDatum = 9999;

struct CodeRow {
  std::string_view value;
  int code;
};

// MapInfo projection type and the projection code it stands for, before the projection
// registry turns an alternative code into its master's. The Hotine type (7) is the azimuth form
// counted from the natural origin.
constexpr std::array<CodeRow, 33> kProjectionRows{{
    {"2", 810012},  {"3", 9802},    {"4", 9820},    {"5", 810003},  {"6", 810024},  {"7", 9812},
    {"8", 9807},    {"9", 9822},    {"10", 9804},   {"11", 810034}, {"12", 810060}, {"13", 810040},
    {"14", 810021}, {"15", 810026}, {"16", 810025}, {"17", 810088}, {"18", 9811},   {"19", 9803},
    {"20", 810054}, {"21", 9807},   {"22", 9807},   {"23", 9807},   {"24", 9807},   {"25", 9814},
    {"26", 810033}, {"27", 9818},   {"28", 810003}, {"29", 9820},   {"30", 9806},   {"31", 810057},
    {"32", 9819},   {"33", 1028},   {"34", 9807},
}};

// MapInfo's yard, chain and link are the international ones: Clarke's are 9 ppm shorter, a metre
// at a false origin of a hundred kilometres.
constexpr std::array<CodeRow, 13> kUnitNameRows{{
    {"km", 9036},
    {"in", 904003},
    {"ft", 9002},
    {"yd", 9096},
    {"mm", 904001},
    {"cm", 904002},
    {"m", 9001},
    {"survey foot", 9003},
    {"survey ft", 9003},
    {"nmi", 9030},
    {"li", 9098},
    {"ch", 9097},
    {"mi", 9093},
}};

constexpr std::array<CodeRow, 13> kUnitNumberRows{{
    {"1", 9036},
    {"2", 904003},
    {"3", 9002},
    {"4", 9096},
    {"5", 904001},
    {"6", 904002},
    {"7", 9001},
    {"8", 9003},
    {"9", 9030},
    {"30", 9098},
    {"31", 9097},
    {"13", 9102},
    {"0", 9093},
}};

// Datum numbers written for their system before a lower number that names it too: other readers
// take 1020 for S-JTSK counted from Ferro, but 146 for the one counted from Greenwich.
constexpr std::array<int, 1> kPreferredDatumNumbers{1020};

void addRow(TGIS_CSAbstractList& _map, int _code, std::string_view _value) {
  auto row = std::make_unique<TGIS_CSAbstract>(_code, _value);
  _map.Add(row.get());
  row.release();
}

void addRows(TGIS_CSAbstractList& _map, const auto& _rows) {
  for (const CodeRow& row : _rows) addRow(_map, row.code, row.value);
}

// The Greenwich/degree geographic system on `_datum`; 0 when the datum registry does not hold it.
int geocsOfDatum(int _datum) {
  const TGIS_CSDatum* datum = GisCSDatumList()->ByEPSG(_datum);
  if (!datum) return 0;
  return GisCSGeographicCoordinateSystemList()
      ->Prepare(-1, "GCS_" + datum->WKT(), datum->EPSG(), kGreenwich, kDegree)
      ->EPSG();
}

}  // namespace

#define CORVAXA_MAPINFO_MAP_LIFETIME(NAME, ACCESSOR)                      \
  NAME* ACCESSOR() {                                                      \
    static const std::unique_ptr<NAME> table(new NAME(NAME::OwnerTag{})); \
    return table.get();                                                   \
  }                                                                       \
  NAME::NAME() : TGIS_CSAbstractList(ACCESSOR(), false, true) {}          \
  NAME::NAME(OwnerTag) : TGIS_CSAbstractList(nullptr, false, true) { Init(); }

CORVAXA_MAPINFO_MAP_LIFETIME(TGIS_CSMapinfoProjectionsMap, GisCSMapinfoProjectionsMap)
CORVAXA_MAPINFO_MAP_LIFETIME(TGIS_CSMapinfoDatumsMap, GisCSMapinfoDatumsMap)
CORVAXA_MAPINFO_MAP_LIFETIME(TGIS_CSMapinfoUnitsMap, GisCSMapinfoUnitsMap)
CORVAXA_MAPINFO_MAP_LIFETIME(TGIS_CSMapinfoUnits2Map, GisCSMapinfoUnits2Map)
CORVAXA_MAPINFO_MAP_LIFETIME(TGIS_CSMapinfoEllipsoidMap, GisCSMapinfoEllipsoidMap)

#undef CORVAXA_MAPINFO_MAP_LIFETIME

void TGIS_CSMapinfoProjectionsMap::Init() {
  Locked([&] {
    for (const CodeRow& row : kProjectionRows)
      addRow(*this, crs::ResolvedCode(GisCSProjList()->ByEPSG(row.code), row.code), row.value);
  });
}

void TGIS_CSMapinfoDatumsMap::Init() {
  Locked([&] {
    // A derived row whose datum is not registered stands for WGS 84 only when read from a
    // clause: it is added after every other row, so that WGS 84 is written as the datum
    // number that names it (104), not as the first such stand-in. A preferred number goes
    // before every other.
    std::vector<int> wgs84StandIns;
    for (const registry::MapinfoDatumRow& row : registry::kMapinfoDatumRows)
      if (std::ranges::find(kPreferredDatumNumbers, row.number) != kPreferredDatumNumbers.end())
        addRow(*this, row.geocs, std::to_string(row.number));
    for (const registry::MapinfoDatumRow& row : registry::kMapinfoDatumRows) {
      if (std::ranges::find(kPreferredDatumNumbers, row.number) != kPreferredDatumNumbers.end())
        continue;
      const int code = row.geocs != 0 ? row.geocs : geocsOfDatum(row.datum);
      if (code == 0)
        wgs84StandIns.push_back(row.number);
      else
        addRow(*this, code, std::to_string(row.number));
    }
    for (const registry::MapinfoDefinedDatumRow& row : registry::kMapinfoDefinedDatumRows) {
      const TGIS_CSGeographicCoordinateSystem* gcs =
          MapInfoCustomDatumToGCS(1, kCustomDatum, row.ellipsoid, row.values);
      if (gcs == nullptr)
        wgs84StandIns.push_back(row.number);
      else
        addRow(*this, gcs->EPSG(), std::to_string(row.number));
    }
    for (int number : wgs84StandIns) addRow(*this, kWgs84Geocs, std::to_string(number));
  });
}

void TGIS_CSMapinfoUnitsMap::Init() {
  Locked([&] { addRows(*this, kUnitNameRows); });
}

std::string_view MapInfoUnitName(int _code) {
  std::string_view name;
  for (const CodeRow& row : kUnitNameRows)
    if (row.code == _code) name = row.value;
  return name;
}

void TGIS_CSMapinfoUnits2Map::Init() {
  Locked([&] { addRows(*this, kUnitNumberRows); });
}

void TGIS_CSMapinfoEllipsoidMap::Init() {
  Locked([&] {
    for (const registry::MapinfoEllipsoidRow& row : registry::kMapinfoEllipsoidRows) {
      const int code = row.ellipsoid != 0
                           ? row.ellipsoid
                           : GisCSEllipsoidList()
                                 ->Prepare(-1, row.name, row.semi_major, row.inverse_flattening)
                                 ->EPSG();
      addRow(*this, code, std::to_string(row.number));
    }
  });
}
