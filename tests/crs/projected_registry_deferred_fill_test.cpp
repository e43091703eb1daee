// The projected registry registers its ESRI rows and alternative names only when an EPSG row
// cannot answer; the alternative names still hold the codes they had when the registry was
// created, whatever codes were handed out in between.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "crs/projected_coordinate_system_list.h"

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

}  // namespace

TEST(ProjectedRegistryDeferredFill, AliasNamesKeepTheCodesSetAsideAtCreation) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(firstUseThenCustomCodeThenAliases(), testing::ExitedWithCode(0), "");
}
