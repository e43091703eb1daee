/*
 * Checks the list that maps a pair of names to a secret: lookup, replacement, merging and the two
 * global lists. Names ignore letter case and values do not, and a missing entry reads as the empty
 * text.
 */
#include "foundation/password_list.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace {

TEST(PasswordList, NamesMatchWithoutRegardToCaseValuesExactly) {
  TGIS_PasswordList list;
  list.Add("server", "user", "s3cret");
  EXPECT_EQ(list.Get("server", "user"), "s3cret");
  EXPECT_EQ(list.Get("SERVER", "USER"), "s3cret");
  EXPECT_TRUE(list.Check("Server", "User", "s3cret"));
  EXPECT_FALSE(list.Check("server", "user", "S3CRET"));
  EXPECT_EQ(list.Get("server", "password"), "");
  EXPECT_TRUE(list.Check("server", "password", ""));  // absent equals only the empty text
  EXPECT_FALSE(list.Check("server", "password", "x"));
}

TEST(PasswordList, EmptyValueChangesNothingAndAddReplaces) {
  TGIS_PasswordList list;
  list.Add("db", "pwd", "one");
  list.Add("db", "pwd", "");
  EXPECT_EQ(list.Get("db", "pwd"), "one");
  list.Add("DB", "PWD", "two");
  EXPECT_EQ(list.Get("db", "pwd"), "two");
  list.Clear();
  EXPECT_EQ(list.Get("db", "pwd"), "");
}

TEST(PasswordList, MergeCopiesAndReplaces) {
  TGIS_PasswordList a, b;
  a.Add("s", "user", "old");
  a.Add("s", "keep", "k");
  b.Add("S", "USER", "new");
  b.Add("t", "user", "t1");
  a.Merge(&b);
  a.Merge(nullptr);
  // Merging a null pointer or the list itself must change nothing, and the self-merge must return
  // instead of waiting on its own lock.
  a.Merge(&a);
  EXPECT_EQ(a.Get("s", "user"), "new");
  EXPECT_EQ(a.Get("s", "keep"), "k");
  EXPECT_EQ(a.Get("t", "user"), "t1");
  EXPECT_EQ(b.Get("s", "keep"), "");
}

// The threads merge in opposite directions. If each held its own list's lock while waiting for the
// other's, both would stop and the joins would never return; 2000 rounds make such an overlap
// likely.
TEST(PasswordList, MergingTwoListsIntoEachOtherAtOnceFinishes) {
  TGIS_PasswordList a, b;
  a.Add("a", "k", "1");
  b.Add("b", "k", "2");
  std::thread t1([&] {
    for (int i = 0; i < 2000; ++i) a.Merge(&b);
  });
  std::thread t2([&] {
    for (int i = 0; i < 2000; ++i) b.Merge(&a);
  });
  t1.join();
  t2.join();
  EXPECT_EQ(a.Get("b", "k"), "2");
  EXPECT_EQ(b.Get("a", "k"), "1");
}

TEST(PasswordList, GlobalListsAreDistinctAndLasting) {
  EXPECT_NE(&GisPasswordList(), &GisPasswordListAux());
  EXPECT_EQ(&GisPasswordList(), &GisPasswordList());
}

}  // namespace
