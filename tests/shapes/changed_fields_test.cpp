#include "shapes/changed_fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "tests/support/sweep_seed.h"

namespace {

// "number=text" of every value held up to field `_upTo`, read back through Find.
std::vector<std::string> Texts(const shapes::ChangedFields& _fields, int _upTo) {
  std::vector<std::string> texts;
  for (int field = 0; field <= _upTo; ++field)
    if (const std::optional<TGIS_Variant> value = _fields.Find(field)) {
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
  EXPECT_FALSE(fields.Find(0).has_value());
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

// Every kind of value comes back as it went in, also after its neighbours were replaced by
// values of other sizes and kinds (the values are packed one after the other).
TEST(ChangedFields, EveryKindOfValueSurvivesReplacementsAroundIt) {
  const std::vector<TGIS_Variant> kinds = {
      TGIS_Variant(TGIS_VarNull{}),
      TGIS_Variant(static_cast<signed char>(-7)),
      TGIS_Variant(static_cast<short>(-300)),
      TGIS_Variant(-70000),
      TGIS_Variant(static_cast<unsigned char>(200)),
      TGIS_Variant(static_cast<unsigned short>(60000)),
      TGIS_Variant(4000000000u),
      TGIS_Variant(static_cast<long long>(-5000000000LL)),
      TGIS_Variant(18000000000000000000ULL),
      TGIS_Variant(1.5f),
      TGIS_Variant(-2.25e-300),
      TGIS_Variant(TGIS_Currency{123456789}),
      TGIS_Variant(TGIS_VarDate{45000.75}),
      TGIS_Variant(true),
      TGIS_Variant(TGIS_AnsiText{"\xe9t\xe9"}),
      TGIS_Variant(std::string("")),
      TGIS_Variant(Long("text")),
      TGIS_Variant(std::vector<std::uint8_t>{0, 255, 7}),
  };
  shapes::ChangedFields fields;
  const int n = static_cast<int>(kinds.size());
  for (int i = n - 1; i >= 0; --i) fields.Set(2 * i, kinds[static_cast<std::size_t>(i)]);
  // Odd fields in between grow, shrink and change kind while the even ones stay.
  for (int i = 0; i < n; ++i) fields.Set(2 * i + 1, Long(std::to_string(i)));
  for (int i = 0; i < n; i += 2) fields.Set(2 * i + 1, i);
  for (int i = 1; i < n; i += 3) fields.Set(2 * i + 1, TGIS_Variant());
  ASSERT_EQ(fields.Count(), 2 * n);
  for (int i = 0; i < n; ++i) {
    const std::optional<TGIS_Variant> value = fields.Find(2 * i);
    ASSERT_TRUE(value.has_value()) << i;
    EXPECT_EQ(value->Value(), kinds[static_cast<std::size_t>(i)].Value()) << i;
    const std::optional<TGIS_Variant> between = fields.Find(2 * i + 1);
    ASSERT_TRUE(between.has_value()) << i;
    if (i % 3 == 1) EXPECT_TRUE(between->IsEmpty()) << i;
    else if (i % 2 == 0) EXPECT_EQ(between->Value(), TGIS_Variant(i).Value()) << i;
    else EXPECT_EQ(between->Value(), TGIS_Variant(Long(std::to_string(i))).Value()) << i;
  }
  shapes::ChangedFields copy;
  copy.CopyFrom(fields);
  EXPECT_EQ(copy.Find(2 * (n - 2))->Value(), kinds[static_cast<std::size_t>(n - 2)].Value());
  EXPECT_FALSE(copy.Find(2 * n).has_value());
}

// A text's length takes one byte below 255 and five from there; values of every length around
// that edge, as texts and byte arrays, read back whole while their neighbours change encoding.
TEST(ChangedFields, LengthsAroundTheShortLengthEdgeReadBackWhole) {
  const std::vector<std::size_t> lengths = {0, 1, 254, 255, 256, 70000};
  const auto text = [](std::size_t _length, char _fill) { return std::string(_length, _fill); };
  const auto bytes = [](std::size_t _length) {
    std::vector<std::uint8_t> b(_length);
    for (std::size_t i = 0; i < _length; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return b;
  };
  shapes::ChangedFields fields;
  const int n = static_cast<int>(lengths.size());
  for (int i = 0; i < n; ++i) {
    fields.Set(3 * i, text(lengths[static_cast<std::size_t>(i)], 'a'));
    fields.Set(3 * i + 1, bytes(lengths[static_cast<std::size_t>(i)]));
    fields.Set(3 * i + 2, 1.25 * i);
  }
  // Every text takes each length in turn, so that its encoding grows and shrinks in the middle.
  for (int i = 0; i < n; ++i)
    for (std::size_t length : lengths) fields.Set(3 * i, text(length, 'b'));
  for (int i = 0; i < n; ++i)
    fields.Set(3 * i, text(lengths[static_cast<std::size_t>(n - 1 - i)], 'c'));
  ASSERT_EQ(fields.Count(), 3 * n);
  for (int i = 0; i < n; ++i) {
    const std::size_t length = lengths[static_cast<std::size_t>(i)];
    EXPECT_EQ(fields.Find(3 * i)->Value(),
              TGIS_Variant(text(lengths[static_cast<std::size_t>(n - 1 - i)], 'c')).Value())
        << i;
    EXPECT_EQ(fields.Find(3 * i + 1)->Value(), TGIS_Variant(bytes(length)).Value()) << i;
    EXPECT_EQ(fields.Find(3 * i + 2)->Value(), TGIS_Variant(1.25 * i).Value()) << i;
  }
}

// A reader reserves room for every field, sets a few and gives the rest back: the values stay,
// and the list takes more values afterwards; room never set holds no block.
TEST(ChangedFields, ReserveThenFitKeepsTheValuesSet) {
  shapes::ChangedFields fields;
  fields.Reserve(12, 12 * 16);
  fields.Set(4, std::string("LINE"));
  fields.Set(1, Long("handle"));
  fields.Set(9, 7.5);
  fields.Fit();
  fields.Fit();
  EXPECT_EQ(Texts(fields, 12), (std::vector<std::string>{"1=" + Long("handle"), "4=LINE", "9="}));
  EXPECT_EQ(fields.Find(9)->Value(), TGIS_Variant(7.5).Value());
  fields.Set(0, Long("first"));
  fields.Set(12, std::string("last"));
  EXPECT_EQ(Texts(fields, 12),
            (std::vector<std::string>{"0=" + Long("first"), "1=" + Long("handle"), "4=LINE",
                                      "9=", "12=last"}));

  shapes::ChangedFields unused;
  unused.Reserve(5, 80);
  unused.Fit();
  EXPECT_EQ(unused.Count(), 0);
  unused.Set(2, std::string("x"));
  EXPECT_EQ(Texts(unused, 3), (std::vector<std::string>{"2=x"}));
}

// Blocks with and without checkpoints (a multiple of the checkpoint step and one past it among
// them): values appended in field order as a reader sets them, replaced in random order by values
// of other sizes and kinds, inserted between, emptied, then reserved for, fitted and copied, and at
// each stage every value reads back as a plain map holds it.
TEST(ChangedFields, WideBlocksReadBackEveryValueAfterRandomChanges) {
  std::mt19937 random(SweepSeed());
  const auto valueOf = [&random](int _kind) -> TGIS_Variant {
    switch (_kind % 7) {
      case 0: return std::string(253 + random() % 5, static_cast<char>('a' + random() % 26));
      case 1: return static_cast<double>(random()) / 7;
      case 2: return static_cast<int>(random());
      case 3: return std::string(random() % 12, 'x');
      case 4: return std::vector<std::uint8_t>(random() % 300, 9);
      case 5: return TGIS_VarNull{};
      default: return TGIS_Variant();  // empties a present value, adds none
    }
  };
  for (const int count : {1, 16, 17, 33, 300}) {
    SCOPED_TRACE(count);
    shapes::ChangedFields fields;
    std::map<int, TGIS_Variant> model;
    const auto set = [&](int _field, const TGIS_Variant& _value) {
      fields.Set(_field, _value);
      if (!_value.IsEmpty() || model.count(_field)) model[_field] = _value;
    };
    const auto expectModel = [&](const shapes::ChangedFields& _fields, const char* _stage) {
      SCOPED_TRACE(_stage);
      ASSERT_EQ(_fields.Count(), static_cast<int>(model.size()));
      for (int field = -1; field <= 2 * count + 1; ++field) {
        const std::optional<TGIS_Variant> value = _fields.Find(field);
        const auto expected = model.find(field);
        ASSERT_EQ(value.has_value(), expected != model.end()) << field;
        if (value) {
          ASSERT_EQ(value->Value(), expected->second.Value()) << field;
        }
      }
    };
    // Every other field number, so that later inserts land between values.
    std::vector<int> order(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = 2 * i;
    for (std::size_t i = 0; i < order.size(); ++i)
      set(order[i], valueOf(static_cast<int>(i % 6)));
    expectModel(fields, "appended");
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t i = 0; i < order.size(); ++i)
      set(order[i] + static_cast<int>(i % 2), valueOf(static_cast<int>(random() % 7)));
    expectModel(fields, "overwritten and inserted");
    for (std::size_t i = 0; i < order.size(); i += 3) set(order[i], TGIS_Variant());
    expectModel(fields, "emptied");
    fields.Reserve(3 * count, 4096);
    set(2 * count + 1, std::string(255, 'z'));
    expectModel(fields, "reserved");
    fields.Fit();
    expectModel(fields, "fitted");
    shapes::ChangedFields copy;
    copy.CopyFrom(fields);
    copy.Set(-1, 1.5);
    fields.Set(-1, 1.5);
    model[-1] = 1.5;
    expectModel(copy, "copied");
    expectModel(fields, "original");
  }
}

}  // namespace
