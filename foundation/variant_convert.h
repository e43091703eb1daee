#pragma once

#include <cstdint>
#include <string>

#include "foundation/variant.h"

// Conversions of attribute values. The plain ones raise EVariantError for Empty, Null and for
// a value that does not convert; those ending in OrZero / OrEmpty and GisVarToDateTimeOrBase
// treat Empty and Null alike and never raise for them (a text that is no number still raises).
// Texts read as numbers with "." as decimal separator; numbers are written with "." too.
// Floating-point values convert to integers rounded to the nearest, halves to even; true is -1.

std::int32_t GisVarToInteger(const TGIS_Variant& value);
std::int64_t GisVarToInt64(const TGIS_Variant& value);
std::int32_t GisVarToIntegerOrZero(const TGIS_Variant& value);
std::int64_t GisVarToInt64OrZero(const TGIS_Variant& value);
double GisVarToDoubleOrZero(const TGIS_Variant& value);
std::string GisVarToStrOrEmpty(const TGIS_Variant& value);
// Days since 1899-12-30; Empty and Null give 1.0. Texts are read as "yyyy-mm-dd[ hh:nn[:ss[.zzz]]]"
// (also with "T" between date and time) or as a number of days.
double GisVarToDateTimeOrBase(const TGIS_Variant& value);
std::string GisVarToUnicodeStr(const TGIS_Variant& value);

// Texts "true"/"false" (any case) and numbers (non-zero is true) first, then Y/N, T/F, YES/NO,
// 1/0 in any case, then the value's own conversion (Empty is false; Null and other texts raise).
bool GisVarToBoolean(const TGIS_Variant& value);

// Two texts compare exactly, letter case included; otherwise values compare by value (numbers
// of different types, Booleans as -1/0, dates as days; Null equals only Null).
bool GisVarEquals(const TGIS_Variant& a, const TGIS_Variant& b);

// Copies count bytes of a byte-array value into buffer. Raises EVariantError when the value is
// not a byte array or holds fewer bytes.
void GisVarArrayToBuffer(const TGIS_Variant& value, void* buffer, int count);

// An 8-bit text decoded from codePage; any other value as text (Empty and Null give "").
std::string GisVarToWideCP(const TGIS_Variant& value, int codePage);

namespace foundation {

// The value as a Double; raises EVariantError for Empty, Null and values that do not convert.
double VarToDouble(const TGIS_Variant& value);
// The value as text; Empty and Null give "" (strict callers check them first).
std::string VarToText(const TGIS_Variant& value);

}  // namespace foundation
