/*
 * Checks the value lists: point lists addressed by index, a variant list that sorts values of
 * mixed kinds, and a field list whose values are found by field number. Each test builds its own
 * list, changes it and reads it back through public calls, so the tests share no state. The field
 * list can be filled in two ways, in number order through setItem or freely through Add and
 * Insert, and the test that fills it freely calls Sort before it looks anything up by number.
 */
#include "foundation/value_lists.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/variant_convert.h"

namespace {

// Keeps those of the given numbers that the list reports as existing, in the order they were
// given. Getting {2, 5, 9} back unchanged therefore means that all three were found.
std::vector<int32_t> FieldOrder(const TGIS_FieldList& list, const std::vector<int32_t>& fields) {
  std::vector<int32_t> present;
  for (int32_t f : fields)
    if (list.Exists(f)) present.push_back(f);
  return present;
}

TEST(PointList, CopiesValuesInAndOut) {
  TGIS_PointList list;
  EXPECT_EQ(list.Add({1, 2}), 0);
  EXPECT_EQ(list.Add({3, 4}), 1);
  // Inserting at 0 moves {1, 2} to index 1 and {3, 4} to index 2, where setItem then overwrites
  // the latter.
  list.Insert(0, {5, 6});
  EXPECT_EQ(list.getItem(1).X, 1);
  list.setItem(2, {7, 8});
  EXPECT_EQ(list.getItem(0).Y, 6);
  EXPECT_EQ(list.getItem(2).X, 7);
  list.Delete(0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.getItem(0).X, 1);
}

TEST(PointList, IndexesOutsideRaise) {
  TGIS_Point3DList list;
  list.Add({1, 2, 3, 4});
  EXPECT_EQ(list.getItem(0).M, 4);
  EXPECT_THROW(list.getItem(1), std::out_of_range);
  EXPECT_THROW(list.getItem(-1), std::out_of_range);
  EXPECT_THROW(list.setItem(1, {}), std::out_of_range);
  // With one point in the list, 0 and 1 are valid places to insert, so 2 is the first that raises.
  // Reading, setting and deleting stop one earlier, at index 0.
  EXPECT_THROW(list.Insert(2, {}), std::out_of_range);
  EXPECT_THROW(list.Delete(1), std::out_of_range);
  list.Insert(1, {9, 9, 9, 9});  // at the end is allowed
  EXPECT_EQ(list.Count(), 2);
}

TEST(VariantList, SortsByKindThenValueKeepingEqualOnesInOrder) {
  TGIS_VariantList list;
  list.Add(std::string("b"));
  list.Add(3.5);
  list.Add(TGIS_Variant());
  list.Add(2);
  list.Add(std::string("a"));
  list.Add(GisNullVariant());
  list.Add(int64_t{-7});
  list.Add(2.0);
  list.Sort();
  std::vector<std::string> got;
  for (int32_t i = 0; i < list.Count(); ++i) {
    const TGIS_Variant v = list.getItem(i);
    // Empty and null would both come out as empty text, so they are named here to keep them apart
    // in the expected order.
    got.push_back(v.IsEmpty() ? "empty" : v.IsNull() ? "null" : GisVarToStrOrEmpty(v));
  }
  // Empty comes before null, then numbers, then text. Numbers of different types are ordered
  // together by value, so the double 3.5 follows both twos.
  EXPECT_EQ(got, (std::vector<std::string>{"empty", "null", "-7", "2", "2", "3.5", "a", "b"}));
  EXPECT_EQ(list.getItem(3).Type(), TGIS_VarType::Int32);  // equal values keep their order
  EXPECT_EQ(list.getItem(4).Type(), TGIS_VarType::Double);
}

TEST(VariantList, SortsLargeWholeNumbersExactly) {
  // Neighbours above 2^53 are equal as doubles; all kinds of numbers compare by their exact value.
  TGIS_VariantList list;
  list.Add(int64_t{9007199254740993});
  list.Add(uint64_t{9007199254740992});
  // Read as a signed number this would be -1 and tie with the next value; it has to end up last.
  list.Add(uint64_t{18446744073709551615u});
  list.Add(int64_t{-1});
  list.Add(9007199254740992.0);  // between them as a double, equal to the smaller one
  list.Sort();
  std::vector<std::string> got;
  for (int32_t i = 0; i < list.Count(); ++i) got.push_back(GisVarToStrOrEmpty(list.getItem(i)));
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0], "-1");
  EXPECT_EQ(list.getItem(1).Type(), TGIS_VarType::UInt64);  // equal values keep their order
  EXPECT_EQ(list.getItem(2).Type(), TGIS_VarType::Double);
  EXPECT_EQ(got[3], "9007199254740993");
  EXPECT_EQ(got[4], "18446744073709551615");
}

TEST(FieldList, SetItemKeepsFieldNumbersInOrder) {
  TGIS_FieldList list;
  list.setItem(5, 50);
  list.setItem(2, 20);
  list.setItem(9, 90);
  list.setItem(2, 21);  // replaces
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(FieldOrder(list, {2, 5, 9}), (std::vector<int32_t>{2, 5, 9}));
  EXPECT_EQ(GisVarToIntegerOrZero(list.getItem(2)), 21);
  TGIS_FieldList copy;
  copy.setItem(1, 1);
  // The copy replaces what the target held, so field 1, set just before, is gone afterwards.
  list.CopyTo(copy);
  EXPECT_EQ(copy.Count(), 3);
  EXPECT_FALSE(copy.Exists(1));
  EXPECT_EQ(GisVarToIntegerOrZero(copy.getItem(9)), 90);
}

TEST(FieldList, EmptyAndNullValues) {
  TGIS_FieldList list;
  list.setItem(4, TGIS_Variant());  // empty for an absent number adds nothing
  EXPECT_EQ(list.Count(), 0);
  EXPECT_FALSE(list.Exists(4));
  EXPECT_TRUE(list.getItem(4).IsEmpty());
  list.setItem(4, GisNullVariant());  // null is a value
  EXPECT_TRUE(list.Exists(4));
  EXPECT_TRUE(list.getItem(4).IsNull());
  list.setItem(4, TGIS_Variant());  // empty for a present number is stored
  EXPECT_TRUE(list.Exists(4));
  EXPECT_TRUE(list.getItem(4).IsEmpty());
  EXPECT_EQ(list.Count(), 1);
}

TEST(FieldList, AddAppendsUnsortedAndSortRestoresTheOrder) {
  TGIS_FieldList list;
  list.Add(7, std::string("first seven"));
  list.Add(3, 3);
  list.Insert(0, 7, std::string("inserted seven"));
  list.Add(1, 1);
  // The list now holds 7, 7, 3, 1. Sorting must keep the inserted seven ahead of the first one,
  // because the lookup returns the first entry with a matching number.
  list.Sort();
  EXPECT_EQ(FieldOrder(list, {1, 3, 7}), (std::vector<int32_t>{1, 3, 7}));
  EXPECT_EQ(GisVarToStrOrEmpty(list.getItem(7)), "inserted seven");  // first of equal numbers
  list.setItem(5, 5);
  // Delete takes a position, not a field number: after the sort and setItem the order is 1, 3, 5,
  // 7, 7, so position 0 removes field 1.
  list.Delete(0);
  EXPECT_FALSE(list.Exists(1));
  EXPECT_EQ(GisVarToIntegerOrZero(list.getItem(5)), 5);
  EXPECT_THROW(list.Delete(10), std::out_of_range);
  EXPECT_THROW(list.Insert(-1, 1, 1), std::out_of_range);
}

}  // namespace
