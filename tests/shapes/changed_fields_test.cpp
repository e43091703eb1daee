#include "shapes/changed_fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "number=text" of every value held up to field `_upTo`, read back through Find.
std::vector<std::string> Texts(const shapes::ChangedFields& _fields, int _upTo) {
  std::vector<std::string> texts;
  for (int field = 0; field <= _upTo; ++field)
    if (const TGIS_Variant* value = _fields.Find(field)) {
      const std::string* text = value->Get<std::string>();
      texts.push_back(std::to_string(field) + "=" + (text ? *text : ""));
    }
  return texts;
}

// Texts longer than the short-string room, so that a value moved or copied wrongly shows.
std::string Long(const std::string& _tag) { return _tag + std::string(40, '.'); }

TEST(ChangedFields, KeepsValuesInFieldOrderThroughGrowthAndReplacement) {
  shapes::ChangedFields fields;
  EXPECT_EQ(fields.Count(), 0);
  EXPECT_EQ(fields.Find(0), nullptr);
  // Out of order, more than the first room, inserts in the middle and at both ends.
  for (int field : {7, 2, 9, 0, 5, 3, 8}) fields.Set(field, Long(std::to_string(field)));
  ASSERT_EQ(fields.Count(), 7);
  fields.Set(5, Long("five"));
  // An Empty value is not added, but replaces a present one.
  fields.Set(4, TGIS_Variant());
  fields.Set(9, TGIS_Variant());
  EXPECT_EQ(fields.Count(), 7);
  EXPECT_EQ(Texts(fields, 10), (std::vector<std::string>{
                                   "0=" + Long("0"), "2=" + Long("2"), "3=" + Long("3"),
                                   "5=" + Long("five"), "7=" + Long("7"), "8=" + Long("8"), "9="}));
}

TEST(ChangedFields, ReservedRoomCopiesAndMovesKeepEveryValue) {
  shapes::ChangedFields fields;
  fields.Reserve(3);
  for (int field : {2, 0, 1}) fields.Set(field, Long(std::to_string(field)));
  fields.Reserve(2);
  fields.Set(6, Long("6"));

  shapes::ChangedFields copy;
  copy.Set(1, Long("old"));
  copy.CopyFrom(fields);
  fields.Clear();
  EXPECT_EQ(fields.Count(), 0);
  EXPECT_EQ(Texts(copy, 6), (std::vector<std::string>{"0=" + Long("0"), "1=" + Long("1"),
                                                      "2=" + Long("2"), "6=" + Long("6")}));

  shapes::ChangedFields moved(std::move(copy));
  EXPECT_EQ(copy.Count(), 0);  // NOLINT(bugprone-use-after-move): a moved list is empty
  copy = std::move(moved);
  EXPECT_EQ(copy.Count(), 4);
  copy.CopyFrom(fields);
  EXPECT_EQ(copy.Count(), 0);
}

}  // namespace
