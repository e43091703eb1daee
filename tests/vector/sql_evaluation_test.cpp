// Evaluating compiled queries: the result of each text for given field values.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "vector/sql_like_pattern.h"
#include "vector/sql_query.h"

namespace {

using Fields = std::map<std::string, TGIS_Variant>;

// The returned function refers to the caller's map rather than copying it, so the map must outlive
// each evaluation that uses it. Names are looked up with their exact case.
TGIS_SqlQueryFieldFun FieldsFun(const Fields& fields) {
  return [&fields](const TGIS_BaseObject*, const std::string& name) {
    const auto it = fields.find(name);
    // A field that is missing from the map reads as Null, so a misspelt name in a case gives a
    // Null result and not an error.
    return it == fields.end() ? GisNullVariant() : it->second;
  };
}

// "true", "false", "empty", "null", "error", 'text' or the number.
std::string Evaluate(const std::string& text, const Fields& fields) {
  TGIS_SqlQuery query;
  // The error position is dropped here: for a text that does not compile, Parse raises, so "error"
  // stands for a failed compilation as well as a failed evaluation.
  query.Prepare(text);
  try {
    const TGIS_Variant v = query.Parse(FieldsFun(fields), nullptr, nullptr, nullptr, 0);
    if (v.IsEmpty()) return "empty";
    if (v.IsNull()) return "null";
    // Booleans are taken out before the general conversion, which would write them as "True" and
    // "False".
    if (const bool* b = v.Get<bool>()) return *b ? "true" : "false";
    // The quotes keep a text apart from a number or a word of this function: the text 5 comes out
    // as '5', the number as 5.
    if (GisVarIsString(v)) return "'" + GisVarToStrOrEmpty(v) + "'";
    return GisVarToStrOrEmpty(v);
  } catch (const EGIS_Exception&) {
    return "error";
  }
}

// The result is written in the words Evaluate returns, quotes included for a text.
struct EvalCase {
  const char* text;
  Fields fields;
  const char* result;
};

class EvaluationExamples : public testing::TestWithParam<EvalCase> {};

TEST_P(EvaluationExamples, GiveTheirResult) {
  const EvalCase& c = GetParam();
  EXPECT_EQ(Evaluate(c.text, c.fields), c.result) << c.text;
}

// Null is not the same as a default-constructed variant, which is empty: x IS NULL gives true for
// the first and "empty" for the second.
const TGIS_Variant kNull = GisNullVariant();

// 1 + 'a' fails by itself, so a result other than "error" shows that the right side was skipped.
// For precedence, a=1, b=0, c=0 is the telling row: a = 1 OR (b = 2 AND c = 3) is true, while (a =
// 1 OR b = 2) AND c = 3 would be false. BETWEEN includes both of its ends, and a lone field comes
// back as its own value, not as a boolean.
INSTANTIATE_TEST_SUITE_P(
    Logic, EvaluationExamples,
    testing::Values(
        // AND and OR stop once the left side decides, so a failing right side is never reached.
        EvalCase{"TRUE OR 1 + 'a' = 1", {}, "true"}, EvalCase{"FALSE AND 1 + 'a' = 1", {}, "false"},
        EvalCase{"TRUE AND 1 + 'a' = 1", {}, "error"},
        EvalCase{"(a = 1) OR (b = 2) AND (c = 3)", {{"a", 1}, {"b", 0}, {"c", 0}}, "true"},
        // AND binds more tightly than OR.
        EvalCase{"a = 1 OR b = 2 AND c = 3", {{"a", 1}, {"b", 0}, {"c", 0}}, "true"},
        EvalCase{"a = 1 OR b = 2 AND c = 3", {{"a", 0}, {"b", 2}, {"c", 0}}, "false"},
        EvalCase{"a AND b OR c", {{"a", false}, {"b", true}, {"c", true}}, "true"},
        EvalCase{"NOT a = 1", {{"a", 1}}, "false"},
        EvalCase{"NOT a = 1 AND b = 1", {{"a", 2}, {"b", 1}}, "true"},
        EvalCase{"x BETWEEN 1 AND 5", {{"x", 1}}, "true"},
        EvalCase{"x BETWEEN 1 AND 5", {{"x", 3}}, "true"},
        EvalCase{"x BETWEEN 1 AND 5", {{"x", 5}}, "true"},
        EvalCase{"x BETWEEN 1 AND 5", {{"x", 6}}, "false"},
        EvalCase{"x BETWEEN '1' AND 'z'", {{"x", 3}}, "false"},
        // BETWEEN keeps its own AND.
        EvalCase{"a = 1 AND x BETWEEN 1 AND 5", {{"a", 1}, {"x", 3}}, "true"},
        EvalCase{"a = 1 AND x BETWEEN 1 AND 5", {{"a", 2}, {"x", 3}}, "false"},
        EvalCase{"x BETWEEN 1 AND 5 OR y = 1", {{"x", 9}, {"y", 1}}, "true"},
        EvalCase{"a > 0 AND -b < 0", {{"a", 1}, {"b", 2}}, "true"},
        EvalCase{"flag", {{"flag", "YES"}}, "'YES'"}));

// The operators differ on case: = ignores it, IN does not. IN does convert, so the text "2" is
// found among numbers, and "b" is merely not found. In doubles 0.1 + 0.2 is slightly more than
// 0.3, so = has to allow a small difference. NULL compares as a value here: Null = NULL is true,
// where standard SQL gives unknown. Day 43831 is 2020-01-01, so $date(2020,1,2) - 1 equals it.
INSTANTIATE_TEST_SUITE_P(
    Comparison, EvaluationExamples,
    testing::Values(
        EvalCase{"NAME = 'abc'", {{"NAME", "ABC"}}, "true"},
        EvalCase{"NAME IN ('abc')", {{"NAME", "ABC"}}, "false"},
        EvalCase{"NAME IN ('x', 'ABC')", {{"NAME", "ABC"}}, "true"},
        EvalCase{"x IN (1, 2, 3)", {{"x", 2}}, "true"},
        EvalCase{"x IN (1, 2, 3)", {{"x", "2"}}, "true"},
        EvalCase{"x IN (1, 2, 3)", {{"x", "b"}}, "false"},
        EvalCase{"VALUE = 0.1 + 0.2", {{"VALUE", 0.3}}, "true"},
        EvalCase{"VALUE > 0.1 + 0.2", {{"VALUE", 0.3}}, "false"},
        EvalCase{"x = NULL", {{"x", kNull}}, "true"}, EvalCase{"x = NULL", {{"x", 0}}, "false"},
        EvalCase{"x <> NULL", {{"x", 0}}, "true"}, EvalCase{"x <> NULL", {{"x", kNull}}, "false"},
        EvalCase{"x < NULL", {{"x", 0}}, "false"}, EvalCase{"x IS NULL", {{"x", kNull}}, "true"},
        EvalCase{"x IS NOT NULL", {{"x", kNull}}, "false"}, EvalCase{"'10' > 9", {}, "true"},
        EvalCase{"9 < '10'", {}, "true"}, EvalCase{"'' = 0", {}, "false"},
        EvalCase{"'abc' = 0", {}, "false"}, EvalCase{"'b' > 'A'", {}, "true"},
        // Texts in a reader's order, case aside: accents after letters, punctuation last.
        EvalCase{"n < 'farm'", {{"n", "école"}}, "true"},
        EvalCase{"n > 'Ecole'", {{"n", "école"}}, "true"},
        EvalCase{"n = 'ÉCOLE'", {{"n", "école"}}, "true"},
        EvalCase{"n <= 'STRASSE'", {{"n", "straße"}}, "false"},
        EvalCase{"n BETWEEN 'a' AND 'b'", {{"n", "Ærø"}}, "true"},
        EvalCase{"n < 'ab'", {{"n", "a-b"}}, "true"}, EvalCase{"n = 'ab'", {{"n", "a-b"}}, "false"},
        EvalCase{"d > $date(2020,1,1)", {{"d", TGIS_VarDate{43900}}}, "true"},
        EvalCase{"d = '2020-01-01'", {{"d", TGIS_VarDate{43831}}}, "true"},
        // A sign after a date function is arithmetic on the date, not a sign of what follows.
        EvalCase{"$date(2020,1,2) - 1 = d", {{"d", 43831.0}}, "true"},
        EvalCase{"$date(2020,1,1) + 1 > d", {{"d", 43831.5}}, "true"},
        EvalCase{"x IS NULL", {{"x", TGIS_Variant()}}, "empty"}));

// Equal operators group from the left: 10 - 4 - 3 is 3, not 9. The remainder takes the sign of the
// left side, hence -1 and not 2 for -7 % 3. With +, a text on the left joins ('a' + 1 is 'a1'),
// while a number on the left needs a number on the right. Null counts as 0 in a subtraction and as
// an empty text in a join.
INSTANTIATE_TEST_SUITE_P(Arithmetic, EvaluationExamples,
                         testing::Values(
                             // Unary minus binds most tightly.
                             EvalCase{"-2 + 3", {}, "1"}, EvalCase{"2 * -3", {}, "-6"},
                             EvalCase{"2 + 3 * 4", {}, "14"}, EvalCase{"(2 + 3) * 4", {}, "20"},
                             EvalCase{"10 - 4 - 3", {}, "3"}, EvalCase{"-7 % 3", {}, "-1"},
                             EvalCase{"7 % 0", {}, "error"}, EvalCase{"7 / 0", {}, "error"},
                             EvalCase{"x - 5", {{"x", kNull}}, "-5"},
                             EvalCase{"1 + 'a'", {}, "error"}, EvalCase{"'a' + 1", {}, "'a1'"},
                             EvalCase{"'a' + x", {{"x", kNull}}, "'a'"}));

// The pattern must cover the whole text, case aside, so a trailing "d" spoils 'a%b%c'. "_" takes
// one character, not one byte: "Ö" is two bytes in UTF-8. The long patterns hold 36 fixed
// characters before the wildcard; "%" may then match nothing or more, but "_" needs a 37th
// character.
INSTANTIATE_TEST_SUITE_P(
    Like, EvaluationExamples,
    testing::Values(
        EvalCase{"n LIKE 'A%'", {{"n", "abc"}}, "true"},
        EvalCase{"n LIKE 'A%'", {{"n", "bac"}}, "false"},
        EvalCase{"n LIKE 'A%'", {{"n", kNull}}, "false"},
        EvalCase{"n LIKE 'A%'", {{"n", ""}}, "false"},
        EvalCase{"n LIKE '%A'", {{"n", "bcA"}}, "true"},
        EvalCase{"n LIKE '%A'", {{"n", "Ab"}}, "false"},
        EvalCase{"n LIKE 'A_C'", {{"n", "abc"}}, "true"},
        EvalCase{"n LIKE 'A_C'", {{"n", "abbc"}}, "false"},
        // Standard matching: "_" in the text is an ordinary character, and "%" matches nothing.
        EvalCase{"n LIKE 'ABC'", {{"n", "A_ABC"}}, "false"},
        EvalCase{"n LIKE '%'", {{"n", ""}}, "true"},
        EvalCase{"n LIKE 'a%b%c'", {{"n", "AxxBxxbyC"}}, "true"},
        EvalCase{"n LIKE 'a%b%c'", {{"n", "AxxBxxbyCd"}}, "false"},
        EvalCase{"n LIKE 'straße%'", {{"n", "STRASSE 1"}}, "false"},
        EvalCase{"n LIKE 'ä_'", {{"n", "ÄÖ"}}, "true"},
        EvalCase{"n LIKE 'abcdefghijklmnopqrstuvwxyz0123456789%'",
                 {{"n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789!"}},
                 "true"},
        EvalCase{"n LIKE 'abcdefghijklmnopqrstuvwxyz0123456789_'",
                 {{"n", "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"}},
                 "false"}));

TEST(Like, PatternsOfAnyLengthMatchWithoutATablePerPattern) {
  std::string pattern, text;
  for (int i = 0; i < 2000; ++i) {
    // Every hundredth place, from the first on, becomes "%", 20 in all; the other places hold the
    // letter that the text has there in upper case.
    pattern += i % 100 == 0 ? "%" : std::string(1, static_cast<char>('a' + i % 26));
    text += static_cast<char>('A' + i % 26);
  }
  T_LikeParser like;
  like.Prepare(pattern);
  EXPECT_TRUE(like.Parse(text));  // each "%" takes the letter it stands for
  // The text holds letters only, so the final "9" can never match, however the wildcards are
  // stretched.
  like.Prepare(pattern + "9");
  EXPECT_FALSE(like.Parse(text));
  std::string exact;
  // With "_" for each "%" the pattern has no slack left: 2000 places against 2000 letters.
  for (char c : pattern) exact += c == '%' ? '_' : c;
  like.Prepare(exact);
  EXPECT_TRUE(like.Parse(text));
  // There are more "%" than the 2001 letters of the text, so many of them must match nothing.
  like.Prepare(std::string(5000, '%') + "z");
  EXPECT_TRUE(like.Parse(text + "Z"));
}

TEST(QueryObject, BoolAndFloatForms) {
  Fields fields{{"x", 5}, {"e", TGIS_Variant()}};
  TGIS_SqlQuery query;
  ASSERT_EQ(query.Prepare("x > 3"), -1);
  EXPECT_TRUE(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, false, 0));
  // The field e is empty, which makes the whole result empty; the boolean form then returns the
  // caller's default, so both defaults are tried.
  ASSERT_EQ(query.Prepare("e IS NULL"), -1);
  EXPECT_TRUE(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, true, 0));
  EXPECT_FALSE(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, false, 0));
  // An empty result counts as 0 in the float form, not as the default 7; a Null result, further
  // down, does give the default.
  EXPECT_EQ(query.ParseAsFloat(FieldsFun(fields), nullptr, nullptr, nullptr, 7, 0), 0);
  ASSERT_EQ(query.Prepare("x * 2"), -1);
  EXPECT_EQ(query.ParseAsFloat(FieldsFun(fields), nullptr, nullptr, nullptr, 7, 0), 10);
  // An evaluation error in a text that compiled is not raised by these two forms: they return the
  // default.
  ASSERT_EQ(query.Prepare("1 + 'a'"), -1);
  EXPECT_TRUE(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, true, 0));
  EXPECT_EQ(query.ParseAsFloat(FieldsFun(fields), nullptr, nullptr, nullptr, 7, 0), 7);
  ASSERT_EQ(query.Prepare("NULL"), -1);
  EXPECT_EQ(query.ParseAsFloat(FieldsFun(fields), nullptr, nullptr, nullptr, 7, 0), 7);
  // The default is false, so the true must come from the text 'Y' itself.
  ASSERT_EQ(query.Prepare("'Y'"), -1);
  EXPECT_TRUE(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, false, 0));
}

TEST(QueryObject, TextThatDoesNotCompileMatchesNothingAndReportsOnce) {
  Fields fields{{"a", 1}};
  TGIS_SqlQuery query;
  // The text has six characters and lacks its closing bracket, so the error lies one past the end,
  // at 7.
  EXPECT_EQ(query.Prepare("(a = 1"), 7);
  try {
    query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, true, 0);
    FAIL() << "the first evaluation reports the error";
  } catch (const EGIS_Exception& e) {
    EXPECT_STREQ(e.what(), "0020 Wrong expression \"(a = 1\"");
  }
  // The default passed is true, yet the answer is false: once reported, a text that does not
  // compile selects nothing, whatever the default. The float form does return its default.
  EXPECT_FALSE(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, true, 0));
  EXPECT_EQ(query.ParseAsFloat(FieldsFun(fields), nullptr, nullptr, nullptr, 3, 0), 3);
  // Preparing the same text again does not report it again; Parse always raises.
  query.Prepare("(a = 1");
  EXPECT_FALSE(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, true, 0));
  EXPECT_THROW(query.Parse(FieldsFun(fields), nullptr, nullptr, nullptr, 0), EGIS_Exception);
  // A new text is reported afresh.
  query.Prepare("a = ");
  EXPECT_THROW(query.ParseAsBoolean(FieldsFun(fields), nullptr, nullptr, nullptr, true, 0),
               EGIS_Exception);
}

TEST(QueryObject, BindsEachFieldOnceUntilRePrepare) {
  int binds = 0;
  // The binding turns a field name into a number, once per name; the value function below is then
  // called with that number. The cursor is the last argument of ParseAsBoolean, passed through.
  TGIS_SqlQueryBindFun bind = [&](const std::string& name, std::int32_t cursor) {
    ++binds;
    EXPECT_EQ(cursor, 3);
    return name == "a" ? 100000 : 7;
  };
  TGIS_SqlQueryFieldBindFun value = [](const TGIS_BaseObject*, std::int32_t field, std::int32_t) {
    return TGIS_Variant(field == 100000 ? 1 : 2);
  };
  TGIS_SqlQuery query;
  // "A" shares the entry of "a", so three evaluations of four field references need only two
  // bindings.
  ASSERT_EQ(query.Prepare("a = 1 AND b = 2 AND A < b"), -1);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(query.ParseAsBoolean(nullptr, bind, value, nullptr, false, 3));
  EXPECT_EQ(binds, 2);
  // RePrepare drops the bound numbers but keeps the text, so the next evaluation binds both fields
  // again: 2 + 2 = 4.
  query.RePrepare();
  EXPECT_TRUE(query.ParseAsBoolean(nullptr, bind, value, nullptr, false, 3));
  EXPECT_EQ(binds, 4);
}

TEST(QueryObject, FailingCallbackGivesTheDefault) {
  // The return type has to be spelled out: a body that only throws would be deduced as void and
  // would not fit the function type.
  TGIS_SqlQueryFieldFun failing = [](const TGIS_BaseObject*, const std::string&) -> TGIS_Variant {
    throw std::runtime_error("reader failed");
  };
  TGIS_SqlQuery query;
  ASSERT_EQ(query.Prepare("a = 1"), -1);
  EXPECT_TRUE(query.ParseAsBoolean(failing, nullptr, nullptr, nullptr, true, 0));
  // Parse has no default to fall back on, so it raises, and the callback's std::runtime_error must
  // arrive as an EGIS_Exception.
  EXPECT_THROW(query.Parse(failing, nullptr, nullptr, nullptr, 0), EGIS_Exception);
}

}  // namespace
