/*
 * Evaluates the comparisons and arithmetic of an attribute query on variant values. Compare and
 * Between bring a text operand to the other side's type through ConvertText and leave the ranking
 * to Order; In converts likewise but tests equality directly. A text that does not convert makes
 * the condition false, while an operation with no result, such as a division by zero, throws
 * SqlEvaluationError.
 */
#include "vector/sql_operations.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "foundation/conversion_error.h"
#include "foundation/text_collation.h"
#include "foundation/variant_convert.h"

namespace {

// The text converted to the type of `like`; nothing when it does not convert.
std::optional<TGIS_Variant> ConvertText(const TGIS_Variant& text, const TGIS_Variant& like) {
  try {
    switch (like.Type()) {
      case TGIS_VarType::Int8:
      case TGIS_VarType::Int16:
      case TGIS_VarType::Int32:
      case TGIS_VarType::UInt8:
      case TGIS_VarType::UInt16:
      case TGIS_VarType::UInt32:
      case TGIS_VarType::Int64:
        // Integer types of every width convert to 64 bits, so the text "300" compared with a UInt8
        // field stays 300 instead of wrapping.
        return TGIS_Variant(static_cast<long long>(GisVarToInt64(text)));
      case TGIS_VarType::Single:
      case TGIS_VarType::Double:
        return TGIS_Variant(foundation::VarToDouble(text));
      case TGIS_VarType::Currency: {
        // Currency is held as a whole number of ten-thousandths: "12.5" becomes 125000.
        const double v = foundation::VarToDouble(text) * 10000.0;
        // Keeps llround within the 64-bit range, which ends near 9.22e18. Written as a negated
        // "less than" so that a NaN is refused too.
        if (!(std::fabs(v) < 9.2e18)) return std::nullopt;
        return TGIS_Variant(TGIS_Currency{std::llround(v)});
      }
      case TGIS_VarType::Date:
        return TGIS_Variant(TGIS_VarDate{GisVarToDateTimeOrBase(text)});
      case TGIS_VarType::Boolean:
        return TGIS_Variant(GisVarToBoolean(text));
      case TGIS_VarType::AnsiString:
      case TGIS_VarType::UnicodeString:
        return TGIS_Variant(foundation::VarToText(text));
      default:
        return std::nullopt;
    }
  } catch (const EConvertError&) {
    return std::nullopt;
  }
}

bool IsExactInteger(const TGIS_Variant& v) {
  const auto kind = GisVarKind(v);
  return kind == 3 || kind == 4 || kind == 5 || kind == 10;
}

std::int64_t AsInt64(const TGIS_Variant& v) {
  // True counts as -1, so it equals the integer -1 and not 1.
  if (const bool* b = v.Get<bool>()) return *b ? -1 : 0;
  return GisVarToInt64(v);
}

// -1, 0 or 1 for left against right, both of comparable kinds (no Null, texts already converted).
int Order(const TGIS_Variant& left, const TGIS_Variant& right) {
  switch (GisVarKind(left)) {
    case 7: {
      const double a = foundation::VarToDouble(left), b = foundation::VarToDouble(right);
      // The tolerance is relative to the smaller magnitude but never below 1e-12: values near
      // 1000000 are equal within 1e-6, values near 0.5 within 1e-12.
      const double tolerance = std::fmax(std::fmin(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
      if (std::fabs(a - b) <= tolerance) return 0;
      if (a > b) return 1;
      return -1;  // smaller, or not a number
    }
    case 11:
    case 12: {
      // As a reader sorts words, case aside: "école" before "farm".
      const int order = foundation::CollateTexts(foundation::VarToText(left),
                                                 foundation::VarToText(right),
                                                 foundation::LetterCase::Ignored);
      return (order > 0) - (order < 0);
    }
    case 3:
    case 4:
    case 5:
    case 8:
    case 9:
    case 10: {
      // Integers are compared as integers because doubles merge neighbours above 2^53:
      // 9007199254740993 would equal 9007199254740992.
      if (IsExactInteger(left) && IsExactInteger(right)) {
        const std::int64_t a = AsInt64(left), b = AsInt64(right);
        return a < b ? -1 : (a == b ? 0 : 1);
      }
      const double a = foundation::VarToDouble(left), b = foundation::VarToDouble(right);
      if (a == b) return 0;
      return a > b ? 1 : -1;
    }
    default:
      throw SqlEvaluationError{};
  }
}

}  // namespace

namespace vector {

bool Compare(T_SqlOperator _op, const TGIS_Variant& _left, const TGIS_Variant& _right) {
  // Null equals only Null, and every ordering against it is false. Settled first, because Order
  // takes no Null.
  if (_left.IsNull() || _right.IsNull()) {
    const bool bothNull = _left.IsNull() && _right.IsNull();
    if (_op == T_SqlOperator::opEQ) return bothNull;
    if (_op == T_SqlOperator::opNE) return !bothNull;
    return false;
  }
  // Working copies: the conversion below overwrites the text side, and the caller's values must
  // stay as they are.
  TGIS_Variant left = _left, right = _right;
  if (left.Type() != right.Type() && (GisVarIsString(left) || GisVarIsString(right))) {
    TGIS_Variant& text = GisVarIsString(left) ? left : right;
    const TGIS_Variant& other = GisVarIsString(left) ? right : left;
    if (foundation::VarToText(text).empty() && !GisVarIsString(other)) return false;
    const auto converted = ConvertText(text, other);
    if (!converted) return false;
    text = *converted;
  }
  const int order = Order(left, right);
  switch (_op) {
    case T_SqlOperator::opEQ:
      return order == 0;
    case T_SqlOperator::opNE:
      return order != 0;
    case T_SqlOperator::opLT:
      return order < 0;
    case T_SqlOperator::opLE:
      return order <= 0;
    case T_SqlOperator::opGT:
      return order > 0;
    case T_SqlOperator::opGE:
      return order >= 0;
    default:
      throw SqlEvaluationError{};
  }
}

// Both ends are included, and a Null value or bound gives false. Low 10 with high 5 accepts
// nothing, as the bounds are not swapped.
bool Between(const TGIS_Variant& _x, const TGIS_Variant& _low, const TGIS_Variant& _high) {
  TGIS_Variant low = _low, high = _high;
  for (TGIS_Variant* bound : {&low, &high}) {
    // Only text bounds are converted here; when x is the text and a bound is a number, Compare
    // converts x.
    if (!GisVarIsString(*bound)) continue;
    const auto converted = ConvertText(*bound, _x);
    if (!converted) return false;
    *bound = *converted;
  }
  return Compare(T_SqlOperator::opLE, low, _x) && Compare(T_SqlOperator::opLE, _x, high);
}

// Takes x by value because a text x is converted to the type of a listed number and stays so: '7'
// against (5, 7) becomes 7 at the first value and matches the second. An empty list gives false.
bool In(TGIS_Variant _x, const TGIS_Variant* _values, std::size_t _count) {
  for (std::size_t i = 0; i < _count; ++i) {
    TGIS_Variant value = _values[i];
    if (GisVarIsString(value)) {
      const auto converted = ConvertText(value, _x);
      if (!converted) return false;
      value = *converted;
    } else if (GisVarIsString(_x)) {
      const auto converted = ConvertText(_x, value);
      if (!converted) return false;
      _x = *converted;
    }
    if (GisVarEquals(_x, value)) return true;
  }
  return false;
}

TGIS_Variant Arithmetic(T_SqlOperator _op, const TGIS_Variant& _left, const TGIS_Variant& _right) {
  switch (_op) {
    case T_SqlOperator::opADD:
      // The left operand alone decides: 'A' + 1 joins to "A1", while a number on the left makes it
      // a sum in doubles.
      if (GisVarIsString(_left))
        return TGIS_Variant(GisVarToStrOrEmpty(_left) + GisVarToStrOrEmpty(_right));
      return TGIS_Variant(GisVarToDoubleOrZero(_left) + GisVarToDoubleOrZero(_right));
    case T_SqlOperator::opSUB:
      return TGIS_Variant(GisVarToDoubleOrZero(_left) - GisVarToDoubleOrZero(_right));
    case T_SqlOperator::opMUL:
      return TGIS_Variant(GisVarToDoubleOrZero(_left) * GisVarToDoubleOrZero(_right));
    case T_SqlOperator::opDIV: {
      // Division by zero fails the evaluation rather than yielding an infinity or NaN.
      const double divisor = GisVarToDoubleOrZero(_right);
      if (divisor == 0) throw SqlEvaluationError{};
      return TGIS_Variant(GisVarToDoubleOrZero(_left) / divisor);
    }
    case T_SqlOperator::opMOD: {
      const std::int64_t a = GisVarToIntegerOrZero(_left), b = GisVarToIntegerOrZero(_right);
      // Checked first, since an integer remainder by zero is undefined in C++.
      if (b == 0) throw SqlEvaluationError{};
      // The remainder takes the sign of the left operand: -7 mod 3 is -1.
      return TGIS_Variant(static_cast<std::int32_t>(a % b));
    }
    default:
      throw SqlEvaluationError{};
  }
}

TGIS_Variant Negate(const TGIS_Variant& _value) {
  // Subtracting from 0.0 turns zero into plain 0, where a unary minus would give -0. The result is
  // a double even for an integer operand.
  return TGIS_Variant(0.0 - GisVarToDoubleOrZero(_value));
}

}  // namespace vector
