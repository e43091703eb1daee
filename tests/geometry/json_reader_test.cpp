/*
 * Checks the JSON reader on small literal texts, from parsing to lookup. Most tests pass a text
 * through Parse, which returns an owned tree, and then examine the nodes directly or through the
 * member iterator. They fix the conversions between kinds, the departures from strict JSON, the
 * positions at which faults are raised, and the nesting limit. The last test fills a member list
 * directly and walks it, relying on the same hash order that parsed objects show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/exception.h"
#include "geometry/json_iterator.h"
#include "geometry/json_tokenizer.h"
#include "interchange_fixtures.h"

namespace {

// The tokenizer is gone when this returns, so the tree has to stand on its own. A null result
// stands for an empty text as well as for a top-level null.
std::unique_ptr<TGIS_JSONObject> Parse(const std::string& _text) {
  TGIS_JSONTokenizer tokenizer;
  return tokenizer.Parse(_text);
}

// Returns the names in the order of the walk, not of the text, which is what the ordering test
// compares.
std::vector<std::string> MemberNames(const TGIS_JSONObject* _node) {
  std::vector<std::string> names;
  TGIS_JSONIter iter;
  for (bool found = GisJSONFindFirst(_node, iter); found; found = GisJSONFindNext(iter))
    names.push_back(iter.key);
  GisJSONFindClose(iter);
  return names;
}

// Members are walked by hash, so a different hash function would change the order of iteration and
// not just these numbers.
TEST(JsonReader, NameHash) {
  EXPECT_EQ(TGIS_JSONItem::Hash(""), 0u);
  EXPECT_EQ(TGIS_JSONItem::Hash("abc"), 107u);
  EXPECT_EQ(TGIS_JSONItem::Hash("type"), 393u);
  EXPECT_EQ(TGIS_JSONItem::Hash("a"), 97u);
}

TEST(JsonReader, MembersWalkByDescendingHashThenName) {
  const auto root = Parse(R"({"b":1,"a":2,"c":3})");
  EXPECT_EQ(MemberNames(root.get()), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_EQ(GisJSONGetMember("a", root.get())->AsInteger(), 2);
  EXPECT_EQ(GisJSONGetMember("d", root.get()), nullptr);
  EXPECT_EQ(GisJSONGetMember("a", nullptr), nullptr);
}

// A null member is stored with a null pointer as its value, so the result of the search, and not
// the value, tells that it exists. The second "b" replaces the first, which leaves two members.
TEST(JsonReader, NullMembersAndRepeatedNames) {
  const auto root = Parse(R"({"a":null,"b":1,"b":"x"})");
  ASSERT_EQ(GisJSONGetType(root.get()), gisGeoJSONTypeObject);
  EXPECT_EQ(root->AsObject()->Count(), 2);
  TGIS_JSONIter iter;
  ASSERT_TRUE(GisJSONFindMember("a", root.get(), iter));
  EXPECT_EQ(iter.val, nullptr);
  GisJSONFindClose(iter);
  EXPECT_EQ(GisJSONGetMember("b", root.get())->AsString(), "x");
}

TEST(JsonReader, ScalarKinds) {
  // Single quotes and words in any case are accepted. 1e3 is a Double despite its whole value,
  // because it is written with an exponent, and a null element keeps its place as a null pointer.
  const auto root = Parse("[true,false,1e3,2.5,-7,'say \"hi\"',NULL,True, 4294967296]");
  ASSERT_EQ(GisJSONGetType(root.get()), gisGeoJSONTypeArray);
  const auto& a = root->AsArray();
  ASSERT_EQ(a.size(), 9u);
  EXPECT_EQ(GisJSONGetType(a[0].get()), gisGeoJSONTypeBoolean);
  EXPECT_TRUE(a[0]->AsBoolean());
  EXPECT_FALSE(a[1]->AsBoolean());
  EXPECT_EQ(GisJSONGetType(a[2].get()), gisGeoJSONTypeDouble);
  EXPECT_EQ(a[2]->AsDouble(), 1000);
  EXPECT_EQ(GisJSONGetType(a[3].get()), gisGeoJSONTypeDouble);
  EXPECT_EQ(GisJSONGetType(a[4].get()), gisGeoJSONTypeInt);
  EXPECT_EQ(a[4]->AsInteger(), -7);
  EXPECT_EQ(a[5]->AsString(), "say \"hi\"");
  EXPECT_EQ(a[6], nullptr);
  EXPECT_TRUE(a[7]->AsBoolean());
  // Beyond 32 bits an integer is a Double.
  EXPECT_EQ(GisJSONGetType(a[8].get()), gisGeoJSONTypeDouble);
  EXPECT_EQ(a[8]->AsDouble(), 4294967296.0);
}

TEST(JsonReader, Conversions) {
  // The target decides the conversion: true is "-1" as text but 1 as a number, and the text "12.5"
  // gives 12.5 as a double but 0 as an integer. A double too large for an integer is held at
  // 2147483647.
  TGIS_JSONObject yes(true), half(2.5), text(std::string("12.5")), word(std::string("x"));
  EXPECT_EQ(yes.AsString(), "-1");
  EXPECT_EQ(yes.AsDouble(), 1);
  EXPECT_EQ(half.AsInteger(), 2);  // halves to even
  EXPECT_EQ(TGIS_JSONObject(3.5).AsInteger(), 4);
  EXPECT_EQ(TGIS_JSONObject(1e300).AsInteger(), 2147483647);
  EXPECT_EQ(text.AsDouble(), 12.5);
  EXPECT_EQ(text.AsInteger(), 0);
  EXPECT_EQ(word.AsDouble(), 0);
  EXPECT_EQ(TGIS_JSONObject(0.1).AsString(), "0.1");
  EXPECT_TRUE(TGIS_JSONObject(gisGeoJSONTypeArray).AsBoolean());
  EXPECT_EQ(TGIS_JSONObject().AsString(), "");
}

TEST(JsonReader, LenientGrammar) {
  struct Case {
    const char* text;
    std::vector<int> elements;
  };
  // A missing comma ends the elements, so "[1 2]" keeps only the 1. An empty place between commas
  // adds no element, not even a null, and text after the closing bracket is ignored.
  const Case cases[] = {
      {"[1 2]", {1}},
      {"[1,,2]", {1, 2}},
      {"[1,]", {1}},
      {"/* lead */ [1, 2 // tail\n]", {1, 2}},
      {"[1 /* a **/ ,2]", {1, 2}},
      {"[1,2] trailing text [3]", {1, 2}},
  };
  for (const Case& c : cases) {
    const auto root = Parse(c.text);
    ASSERT_EQ(GisJSONGetType(root.get()), gisGeoJSONTypeArray) << c.text;
    std::vector<int> got;
    // The -999 stands for a null element, so one that turned up by mistake would show as a
    // mismatch and not be dereferenced.
    for (const auto& e : root->AsArray()) got.push_back(e ? e->AsInteger() : -999);
    EXPECT_EQ(got, c.elements) << c.text;
  }
  EXPECT_EQ(Parse(R"({a:1})")->AsObject()->Count(), 0);
  EXPECT_EQ(Parse(R"({"a":1,})")->AsObject()->Count(), 1);
}

TEST(JsonReader, Escapes) {
  // A surrogate pair joins into one four-byte character, while a lone low surrogate becomes
  // U+FFFD. An unknown escape such as \q just loses its backslash.
  const auto root = Parse(R"(["a\n\t\/\\", "\u00e9\u20ac", "\ud83d\ude00", "\'\q", "\udc00x"])");
  const auto& a = root->AsArray();
  EXPECT_EQ(a[0]->AsString(), "a\n\t/\\");
  EXPECT_EQ(a[1]->AsString(), "\xC3\xA9\xE2\x82\xAC");
  EXPECT_EQ(a[2]->AsString(), "\xF0\x9F\x98\x80");
  EXPECT_EQ(a[3]->AsString(), "'q");
  EXPECT_EQ(a[4]->AsString(), "\xEF\xBF\xBDx");
  const auto member = Parse(R"({"\u0074ype":1})");
  EXPECT_NE(GisJSONGetMember("type", member.get()), nullptr);
}

TEST(JsonReader, WholeTextsAndEnds) {
  EXPECT_EQ(Parse(""), nullptr);
  EXPECT_EQ(Parse("  /* nothing */ "), nullptr);
  EXPECT_EQ(Parse("'only'")->AsString(), "only");
  // The end of the text ends a bare number or word.
  EXPECT_EQ(Parse("42")->AsInteger(), 42);
  EXPECT_EQ(Parse("null"), nullptr);
}

TEST(JsonReader, FaultsRaiseAtTheirPosition) {
  using interchange_test::ParseErrorPosition;
  // Positions count from 1. A bad number or word is reported where it starts, a bad escape at the
  // offending digit, and a text that ends too soon one past its end: "[1,2" has 4 characters and
  // gives 5.
  const std::pair<const char*, int> cases[] = {
      {"[1-2]", 2},       {"[1.2.3]", 2},      {"[-]", 2},        {"[1e999]", 2},
      {"[nul]", 2},       {"[truex]", 2},      {"\"\\u12g4\"", 6}, {"[1,2", 5},
      {"{\"a\":[1", 8},   {"\"open", 6},
  };
  for (const auto& [text, position] : cases) {
    const char* source = text;  // clang before version 16 cannot capture a structured binding
    EXPECT_EQ(ParseErrorPosition([source] { Parse(source); }), position) << text;
  }
}

TEST(JsonReader, DeepNestingIsCutAtFortyLevels) {
  // At level 40 an array's elements are skipped to its closing bracket.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  const auto root = Parse(deep);
  int depth = 0;
  for (const TGIS_JSONObject* node = root.get(); node; ++depth)
    node = node->AsArray().empty() ? nullptr : node->AsArray().front().get();
  // The root is level 0 and the innermost array level 40, which makes 41 nodes on the way down.
  EXPECT_EQ(depth, 41);
  // An object at level 40 cannot take a value: the text ends inside it.
  std::string objects;
  for (int i = 0; i < 45; ++i) objects += "{\"a\":";
  objects += "1" + std::string(45, '}');
  // 45 openings of 5 characters, the value and 45 closing braces make 271 characters, so the fault
  // lies at 272, one past the end.
  EXPECT_EQ(interchange_test::ParseErrorPosition([&] { Parse(objects); }),
            static_cast<int>(objects.size()) + 1);
}

TEST(JsonReader, ProgressEveryHundredCharactersAndAbort) {
  std::string text = "[";
  for (int i = 0; i < 100; ++i) text += "1,";
  text += "1]";
  std::vector<int> seen;
  TGIS_JSONTokenizer tokenizer;
  tokenizer.SetOnProgress([&](void*, int _pos, int _end, bool& _abort) {
    seen.push_back(_pos);
    EXPECT_EQ(_end, static_cast<int>(text.size()));
    _abort = _pos == 200;
  });
  const auto root = tokenizer.Parse(text);
  // The text has 203 characters, so calls come at 100 and 200. The abort set at 200 still leaves a
  // tree to return.
  EXPECT_EQ(seen, (std::vector<int>{100, 200}));
  ASSERT_NE(root, nullptr);
}

TEST(JsonReader, ManyMembersStayBalancedAndOrdered) {
  TGIS_JSONList list;
  // 7919 shares no factor with 5000, so i * 7919 % 5000 takes each value from 0 to 4999 once: the
  // names are all different but arrive out of order.
  for (int i = 0; i < 5000; ++i)
    list.Add("m" + std::to_string(i * 7919 % 5000), std::make_unique<TGIS_JSONObject>(i));
  EXPECT_EQ(list.Count(), 5000);
  TGIS_JSONIterator it(&list);
  int visited = 0;
  std::uint32_t lastHash = UINT32_MAX;
  std::string lastName;
  for (it.First(); it.GetIter(); it.Next(), ++visited) {
    const std::uint32_t hash = TGIS_JSONItem::Hash(it.GetIter()->Name());
    // Hashes may only fall from one member to the next; where two are equal, the names must rise.
    ASSERT_TRUE(hash < lastHash || (hash == lastHash && it.GetIter()->Name() > lastName));
    lastHash = hash;
    lastName = it.GetIter()->Name();
  }
  EXPECT_EQ(visited, 5000);
  it.Search("m1234");
  ASSERT_NE(it.GetIter(), nullptr);
  EXPECT_EQ(it.GetIter()->Name(), "m1234");
  list.Clear(true);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Root(), nullptr);
}

}  // namespace
