// Compiling query texts: the items each text becomes, and where a text fails.
#include <gtest/gtest.h>

#include <string>

#include "foundation/variant_convert.h"
#include "vector/sql_parser.h"

namespace {

std::string OperatorName(T_SqlOperator op) {
  static const char* const kNames[] = {
      "UNKNOWN", "BEG", "END", "CLS", "OPN", "BETWEEN", "AND",  "OR",     "NOT",
      "EQ",      "NE",  "LT",  "LE",  "GT",  "GE",      "LIKE", "UADD",   "USUB",
      "ADD",     "SUB", "MUL", "DIV", "MOD", "IN",      "IS",   "ISNULL", "ISNOTNULL"};
  return kNames[static_cast<int>(op)];
}

// The compiled list as words: operators by name, fields as their names, values as their text
// (texts quoted, Null as NULL, dates as date:<days>), LIKE patterns as like#<index>.
std::string Describe(const T_SqlParser& parser) {
  const T_CompiledList& list = parser.CompiledList();
  std::string out;
  for (std::int32_t i = 0; i < list.Count(); ++i) {
    const T_SqlItem& item = list.Items(i);
    std::string word;
    switch (item.ItemType) {
      case T_SqlItemType::itOperator:
        word = OperatorName(item.Operator());
        break;
      case T_SqlItemType::itName:
        word = "[" + parser.FieldList().Names(item.Index()) + "]";
        break;
      case T_SqlItemType::itLike:
        word = "like#" + std::to_string(item.Index());
        break;
      case T_SqlItemType::itValue:
        if (item.Value.IsNull()) {
          word = "NULL";
        } else if (GisVarIsString(item.Value)) {
          word = "'" + GisVarToStrOrEmpty(item.Value) + "'";
        } else if (const auto* date = item.Value.Get<TGIS_VarDate>()) {
          word = "date:" + std::to_string(static_cast<long long>(date->Days));
        } else {
          word = GisVarToStrOrEmpty(item.Value);
        }
        break;
      default:
        word = "?";
        break;
    }
    out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

struct CompileCase {
  const char* text;
  int result;         // -1 or the 1-based error position
  const char* items;  // the compiled list when the text compiles
};

class CompileExamples : public testing::TestWithParam<CompileCase> {};

TEST_P(CompileExamples, GivesItemsOrErrorPosition) {
  const CompileCase& c = GetParam();
  T_SqlParser parser;
  EXPECT_EQ(parser.Prepare(c.text), c.result) << c.text;
  if (c.result == -1) {
    EXPECT_EQ(Describe(parser), c.items) << c.text;
  }
  EXPECT_EQ(parser.IsCompiled(), c.result == -1);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CompileExamples,
    testing::Values(
        CompileCase{"", -1, ""}, CompileCase{"   ", -1, "BEG"},
        CompileCase{"name = 'O''Brien'", -1, "BEG [name] EQ 'O'Brien'"},
        CompileCase{"[AND] = 1", -1, "BEG [AND] EQ 1"},
        CompileCase{"\"AND\" = 1", -1, "BEG [AND] EQ 1"},
        CompileCase{"a IS NOT NULL", -1, "BEG [a] ISNOTNULL"},
        CompileCase{"a IS NULL", -1, "BEG [a] ISNULL"}, CompileCase{"NOT NOT a", -1, "BEG [a]"},
        CompileCase{"x = -5", -1, "BEG [x] EQ USUB 5"}, CompileCase{"x - 5", -1, "BEG [x] SUB 5"},
        CompileCase{"x = +5", -1, "BEG [x] EQ 5"}, CompileCase{"x = - -5", -1, "BEG [x] EQ 5"},
        CompileCase{"x IN (1, 2, 3)", -1, "BEG [x] IN OPN 1 2 3 CLS"},
        CompileCase{"d > $date(2020,1,1)", -1, "BEG [d] GT date:43831"},
        CompileCase{"d = $date(2020,2,29)", -1, "BEG [d] EQ date:43890"},
        CompileCase{"d = $date(2020)", -1, "BEG [d] EQ date:43831"},
        CompileCase{"$date(2020) - 1", -1, "BEG date:43831 SUB 1"},
        CompileCase{"n LIKE 'A%' OR m LIKE 'B_'", -1, "BEG [n] LIKE like#0 OR [m] LIKE like#1"},
        CompileCase{"Pop >= 1.5E3 AND pop <> 2", -1, "BEG [Pop] GE 1500 AND [Pop] NE 2"},
        // Every number the engine writes, exponents with their signs.
        CompileCase{
            "x = 1E-5 OR y = 1.5E+7 OR z = -1.5e-7 OR w = 1E20 - 2", -1,
            "BEG [x] EQ 1E-5 OR [y] EQ 15000000 OR [z] EQ USUB 1.5E-7 OR [w] EQ 1E20 SUB 2"},
        // A name may hold digits, #, $, ., @ and _ after its first character.
        CompileCase{"a_1.b#c$d@e = TRUE", -1, "BEG [a_1.b#c$d@e] EQ True"},
        // Lexical errors: the 1-based position where compilation stopped.
        CompileCase{"a = 1 AND\tb = 2", 10, nullptr}, CompileCase{"a != 1", 3, nullptr},
        CompileCase{"a >> 1", 5, nullptr}, CompileCase{"d = $date(2020,13,1)", 21, nullptr},
        CompileCase{"d = $date()", 12, nullptr}, CompileCase{"d = $date(1,2,3,4)", 19, nullptr},
        CompileCase{"d = $time(1,x)", 15, nullptr}, CompileCase{"d = $fortnight(1)", 15, nullptr},
        CompileCase{"d = $date(2020", 15, nullptr}, CompileCase{"x = 1.2.3", 10, nullptr},
        CompileCase{"x = 1E-", 8, nullptr}, CompileCase{"x = 1E+-5", 8, nullptr},
        CompileCase{"n = 'open", 10, nullptr}, CompileCase{"[open = 1", 1, nullptr},
        CompileCase{"[] = 1", 1, nullptr}, CompileCase{"_a = 1", 1, nullptr}));

// Errors of structure are found when compiling, not when evaluating: the position is where the
// text stops making sense (one past the end for a text that stops too early).
INSTANTIATE_TEST_SUITE_P(
    Structure, CompileExamples,
    testing::Values(CompileCase{"(a = 1", 7, nullptr}, CompileCase{"a = 1)", 6, nullptr},
                    CompileCase{"0=1) OR (1=1", 4, nullptr}, CompileCase{"a =", 4, nullptr},
                    CompileCase{"* 3", 1, nullptr}, CompileCase{"a = 1 b", 7, nullptr},
                    CompileCase{"a IS 1", 3, nullptr}, CompileCase{"a LIKE b", 8, nullptr},
                    CompileCase{"a IN ()", 7, nullptr},
                    CompileCase{"a BETWEEN 1 OR 2", 13, nullptr}, CompileCase{"NOT", 4, nullptr},
                    CompileCase{"a = 1 AND", 10, nullptr}));

TEST(Compile, RepeatedFieldNamesShareOneEntryWhateverTheirCase) {
  T_SqlParser parser;
  ASSERT_EQ(parser.Prepare("Pop > 1 AND POP < 9 OR pop = 5 OR name = 'x'"), -1);
  ASSERT_EQ(parser.FieldList().Count(), 2);
  EXPECT_EQ(parser.FieldList().Names(0), "Pop");
  EXPECT_EQ(parser.FieldList().Names(1), "name");
}

TEST(Compile, ErrorPositionsCountCharactersNotBytes) {
  T_SqlParser parser;
  // "ä" is two bytes in UTF-8 and one character; the tab is the 8th character.
  EXPECT_EQ(parser.Prepare("äbc = 1\t"), 8);
}

TEST(Compile, NestingIsCappedSoHostileTextsCannotExhaustTheStack) {
  T_SqlParser parser;
  const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
  EXPECT_GT(parser.Prepare(deep), 0);
  const std::string fine = std::string(200, '(') + "1 = 1" + std::string(200, ')');
  EXPECT_EQ(parser.Prepare(fine), -1);
  // Long flat chains are not nesting.
  std::string chain = "x = 0";
  for (int i = 0; i < 20000; ++i) chain += " + 1";
  EXPECT_EQ(parser.Prepare(chain), -1);
}

}  // namespace
