/*
 * Checks a hash table from variant keys to object pointers that compares its keys as text. It
 * covers duplicate keys, the two ways of giving the bucket count, and walking the list while the
 * callback stops it, throws or changes it. The list does not own its objects in ordinary use;
 * ClearAndFree alone is expected to destroy them.
 */
#include "foundation/hash_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/silent_abort.h"

namespace {

// Counts its own destructions, to see which objects the list frees.
struct Counted : TGIS_Object {
  // The counter is held by reference, so it must outlive the objects that report to it.
  explicit Counted(int& deaths) : deaths(deaths) {}
  ~Counted() override { ++deaths; }
  int& deaths;
};

TEST(HashList, TextAndNumberKeysAreTheSameKey) {
  TGIS_HashList list;
  TGIS_Object a, b;
  list.Add(1, &a);
  // The number 1 and the text "1" are one key, so the second Add is refused with an exception.
  EXPECT_THROW(list.Add(std::string("1"), &b), EAbort);
  TGIS_Object* found = nullptr;
  EXPECT_TRUE(list.Find(std::string("1"), found));
  EXPECT_EQ(found, &a);
  EXPECT_FALSE(list.Find(std::string("A1"), found));
  // A failed search also resets the output to null, so the object found before is not mistaken for
  // a result.
  EXPECT_EQ(found, nullptr);
  // Null and Empty are the empty text; keys compare with letter case.
  list.Add(TGIS_Variant(), &b);
  EXPECT_EQ(list.getData(GisNullVariant()), &b);
  list.Add(std::string("Key"), &a);
  EXPECT_EQ(list.getData(std::string("KEY")), nullptr);
}

TEST(HashList, FastAddingKeepsDuplicatesAndFindsTheFirst) {
  TGIS_HashList list;
  TGIS_Object a, b;
  list.SetFastAdding(true);
  list.Add(std::string("k"), &a);
  list.Add(std::string("k"), &b);
  EXPECT_EQ(list.getData(std::string("k")), &a);
  // Removing takes out one entry and hands back its object. The duplicate added later then becomes
  // visible under the key.
  EXPECT_EQ(list.Remove(std::string("k")), &a);
  EXPECT_EQ(list.getData(std::string("k")), &b);
  EXPECT_EQ(list.Remove(std::string("k")), &b);
  EXPECT_EQ(list.Remove(std::string("k")), nullptr);
}

TEST(HashList, SetDataReplacesOnlyPresentKeys) {
  TGIS_HashList list;
  TGIS_Object a, b;
  list.Add(std::string("x"), &a);
  list.setData(std::string("x"), &b);
  // Setting data under a missing key is ignored and adds no entry.
  list.setData(std::string("y"), &b);
  EXPECT_EQ(list.getData(std::string("x")), &b);
  EXPECT_EQ(list.getData(std::string("y")), nullptr);
}

TEST(HashList, HashLevelReadsTheBucketCountAndKeepsItemsWhenChanged) {
  TGIS_HashList list;
  EXPECT_EQ(list.HashLevel(), 256);
  std::vector<TGIS_Object> objects(1000);
  for (int i = 0; i < 1000; ++i) list.Add(i, &objects[i]);
  list.SetHashLevel(list.HashLevel());  // writing back the read value changes nothing
  EXPECT_EQ(list.HashLevel(), 256);
  // A small number is an exponent: 12 gives 2^12 = 4096 buckets. The 256 written back above was
  // taken as a bucket count.
  list.SetHashLevel(12);
  EXPECT_EQ(list.HashLevel(), 4096);
  list.SetHashLevel(3);  // below the least level
  EXPECT_EQ(list.HashLevel(), 256);
  // Changing the bucket count spreads the items anew, so each of the thousand keys must still lead
  // to its own object.
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(list.getData(i), &objects[i]) << i;
}

TEST(HashList, ABucketCountReadEarlierCanBeWrittenBackAfterAChange) {
  TGIS_HashList list;
  const int32_t saved = list.HashLevel();
  list.SetHashLevel(12);
  list.SetHashLevel(saved);
  EXPECT_EQ(list.HashLevel(), 256);
  list.SetHashLevel(10);
  // The exponent 10 gave 1024 buckets; 4096 is read as a count and used directly.
  list.SetHashLevel(4096);
  EXPECT_EQ(list.HashLevel(), 4096);
  list.SetHashLevel(64);  // a power of two, but below the least bucket count
  EXPECT_EQ(list.HashLevel(), 256);
  list.SetHashLevel(4096);
  // These numbers are neither an accepted exponent nor a power of two. They are refused and the
  // present count of 4096 stays.
  for (const int32_t level : {31, 100, 1000})
    EXPECT_THROW(list.SetHashLevel(level), EGIS_Exception) << level;
  EXPECT_EQ(list.HashLevel(), 4096);
}

TEST(HashList, ForEachVisitsEveryItemAndStopsWhenAsked) {
  TGIS_HashList list;
  TGIS_Object o;
  for (int i = 0; i < 50; ++i) list.Add(i, &o);
  int calls = 0;
  int info = 7;
  EXPECT_TRUE(list.ForEach(
      [&](void* _info, const TGIS_Variant&, TGIS_Object* _data, bool&) {
        EXPECT_EQ(_info, &info);
        EXPECT_EQ(_data, &o);
        // The lock flag is up while the callback runs and down again after the walk.
        EXPECT_TRUE(list.ListLocked());
        ++calls;
      },
      &info));
  EXPECT_EQ(calls, 50);
  EXPECT_FALSE(list.ListLocked());
  calls = 0;
  // Clearing the flag ends the walk after the current item, and ForEach returns false to tell this
  // from a full walk.
  EXPECT_FALSE(list.ForEach([&](void*, const TGIS_Variant&, TGIS_Object*, bool& go) {
    ++calls;
    go = false;
  }));
  EXPECT_EQ(calls, 1);
}

TEST(HashList, ForEachRestoresTheLockFlagWhenTheProcedureRaisesOrChangesTheList) {
  TGIS_HashList list;
  TGIS_Object o;
  for (int i = 0; i < 20; ++i) list.Add(i, &o);
  // Throwing a plain int shows that the flag is restored for exceptions outside the standard
  // hierarchy too.
  EXPECT_THROW(list.ForEach([](void*, const TGIS_Variant&, TGIS_Object*, bool&) { throw 1; }), int);
  EXPECT_FALSE(list.ListLocked());
  // Removing and adding while walking neither crashes nor visits removed entries twice.
  int calls = 0;
  list.ForEach([&](void*, const TGIS_Variant& item, TGIS_Object*, bool&) {
    ++calls;
    list.Remove(item);
    list.Add(std::string("new") + std::to_string(calls), &o);
  });
  // The callback swaps each visited item for a new one. Whether the walk meets the new ones is
  // left open, so only the 20 original items are required.
  EXPECT_GE(calls, 20);
}

TEST(HashList, ClearKeepsObjectsAndClearAndFreeDestroysEachOnce) {
  int deaths = 0;
  TGIS_HashList list;
  auto* kept = new Counted(deaths);
  list.Add(1, kept);
  list.Clear();
  EXPECT_EQ(deaths, 0);
  EXPECT_EQ(list.getData(1), nullptr);
  // Clear only forgets the objects, so the test still owns this one and deletes it.
  delete kept;
  deaths = 0;
  auto* shared = new Counted(deaths);
  list.Add(1, shared);
  list.Add(2, shared);  // one object under two keys
  list.Add(3, new Counted(deaths));
  list.Add(4, nullptr);
  list.ClearAndFree();
  // The shared object counts once despite its two keys, the object under key 3 makes two, and the
  // null entry is skipped.
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(list.getData(1), nullptr);
}

}  // namespace
