// Field rules: value checks, aliases, shown values and how shapes apply them.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "tests/vector/memory_layer.h"
#include "vector/field_rule.h"

namespace {

using vector_test::AddPoint;
using vector_test::MemoryLayer;

// Wraps one formula and its content into a check with the fixed message "bad value", so a test can
// tell a refusal by that text. The default mode is the one the formula tests ask for, so their
// checks really run.
std::unique_ptr<TGIS_FieldValueCheck> MakeCheck(TGIS_FieldValueCheckFormula _formula,
                                                const std::string& _content,
                                                TGIS_FieldValueCheckMode _mode =
                                                    gisFieldValueCheckMode_OnEdit) {
  return std::make_unique<TGIS_FieldValueCheck>(_mode, _formula, _content, "bad value");
}

// Returns the message of the EGIS_Exception the operation raises, or an empty text when it raises
// nothing. Comparing with a non-empty message therefore also fails when no error came. An
// exception of another type passes through and fails the test by itself.
template <typename F>
std::string MessageOf(F _operation) {
  try {
    _operation();
  } catch (const EGIS_Exception& e) {
    return e.Message();
  }
  return "";
}

TEST(FieldValueCheck, FormulasTakeAndRefuseAsTheirTableSays) {
  // A default-built variant and a null variant are two different states, and Required has to
  // refuse both as well as an empty text.
  const TGIS_Variant empty;
  const TGIS_Variant null = GisNullVariant();
  // A regex has to match the whole value, so "ABCD" fails [A-Z]{3}, yet an empty value passes it.
  // Number formulas refuse when either side is no number, and take a comma as decimal sign: 2.5 is
  // within "2,5". String formulas heed case and Text formulas do not: "b" is not below "B" by
  // StringLT, but is below "C" by TextLT. An empty value passes StringGE "b" although it would
  // sort before it.
  const struct {
    TGIS_FieldValueCheckFormula formula;
    const char* content;
    TGIS_Variant value;
    bool passes;
  } cases[] = {
      {gisFieldValueCheckFormula_Regex, "[A-Z]{3}", "ABC", true},
      {gisFieldValueCheckFormula_Regex, "[A-Z]{3}", "ABCD", false},
      {gisFieldValueCheckFormula_Regex, "[A-Z]{3}", "abc", false},
      {gisFieldValueCheckFormula_Regex, "[A-Z]{3}", "", true},
      {gisFieldValueCheckFormula_Regex, "\\p{Lu}\u0142", "\u0141\u0142", true},
      {gisFieldValueCheckFormula_Required, "", "", false},
      {gisFieldValueCheckFormula_Required, "", null, false},
      {gisFieldValueCheckFormula_Required, "", empty, false},
      {gisFieldValueCheckFormula_Required, "", "x", true},
      {gisFieldValueCheckFormula_NumberLT, "10", "9", true},
      {gisFieldValueCheckFormula_NumberLT, "10", "10", false},
      {gisFieldValueCheckFormula_NumberLT, "10", "ten", false},
      {gisFieldValueCheckFormula_NumberLT, "10", 9.5, true},
      {gisFieldValueCheckFormula_NumberLE, "2,5", "2.5", true},
      {gisFieldValueCheckFormula_NumberGT, "x", "5", false},
      {gisFieldValueCheckFormula_NumberRequired, "", "1e3", true},
      {gisFieldValueCheckFormula_NumberRequired, "", "1e3x", false},
      {gisFieldValueCheckFormula_StringEQ, "abc", "ABC", false},
      {gisFieldValueCheckFormula_StringEQ, "abc", "abc", true},
      {gisFieldValueCheckFormula_StringLT, "B", "b", false},
      {gisFieldValueCheckFormula_TextEQ, "abc", "ABC", true},
      {gisFieldValueCheckFormula_TextNE, "abc", "ABC", false},
      {gisFieldValueCheckFormula_TextLT, "C", "b", true},
      {gisFieldValueCheckFormula_StringGE, "b", "", true},
      {gisFieldValueCheckFormula_DateLT, "2000-01-01", "anything", true},
      {gisFieldValueCheckFormula_Expression, "1 = 0", "anything", true},
  };
  for (const auto& c : cases) {
    const auto check = MakeCheck(c.formula, c.content);
    // Starts with leftover text, so a passing check has to clear the message and not merely leave
    // it alone.
    std::string message = "stale";
    const bool passed = check->Check(c.value, gisFieldValueCheckMode_OnEdit, message);
    EXPECT_EQ(passed, c.passes) << GisFieldValueCheckFormulaName(c.formula) << " " << c.content
                                << " / " << GisVarToStrOrEmpty(c.value);
    EXPECT_EQ(message, passed ? "" : "bad value");
  }
}

// A check runs when the asked mode equals its own or when Both is asked. Its own mode Both is no
// wildcard: such a check stays out when only OnEdit is asked.
TEST(FieldValueCheck, ModesDecideWhenACheckRuns) {
  const struct {
    TGIS_FieldValueCheckMode own;
    TGIS_FieldValueCheckMode asked;
    bool runs;
  } cases[] = {
      {gisFieldValueCheckMode_AfterEdit, gisFieldValueCheckMode_OnEdit, false},
      {gisFieldValueCheckMode_AfterEdit, gisFieldValueCheckMode_AfterEdit, true},
      {gisFieldValueCheckMode_AfterEdit, gisFieldValueCheckMode_Both, true},
      {gisFieldValueCheckMode_OnEdit, gisFieldValueCheckMode_AfterEdit, false},
      {gisFieldValueCheckMode_Both, gisFieldValueCheckMode_OnEdit, false},
      {gisFieldValueCheckMode_Both, gisFieldValueCheckMode_Both, true},
  };
  for (const auto& c : cases) {
    const auto check = MakeCheck(gisFieldValueCheckFormula_Required, "", c.own);
    std::string message;
    // Required always refuses an empty text when it runs, so a refusal here means the check ran
    // and a pass means its mode kept it out.
    EXPECT_EQ(!check->Check("", c.asked, message), c.runs) << int(c.own) << " " << int(c.asked);
  }
}

TEST(FieldValueCheck, HostilePatternsFailTheirCheckInsteadOfRunningAwayOrRaising) {
  // Forty letters a can be split into groups in 2^39 ways, and the final b makes each of them
  // fail, so a plain backtracking matcher would not finish in useful time. The check has to give
  // up early and count that as a refusal.
  const auto backtracking = MakeCheck(gisFieldValueCheckFormula_Regex, "(a+)+$");
  std::string message;
  // The steady clock never jumps when the system time is set, so the measured span can be trusted
  // for the limit below.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(backtracking->Check(std::string(40, 'a') + "b", gisFieldValueCheckMode_OnEdit,
                                   message));
  const auto spent = std::chrono::steady_clock::now() - start;
  EXPECT_LT(spent, std::chrono::milliseconds(500));
  EXPECT_EQ(message, "bad value");

  // This pattern has an unclosed group and set and cannot be compiled. The check answers with its
  // own message and lets no exception out.
  const auto broken = MakeCheck(gisFieldValueCheckFormula_Regex, "([");
  EXPECT_FALSE(broken->Check("x", gisFieldValueCheckMode_OnEdit, message));
  EXPECT_EQ(message, "bad value");
  // A value that is no UTF-8 cannot match a UTF-8 pattern.
  const auto any = MakeCheck(gisFieldValueCheckFormula_Regex, ".*");
  EXPECT_FALSE(any->Check("\xFF", gisFieldValueCheckMode_OnEdit, message));
}

TEST(FieldValueChecks, StopAtTheFirstFailureWithItsMessage) {
  TGIS_FieldValueChecks checks;
  // Order matters here: the number test stands before the limit test, and the message shows which
  // of them refused.
  checks.Checks().push_back(std::make_unique<TGIS_FieldValueCheck>(
      gisFieldValueCheckMode_OnEdit, gisFieldValueCheckFormula_NumberRequired, "", "a number"));
  checks.Checks().push_back(std::make_unique<TGIS_FieldValueCheck>(
      gisFieldValueCheckMode_OnEdit, gisFieldValueCheckFormula_NumberLT, "10", "below ten"));
  std::string message;
  // Asking for Both lets these OnEdit checks run. "5" passes the two of them, and "12" passes the
  // first and fails the second. "x" would fail either one, so getting "a number" proves that the
  // list stops at the first refusal.
  EXPECT_TRUE(checks.Check("5", gisFieldValueCheckMode_Both, message));
  EXPECT_EQ(message, "");
  EXPECT_FALSE(checks.Check("x", gisFieldValueCheckMode_Both, message));
  EXPECT_EQ(message, "a number");
  EXPECT_FALSE(checks.Check("12", gisFieldValueCheckMode_Both, message));
  EXPECT_EQ(message, "below ten");
}

// Sets just the two properties that decide how ResolveGet converts a value: the type, and for a
// number field the count of decimals.
TGIS_FieldInfo FieldOf(TGIS_FieldType _type, std::int32_t _decimal = 0) {
  TGIS_FieldInfo field;
  field.SetFieldType(_type);
  field.SetDecimal(_decimal);
  return field;
}

TEST(FieldRule, ShownValuesGoThroughAliasesThenTheFieldType) {
  TGIS_FieldRule rule;
  // The alias takes the shown text first and the stored value second, so a stored "1" shows as
  // "Motorway".
  rule.ValueAliases().Aliases().push_back(std::make_unique<TGIS_FieldValueAlias>("Motorway", "1"));
  const TGIS_FieldInfo text = FieldOf(gisFieldTypeString);
  EXPECT_EQ(GisVarToStrOrEmpty(rule.ResolveGet("1", &text)), "Motorway");
  EXPECT_EQ(GisVarToStrOrEmpty(rule.ResolveGet("2", &text)), "2");
  // Null stays null instead of becoming an empty text. Without a field there is no type to convert
  // to, and the result is an empty variant even though an alias fits the value.
  EXPECT_TRUE(rule.ResolveGet(GisNullVariant(), &text).IsNull());
  EXPECT_TRUE(rule.ResolveGet("1", nullptr).IsEmpty());
  // A number field converts after the alias: a word is no number.
  const TGIS_FieldInfo number = FieldOf(gisFieldTypeNumber);
  // "1" first turns into "Motorway", and converting that word to a number raises.
  EXPECT_EQ(MessageOf([&] { rule.ResolveGet("1", &number); }), "xyz12");

  TGIS_Variant stored;
  std::string message;
  // ResolveSet goes the other way, from shown text to stored value. A text with no alias is stored
  // as it came.
  ASSERT_TRUE(rule.ResolveSet("Motorway", stored, message));
  EXPECT_EQ(GisVarToStrOrEmpty(stored), "1");
  ASSERT_TRUE(rule.ResolveSet("Lane", stored, message));
  EXPECT_EQ(GisVarToStrOrEmpty(stored), "Lane");
}

TEST(FieldRule, NumbersBooleansAndDatesShowByTheirType) {
  const TGIS_FieldRule rule;
  const TGIS_FieldInfo twoPlaces = FieldOf(gisFieldTypeNumber, 2);
  const TGIS_FieldInfo whole = FieldOf(gisFieldTypeNumber, 0);
  const TGIS_FieldInfo real = FieldOf(gisFieldTypeFloat);
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(rule.ResolveGet("3.14159", &twoPlaces)), 3.14);
  // With no decimals a half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2,5 gives
  // -2.
  EXPECT_EQ(GisVarToInt64OrZero(rule.ResolveGet("2.5", &whole)), 2);
  EXPECT_EQ(GisVarToInt64OrZero(rule.ResolveGet("3.5", &whole)), 4);
  EXPECT_EQ(GisVarToInt64OrZero(rule.ResolveGet("-2,5", &whole)), -2);
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(rule.ResolveGet("1,25", &real)), 1.25);
  // An empty text shows as 0 in a float field, while the date field below gives an empty variant
  // for it.
  EXPECT_DOUBLE_EQ(GisVarToDoubleOrZero(rule.ResolveGet("", &real)), 0);
  // 1e300 lies far outside the 64-bit integer range, so a field without decimals raises instead of
  // returning a cut-off number.
  EXPECT_EQ(MessageOf([&] { rule.ResolveGet("1e300", &whole); }), "xyz12");

  const TGIS_FieldInfo flag = FieldOf(gisFieldTypeBoolean);
  for (const char* yes : {"Yes", "true", "1", "T"})
    EXPECT_TRUE(GisVarToBoolean(rule.ResolveGet(yes, &flag))) << yes;
  for (const char* no : {"No", "false", "0", ""})
    EXPECT_FALSE(GisVarToBoolean(rule.ResolveGet(no, &flag))) << no;
  // A text that is neither a yes word nor a no word raises; it does not quietly count as false.
  EXPECT_EQ(MessageOf([&] { rule.ResolveGet("X", &flag); }), "xyz12");

  const TGIS_FieldInfo date = FieldOf(gisFieldTypeDate);
  const TGIS_Variant day = rule.ResolveGet("2024-02-29", &date);
  // Get returns a null pointer when the variant holds another type, so this has to stop the test
  // before the next line reads through it.
  ASSERT_NE(day.Get<TGIS_VarDate>(), nullptr);
  // Dates are held as days counted from 1899-12-30, which puts 2024-02-29 at 45351.
  EXPECT_DOUBLE_EQ(day.Get<TGIS_VarDate>()->Days, 45351);
  EXPECT_TRUE(rule.ResolveGet("", &date).IsEmpty());
  EXPECT_EQ(MessageOf([&] { rule.ResolveGet("29.02.2024x", &date); }), "xyz12");
}

TEST(FieldRule, ShapesCheckWrittenValuesAndShowThemThroughTheRules) {
  MemoryLayer layer;
  layer.AddField("CLASS", gisFieldTypeString, 10, 0);
  auto rule = std::make_unique<TGIS_FieldRule>();
  rule->ValueAliases().Aliases().push_back(std::make_unique<TGIS_FieldValueAlias>("Motorway", "1"));
  // The pattern takes the alias word as well as a digit, so "Motorway" passes whether the check
  // sees the text before or after the alias is resolved.
  rule->ValueChecks().Checks().push_back(std::make_unique<TGIS_FieldValueCheck>(
      gisFieldValueCheckMode_AfterEdit, gisFieldValueCheckFormula_Regex, "[0-9]|Motorway",
      "Class is a digit"));
  rule->Values().SetDefaultValue("3");
  layer.FieldInfo(0)->SetRules(std::move(rule));

  TGIS_Shape* shape = AddPoint(layer, 1, 1);
  // SetField runs the AfterEdit check and raises on refusal, with the check's message quoted
  // inside the error text.
  EXPECT_EQ(MessageOf([&] { shape->SetField("CLASS", "A"); }),
            "0073 Wrong value \"Class is a digit\"");
  // A refused write must leave the field unmarked, or a later save would take it for a change.
  EXPECT_FALSE(shape->IsFieldModified("CLASS"));
  shape->SetField("CLASS", "Motorway");
  // GetField gives the stored value, and GetFieldEx with true gives the shown one, so the alias
  // was resolved on writing and is applied again on reading.
  EXPECT_EQ(GisVarToStrOrEmpty(shape->GetField("CLASS")), "1");
  EXPECT_EQ(GisVarToStrOrEmpty(shape->GetFieldEx("CLASS", true)), "Motorway");

  TGIS_Shape* fresh = AddPoint(layer, 2, 2);
  // Writes the rule's default value into the field of a new shape; "3" also satisfies the rule's
  // own check.
  fresh->SetFieldsDefaulRuleValue();
  EXPECT_EQ(GisVarToStrOrEmpty(fresh->GetField("CLASS")), "3");
}

}  // namespace
