// The projected registry registers its ESRI rows and alternative names only when an EPSG row
// cannot answer; the alternative names still hold the codes they had when the registry was
// created, whatever codes were handed out in between. A code that the rest of the fill has
// nothing for (a geographic code asked here first) is answered without it, as after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "crs/projected_coordinate_system_list.h"
#include "registry/projected/esri_projected_parts.h"

namespace {

// Runs in a fresh process, so the registry is created here; exits 0 when all holds.
void firstUseThenCustomCodeThenAliases() {
  TGIS_CSProjectedCoordinateSystemList* list = GisCSProjectedCoordinateSystemList();
  if (!list->ByEPSG(23031)) std::exit(2);
  const int later = GisCSNextCustomCode(-1);

  std::vector<int> aliasCodes;
  const int count = list->Count();
  for (int i = 0; i < count; ++i) {
    const TGIS_CSAbstract* item = list->getWKTObject(i);
    if (item && item->MasterEPSG() > 0 && item->EPSG() > 7000000)
      aliasCodes.push_back(item->EPSG());
  }
  if (aliasCodes.size() != 2815) std::exit(3);
  const auto [low, high] = std::minmax_element(aliasCodes.begin(), aliasCodes.end());
  if (*high - *low != 2814) std::exit(4);  // one block, in list order
  if (*high >= later) std::exit(5);
  std::exit(0);
}

// Runs in a fresh process: the lookup of `_code` made first answers as the same lookup once the
// whole fill has run. Code 0 stands for the last of the codes set aside for alternative names.
void firstLookupAnswersAsAfterTheFill(int _code) {
  TGIS_CSProjectedCoordinateSystemList* list = GisCSProjectedCoordinateSystemList();
  const int code = _code != 0 ? _code : GisCSNextCustomCode(-1) - 1;
  const TGIS_CSProjectedCoordinateSystem* first = list->ByEPSG(code);
  const std::string firstName = first ? first->WKT() : "";
  if (list->Count() == 0) std::exit(2);  // the whole fill
  const TGIS_CSProjectedCoordinateSystem* filled = list->ByEPSG(code);
  if (filled != first) std::exit(3);
  if ((filled ? filled->WKT() : "") != firstName) std::exit(4);
  std::exit(0);
}

}  // namespace

TEST(ProjectedRegistryDeferredFill, FirstLookupAnswersAsAfterTheFill) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Geographic and other codes the fill has nothing for, EPSG rows (one the fill corrects), the
  // codes of the corrections' names, ESRI codes at the ends of each part and between two of its
  // codes, and an alternative name's code.
  std::vector<int> codes = {4326, 4230, 23031, 3785, 900913, 900013, 53005, 999999, 0};
  for (const auto part : registry::kEsriProjectedParts) {
    const auto unordered =
        std::adjacent_find(part.begin(), part.end(),
                           [](const auto& _a, const auto& _b) { return _a.epsg >= _b.epsg; });
    ASSERT_EQ(unordered, part.end()) << "lookups of ESRI codes search each part in ascending order";
    codes.push_back(part.front().epsg);
    codes.push_back(part.back().epsg);
  }
  for (const int code : codes)
    EXPECT_EXIT(firstLookupAnswersAsAfterTheFill(code), testing::ExitedWithCode(0), "")
        << "code " << code;
}

TEST(ProjectedRegistryDeferredFill, AliasNamesKeepTheCodesSetAsideAtCreation) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(firstUseThenCustomCodeThenAliases(), testing::ExitedWithCode(0), "");
}
