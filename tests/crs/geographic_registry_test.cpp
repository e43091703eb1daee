// The registry of geographic systems as its fill leaves it, its find-or-create and its views.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "crs/geographic_coordinate_system_list.h"
#include "geodesy/datum.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/units.h"

namespace {

TGIS_CSGeographicCoordinateSystemList& Registry() { return *GisCSGeographicCoordinateSystemList(); }

// A component code as its registry resolves it (an alternative code gives its master).
template <class List>
int Resolved(List* _list, int _code) {
  const auto* item = _list->ByEPSG(_code);
  return item ? item->EPSG() : -_code;
}

// The registry as its fill leaves it is looked at in a fresh process (a death test run in a
// re-executed child): the other tests of this executable register systems of their own, and
// they may have run first. The child writes what it saw, the parent matches it.
void describeFreshCount() {
  std::fprintf(stderr, "count: %d.\n", Registry().Count());
  std::exit(0);
}

// The codes of the four systems before the last seven items, and how many of those seven are
// alternative names (their master code above 0).
void describeFreshTail() {
  TGIS_CSGeographicCoordinateSystemList& r = Registry();
  const int n = r.Count();
  std::string text = "tail";
  for (int i = n - 11; i < n - 7; ++i) text += " " + std::to_string(r.getWKTObject(i)->EPSG());
  int names = 0;
  for (int i = n - 7; i < n; ++i) names += r.getWKTObject(i)->MasterEPSG() > 0;
  std::fprintf(stderr, "%s, then %d alternative names\n", text.c_str(), names);
  std::exit(0);
}

}  // namespace

TEST(GeographicRegistry, FillCount) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // 467 EPSG rows, 35 ESRI systems and 37 ESRI code aliases, 175 names, 7 short names (the four
  // corrections re-register existing systems).
  EXPECT_EXIT(describeFreshCount(), testing::ExitedWithCode(0),
              "count: " + std::to_string(467 + 72 + 175 + 7) + "\\.");
}

// Every EPSG row becomes a system carrying the EPSG dataset's datum, prime meridian and unit.
TEST(GeographicRegistry, EpsgSystemsMatchTheDataset) {
  std::ifstream file(CORVAXA_SOURCE_DIR "/tests/data/epsg_geographic_check.csv");
  ASSERT_TRUE(file.is_open());
  std::string line;
  std::getline(file, line);
  int rows = 0;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    std::vector<int> v;
    for (std::string field; std::getline(fields, field, ',');) v.push_back(std::stoi(field));
    ASSERT_EQ(v.size(), 4u) << line;
    SCOPED_TRACE(line);
    const TGIS_CSGeographicCoordinateSystem* cs = Registry().ByEPSG(v[0]);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->EPSG(), v[0]);
    EXPECT_EQ(cs->Datum()->EPSG(), Resolved(GisCSDatumList(), v[1]));
    EXPECT_EQ(cs->PrimeMeridian()->EPSG(), Resolved(GisCSPrimeMeridianList(), v[2]));
    // The dataset keeps some degree axes in its sexagesimal degree unit (9108): plain degrees.
    EXPECT_EQ(cs->Units()->EPSG(), Resolved(GisCSUnitsList(), v[3] == 9108 ? 9122 : v[3]));
    ++rows;
  }
  EXPECT_EQ(rows, 467);
}

TEST(GeographicRegistry, Lookups) {
  struct ByName {
    const char* name;
    int code;
  };
  const ByName names[] = {
      {"WGS_84", 4326},        {"WGS84", 4326},
      {"WGS_1984", 4326},      {"CRS84", 4326},
      {"crs84", 4326},         {"CRS27", 4267},
      {"CRS83", 4269},         {"Garoua", 4234},
      {"GAROUA", 4234},        {"Garoua_B", 4197},
      {"ST87_Ouvea", 4750},    {"ST87_Ouvea_B", 4635},
      {"SAD69", 4291},         {"South_American_Datum_1969", 4618},
      {"DOS_71_4", 37238},     {"Hong_Kong_1963", 4738},
      {"European_1950", 4230},
  };
  for (const ByName& n : names) {
    const TGIS_CSGeographicCoordinateSystem* cs = Registry().ByWKT(n.name);
    ASSERT_NE(cs, nullptr) << n.name;
    EXPECT_EQ(cs->EPSG(), n.code) << n.name;
  }

  struct ByCode {
    int code, found, datum, meridian, units;
  };
  const ByCode codes[] = {
      {4326, 4326, 6326, 8901, 9122},   {37001, 4760, 6760, 8901, 9122},
      {104000, 4267, 6267, 8901, 9122}, {37002, 37002, 906002, 8901, 9122},
      {4807, 4807, 6807, 8903, 9105},   {4803, 4803, 6803, 8902, 9122},
      {37205, 4739, 6739, 8901, 9122},
  };
  for (const ByCode& c : codes) {
    SCOPED_TRACE(c.code);
    const TGIS_CSGeographicCoordinateSystem* cs = Registry().ByEPSG(c.code);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->EPSG(), c.found);
    EXPECT_EQ(cs->Datum()->EPSG(), c.datum);
    EXPECT_EQ(cs->PrimeMeridian()->EPSG(), c.meridian);
    EXPECT_EQ(cs->Units()->EPSG(), c.units);
    EXPECT_TRUE(cs->ReversedCoordinates());
  }
  EXPECT_EQ(Registry().ByEPSG(4326)->WKT(), "WGS_84");
  for (int missing : {4017, 4177, 4217, 4290, 4305, 4812, 0, -1})
    EXPECT_EQ(Registry().ByEPSG(missing), nullptr) << missing;
}

// The corrected systems move behind every other system; only the seven short names follow.
TEST(GeographicRegistry, CorrectionsComeLast) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(describeFreshTail(), testing::ExitedWithCode(0),
              "tail 4197 4234 4635 4750, then 7 alternative names\n");
}

TEST(GeographicRegistry, PrepareFindsOrCreates) {
  TGIS_CSGeographicCoordinateSystemList& r = Registry();
  // 37201 "European_1979" repeats the definition of 4668, which comes first in list order: a
  // result of 37201 comes from the name, one of 4668 from the scan.
  r.AddAlias(-1, "GCS_Prefixed_European_1979", 37201);
  struct Case {
    const char* what;
    int epsg;
    const char* name;
    int datum, meridian, units;
    int expected;
  };
  const Case cases[] = {
      {"code with its definition", 4230, "", 6230, 8901, 9122, 4230},
      {"code with another definition, nothing matches", 4230, "", 6230, 8903, 9105, 4230},
      {"alternative codes of the components", 0, "", 6326, 8901, 9102, 4326},
      {"by name", 0, "European_1979", 6668, 8901, 9122, 37201},
      {"by name, letter case ignored", 0, "european 1979", 6668, 8901, 9122, 37201},
      {"name without its GCS_ prefix", 0, "gcs_European_1979", 6668, 8901, 9122, 37201},
      {"name with GCS_ put in front", 0, "Prefixed_European_1979", 6668, 8901, 9122, 37201},
      {"unregistered name: the first system in list order", 0, "No_Such_Name", 6668, 8901, 9122,
       4668},
      {"name of another definition: the scan", 0, "WGS_84", 6230, 8901, 9122, 4230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TGIS_CSGeographicCoordinateSystem* cs =
        r.Prepare(c.epsg, c.name, c.datum, c.meridian, c.units);
    ASSERT_NE(cs, nullptr);
    EXPECT_EQ(cs->EPSG(), c.expected);
  }
  EXPECT_EQ(r.ByWKT("No_Such_Name"), nullptr);  // no alias was added for the name
}

namespace {

// What Prepare does with definitions the tables do not hold, in a fresh process: another test
// of this executable may have registered the same definition or name before.
void describeCustomSystems() {
  TGIS_CSGeographicCoordinateSystemList& r = Registry();
  const int before = r.Count();
  // Greenwich in grads on WGS 84 is nothing the tables hold.
  TGIS_CSGeographicCoordinateSystem* a = r.Prepare(0, "", 6326, 8901, 9105);
  TGIS_CSGeographicCoordinateSystem* b = r.Prepare(0, "", 6230, 8901, 9105);
  const int added = r.Count() - before;
  // Asked again, the definition is found, not registered twice.
  const bool foundAgain = r.Prepare(0, "", 6230, 8901, 9105) == b &&
                          r.Prepare(-1, "Another_Name", 6326, 8901, 9105) == a;
  std::fprintf(stderr, "custom %d, in order %d, names %s %s, by name %d, added %d then %d, %s\n",
               a->EPSG() > 7000000, b->EPSG() > a->EPSG(), a->WKT().c_str(), b->WKT().c_str(),
               r.ByWKT("Custom_GCS") == a, added, r.Count() - before,
               foundAgain ? "found again" : "registered again");
  std::exit(0);
}

}  // namespace

TEST(GeographicRegistry, PrepareRegistersCustomSystems) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(describeCustomSystems(), testing::ExitedWithCode(0),
              "custom 1, in order 1, names Custom_GCS Custom_GCS, by name 1, added 2 then 2, "
              "found again\n");
}

TEST(GeographicRegistry, FixReplacesInPlace) {
  TGIS_CSGeographicCoordinateSystemList& r = Registry();
  const int code = r.Prepare(0, "Fix_Target", 6326, 8903, 9105)->EPSG();
  TGIS_CSGeographicCoordinateSystem* held = r.ByEPSG(code);
  TGIS_CSGeographicCoordinateSystem* fixed =
      r.Fix(code, "Fixed_Target", 6230, 8901, 9122, false, 0);
  EXPECT_EQ(fixed, held);
  EXPECT_EQ(held->WKT(), "Fixed_Target");
  EXPECT_EQ(held->Datum()->EPSG(), 6230);
  EXPECT_FALSE(held->ReversedCoordinates());
  EXPECT_EQ(r.getWKTObject(r.Count() - 1), held);
  EXPECT_THROW(r.Fix(7999999, "x", 6230, 8901, 9122, false, 0), std::exception);
  EXPECT_THROW(r.Add(4326, "Again", 6326, 8901, 9122), std::exception);
}

TEST(GeographicRegistry, SecondObjectIsAView) {
  const int before = Registry().Count();
  {
    TGIS_CSGeographicCoordinateSystemList view;
    EXPECT_FALSE(view.Owns());
    EXPECT_EQ(view.Count(), before);
    EXPECT_EQ(view.ByEPSG(4326), Registry().ByEPSG(4326));
    view.Add(-1, "Added_Through_View", 6326, 8901, 9105);
  }
  const TGIS_CSGeographicCoordinateSystem* added = Registry().ByWKT("Added_Through_View");
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(Registry().Count(), before + 1);
  EXPECT_EQ(added->Units()->EPSG(), 9105);
}
