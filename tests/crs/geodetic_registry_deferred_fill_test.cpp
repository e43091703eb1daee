// The geodetic registries build an item from its row on its first lookup by code and register
// their rows only when something needs more: whatever is looked up first, every lookup, the
// order of the items and the codes drawn for alternative names come out as after a fill at once.
// Each case runs in a fresh process, where the registries are created.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "crs/geographic_coordinate_system_list.h"
#include "geodesy/datum.h"
#include "geodesy/datum_transform.h"
#include "geodesy/ellipsoid.h"
#include "geodesy/prime_meridian.h"
#include "geodesy/projection_list.h"
#include "geodesy/units.h"

namespace {

enum class Registry { Units, Meridians, Ellipsoids, Transforms, Datums, Geographic, Projections };

TGIS_CSAbstractList* registryOf(Registry _r) {
  switch (_r) {
    case Registry::Units:
      return GisCSUnitsList();
    case Registry::Meridians:
      return GisCSPrimeMeridianList();
    case Registry::Ellipsoids:
      return GisCSEllipsoidList();
    case Registry::Transforms:
      return GisCSTransformList();
    case Registry::Datums:
      return GisCSDatumList();
    case Registry::Geographic:
      return GisCSGeographicCoordinateSystemList();
    case Registry::Projections:
      return GisCSProjList();
  }
  return nullptr;
}

constexpr Registry kRegistries[] = {Registry::Units,      Registry::Meridians, Registry::Ellipsoids,
                                    Registry::Transforms, Registry::Datums,    Registry::Geographic,
                                    Registry::Projections};

// A code and a name (an alternative one, or one of another letter case) that lead to `found`.
struct Spot {
  Registry registry;
  int code;
  const char* name;
  int found;
};

constexpr Spot kSpots[] = {
    {Registry::Units, 9001, "meter", 9001},
    {Registry::Units, 9102, "Degree", 9122},  // turned into an alternative code of 9122
    {Registry::Units, 904201, "Metric", 904201},
    {Registry::Meridians, 8901, "GREENWICH", 8901},
    {Registry::Meridians, 8914, "Paris_RGS", 8914},
    {Registry::Ellipsoids, 7022, "Hayford_1909", 7022},
    {Registry::Ellipsoids, 7031, "WGS84", 7030},  // alternative code of 7030
    {Registry::Ellipsoids, 1024, "GRS_1980", 7019},
    {Registry::Transforms, 1075, "ED50_to_WGS_84_#38", 1075},
    {Registry::Transforms, 901109, "GUX_1_1", 901109},
    {Registry::Datums, 6230, "European_1950", 6230},
    {Registry::Datums, 6326, "world_geodetic_system_1984", 6326},
    {Registry::Datums, 6141, "NID", 6141},         // corrected by the fill
    {Registry::Datums, 6197, "Garoua_RGS", 6197},  // corrected by the fill
    {Registry::Geographic, 4230, "ED50", 4230},
    {Registry::Geographic, 4326, "wgs_84", 4326},
    {Registry::Geographic, 4234, "Garoua", 4234},     // corrected by the fill
    {Registry::Geographic, 37001, "WGS_1966", 4760},  // an ESRI code alias
    {Registry::Geographic, 3821, "TWD_1967", 3821},
    {Registry::Geographic, 4267, "CRS27", 4267},
    {Registry::Projections, 9807, "transverse_mercator", 9807},
    {Registry::Projections, 9804, "Mercator_1SP", 9805},  // an alternative code
};

// In the same order in every case: the order decides the codes the alternative names draw.
void createRegistries() {
  GisCSGeographicCoordinateSystemList();
  GisCSProjList();
}

// Every registry's items in list order with what they refer to, then every spot's lookups.
std::string describeRegistries() {
  std::ostringstream out;
  for (const Registry r : kRegistries) {
    TGIS_CSAbstractList* list = registryOf(r);
    const int count = list->Count();
    out << "registry " << static_cast<int>(r) << " count " << count << '\n';
    for (int i = 0; i < count; ++i) {
      const TGIS_CSAbstract* item = list->getWKTObject(i);
      out << item->EPSG() << ' ' << item->WKT() << ' ' << item->MasterEPSG();
      if (const auto* d = dynamic_cast<const TGIS_CSDatum*>(item))
        out << ' ' << d->Ellipsoid()->EPSG() << ' '
            << (d->Transform() ? d->Transform()->EPSG() : 0);
      if (const auto* g = dynamic_cast<const TGIS_CSGeographicCoordinateSystem*>(item))
        out << ' ' << g->Datum()->EPSG() << ' ' << g->PrimeMeridian()->EPSG() << ' '
            << g->Units()->EPSG();
      out << '\n';
    }
  }
  for (const Spot& s : kSpots) {
    TGIS_CSAbstractList* list = registryOf(s.registry);
    const TGIS_CSAbstract* byCode = list->ByEPSG(s.code);
    const TGIS_CSAbstract* byName = list->ByWKT(s.name);
    out << s.code << " -> " << (byCode ? byCode->EPSG() : 0) << ", " << s.name << " -> "
        << (byName ? byName->EPSG() : 0) << '\n';
  }
  return out.str();
}

void writeFile(const std::filesystem::path& _path, const std::string& _text) {
  std::ofstream(_path) << _text;
}

std::string readFile(const std::filesystem::path& _path) {
  std::ifstream in(_path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The spots looked up by code first; the items found then must be the ones found after the fill,
// and the fill hands out no code drawn after the registries were created.
void lookUpFirstThenDescribe(const std::filesystem::path& _out) {
  createRegistries();
  std::vector<const TGIS_CSAbstract*> early;
  for (const Spot& s : kSpots) early.push_back(registryOf(s.registry)->ByEPSG(s.code));
  // Drawn before the fill, after the codes the fill hands out were set aside.
  const int drawn = GisCSNextCustomCode(-1);
  const std::string description = describeRegistries();
  for (const Registry r : kRegistries) {
    TGIS_CSAbstractList* list = registryOf(r);
    for (int i = 0; i < list->Count(); ++i)
      if (list->getWKTObject(i)->EPSG() >= drawn) std::exit(4);
  }
  for (std::size_t i = 0; i < std::size(kSpots); ++i) {
    const TGIS_CSAbstract* late = registryOf(kSpots[i].registry)->ByEPSG(kSpots[i].code);
    if (!late || late != early[i] || late->EPSG() != kSpots[i].found) std::exit(3);
  }
  writeFile(_out, description);
  std::exit(0);
}

// Every registry filled before any lookup.
void fillFirstThenDescribe(const std::filesystem::path& _out) {
  createRegistries();
  for (const Registry r : kRegistries) registryOf(r)->Count();
  writeFile(_out, describeRegistries());
  std::exit(0);
}

// The first line in which two descriptions differ, with its number; empty when they are equal.
std::string firstDifference(const std::string& _a, const std::string& _b) {
  std::istringstream a(_a), b(_b);
  std::string lineA, lineB;
  for (int n = 1;; ++n) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "";
    if (moreA != moreB || lineA != lineB)
      return "line " + std::to_string(n) + ": \"" + (moreA ? lineA : "(end)") + "\" against \"" +
             (moreB ? lineB : "(end)") + "\"";
  }
}

// The children of a death test run the test from its start: they find the folder the parent
// made in the environment it handed down.
std::filesystem::path scratchFile(const char* _name) {
  constexpr const char* kVariable = "CORVAXA_DEFERRED_FILL_SCRATCH";
  if (!std::getenv(kVariable)) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "geodetic_deferred_fill_XXXXXX").string();
    if (!mkdtemp(pattern.data())) return {};
    setenv(kVariable, pattern.c_str(), 1);
  }
  return std::filesystem::path(std::getenv(kVariable)) / _name;
}

}  // namespace

TEST(GeodeticRegistryDeferredFill, LookupsBeforeTheFillMatchAFillAtOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::filesystem::path early = scratchFile("early");
  const std::filesystem::path filled = scratchFile("filled");
  ASSERT_FALSE(early.empty());
  EXPECT_EXIT(lookUpFirstThenDescribe(early), testing::ExitedWithCode(0), "");
  EXPECT_EXIT(fillFirstThenDescribe(filled), testing::ExitedWithCode(0), "");
  const std::string a = readFile(early);
  const std::string b = readFile(filled);
  std::filesystem::remove_all(early.parent_path());
  unsetenv("CORVAXA_DEFERRED_FILL_SCRATCH");
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(firstDifference(a, b), "");
  for (const Spot& s : kSpots) {
    const std::string line = std::to_string(s.code) + " -> " + std::to_string(s.found) + ", " +
                             s.name + " -> " + std::to_string(s.found) + "\n";
    EXPECT_NE(b.find(line), std::string::npos) << line;
  }
}

namespace {

// Eight threads released together look the spots up in fresh registries, each starting at
// another spot, half by code and half by name (a name lookup runs the fill while others build
// items early); every thread must find the same items.
void lookUpFromManyThreadsAtOnce() {
  constexpr int kThreads = 8;
  constexpr std::size_t kCount = std::size(kSpots);
  std::vector<std::vector<const TGIS_CSAbstract*>> found(
      kThreads, std::vector<const TGIS_CSAbstract*>(kCount));
  std::latch start(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      start.arrive_and_wait();
      for (std::size_t k = 0; k < kCount; ++k) {
        const std::size_t i = (k + static_cast<std::size_t>(t) * 3) % kCount;
        TGIS_CSAbstractList* list = registryOf(kSpots[i].registry);
        found[t][i] = t % 2 == 0 ? list->ByEPSG(kSpots[i].code) : list->ByWKT(kSpots[i].name);
      }
    });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < kCount; ++i) {
    if (!found[0][i] || found[0][i]->EPSG() != kSpots[i].found) std::exit(3);
    for (int t = 1; t < kThreads; ++t)
      if (found[t][i] != found[0][i]) std::exit(4);
  }
  std::exit(0);
}

}  // namespace

TEST(GeodeticRegistryFirstLookupThreads, ThreadsLookingUpAtOnceFindTheSameItems) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(lookUpFromManyThreadsAtOnce(), testing::ExitedWithCode(0), "");
}
