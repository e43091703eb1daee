// The MapInfo number tables: their rows, both lookup directions and the rows derived from the
// registries when the tables fill themselves.

#include "crs/mapinfo_maps.h"

#include <gtest/gtest.h>

#include <string>

#include "geodesy/ellipsoid.h"
#include "registry/geodetic/mapinfo_rows.h"

namespace {

// The engine code of the row holding `_value`; -1 when none does.
int CodeOf(TGIS_CSAbstractList& _map, const std::string& _value) {
  const TGIS_CSAbstract* row = _map.ByWKT(_value);
  return row ? row->EPSG() : -1;
}

// The MapInfo value of the first row holding `_code`; "" when none does.
std::string ValueOf(TGIS_CSAbstractList& _map, int _code) {
  const TGIS_CSAbstract* row = _map.ByEPSG(_code);
  return row ? row->WKT() : "";
}

}  // namespace

TEST(MapinfoMaps, RowCounts) {
  EXPECT_EQ(GisCSMapinfoProjectionsMap()->Count(), 33);
  EXPECT_EQ(GisCSMapinfoDatumsMap()->Count(), 167);
  EXPECT_EQ(GisCSMapinfoUnitsMap()->Count(), 13);
  EXPECT_EQ(GisCSMapinfoUnits2Map()->Count(), 13);
  EXPECT_EQ(GisCSMapinfoEllipsoidMap()->Count(), 53);

  int direct = 0;
  for (const registry::MapinfoDatumRow& row : registry::kMapinfoDatumRows)
    if (row.geocs != 0) ++direct;
  EXPECT_EQ(direct, 142);
  EXPECT_EQ(registry::kMapinfoDefinedDatumRows.size(), 1u);
  int derived = 0;
  for (const registry::MapinfoEllipsoidRow& row : registry::kMapinfoEllipsoidRows)
    if (row.ellipsoid == 0) ++derived;
  EXPECT_EQ(derived, 5);
}

TEST(MapinfoMaps, ByMapinfoValue) {
  const struct {
    TGIS_CSAbstractList* map;
    const char* value;
    int code;
  } cases[] = {
      {GisCSMapinfoProjectionsMap(), "8", 9807},
      {GisCSMapinfoProjectionsMap(), "10", 9805},
      {GisCSMapinfoDatumsMap(), "104", 4326},
      {GisCSMapinfoDatumsMap(), "28", 4230},
      {GisCSMapinfoDatumsMap(), "1", 4201},
      {GisCSMapinfoDatumsMap(), "33", 4019},
      {GisCSMapinfoDatumsMap(), "74", 4269},
      {GisCSMapinfoDatumsMap(), "73", 4608},
      {GisCSMapinfoDatumsMap(), "1022", 4307},
      {GisCSMapinfoUnitsMap(), "M", 9001},
      {GisCSMapinfoUnitsMap(), " m ", 9001},
      {GisCSMapinfoUnitsMap(), "KM", 9036},
      {GisCSMapinfoUnitsMap(), "survey ft", 9003},
      {GisCSMapinfoUnitsMap(), "SURVEY FOOT", 9003},
      {GisCSMapinfoUnits2Map(), "0", 9093},
      {GisCSMapinfoUnits2Map(), "13", 9102},
      {GisCSMapinfoEllipsoidMap(), "29", 7030},
      {GisCSMapinfoEllipsoidMap(), "0", 7019},
      {GisCSMapinfoEllipsoidMap(), "18", 905002},
      // Values no row holds.
      {GisCSMapinfoDatumsMap(), "9", -1},
      {GisCSMapinfoEllipsoidMap(), "49", -1},
      {GisCSMapinfoUnitsMap(), "rd", -1},
      {GisCSMapinfoUnitsMap(), "", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeOf(*c.map, c.value), c.code) << c.value;
}

TEST(MapinfoMaps, ByEngineCodeTheFirstRowWins) {
  const struct {
    TGIS_CSAbstractList* map;
    int code;
    const char* value;
  } cases[] = {
      {GisCSMapinfoProjectionsMap(), 9807, "8"}, {GisCSMapinfoProjectionsMap(), 9802, "3"},
      {GisCSMapinfoProjectionsMap(), 9812, "7"},  {GisCSMapinfoUnitsMap(), 9003, "survey_foot"},
      {GisCSMapinfoUnits2Map(), 9003, "8"},      {GisCSMapinfoUnits2Map(), 9102, "13"},
      {GisCSMapinfoUnitsMap(), 9102, ""},        {GisCSMapinfoDatumsMap(), 4230, "28"},
      {GisCSMapinfoDatumsMap(), 4202, "12"},     {GisCSMapinfoDatumsMap(), 4608, "63"},
      {GisCSMapinfoDatumsMap(), 4240, "40"},     {GisCSMapinfoEllipsoidMap(), 7030, "28"},
      {GisCSMapinfoEllipsoidMap(), 7022, "4"},   {GisCSMapinfoEllipsoidMap(), 7043, "1"},
      // The two-point Hotine has no type; S-JTSK on Ferro is written as the number every reader
      // takes for it, not the lower 146.
      {GisCSMapinfoProjectionsMap(), 810044, ""}, {GisCSMapinfoDatumsMap(), 4818, "1020"},
  };
  for (const auto& c : cases) EXPECT_EQ(ValueOf(*c.map, c.code), c.value) << c.code;
}

// Datum numbers whose datum the registry lacks stand for WGS 84 when read, but WGS 84 is written
// as the number that names it.
TEST(MapinfoMaps, WgsStandInsAnswerOnlyByNumber) {
  EXPECT_EQ(ValueOf(*GisCSMapinfoDatumsMap(), 4326), "104");
  for (const char* number : {"4", "8", "10", "11", "18", "43", "134"}) {
    const int code = CodeOf(*GisCSMapinfoDatumsMap(), number);
    EXPECT_GT(code, 0) << number;
  }
}

TEST(MapinfoMaps, DerivedEllipsoidsMatchTheirDefinition) {
  for (const char* number : {"26", "32", "33", "37", "50"}) {
    const TGIS_CSEllipsoid* ellipsoid =
        GisCSEllipsoidList()->ByEPSG(CodeOf(*GisCSMapinfoEllipsoidMap(), number));
    ASSERT_NE(ellipsoid, nullptr) << number;
  }
  const TGIS_CSEllipsoid* merit =
      GisCSEllipsoidList()->ByEPSG(CodeOf(*GisCSMapinfoEllipsoidMap(), "32"));
  EXPECT_DOUBLE_EQ(merit->SemiMajor(), 6378137);
  EXPECT_NEAR(merit->InverseFlattering(), 298.257, 1e-5);
}

TEST(MapinfoMaps, ASecondInstanceSharesTheRows) {
  TGIS_CSMapinfoDatumsMap view;
  EXPECT_FALSE(view.Owns());
  EXPECT_EQ(view.Count(), 167);
  EXPECT_EQ(view.ByWKT("28"), GisCSMapinfoDatumsMap()->ByWKT("28"));
}
