// The ESRI projected table as data: its parts, order, entry kinds and the values that matter.

#include "registry/projected/esri_projected_parts.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>

#include "geodesy/cs_abstract.h"

using registry::EsriProjectedEntry;
using registry::EsriProjectedEntryKind;

namespace {

// A reference, so the tests read the registry's own parts without copying the list.
const auto& kParts = registry::kEsriProjectedParts;

// Searches the parts in order and returns nullptr for a code that has no entry. Codes ascend
// strictly over the whole table, so there is at most one match. The pointer outlives the loop,
// which requires the parts to be views and not copies of the entries.
const EsriProjectedEntry* Find(int _code) {
  for (auto part : kParts)
    for (const EsriProjectedEntry& e : part)
      if (e.epsg == _code) return &e;
  return nullptr;
}

// Ties references to the 19 parameters so that two rows can be compared with one ==. The tuple
// copies nothing and must not outlive the record it was made from.
auto Values(const registry::ProjectedRowParameters& _p) {
  return std::tie(_p.central_meridian, _p.latitude_of_origin, _p.false_easting, _p.false_northing,
                  _p.standard_parallel_1, _p.standard_parallel_2, _p.pseudo_standard_parallel_1,
                  _p.zone, _p.scale_factor, _p.longitude_of_center, _p.latitude_of_center,
                  _p.azimuth, _p.longitude_of_point_1, _p.latitude_of_point_1,
                  _p.longitude_of_point_2, _p.latitude_of_point_2, _p.x_scale, _p.y_scale,
                  _p.xy_plane_rotation);
}

// Folds the letters A to Z only, whatever the locale; other characters stay as they are.
std::string Lower(std::string_view _s) {
  std::string s(_s);
  for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return s;
}

}  // namespace

TEST(EsriProjectedParts, PartsHoldTheirRangesInAscendingOrder) {
  // Expected first and last code of a part, and how many of its entries are rows and how many
  // aliases. The first three parts hold 100 entries each, such as 92 + 8, and the last holds 44 +
  // 19 = 63.
  struct Part {
    int first, last;
    long rows, aliases;
  };
  const Part expected[] = {{53001, 102132, 92, 8},
                           {102133, 102323, 47, 53},
                           {102324, 102690, 74, 26},
                           {102691, 103300, 44, 19}};
  // The loop below indexes four parts, so a different number of parts has to end the test here.
  ASSERT_EQ(kParts.size(), std::size(expected));
  // The last code and the set of names live outside the loop, so order and uniqueness hold across
  // the parts and not just within one.
  int previous = 0;
  std::set<std::string> names;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i + 1);
    const auto part = kParts[i];
    ASSERT_FALSE(part.empty());
    EXPECT_EQ(part.front().epsg, expected[i].first);
    EXPECT_EQ(part.back().epsg, expected[i].last);
    long rows = 0, aliases = 0;
    for (const EsriProjectedEntry& e : part) {
      SCOPED_TRACE(e.epsg);
      EXPECT_GT(e.epsg, previous);
      previous = e.epsg;
      EXPECT_EQ(GisNormalizeWKTName(e.wkt), e.wkt);
      // Names are compared without regard to case, so two spellings that differ only in capitals
      // count as a repeat.
      EXPECT_TRUE(names.insert(Lower(e.wkt)).second) << "name repeated: " << e.wkt;
      if (e.kind == EsriProjectedEntryKind::Row) {
        ++rows;
        // A row defines its system in full and has no master. An alias is the reverse: it names a
        // master and leaves the geographic system and the method at 0.
        EXPECT_GT(e.geogcs, 0);
        EXPECT_TRUE(e.units == 9001 || e.units == 9003);
        EXPECT_GT(e.projection, 0);
        EXPECT_EQ(e.master, 0);
      } else {
        ++aliases;
        // Masters are EPSG projected codes, registered before the ESRI table.
        EXPECT_GE(e.master, 2000);
        EXPECT_LE(e.master, 32766);
        EXPECT_EQ(e.geogcs, 0);
        EXPECT_EQ(e.projection, 0);
      }
    }
    EXPECT_EQ(rows, expected[i].rows);
    EXPECT_EQ(aliases, expected[i].aliases);
  }
}

// Looks up ESRI codes that stand for an EPSG system: 54001 leads to 32662, the WGS 84 Plate
// Carree, and 102066 to 5221, the Krovak grid counted from Ferro.
TEST(EsriProjectedParts, CodeAliasesNameTheirMasters) {
  const std::pair<int, int> cases[] = {{54001, 32662}, {54004, 3395},   {102017, 3973},
                                       {102020, 3974}, {102066, 5221},  {102067, 5514},
                                       {102140, 2326}, {102592, 30792}, {102758, 3739}};
  for (auto [code, master] : cases) {
    SCOPED_TRACE(code);
    const EsriProjectedEntry* e = Find(code);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->kind, EsriProjectedEntryKind::CodeAlias);
    EXPECT_EQ(e->master, master);
  }
  // These codes lie between 53001 and 103300, the ends of the table, and must stay without an
  // entry.
  for (int gap : {53005, 53019, 54029, 65062, 102019, 102034, 102136, 102247, 102647, 103299})
    EXPECT_EQ(Find(gap), nullptr) << gap;
}

// The Albers rows carry the published origin of their definitions, which need not be that of the
// region's Lambert row (Africa: latitude 0 here).
TEST(EsriProjectedParts, AlbersRowsCarryTheirPublishedOrigin) {
  // The parallels keep their published order, which is not sorted by value: 102022 has 20 before
  // -23, and 102033 has -5 before -42. Sorting them in the table would fail here.
  struct Origin {
    int code;
    double cm, lat0, sp1, sp2;
  };
  const Origin cases[] = {{102001, -96, 40, 50, 70},  {102003, -96, 37.5, 29.5, 45.5},
                          {102006, -154, 50, 55, 65}, {102007, -157, 13, 8, 18},
                          {102008, -96, 40, 20, 60},  {102013, 10, 30, 43, 62},
                          {102022, 25, 0, 20, -23},   {102025, 95, 30, 15, 65},
                          {102028, 125, -15, 7, -32}, {102033, -60, -32, -5, -42}};
  for (const Origin& o : cases) {
    SCOPED_TRACE(o.code);
    const EsriProjectedEntry* e = Find(o.code);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->projection, 9822);
    EXPECT_EQ(e->parameters.central_meridian, o.cm);
    EXPECT_EQ(e->parameters.latitude_of_origin, o.lat0);
    EXPECT_EQ(e->parameters.standard_parallel_1, o.sp1);
    EXPECT_EQ(e->parameters.standard_parallel_2, o.sp2);
  }
}

TEST(EsriProjectedParts, RowValues) {
  const EsriProjectedEntry* alaska = Find(102631);
  ASSERT_NE(alaska, nullptr);
  EXPECT_EQ(alaska->projection, 9815);
  EXPECT_EQ(alaska->parameters.azimuth, -36.8698976458333);
  // The turn of the grid is held apart from the azimuth, in degrees; the usual origin fields stay
  // 0 for this row.
  EXPECT_EQ(alaska->parameters.xy_plane_rotation, 60);
  EXPECT_EQ(alaska->parameters.central_meridian, 0);
  EXPECT_EQ(alaska->parameters.latitude_of_origin, 0);

  const EsriProjectedEntry* bonne = Find(102163);
  ASSERT_NE(bonne, nullptr);
  EXPECT_EQ(bonne->parameters.central_meridian, -8.13190611111111);
  // The parallel of this row belongs in the first standard parallel, with the latitude of origin
  // left at 0. Moving it to the other field would fail both checks.
  EXPECT_EQ(bonne->parameters.standard_parallel_1, 39.6666666666667);
  EXPECT_EQ(bonne->parameters.latitude_of_origin, 0);
  EXPECT_EQ(bonne->parameters.scale_factor, 0);
  EXPECT_EQ(bonne->parameters.false_easting, 0);

  const EsriProjectedEntry* belgium = Find(103300);
  ASSERT_NE(belgium, nullptr);
  EXPECT_EQ(belgium->geogcs, 4313);
  // Offsets of this row have fractions of a metre, which exact comparison protects from rounding
  // to 150000.
  EXPECT_EQ(belgium->parameters.false_easting, 150000.01256);
  EXPECT_EQ(belgium->parameters.false_northing, 5400088.4378);
  EXPECT_EQ(belgium->parameters.standard_parallel_2, 51.1666673333333);

  const EsriProjectedEntry* krovak = Find(102065);
  ASSERT_NE(krovak, nullptr);
  EXPECT_EQ(krovak->parameters.pseudo_standard_parallel_1, 78.5);
  // Both axis scales are set to 1 here and not left at 0.
  EXPECT_EQ(krovak->parameters.x_scale, 1);
  EXPECT_EQ(krovak->parameters.y_scale, 1);

  // A US-foot state-plane row repeats its metric HARN twin's values (FE and FN in metres).
  const EsriProjectedEntry* harn = Find(102241);
  const EsriProjectedEntry* feet = Find(102641);
  ASSERT_NE(harn, nullptr);
  ASSERT_NE(feet, nullptr);
  EXPECT_EQ(harn->units, 9001);
  EXPECT_EQ(feet->units, 9003);
  EXPECT_EQ(harn->geogcs, 4152);
  EXPECT_EQ(feet->geogcs, 4269);
  // One comparison covers the 19 parameters, so a failure tells that the twins differ but not in
  // which value.
  EXPECT_TRUE(Values(harn->parameters) == Values(feet->parameters));
  // In US survey feet this offset would read about 6561666.67, so 2000000 shows that it was left
  // in metres although the unit of the row is 9003.
  EXPECT_EQ(feet->parameters.false_easting, 2000000);
}

// How many rows name each geographic system, unit and projection method.
TEST(EsriProjectedParts, CodesTheRowsName) {
  std::map<int, int> geogcs, units, projections;
  for (auto part : kParts)
    for (const EsriProjectedEntry& e : part) {
      // An alias holds 0 for its system and method, and counting it would add a key 0 to the maps.
      if (e.kind != EsriProjectedEntryKind::Row) continue;
      ++geogcs[e.geogcs];
      ++units[e.units];
      ++projections[e.projection];
    }
  // Each of the three maps adds up to the 257 rows of the parts, 92 + 47 + 74 + 44; the units, for
  // instance, give 166 + 91. A row added to the table therefore changes one count in each map as
  // well as the row count of its part.
  const std::map<int, int> expectedGeogcs = {
      {4035, 23},  {4135, 2},  {4152, 59}, {4156, 1},  {4171, 1},  {4230, 3},   {4267, 3},
      {4269, 101}, {4273, 12}, {4274, 1},  {4275, 4},  {4301, 1},  {4313, 1},   {4326, 34},
      {4611, 2},   {5527, 3},  {37241, 1}, {37245, 1}, {37249, 1}, {104105, 1}, {104106, 2}};
  const std::map<int, int> expectedUnits = {{9001, 166}, {9003, 91}};
  const std::map<int, int> expectedProjections = {
      {9801, 4},   {9802, 136}, {9805, 1},   {9806, 2},   {9807, 43},  {9815, 5},   {9818, 5},
      {9819, 1},   {9822, 10},  {9823, 3},   {9827, 3},   {810013, 2}, {810015, 2}, {810016, 2},
      {810017, 2}, {810021, 2}, {810022, 2}, {810024, 9}, {810025, 3}, {810026, 2}, {810032, 2},
      {810034, 2}, {810040, 2}, {810054, 4}, {810060, 2}, {810072, 2}, {810088, 2}, {810107, 2}};
  EXPECT_EQ(geogcs, expectedGeogcs);
  EXPECT_EQ(units, expectedUnits);
  EXPECT_EQ(projections, expectedProjections);
}
