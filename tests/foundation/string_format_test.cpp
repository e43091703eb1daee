/*
 * These tests feed rows of format string, typed value and expected text through
 * TGIS_StringFormat::Format. The kind of the value decides how a format is read: "d" writes an
 * integer in decimal but a date as month/day/year, and "S" turns a text into capitals. Numbers,
 * dates, booleans and texts therefore have separate tables, which share one checking helper.
 */
#include "foundation/string_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/date_time_parts.h"

namespace {

// The C++ type of the initializer picks the variant's kind, so it is part of the test: 0.1f and
// 0.1 are different cases, and so are 5 and uint64_t{5}.
struct Case {
  std::string format;
  TGIS_Variant value;
  std::string expected;
};

// EXPECT_EQ lets the loop go on after a mismatch, so one run reports every bad row; the format in
// the message tells which.
void ExpectAll(const std::vector<Case>& cases) {
  for (const Case& c : cases)
    EXPECT_EQ(TGIS_StringFormat::Format(c.format, c.value), c.expected) << "format " << c.format;
}

// The encoded result is dereferenced without a check, so the parts must name a real date and time.
TGIS_VarDate Moment(int32_t y, int32_t mo, int32_t d, int32_t h, int32_t mi, int32_t s,
                    int32_t ms) {
  return {*foundation::EncodeDateTime({y, mo, d, h, mi, s, ms, 0})};
}

// The number after the letter counts digits without the sign: D5 pads 42 to 00042 and then puts
// "-" before it. A negative integer in hexadecimal is written at 64 bits, hence sixteen F for -1.
// TGIS_Currency holds ten-thousandths, so 123456 is 12.3456 and shows as $12.35.
TEST(StringFormat, StandardNumberFormats) {
  ExpectAll({
      {"", 12, "12"},
      {"F2", TGIS_VarNull{}, ""},
      {"F2", uint64_t{5}, ""},  // unsigned 64-bit values are of no kind the formatter writes
      {"D5", -42, "-00042"},
      {"d", int64_t{-9223372036854775807LL - 1}, "-9223372036854775808"},
      {"X4", 255, "00FF"},
      {"x", 255, "ff"},
      {"X", -1, "FFFFFFFFFFFFFFFF"},
      {"G", 123456, "123456"},
      {"G3", 123456, "1.23E+005"},
      {"g3", 0.000001234, "1.23e-006"},
      {"G", 0.1, "0.1"},
      {"G", 0.1f, "0.1"},  // a single has seven significant digits
      {"G2", 123, "1.2E+002"},  // three digits do not fit two characters
      {"E", 1052.0329112756, "1.052033E+003"},
      {"e2", -0.00125, "-1.25e-003"},
      {"F", 2.5, "2.50"},
      {"F0", -0.4, "0"},
      {"N1", -1234567.25, "-1,234,567.2"},
      {"P1", 0.25, "25.0 %"},
      {"C", 1234.5, "$1,234.50"},
      {"C0", -3.0, "($3)"},
      {"R", 0.1, "0.1"},
      {"C", TGIS_Currency{123456}, "$12.35"},
  });
}

// Sections split by ";" serve positive, negative and zero values. A negative section replaces the
// sign, so -7 gives "minus 7"; without one the sign stands directly before the digits, after any
// literal, as in "$-5". In "0,00" the comma acts as the decimal separator, so 1.5 gives "1,50".
TEST(StringFormat, CustomNumberPatterns) {
  ExpectAll({
      // Decimals are rounded on the exact binary value: the double nearest 2.345 lies above it,
      // the one nearest 1.005 below it; 0.125 and 0.375 are exact halves and go to even.
      {"0.00", 2.345, "2.35"},
      {"0.00", 1.005, "1.00"},
      {"0.00", 0.125, "0.12"},
      {"0.00", 0.375, "0.38"},
      {"0", 2.5, "2"},
      {"0", 3.5, "4"},
      {"0.00", 1234.5, "1234.50"},
      {"#.##", 0.5, ".5"},
      {"#.##", 1.0, "1"},
      {"000", 5, "005"},
      {"0.0", -1.5, "-1.5"},
      {"0,00", 1.5, "1,50"},
      // A "," before the point, or after a "#", groups the integer digits by thousands.
      {"#,##0.00", 1234.5, "1,234.50"},
      {"#,##0.00", -1234567.891, "-1,234,567.89"},
      {"#,##0.00", 0.5, "0.50"},
      {"#,##0.00", 12, "12.00"},
      {"#,##0", 1234567, "1,234,567"},
      {"#,#", 999, "999"},
      {"0,000.0", 5, "0,005.0"},
      {"#", 0, ""},
      {"0.0", -0.0, "0.0"},
      {"0;(0);zero", 2, "2"},
      {"0;(0);zero", -2, "(2)"},
      {"0;(0);zero", 0, "zero"},
      {"0;minus 0", -7.0, "minus 7"},
      {"\\#0", 4, "#4"},
      {"$0", -5, "$-5"},
      {"0.000000000000000000000", 1.0, "ERR"},  // 21 decimals
  });
}

// A single letter selects a standard pattern, while anything longer is read letter by letter: "y"
// gives "January, 2005", but "y." gives the short year, "5.". Fractions are cut, not rounded: 45
// ms is .045, and FF writes "04".
TEST(StringFormat, Dates) {
  // The one-digit month, day, minute and second tell padded fields from unpadded ones, and hour 14
  // tells HH from h.
  const TGIS_Variant moment = Moment(2024, 3, 5, 14, 7, 9, 45);
  ExpectAll({
      {"yyyy-MM-dd HH:mm:ss.fff", moment, "2024-03-05 14:07:09.045"},
      {"o", moment, "2024-03-05T14:07:09.0450000"},
      {"s", moment, "2024-03-05T14:07:09"},
      {"u", moment, "2024-03-05 14:07:09Z"},
      {"r", moment, "Tue, 05 Mar 2024 14:07:09 GMT"},
      {"d", moment, "03/05/2024"},
      {"D", moment, "Tuesday, March 5, 2024"},
      {"g", moment, "03/05/2024 14:07"},
      {"M", moment, "March 05"},
      {"Y", moment, "March, 2024"},
      {"h:m:s t, dddd d MMM", moment, "2:7:9 P, Tuesday 5 Mar"},
      {"y yy yyy yyyyy", moment, "24 24 2024 02024"},
      {"FF gKz", moment, "04 "},
      {"y.", Moment(2005, 1, 1, 0, 0, 0, 0), "5."},
      {"y", Moment(2005, 1, 1, 0, 0, 0, 0), "January, 2005"},
  });
}

// Text ranges start at 1 and include both ends, so "2$4" takes "bcd" from "abcdef"; negative
// positions count from the end, and a range beyond the text gives nothing. For booleans the part
// after ";" serves false, and is empty when absent.
TEST(StringFormat, BooleansAndTexts) {
  ExpectAll({
      {"Yes;No", true, "Yes"},
      {"Yes;No", false, "No"},
      {"Yes;;No", false, "No"},
      {"Yes", false, ""},
      {"2$4", "abcdef", "bcd"},
      {"1$3", "abcdef", "abc"},
      {"-3$-1", "abcdef", "def"},
      {"S", "abc", "ABC"},
      {"1s2",
       "\xC3\x84"
       "BC",
       "\xC3\xA4"
       "b"},  // positions count characters
      {"H", "<b>", "&lt;b&gt;"},
      {"abc", "anything", "abc"},
      {"5$9", "abc", ""},
  });
}

}  // namespace
