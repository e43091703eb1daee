#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/field_info.h"
#include "foundation/variant.h"

namespace vector {
class FieldValueRegex;
}

// When a value check applies: after an edit is finished, while a value is being edited, or both.
enum TGIS_FieldValueCheckMode : std::uint8_t {
  gisFieldValueCheckMode_AfterEdit = 0,
  gisFieldValueCheckMode_OnEdit = 1,
  gisFieldValueCheckMode_Both = 2
};

// What a value check tests. An empty value passes every formula except Required. Expression,
// StringIn, TextIn and the Date formulas are kept and written but make no test.
enum TGIS_FieldValueCheckFormula : std::uint8_t {
  gisFieldValueCheckFormula_Required = 0,
  gisFieldValueCheckFormula_Regex,
  gisFieldValueCheckFormula_Expression,
  gisFieldValueCheckFormula_StringEQ,
  gisFieldValueCheckFormula_StringNE,
  gisFieldValueCheckFormula_StringLT,
  gisFieldValueCheckFormula_StringLE,
  gisFieldValueCheckFormula_StringGT,
  gisFieldValueCheckFormula_StringGE,
  gisFieldValueCheckFormula_StringIn,
  gisFieldValueCheckFormula_TextEQ,
  gisFieldValueCheckFormula_TextNE,
  gisFieldValueCheckFormula_TextLT,
  gisFieldValueCheckFormula_TextLE,
  gisFieldValueCheckFormula_TextGT,
  gisFieldValueCheckFormula_TextGE,
  gisFieldValueCheckFormula_TextIn,
  gisFieldValueCheckFormula_NumberRequired,
  gisFieldValueCheckFormula_NumberEQ,
  gisFieldValueCheckFormula_NumberNE,
  gisFieldValueCheckFormula_NumberLT,
  gisFieldValueCheckFormula_NumberLE,
  gisFieldValueCheckFormula_NumberGT,
  gisFieldValueCheckFormula_NumberGE,
  gisFieldValueCheckFormula_DateRequired,
  gisFieldValueCheckFormula_DateEQ,
  gisFieldValueCheckFormula_DateNE,
  gisFieldValueCheckFormula_DateLT,
  gisFieldValueCheckFormula_DateLE,
  gisFieldValueCheckFormula_DateGT,
  gisFieldValueCheckFormula_DateGE
};
inline constexpr int kFieldValueCheckFormulaCount = 31;

// How editors offer the values of a field.
enum TGIS_FieldValuesMode : std::uint8_t {
  gisFieldValuesMode_SelectList = 0,
  gisFieldValuesMode_MultiLine = 1,
  gisFieldValuesMode_Edit = 2,
  gisFieldValuesMode_Hidden = 3
};

// The name of a formula as the field-rules file writes it ("Required", "Regex", ...), and back
// (exact spelling); false for an unknown name.
const char* GisFieldValueCheckFormulaName(TGIS_FieldValueCheckFormula _formula);
bool GisFieldValueCheckFormulaFromName(const std::string& _name,
                                       TGIS_FieldValueCheckFormula& _formula);

// A text shown in place of a stored value.
class TGIS_FieldValueAlias {
 public:
  TGIS_FieldValueAlias(const std::string& _alias, const std::string& _value)
      : FAlias(_alias), FValue(_value) {}
  const std::string& Alias() const { return FAlias; }
  const std::string& Value() const { return FValue; }

 private:
  std::string FAlias;
  std::string FValue;
};

class TGIS_FieldValueAliases {
 public:
  std::vector<std::unique_ptr<TGIS_FieldValueAlias>>& Aliases() { return FAliases; }
  const std::vector<std::unique_ptr<TGIS_FieldValueAlias>>& Aliases() const { return FAliases; }
  // Stored value to shown text: the first alias of exactly that value, else the value.
  std::string ResolveGet(const std::string& _value) const;
  // Shown text to stored value: the value of the first alias equal to it, else the value.
  TGIS_Variant ResolveSet(const TGIS_Variant& _value) const;

 private:
  std::vector<std::unique_ptr<TGIS_FieldValueAlias>> FAliases;
};

// One test a new value must pass. A Regex check matches "^" + content + "$" under match and
// depth limits; a pattern that does not compile, or a match that runs into a limit, fails the
// check (with its message) instead of raising.
class TGIS_FieldValueCheck {
 public:
  TGIS_FieldValueCheck(TGIS_FieldValueCheckMode _mode, TGIS_FieldValueCheckFormula _formula,
                       const std::string& _content, const std::string& _message);
  ~TGIS_FieldValueCheck();

  TGIS_FieldValueCheckMode Mode() const { return FMode; }
  TGIS_FieldValueCheckFormula Formula() const { return FFormula; }
  const std::string& Content() const { return FContent; }
  const std::string& Message() const { return FMessage; }

  // Applies when _mode is the check's own mode or Both; one that does not apply passes. A failure
  // sets _msg to the check's message; otherwise _msg is empty.
  bool Check(const TGIS_Variant& _value, TGIS_FieldValueCheckMode _mode, std::string& _msg) const;

 private:
  bool Passes(const std::string& _text) const;

  TGIS_FieldValueCheckMode FMode;
  TGIS_FieldValueCheckFormula FFormula;
  std::string FContent;
  std::string FMessage;
  // Compiled at the first Regex test.
  mutable std::unique_ptr<vector::FieldValueRegex> FRegex;
};

class TGIS_FieldValueChecks {
 public:
  std::vector<std::unique_ptr<TGIS_FieldValueCheck>>& Checks() { return FChecks; }
  const std::vector<std::unique_ptr<TGIS_FieldValueCheck>>& Checks() const { return FChecks; }
  // Every check in order; stops at the first failure, whose message _msg then holds.
  bool Check(const TGIS_Variant& _value, TGIS_FieldValueCheckMode _mode, std::string& _msg) const;

 private:
  std::vector<std::unique_ptr<TGIS_FieldValueCheck>> FChecks;
};

// The values an editor offers, the way it offers them and the value new shapes start with.
class TGIS_FieldValues {
 public:
  // An empty default text gives Empty.
  TGIS_FieldValues(TGIS_FieldValuesMode _mode, const std::string& _defaultvalue);
  TGIS_FieldValuesMode Mode() const { return FMode; }
  void SetMode(TGIS_FieldValuesMode _value) { FMode = _value; }
  std::vector<std::string>& Items() { return FItems; }
  const std::vector<std::string>& Items() const { return FItems; }
  const TGIS_Variant& DefaultValue() const { return FDefaultValue; }
  void SetDefaultValue(const TGIS_Variant& _value) { FDefaultValue = _value; }

 private:
  TGIS_FieldValuesMode FMode;
  std::vector<std::string> FItems;
  TGIS_Variant FDefaultValue;
};

// The presentation and discipline of one attribute field, owned by its TGIS_FieldInfo.
class TGIS_FieldRule {
 public:
  TGIS_FieldRule();

  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& _value) { FCaption = _value; }
  const std::string& LongName() const { return FLongName; }
  void SetLongName(const std::string& _value) { FLongName = _value; }
  TGIS_FieldValueChecks& ValueChecks() { return FValueChecks; }
  const TGIS_FieldValueChecks& ValueChecks() const { return FValueChecks; }
  TGIS_FieldValueAliases& ValueAliases() { return FValueAliases; }
  const TGIS_FieldValueAliases& ValueAliases() const { return FValueAliases; }
  TGIS_FieldValues& Values() { return FValues; }
  const TGIS_FieldValues& Values() const { return FValues; }
  // A flag for editors; nothing here sets it.
  bool Modified() const { return FModified; }
  void SetModified(bool _value) { FModified = _value; }

  // The value to show: aliases applied, then converted by the field's type (Empty without field
  // information). Numbers read "." or ","; a Number field rounds to its Decimal places (halves to
  // even); Booleans read by their first letter; dates in the ISO form or as days, an empty date
  // shows as Empty. Raises EGIS_Exception "xyz12" when the conversion fails.
  TGIS_Variant ResolveGet(const TGIS_Variant& _value, const TGIS_FieldInfo* _fld) const;
  // The value to store: false with the failed check's message (checks run as Both, Empty and
  // Null as an empty text); otherwise true with the aliases' stored value.
  bool ResolveSet(const TGIS_Variant& _setval, TGIS_Variant& _retval, std::string& _msg) const;
  bool Check(const TGIS_Variant& _setval, TGIS_FieldValueCheckMode _mode, std::string& _msg) const;

 private:
  std::string FCaption;
  std::string FLongName;
  TGIS_FieldValueChecks FValueChecks;
  TGIS_FieldValueAliases FValueAliases;
  TGIS_FieldValues FValues;
  bool FModified = false;
};
