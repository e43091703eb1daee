/*
 * Exercises name folding, the drawing of user-defined codes, and the registry that finds items by
 * code or by name. A test list that starts empty is filled mainly through AddItem, which passes
 * the name through UniqueName before Add, so lookups run against known contents. Aliases,
 * corrections and views are then checked against item pointers handed out earlier. User codes come
 * from one counter shared by the whole process, so expectations on them are relative. The last
 * test runs lookups while a second thread changes the registry.
 */
#include "geodesy/cs_abstract.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// A registry with no built-in rows.
class TestList : public TGIS_CSAbstractList {
 public:
  TestList(bool _unique_id, bool _unique_wkt) : TGIS_CSAbstractList(nullptr, _unique_id, _unique_wkt) {}
  explicit TestList(TestList* _view_of) : TGIS_CSAbstractList(_view_of, true, true) {}

  // The unique_ptr keeps ownership until Add has accepted the item, so a refused item is destroyed
  // when Add throws. With a user-defined code a taken name is numbered first and does not collide.
  TGIS_CSAbstract* AddItem(int _epsg, std::string_view _wkt) {
    auto item = std::make_unique<TGIS_CSAbstract>(_epsg, UniqueName(_epsg, _wkt));
    Add(item.get());
    return item.release();
  }

 protected:
  void Init() override {}
};

// Returns the message of a runtime_error, or an empty string if nothing was thrown, so a missing
// error fails the comparison. Exceptions of other types pass through and fail the test.
std::string errorOf(const std::function<void()>& _action) {
  try {
    _action();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

TEST(NormalizeWKTName, FoldsNamesIntoRegistryForm) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"WGS 84", "WGS_84"},
      {" (x)", "x"},
      {"a.b", "a_b"},
      {"a__b", "a__b"},
      {"ED50_to_WGS_84_#38", "ED50_to_WGS_84_38"},
      {"CH1903+", "CH1903+"},
      {"S-650/TL", "S-650/TL"},
      {"Réseau  (Nord)", "R_seau_Nord"},
      {"trailing_", "trailing"},
      {"  ", ""},
      {"", ""},
  };
  // A run of disallowed characters becomes one underscore, and none is added next to an existing
  // one: "_#38" gives "_38", and the two UTF-8 bytes of the accented letter give a single "_".
  // Underscores already doubled in the input stay, while those at the end are trimmed.
  for (const auto& c : cases) EXPECT_EQ(GisNormalizeWKTName(c.in), c.out) << c.in;
}

TEST(CustomCode, NonNegativeCodesPassAndNegativeOnesDrawConsecutiveUserCodes) {
  EXPECT_EQ(GisCSNextCustomCode(0), 0);
  EXPECT_EQ(GisCSNextCustomCode(4326), 4326);
  // The starting value depends on what was drawn earlier in the process, so only the lower bound
  // and the step of one are checked.
  const int first = GisCSNextCustomCode(-1);
  EXPECT_GT(first, 7000000);
  EXPECT_EQ(GisCSNextCustomCode(-1), first + 1);
  // Declarators are initialised from left to right, so a draws its code before b.
  TGIS_CSAbstract a(-1, "a"), b(-1, "b");
  EXPECT_EQ(b.EPSG(), a.EPSG() + 1);
}

TEST(CustomCode, ConcurrentDrawsNeverRepeatACode) {
  constexpr int kThreads = 4, kDraws = 2000;
  std::vector<std::vector<int>> drawn(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&drawn, t] {
      // Each thread appends only to its own vector, and the outer vector is sized beforehand, so
      // the code counter is the only state they share.
      for (int i = 0; i < kDraws; ++i) drawn[t].push_back(GisCSNextCustomCode(-1));
    });
  for (auto& t : threads) t.join();
  std::set<int> all;
  for (const auto& codes : drawn) all.insert(codes.begin(), codes.end());
  // The set drops repeats, so it reaches 8000 entries only if no code was drawn twice.
  EXPECT_EQ(all.size(), static_cast<std::size_t>(kThreads * kDraws));
}

TEST(CSAbstract, DescriptionAndFriendlyName) {
  TGIS_CSAbstract epsg(4326, "WGS 84");
  EXPECT_EQ(epsg.WKT(), "WGS_84");
  EXPECT_EQ(epsg.Description(), "WGS 84");
  EXPECT_EQ(epsg.FriendlyName(), "WGS 84 (epsg:4326)");
  TGIS_CSAbstract user(-1, "Custom_Datum");
  EXPECT_EQ(user.FriendlyName(), "Custom Datum");

  TestList list(true, true);
  // The target 8903 is not registered here: an alias can be added and named without it. A negative
  // alias code is left out of the friendly name.
  list.AddAlias(8914, "Paris_RGS", 8903);
  list.AddAlias(-1, "Other_Name", 8903);
  EXPECT_EQ(list.getWKTObject(0)->FriendlyName(), "Paris RGS (epsg:8914 alias:8903)");
  EXPECT_EQ(list.getWKTObject(1)->FriendlyName(), "Other Name (alias:8903)");
}

TEST(CSAbstractList, LookupsFoldNamesIgnoreCaseAndResolveAliases) {
  TestList list(true, true);
  TGIS_CSAbstract* wgs = list.AddItem(4326, "WGS_84");
  list.AddAlias(-1, "WGS84", 4326);
  list.AddAlias(4999, "Old_Code", 4326);

  EXPECT_EQ(list.ByWKT("wgs 84"), wgs);
  EXPECT_EQ(list.ByWKT("WGS84"), wgs);
  EXPECT_EQ(list.ByEPSG(4999), wgs);
  EXPECT_EQ(list.ByWKT("old code"), wgs);
  EXPECT_EQ(list.ByEPSG(0), nullptr);
  EXPECT_EQ(list.ByEPSG(-5), nullptr);
  EXPECT_EQ(list.ByEPSG(1234), nullptr);
  EXPECT_EQ(list.ByWKT(""), nullptr);
  EXPECT_EQ(list.ByWKT("nothing"), nullptr);
  // Aliases count as entries: one item and two aliases.
  EXPECT_EQ(list.Count(), 3);

  // An alias of an alias resolves through the chain; a cycle resolves to nothing.
  list.AddAlias(5000, "Second_Hop", 4999);
  EXPECT_EQ(list.ByEPSG(5000), wgs);
  // Loop_A points to a code that is added only on the next line, so a cycle can form and the
  // lookup has to end by itself.
  list.AddAlias(5001, "Loop_A", 5002);
  list.AddAlias(5002, "Loop_B", 5001);
  EXPECT_EQ(list.ByEPSG(5001), nullptr);
}

TEST(CSAbstractList, RefusedAddLeavesTheRegistryUnchanged) {
  TestList list(true, true);
  list.AddItem(1, "One");
  const struct {
    int code;
    const char* name;
    const char* error;
  } cases[] = {
      {2, "ONE", "Duplicated WKT"},
      {1, "Two", "Duplicated ID"},
      {1, "One", "Duplicated WKT"},
  };
  // The last case clashes on both name and code and reports the name, which fixes the order of the
  // checks. In the second the name is free and only the code clashes, so "Two" must not stay
  // behind in the name index.
  for (const auto& c : cases) {
    TGIS_CSAbstract item(c.code, c.name);
    EXPECT_EQ(errorOf([&] { list.Add(&item); }), c.error) << c.name;
    EXPECT_EQ(list.Count(), 1);
  }
  EXPECT_EQ(list.ByWKT("Two"), nullptr);
  EXPECT_EQ(list.ByEPSG(2), nullptr);
  EXPECT_EQ(errorOf([&] { list.AddAlias(-1, "one", 1); }), "Duplicated WKT");
  EXPECT_EQ(list.Count(), 1);
}

TEST(CSAbstractList, RegistryWithoutUniqueNamesKeepsTheFirstItemUnderAName) {
  TestList list(true, false);
  TGIS_CSAbstract* first = list.AddItem(1, "Degree");
  TGIS_CSAbstract* second = list.AddItem(2, "Degree");
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(second->WKT(), "Degree");
  EXPECT_EQ(list.ByWKT("degree"), first);
  EXPECT_EQ(list.ByEPSG(2), second);
  // With a user-defined code the name is made unique even here.
  EXPECT_EQ(list.AddItem(-1, "Degree")->WKT(), "Degree_1");
}

TEST(CSAbstractList, UniqueNameNumbersUserDefinedItems) {
  TestList list(true, true);
  for (const char* taken : {"Custom_Datum", "Zone_33", "Custom_Datum_3", "Grid_x7", "AB_007"})
    list.AddItem(-1, taken);
  const struct {
    int code;
    const char* wkt;
    const char* expected;
  } cases[] = {
      {-1, "Custom_Datum", "Custom_Datum_1"},
      {7000000, "Custom Datum", "Custom_Datum_1"},
      {4326, "Custom_Datum", "Custom_Datum"},  // not user-defined: unchanged
      {-1, "Free_Name", "Free_Name"},
      {-1, "Custom_Datum_3", "Custom_Datum_4"},
      {-1, "Zone_33", "Zone_33_1"},            // 33 is above 20: counting starts at 1
      {-1, "Grid_x7", "Grid_7"},               // other characters between "_" and digits are skipped
      {-1, "AB_007", "AB_7"},
  };
  // Trailing digits up to 20 are the first number tried, not the last one used: "Custom_Datum_3"
  // tries 3, finds it taken and gives 4, while "AB_007" tries 7 and gets "AB_7" at once. The call
  // registers nothing, so the first two cases both get "_1".
  for (const auto& c : cases) EXPECT_EQ(list.UniqueName(c.code, c.wkt), c.expected) << c.wkt;

  EXPECT_EQ(list.AddItem(-1, "Custom_Datum")->WKT(), "Custom_Datum_1");
  EXPECT_EQ(list.AddItem(-1, "Custom_Datum")->WKT(), "Custom_Datum_2");
}

TEST(CSAbstractList, FixCorrectsInPlaceAndMovesTheItemToTheEnd) {
  TestList list(true, true);
  TGIS_CSAbstract* garoua = list.AddItem(6197, "Garoua");
  TGIS_CSAbstract* garouaA = list.AddItem(6234, "Garoua_A");
  list.AddItem(6235, "Other");

  const TGIS_CSAbstract renamed(6197, "Garoua_B");
  // The item is found by its code and changed in place, so pointers held by callers stay valid,
  // but positions passed to getWKTObject shift.
  EXPECT_EQ(list.Fix(renamed), garoua);
  EXPECT_EQ(garoua->WKT(), "Garoua_B");
  EXPECT_EQ(list.getWKTObject(2), garoua);
  EXPECT_EQ(list.ByWKT("Garoua_B"), garoua);
  EXPECT_EQ(list.ByWKT("Garoua"), garoua);  // the former name still leads to it

  // A former name passes to the item that is corrected to it; a current name does not.
  EXPECT_EQ(list.Fix(TGIS_CSAbstract(6234, "Garoua")), garouaA);
  EXPECT_EQ(list.ByWKT("Garoua"), garouaA);
  EXPECT_EQ(list.ByWKT("Garoua_A"), garouaA);
  EXPECT_EQ(list.ByWKT("Garoua_B"), garoua);
  // "Other" is the current name of 6235, so the correction is refused and the item keeps the name
  // it had.
  EXPECT_EQ(errorOf([&] { list.Fix(TGIS_CSAbstract(6197, "Other")); }), "Duplicated WKT");
  EXPECT_EQ(garoua->WKT(), "Garoua_B");

  EXPECT_EQ(errorOf([&] { list.Fix(TGIS_CSAbstract(9999, "X")); }), "Unexiting item");
  EXPECT_EQ(list.Count(), 3);
}

TEST(CSAbstractList, EnumeratorAndViewsSeeTheSameItems) {
  TestList list(true, true);
  list.AddItem(1, "One");
  list.AddItem(2, "Two");
  TestList view(&list);
  EXPECT_TRUE(list.Owns());
  EXPECT_FALSE(view.Owns());
  // Adding through the view must show up in the list, as both work on the same entries.
  view.AddItem(3, "Three");
  EXPECT_EQ(list.ByWKT("three"), view.ByEPSG(3));

  std::string names;
  // The enumerator starts before the first item, so MoveNext comes before GetCurrent, also after
  // Reset. Items come in the order they were added.
  auto e = list.GetEnumerator();
  while (e.MoveNext()) names += e.GetCurrent()->WKT() + ";";
  EXPECT_EQ(names, "One;Two;Three;");
  e.Reset();
  ASSERT_TRUE(e.MoveNext());
  EXPECT_EQ(e.GetCurrent()->EPSG(), 1);
  EXPECT_EQ(list.getWKTObject(3), nullptr);
  EXPECT_EQ(list.getWKTObject(-1), nullptr);

  // The pointer is fetched before Clear, since afterwards the code no longer leads to it.
  TGIS_CSAbstract* kept = list.ByEPSG(1);
  list.Clear();
  EXPECT_EQ(view.Count(), 0);
  EXPECT_EQ(kept->WKT(), "One");  // items outlive Clear
}

}  // namespace

// Registries of coordinate systems use the plain lookups: they must be safe while another thread
// registers items (growing the indexes) or turns an item into an alternative name.
TEST(CSAbstractList, PlainLookupsAreSafeWhileItemsAreAdded) {
  TestList list(true, true);
  list.AddItem(1, "Seed");
  constexpr int kItems = 20000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int i = 2; i <= kItems; ++i) list.AddItem(i, "Item_" + std::to_string(i));
    // Even codes become aliases of item 1 after they were registered as items, so readers meet
    // entries that change kind.
    for (int i = 2; i <= kItems; i += 2) list.Alias(i, 1);
    done = true;
  });
  int found = 0;
  // The step of 401 is odd, so the codes read alternate between odd ones that stay items and even
  // ones that turn into aliases. How many are found depends on timing, hence only a check above
  // zero.
  while (!done)
    for (int i = 1; i <= kItems; i += 401)
      found += (list.ByEPSG(i) != nullptr) + (list.ByWKT("item_" + std::to_string(i)) != nullptr);
  writer.join();
  EXPECT_GT(found, 0);
  // Item 4 was turned into an alias, so its old name now leads to the seed item.
  EXPECT_EQ(list.ByWKT("Item_4"), list.ByEPSG(1));
  EXPECT_EQ(list.UniqueName(-1, "Seed"), "Seed_1");
}
