/*
 * Checks how units turn base values into text, convert between one another and are found in a
 * registry shared by the whole process. Lookups by code or WKT name return pointers into that
 * registry, so several tests compare addresses rather than contents. Prepare can add to it, and
 * what it adds stays for later callers, which is why the count is compared with one taken just
 * beforehand.
 */
#include "geodesy/units.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

TEST(Units, AutomaticMetricUnitPicksTheLargestReadableMember) {
  const TGIS_CSUnits* metric = GisCSUnitsList()->ByEPSG(904201);
  ASSERT_NE(metric, nullptr);
  const struct {
    double metres;
    bool prec;
    const char* text;
  } linear[] = {
      {1234, true, "1.23 km"},   {0.3, true, "30.00 cm"},     {600, true, "0.600 km"},
      {0.0002, true, "0.200 mm"}, {5, true, "5.00 m"},        {123456, true, "123.5 km"},
      {250, true, "250.0 m"},    {-3, true, "-3000.00000 mm"}, {1234, false, "1.234 km"},
      {0, true, "0.00000 mm"},   {1234567891, false, "1.23457e+06 km"},
  };
  // With prec set, the decimals shrink as the number grows: three below 1, two below 100, then
  // one, as in 0.600 km, 5.00 m and 250.0 m. Zero and negative lengths fall through to the
  // smallest member with five decimals, so -3 m reads -3000.00000 mm. Without prec the text keeps
  // six significant digits, hence 1.23457e+06 km.
  for (const auto& c : linear) EXPECT_EQ(metric->AsLinear(c.metres, c.prec), c.text) << c.metres;

  const struct {
    double squareMetres;
    const char* format;
    const char* text;
  } areal[] = {
      {25000, "", "2.50 h"},         {25000, "%s²", "2.50 h"},
      {50, "%s²", "50.00 m²"},       {3e6, "sq %s", "3.00 sq km"},
      {0.4, "%s²", "4000 cm²"},
  };
  // The format wraps a linear symbol to make an area symbol, so "sq %s" with km gives "sq km". The
  // hectare has a symbol of its own and ignores the format: 25000 / 10000 is 2.50 h with or
  // without one.
  for (const auto& c : areal)
    EXPECT_EQ(metric->AsAreal(c.squareMetres, true, c.format), c.text) << c.squareMetres;
}

TEST(Units, AutomaticUsUnitAndPlainUnits) {
  TGIS_CSUnitsList* list = GisCSUnitsList();
  EXPECT_EQ(list->ByEPSG(904202)->AsLinear(1609.3472186944373, true), "1.00 mi");
  EXPECT_EQ(list->ByEPSG(904202)->AsLinear(0.0254 * 6, true), "6.00 in");
  EXPECT_EQ(list->ByEPSG(9036)->AsLinear(1500, true), "1.50 km");
  EXPECT_EQ(list->ByEPSG(904101)->AsAreal(25000, true, ""), "2.50 h");
  // A plain unit never switches to another member: the same 25000 that the automatic unit shows in
  // hectares stays in square metres here.
  EXPECT_EQ(list->ByEPSG(9001)->AsAreal(25000, false, "%s²"), "25000 m²");
  // An angular unit shows no length or area.
  EXPECT_EQ(list->ByEPSG(9122)->AsLinear(1234, true), "0.00000 deg");
  EXPECT_EQ(list->ByEPSG(9122)->AsAreal(1234, false, ""), "0 deg");
  EXPECT_EQ(list->ByEPSG(9122)->AsAngular(12.5, true), "12.50000000 deg");
  EXPECT_EQ(list->ByEPSG(9122)->AsAngular(12.5, false), "12.5 deg");
}

TEST(Units, ConversionsThroughTheBaseUnit) {
  TGIS_CSUnitsList* list = GisCSUnitsList();
  const TGIS_CSUnits* foot = list->ByEPSG(9002);
  const TGIS_CSUnits* metre = list->ByEPSG(9001);
  EXPECT_DOUBLE_EQ(foot->ToBase(10), 3.048);
  EXPECT_DOUBLE_EQ(foot->FromBase(3.048), 10);
  // ToUnits converts from the receiver to its argument and FromUnits the other way, so both lines
  // turn 10 feet into 3.048 metres.
  EXPECT_DOUBLE_EQ(foot->ToUnits(*metre, 10), 3.048);
  EXPECT_DOUBLE_EQ(metre->FromUnits(*foot, 10), 3.048);
  // Neither unit is the base: 1.852 km becomes 1852 m, which is one nautical mile.
  EXPECT_DOUBLE_EQ(list->ByEPSG(9036)->ToUnits(*list->ByEPSG(9030), 1.852), 1);
}

TEST(Units, RegistryRowsSymbolsAndAliases) {
  TGIS_CSUnitsList* list = GisCSUnitsList();
  // An alias code resolves to the unit it stands for, which reports its own code and not the one
  // asked for.
  EXPECT_EQ(list->ByEPSG(9102)->EPSG(), 9122);
  EXPECT_EQ(list->ByWKT("Degree")->EPSG(), 9122);
  EXPECT_EQ(list->ByWKT("kilometer")->EPSG(), 9036);
  const struct {
    int code;
    const char* symbol;
    TGIS_CSUnitsType type;
  } rows[] = {
      {9001, "m", gisCSUnitsTypeLinear},
      {9204, "Bin Width 330 US Survey Feet", gisCSUnitsTypeLinear},
      {9209, "Bin 12.5m", gisCSUnitsTypeLinear},
      {9109, "Microradian", gisCSUnitsTypeAngular},
      {904101, "h", gisCSUnitsTypeAreal},
      {904201, "", gisCSUnitsTypeAuto},
  };
  for (const auto& r : rows) {
    const TGIS_CSUnits* u = list->ByEPSG(r.code);
    ASSERT_NE(u, nullptr) << r.code;
    EXPECT_EQ(u->Symbol(), r.symbol) << r.code;
    EXPECT_EQ(u->UnitsType(), r.type) << r.code;
  }
  // The vectors are compared element by element, so the order of the members counts as well as
  // their codes.
  EXPECT_EQ(list->ByEPSG(904202)->SubUnits(), (std::vector<int>{904003, 9003, 9096, 904103, 9035}));
  EXPECT_EQ(list->getUnits(0)->EPSG(), 9001);
}

TEST(Units, PrepareFindsByFactorOrCreatesOnce) {
  TGIS_CSUnitsList* list = GisCSUnitsList();
  EXPECT_EQ(list->Prepare(0, "Metre", "m", gisCSUnitsTypeLinear, 1.0)->EPSG(), 9001);
  // The factor outweighs the name: "Metre" with this slightly longer factor is a different
  // registered unit from 9001.
  EXPECT_EQ(list->Prepare(0, "Metre", "m", gisCSUnitsTypeLinear, 1.0000135965)->EPSG(), 9031);
  EXPECT_EQ(list->Prepare(9002, "", "", gisCSUnitsTypeLinear, 0.3048)->EPSG(), 9002);
  EXPECT_EQ(list->Prepare(0, "  Kilometer ", "", gisCSUnitsTypeLinear, 1000)->EPSG(), 9036);
  // A code whose unit differs is still that unit when nothing else matches.
  EXPECT_EQ(list->Prepare(9002, "", "", gisCSUnitsTypeLinear, 0.123456)->EPSG(), 9002);

  const int before = list->Count();
  TGIS_CSUnits* custom = list->Prepare(0, "", "x", gisCSUnitsTypeAngular, 0.5);
  EXPECT_EQ(custom->WKT(), "Custom_Unit");
  EXPECT_GT(custom->EPSG(), 7000000);
  EXPECT_EQ(custom->Symbol(), "x");
  // Asking again with the same values must return the very same object; together with the count
  // below, this shows that nothing was added twice.
  EXPECT_EQ(list->Prepare(0, "", "x", gisCSUnitsTypeAngular, 0.5), custom);
  EXPECT_EQ(list->Count(), before + 1);
}

TEST(Units, ConcurrentPrepareCreatesOneUnit) {
  std::vector<const TGIS_CSUnits*> found(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < found.size(); ++t)
    threads.emplace_back([&found, t] {
      TGIS_CSUnitsList view;
      // Each thread goes through a view of its own and writes only its own slot of a vector sized
      // beforehand, so the registry is the only thing they contend for. The joins come before the
      // slots are read.
      found[t] = view.Prepare(0, "Race_Unit", "ru", gisCSUnitsTypeLinear, 0.123456789);
    });
  for (auto& t : threads) t.join();
  for (const TGIS_CSUnits* u : found) EXPECT_EQ(u, found[0]);
  EXPECT_EQ(found[0]->WKT(), "Race_Unit");
}

TEST(Units, ViewSharesTheProcessWideRegistry) {
  TGIS_CSUnitsList view;
  EXPECT_FALSE(view.Owns());
  EXPECT_EQ(view.ByEPSG(9001), GisCSUnitsList()->ByEPSG(9001));
}

}  // namespace
