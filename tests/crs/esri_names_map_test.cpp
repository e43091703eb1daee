// The three ESRI name tables: their sizes, the telling rows, shared names and absent codes.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "crs/esri_names_map.h"

namespace {

// Checks the lookup tables that pair an EPSG code with an ESRI name, by walking the rows in index
// order and by searching on a code or a name. Expected figures stand in local arrays, and one loop
// applies the same checks to each table. The tables are shared instances, so the tests only read
// them and need no order among themselves.
struct TableShape {
  const char* table;
  // A plain function pointer, so the captureless lambdas below convert to it and a table is first
  // asked for inside the loop, under its trace label.
  T_esriNamesMap* (*instance)();
  int rows;
  int distinctNames;
  int first;
  int last;
};

std::string NameOf(T_esriNamesMap* _map, int _code) {
  const TGIS_CSAbstract* item = _map->ByEPSG(_code);
  return item ? item->WKT() : "<none>";
}

}  // namespace

TEST(EsriNameTables, SizesAndOrder) {
  const TableShape shapes[] = {
      {"datums", []() -> T_esriNamesMap* { return GlobalEsriDatumsMap(); }, 264, 264, 1024, 6903},
      {"geographic", []() -> T_esriNamesMap* { return GlobalEsriGeocsMap(); }, 452, 448, 3819, 5561},
      {"projected", []() -> T_esriNamesMap* { return GlobalEsriProjcsMap(); }, 3112, 3035, 2007, 32766},
  };
  for (const TableShape& shape : shapes) {
    SCOPED_TRACE(shape.table);
    T_esriNamesMap* map = shape.instance();
    EXPECT_EQ(map, shape.instance()) << "one instance, filled once";
    // Fatal on purpose: the index loop and the first-row check below rely on this count.
    ASSERT_EQ(map->Count(), shape.rows);
    std::set<std::string> names;
    int previous = 0;
    for (int i = 0; i < map->Count(); ++i) {
      const TGIS_CSAbstract* row = map->getWKTObject(i);
      // Starting from 0, the strict comparison also rules out duplicate, zero and negative codes.
      EXPECT_GT(row->EPSG(), previous) << "ascending codes";
      previous = row->EPSG();
      EXPECT_EQ(GisNormalizeWKTName(row->WKT()), row->WKT()) << "names in registry form";
      names.insert(row->WKT());
    }
    // The set drops repeats: 452 geographic rows with 448 names leave 4 rows whose name an earlier
    // row already has.
    EXPECT_EQ(static_cast<int>(names.size()), shape.distinctNames);
    EXPECT_EQ(map->getWKTObject(0)->EPSG(), shape.first);
    EXPECT_EQ(previous, shape.last);
  }
}

TEST(EsriNameTables, TellingRows) {
  const struct {
    T_esriNamesMap* map;
    int code;
    const char* name;
  } rows[] = {
      {GlobalEsriDatumsMap(), 6230, "D_European_1950"},
      {GlobalEsriDatumsMap(), 6258, "D_ETRS_1989"},
      {GlobalEsriDatumsMap(), 6150, "D_CH1903+"},
      {GlobalEsriDatumsMap(), 6019, "D_GRS_1980"},
      {GlobalEsriDatumsMap(), 6701, "D_Institut_Geographique_du_Congo_Belge_1955"},
      {GlobalEsriDatumsMap(), 6326, "<none>"},
      {GlobalEsriDatumsMap(), 6267, "<none>"},
      {GlobalEsriGeocsMap(), 4326, "GCS_WGS_1984"},
      {GlobalEsriGeocsMap(), 4230, "GCS_European_1950"},
      {GlobalEsriGeocsMap(), 4140, "GCS_North_American_1983_CSRS"},
      {GlobalEsriGeocsMap(), 4617, "GCS_North_American_1983_CSRS"},
      {GlobalEsriGeocsMap(), 4749, "GCS_RGNC_1991-93"},
      {GlobalEsriGeocsMap(), 4030, "<none>"},
      {GlobalEsriGeocsMap(), 5132, "<none>"},
      {GlobalEsriProjcsMap(), 23031, "ED_1950_UTM_Zone_31N"},
      {GlobalEsriProjcsMap(), 32631, "WGS_1984_UTM_Zone_31N"},
      {GlobalEsriProjcsMap(), 3857, "WGS_1984_Web_Mercator_Auxiliary_Sphere"},
      {GlobalEsriProjcsMap(), 3785, "WGS_1984_Web_Mercator"},
      {GlobalEsriProjcsMap(), 32661, "UPS_North"},
      {GlobalEsriProjcsMap(), 2065, "S-JTSK_Ferro_Krovak"},
      {GlobalEsriProjcsMap(), 2909, "NAD_1983_HARN_StatePlane_North_Dakota_North_FIPS_3301_Feet_Intl"},
      {GlobalEsriProjcsMap(), 3845, "SWEREF99_RT90_7_5_gon_V_emulation"},
      {GlobalEsriProjcsMap(), 2954, "NAD_1983_CSRS_Prince_Edward_Island"},
      {GlobalEsriProjcsMap(), 2000, "<none>"},
      {GlobalEsriProjcsMap(), 4326, "<none>"},
      {GlobalEsriProjcsMap(), 32663, "<none>"},
      {GlobalEsriProjcsMap(), 0, "<none>"},
      {GlobalEsriProjcsMap(), -1, "<none>"},
  };
  for (const auto& row : rows) EXPECT_EQ(NameOf(row.map, row.code), row.name) << row.code;
}

// A name several codes share is indexed under its first, lowest code.
TEST(EsriNameTables, SharedNamesIndexTheFirstCode) {
  // Code 2954 carries this name too, as the rows above show, yet the search by name must give
  // 2291.
  EXPECT_EQ(GlobalEsriProjcsMap()->ByWKT("NAD_1983_CSRS_Prince_Edward_Island")->EPSG(), 2291);
  EXPECT_EQ(GlobalEsriGeocsMap()->ByWKT("GCS_LKS_1994")->EPSG(), 4126);
}
