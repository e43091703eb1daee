#pragma once

#include <vector>

#include "foundation/variant.h"
#include "vector/sql_item.h"

// The value operations of query evaluation. Each raises (EConvertError or SqlEvaluationError)
// where the evaluation fails; the cases that give false instead say so.

struct SqlEvaluationError {};

namespace vector {

// "=", "<>", "<", "<=", ">", ">=". Null equals only Null and orders with nothing; a text next to
// another type is converted to it (a text that does not convert, or an empty one, gives false).
// Floating-point values are equal within a relative 1e-12; texts compare without regard to case.
bool Compare(T_SqlOperator _op, const TGIS_Variant& _left, const TGIS_Variant& _right);
// low <= x <= high, with texts among the bounds converted to the type of x.
bool Between(const TGIS_Variant& _x, const TGIS_Variant& _low, const TGIS_Variant& _high);
// Whether x equals one of the values exactly (texts with regard to case).
bool In(TGIS_Variant _x, const TGIS_Variant* _values, std::size_t _count);
// A missing value counts as 0; "+" on a text joins texts.
TGIS_Variant Arithmetic(T_SqlOperator _op, const TGIS_Variant& _left, const TGIS_Variant& _right);
TGIS_Variant Negate(const TGIS_Variant& _value);

}  // namespace vector
