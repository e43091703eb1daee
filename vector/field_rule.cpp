#include "vector/field_rule.h"

#include <cmath>
#include <cstdint>
#include <exception>
#include <optional>

#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/variant_convert.h"
#include "vector/field_value_regex.h"

namespace {

constexpr const char* kFormulaNames[kFieldValueCheckFormulaCount] = {
    "Required",     "Regex",          "Expression", "StringEQ", "StringNE", "StringLT",
    "StringLE",     "StringGT",       "StringGE",   "StringIn", "TextEQ",   "TextNE",
    "TextLT",       "TextLE",         "TextGT",     "TextGE",   "TextIn",   "NumberRequired",
    "NumberEQ",     "NumberNE",       "NumberLT",   "NumberLE", "NumberGT", "NumberGE",
    "DateRequired", "DateEQ",         "DateNE",     "DateLT",   "DateLE",   "DateGT",
    "DateGE"};

// The message of a shown value its field type cannot take.
constexpr const char* kConversionFailed = "xyz12";

// A value as the checks and aliases see it: Empty and Null are the empty text.
std::string TextOf(const TGIS_Variant& _value) {
  if (_value.IsMissing()) return {};
  return GisVarToStrOrEmpty(_value);
}

// Only the letters A to Z fold; every other byte compares as it is.
std::string AsciiUpper(std::string _text) {
  for (char& c : _text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return _text;
}

// Neither the text nor the content of a Number check depends on the process locale.
std::optional<double> NumberOf(const std::string& _text) {
  try {
    const double value = GisStrToFloatTolerant(_text);
    if (std::isnan(value)) return std::nullopt;
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// Ordinal comparison (bytes of UTF-8 order as code points do) read as one of the six relations,
// EQ NE LT LE GT GE in that order.
bool Relation(int _order, int _relation) {
  switch (_relation) {
    case 0: return _order == 0;
    case 1: return _order != 0;
    case 2: return _order < 0;
    case 3: return _order <= 0;
    case 4: return _order > 0;
    default: return _order >= 0;
  }
}

int Compare(const std::string& _a, const std::string& _b) {
  const int order = _a.compare(_b);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

int Compare(double _a, double _b) { return _a < _b ? -1 : (_a > _b ? 1 : 0); }

[[noreturn]] void RaiseConversion() { throw EGIS_Exception(kConversionFailed, "", 0); }

double DoubleOfShown(const std::string& _text) {
  const std::optional<double> value = NumberOf(_text.empty() ? std::string("0") : _text);
  if (!value || !std::isfinite(*value)) RaiseConversion();
  return *value;
}

// Rounded to _decimal places, halves to even (the default rounding mode of nearbyint).
TGIS_Variant RoundedNumber(double _value, std::int32_t _decimal) {
  if (_decimal <= 0) {
    const double whole = std::nearbyint(_value);
    // The range of a 64-bit integer: 2^63 itself is already outside it.
    if (!(whole >= -9223372036854775808.0 && whole < 9223372036854775808.0)) RaiseConversion();
    return static_cast<std::int64_t>(whole);
  }
  // Beyond 15 places a double has no digits left to round.
  if (_decimal > 15) return _value;
  const double scale = std::pow(10.0, _decimal);
  const double scaled = _value * scale;
  if (!std::isfinite(scaled)) return _value;
  return std::nearbyint(scaled) / scale;
}

}  // namespace

const char* GisFieldValueCheckFormulaName(TGIS_FieldValueCheckFormula _formula) {
  const int index = static_cast<int>(_formula);
  return index < kFieldValueCheckFormulaCount ? kFormulaNames[index] : "";
}

bool GisFieldValueCheckFormulaFromName(const std::string& _name,
                                       TGIS_FieldValueCheckFormula& _formula) {
  for (int i = 0; i < kFieldValueCheckFormulaCount; ++i) {
    if (_name != kFormulaNames[i]) continue;
    _formula = static_cast<TGIS_FieldValueCheckFormula>(i);
    return true;
  }
  return false;
}

// ---- Aliases -----------------------------------------------------------------------------------

std::string TGIS_FieldValueAliases::ResolveGet(const std::string& _value) const {
  for (const auto& alias : FAliases)
    if (alias->Value() == _value) return alias->Alias();
  return _value;
}

TGIS_Variant TGIS_FieldValueAliases::ResolveSet(const TGIS_Variant& _value) const {
  for (const auto& alias : FAliases) {
    bool equal = false;
    try {
      equal = GisVarEquals(TGIS_Variant(alias->Alias()), _value);
    } catch (const std::exception&) {
      // A text that cannot be compared with the value is not its alias.
    }
    if (equal) return alias->Value();
  }
  return _value;
}

// ---- Checks ------------------------------------------------------------------------------------

TGIS_FieldValueCheck::TGIS_FieldValueCheck(TGIS_FieldValueCheckMode _mode,
                                           TGIS_FieldValueCheckFormula _formula,
                                           const std::string& _content,
                                           const std::string& _message)
    : FMode(_mode), FFormula(_formula), FContent(_content), FMessage(_message) {}

TGIS_FieldValueCheck::~TGIS_FieldValueCheck() = default;

bool TGIS_FieldValueCheck::Passes(const std::string& _text) const {
  if (FFormula == gisFieldValueCheckFormula_Required) return !_text.empty();
  if (_text.empty()) return true;
  const int formula = static_cast<int>(FFormula);
  if (FFormula == gisFieldValueCheckFormula_Regex) {
    if (!FRegex) FRegex = std::make_unique<vector::FieldValueRegex>(FContent);
    return FRegex->Matches(_text);
  }
  if (formula >= gisFieldValueCheckFormula_StringEQ && formula <= gisFieldValueCheckFormula_StringGE)
    return Relation(Compare(_text, FContent), formula - gisFieldValueCheckFormula_StringEQ);
  if (formula >= gisFieldValueCheckFormula_TextEQ && formula <= gisFieldValueCheckFormula_TextGE)
    return Relation(Compare(AsciiUpper(_text), AsciiUpper(FContent)),
                    formula - gisFieldValueCheckFormula_TextEQ);
  if (FFormula == gisFieldValueCheckFormula_NumberRequired) return NumberOf(_text).has_value();
  if (formula >= gisFieldValueCheckFormula_NumberEQ && formula <= gisFieldValueCheckFormula_NumberGE) {
    const std::optional<double> value = NumberOf(_text);
    const std::optional<double> content = NumberOf(FContent);
    if (!value || !content) return false;
    return Relation(Compare(*value, *content), formula - gisFieldValueCheckFormula_NumberEQ);
  }
  // Expression, StringIn, TextIn and the Date formulas make no test.
  return true;
}

bool TGIS_FieldValueCheck::Check(const TGIS_Variant& _value, TGIS_FieldValueCheckMode _mode,
                                 std::string& _msg) const {
  _msg.clear();
  if (_mode != FMode && _mode != gisFieldValueCheckMode_Both) return true;
  if (Passes(TextOf(_value))) return true;
  _msg = FMessage;
  return false;
}

bool TGIS_FieldValueChecks::Check(const TGIS_Variant& _value, TGIS_FieldValueCheckMode _mode,
                                  std::string& _msg) const {
  for (const auto& check : FChecks) {
    _msg.clear();
    if (!check->Check(_value, _mode, _msg)) return false;
  }
  return true;
}

// ---- Values and the rule -----------------------------------------------------------------------

TGIS_FieldValues::TGIS_FieldValues(TGIS_FieldValuesMode _mode, const std::string& _defaultvalue)
    : FMode(_mode) {
  if (!_defaultvalue.empty()) FDefaultValue = _defaultvalue;
}

TGIS_FieldRule::TGIS_FieldRule() : FValues(gisFieldValuesMode_Edit, "") {}

TGIS_Variant TGIS_FieldRule::ResolveGet(const TGIS_Variant& _value,
                                        const TGIS_FieldInfo* _fld) const {
  if (_value.IsMissing()) return _value;
  const std::string shown = FValueAliases.ResolveGet(GisVarToStrOrEmpty(_value));
  if (!_fld) return {};
  switch (_fld->FieldType()) {
    case gisFieldTypeString: return shown;
    case gisFieldTypeNumber: {
      const double value = DoubleOfShown(shown);
      return RoundedNumber(value, _fld->Decimal());
    }
    case gisFieldTypeFloat: return DoubleOfShown(shown);
    case gisFieldTypeBoolean: {
      if (shown.empty()) return false;
      const char first = AsciiUpper(shown.substr(0, 1))[0];
      if (first == '0' || first == 'F' || first == 'N') return false;
      if (first == '1' || first == 'T' || first == 'Y') return true;
      RaiseConversion();
    }
    case gisFieldTypeDate: {
      // An empty stored date shows as empty: inventing the present moment would offer a form a
      // value nobody stored.
      if (shown.empty()) return {};
      try {
        return TGIS_VarDate{GisVarToDateTimeOrBase(TGIS_Variant(shown))};
      } catch (const std::exception&) {
        RaiseConversion();
      }
    }
  }
  RaiseConversion();
}

bool TGIS_FieldRule::Check(const TGIS_Variant& _setval, TGIS_FieldValueCheckMode _mode,
                           std::string& _msg) const {
  return FValueChecks.Check(_setval, _mode, _msg);
}

bool TGIS_FieldRule::ResolveSet(const TGIS_Variant& _setval, TGIS_Variant& _retval,
                                std::string& _msg) const {
  _retval = _setval;
  _msg.clear();
  if (!FValueChecks.Check(_setval, gisFieldValueCheckMode_Both, _msg)) return false;
  _retval = FValueAliases.ResolveSet(_setval);
  return true;
}
