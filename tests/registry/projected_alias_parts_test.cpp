// The alternative names of EPSG projected systems as data: parts, master order, expanded runs
// and names that come more than once.

#include "registry/projected/projected_alias_parts.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "geodesy/cs_abstract.h"

using registry::ProjectedAliasName;

namespace {

const auto& kParts = registry::kProjectedAliasParts;

// emplace keeps the first name of a master and drops later ones, so a duplicate would not show in
// this map; the rising order checked in the next test rules one out.
std::map<int, std::string_view> ByMaster() {
  std::map<int, std::string_view> names;
  for (auto part : kParts)
    for (const ProjectedAliasName& n : part) names.emplace(n.master, n.wkt);
  return names;
}

}  // namespace

TEST(ProjectedAliasParts, PartsCoverTheirMasterRangesInOrder) {
  // First and last master of each part. Codes may be absent within a range or between two, as 4435
  // and 4436 are.
  const std::pair<int, int> ranges[] = {
      {2007, 2139},   {2140, 2274},   {2275, 2391},   {2392, 2552},   {2553, 2653},
      {2654, 2756},   {2757, 2856},   {2857, 2967},   {2968, 3115},   {3116, 3373},
      {3374, 3489},   {3490, 3589},   {3590, 3689},   {3690, 3825},   {3826, 4434},
      {4437, 5116},   {5117, 5650},   {5651, 20355},  {20356, 23843}, {23844, 26714},
      {26715, 26869}, {26870, 26996}, {26997, 28472}, {28473, 31600}, {31700, 32114},
      {32115, 32233}, {32234, 32613}, {32614, 32747}, {32748, 32766}};
  std::size_t total = 0;
  // Declared outside the loop so that the order also holds across parts: 2140, which opens the
  // second, must exceed 2139, which closes the first.
  int previous = 0;
  for (int i = 0; i < 29; ++i) {
    SCOPED_TRACE(i + 1);
    const auto part = kParts[i];
    // Stops before front() and back() could meet an empty part. 28 parts of 100 and a last one of
    // 15 make the 2815 expected below.
    ASSERT_EQ(part.size(), i == 28 ? 15u : 100u);
    EXPECT_EQ(part.front().master, ranges[i].first);
    EXPECT_EQ(part.back().master, ranges[i].second);
    for (const ProjectedAliasName& n : part) {
      // One name per master, masters rising over the whole table.
      EXPECT_GT(n.master, previous) << n.wkt;
      previous = n.master;
      // Names are stored already normalised, so normalising one again must change nothing.
      EXPECT_EQ(GisNormalizeWKTName(n.wkt), n.wkt);
    }
    total += part.size();
  }
  EXPECT_EQ(total, 2815u);
}

// Names of runs whose one number steps from code to code (up, down, by 1, 3 or 6), and single
// names, including one that keeps its hyphen.
TEST(ProjectedAliasParts, SpotNames) {
  const std::pair<int, std::string_view> cases[] = {
      {2007, "St_Vincent_1945_British_West_Indies_Grid"},
      {2008, "NAD_1927_CGQ77_MTM_2_SCoPQ"},
      {2016, "NAD_1927_CGQ77_MTM_10_SCoPQ"},
      {2151, "NAD_1983_CSRS_UTM_Zone_13N"},
      {2153, "NAD_1983_CSRS_UTM_Zone_11N"},
      {2320, "ED_1950_TM30"},
      {2339, "Xian_1980_GK_CM_81E"},
      {2065, "S-JTSK_Ferro_Krovak"},
      {2100, "Greek_Grid"},
      {23031, "ED_1950_UTM_Zone_31N"},
      {32631, "WGS_1984_UTM_Zone_31N"},
      {32766, "WGS_1984_TM_36_SE"},
  };
  const auto names = ByMaster();
  for (auto [master, name] : cases) {
    SCOPED_TRACE(master);
    // at() below throws for a missing key, so the presence check has to stop the test first.
    ASSERT_EQ(names.count(master), 1u);
    EXPECT_EQ(names.at(master), name);
  }
  // 2006 and 32767 lie just outside the table's ends, 2040 and 3092 inside the ranges of parts.
  for (int none : {2006, 2040, 3092, 32767}) EXPECT_EQ(names.count(none), 0u) << none;
}

TEST(ProjectedAliasParts, NamesGivenToSeveralMasters) {
  std::map<std::string, int> uses;
  for (auto part : kParts)
    for (const ProjectedAliasName& n : part) {
      std::string key(n.wkt);
      // Folds ASCII capitals only ('A' is 65, 'a' is 97), so names that differ just in case count
      // as one.
      for (char& c : key) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      ++uses[key];
    }
  // Counts names, not masters: one held by three masters adds 1.
  int repeated = 0;
  for (const auto& [name, count] : uses)
    if (count > 1) ++repeated;
  EXPECT_EQ(repeated, 67);
  EXPECT_EQ(uses["nad_1983_csrs_prince_edward_island"], 3);
  EXPECT_EQ(uses["nad_1983_csrs_mtm_3"], 2);
}
