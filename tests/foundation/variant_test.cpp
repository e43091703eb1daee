/*
 * Pins down how variants of each type are classified, converted to numbers, text, dates and
 * booleans, and compared. Most tests are tables of inputs and expected results run through one
 * loop, so a new case is usually just a new row. The conversions come in two forms: the strict
 * ones raise on empty and null, while those ending in OrZero, OrEmpty or OrBase return a default
 * for them. That default covers missing values only, and a value that is present but cannot be
 * converted still raises.
 */
#include "foundation/variant.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "foundation/conversion_error.h"
#include "foundation/variant_convert.h"

namespace {

// Empty and null both count as missing in most conversions, yet they are different values: Equals
// below expects empty to match 0 and empty text, while null matches neither 0 nor empty.
const TGIS_Variant kEmpty;
const TGIS_Variant kNull = GisNullVariant();

// Signed integers up to 32 bits share one kind and unsigned ones up to 32 bits another. The 64-bit
// types stand apart: int64 has its own kind, while uint64 falls into the same one as a byte array.
TEST(Variant, KindOfEachType) {
  const struct {
    TGIS_Variant value;
    std::uint8_t kind;
    bool isString;
  } cases[] = {
      {kEmpty, 2, false},
      {kNull, 2, false},
      {TGIS_Variant(static_cast<signed char>(-1)), 3, false},
      {TGIS_Variant(static_cast<short>(5)), 3, false},
      {TGIS_Variant(7), 3, false},
      {TGIS_Variant(static_cast<unsigned char>(1)), 4, false},
      {TGIS_Variant(static_cast<unsigned short>(1)), 4, false},
      {TGIS_Variant(1u), 4, false},
      {TGIS_Variant(std::int64_t{1}), 5, false},
      {TGIS_Variant(std::uint64_t{1}), 1, false},
      {TGIS_Variant(1.5f), 7, false},
      {TGIS_Variant(1.5), 7, false},
      {TGIS_Variant(TGIS_Currency{15000}), 8, false},
      {TGIS_Variant(TGIS_VarDate{43895}), 9, false},
      {TGIS_Variant(true), 10, false},
      {TGIS_Variant(TGIS_AnsiText{"abc"}), 11, true},
      {TGIS_Variant("abc"), 12, true},
      {TGIS_Variant(std::vector<std::uint8_t>{1, 2}), 1, false},
  };
  for (const auto& c : cases) {
    // The type is printed as a number on failure, which shows the row that broke, since the loop
    // keeps no row index.
    EXPECT_EQ(GisVarKind(c.value), c.kind) << static_cast<int>(c.value.Type());
    EXPECT_EQ(GisVarIsString(c.value), c.isString) << static_cast<int>(c.value.Type());
  }
}

TEST(Variant, MissingValuesByRoutine) {
  for (const TGIS_Variant* v : {&kEmpty, &kNull}) {
    EXPECT_EQ(GisVarToIntegerOrZero(*v), 0);
    EXPECT_EQ(GisVarToInt64OrZero(*v), 0);
    EXPECT_EQ(GisVarToDoubleOrZero(*v), 0.0);
    EXPECT_EQ(GisVarToStrOrEmpty(*v), "");
    // The default for a missing date is day 1, not day 0. Day 0 is a real date, 1899-12-30, as the
    // text tests show.
    EXPECT_EQ(GisVarToDateTimeOrBase(*v), 1.0);
    EXPECT_EQ(GisVarToWideCP(*v, 1252), "");
    // The strict routines raise for the same two values that gave defaults above.
    EXPECT_THROW(GisVarToInteger(*v), EVariantError);
    EXPECT_THROW(GisVarToInt64(*v), EVariantError);
    EXPECT_THROW(GisVarToUnicodeStr(*v), EVariantError);
  }
}

TEST(Variant, ToInteger) {
  // Rounding goes to the nearest whole number with halves to even, for floats, currency and text
  // alike. Currency counts ten-thousandths, so 25000 is 2.5 and gives 2, 35000 is 3.5 and gives 4,
  // and -12345 is -1.2345 and gives -1. True converts to -1, text may have spaces around it, and a
  // leading $ marks hexadecimal, so "$10" is 16.
  const struct {
    TGIS_Variant value;
    // Held in 64 bits because some rows, such as 4000000000 and 2^40, do not fit in 32.
    std::int64_t expected;
  } cases[] = {
      {TGIS_Variant(42), 42},
      {TGIS_Variant(static_cast<short>(-3)), -3},
      {TGIS_Variant(4000000000u), 4000000000},
      {TGIS_Variant(2.5), 2},  // halves to even
      {TGIS_Variant(3.5), 4},
      {TGIS_Variant(-2.5), -2},
      {TGIS_Variant(2.6f), 3},
      {TGIS_Variant(TGIS_Currency{25000}), 2},
      {TGIS_Variant(TGIS_Currency{35000}), 4},
      {TGIS_Variant(TGIS_Currency{-12345}), -1},
      {TGIS_Variant(TGIS_VarDate{10.75}), 11},
      {TGIS_Variant(true), -1},
      {TGIS_Variant(false), 0},
      {TGIS_Variant(" 17 "), 17},
      {TGIS_Variant("-8"), -8},
      {TGIS_Variant("2.5"), 2},
      {TGIS_Variant("$10"), 16},
      {TGIS_Variant(TGIS_AnsiText{"33"}), 33},
      {TGIS_Variant(std::int64_t{1} << 40), std::int64_t{1} << 40},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisVarToInt64(c.value), c.expected) << foundation::VarToText(c.value);
    // The OrZero form has to agree with the strict one for every value that is present.
    EXPECT_EQ(GisVarToInt64OrZero(c.value), c.expected) << foundation::VarToText(c.value);
  }
  EXPECT_EQ(GisVarToInteger(TGIS_Variant("123")), 123);
  EXPECT_EQ(GisVarToIntegerOrZero(TGIS_Variant(7.0)), 7);
}

TEST(Variant, ToIntegerFailures) {
  // None of these has a 64-bit integer value: text that is no number, including empty text and a
  // decimal comma, a byte array, 1e30, NaN, and the largest uint64, which is above the int64
  // maximum.
  const TGIS_Variant failing[] = {
      TGIS_Variant("abc"),
      TGIS_Variant(""),
      TGIS_Variant("1,5"),
      TGIS_Variant(std::vector<std::uint8_t>{1}),
      TGIS_Variant(1e30),
      TGIS_Variant(std::numeric_limits<double>::quiet_NaN()),
      TGIS_Variant(std::numeric_limits<std::uint64_t>::max()),
  };
  for (const auto& v : failing) {
    EXPECT_THROW(GisVarToInt64(v), EConvertError) << static_cast<int>(v.Type());
    // OrZero does not turn a bad value into zero; it raises just as the strict routine does.
    EXPECT_THROW(GisVarToIntegerOrZero(v), EConvertError) << static_cast<int>(v.Type());
  }
  // Both values fit in 64 bits but exceed 2147483647, the 32-bit maximum. A number that is merely
  // too large for the narrower result is expected to raise EVariantError, not the EConvertError of
  // the loop above.
  EXPECT_THROW(GisVarToInteger(TGIS_Variant(std::int64_t{1} << 40)), EVariantError);
  EXPECT_THROW(GisVarToInteger(TGIS_Variant(4000000000u)), EVariantError);
}

TEST(Variant, ToDouble) {
  const struct {
    TGIS_Variant value;
    double expected;
  } cases[] = {
      {TGIS_Variant(3), 3},
      {TGIS_Variant(0.25f), 0.25},
      {TGIS_Variant(TGIS_Currency{12345}), 1.2345},
      {TGIS_Variant(TGIS_VarDate{1.5}), 1.5},
      {TGIS_Variant(true), -1},
      {TGIS_Variant("2.5e3"), 2500},
      {TGIS_Variant(std::uint64_t{1} << 63), 9223372036854775808.0},
  };
  // Exact comparison is intended: 2^63 is a power of two and so exact as a double, and the
  // currency 12345 must give the very double that the literal 1.2345 stands for.
  for (const auto& c : cases) EXPECT_EQ(GisVarToDoubleOrZero(c.value), c.expected);
  EXPECT_THROW(GisVarToDoubleOrZero(TGIS_Variant("x")), EConvertError);
}

TEST(Variant, ToText) {
  // Numbers are written without needless digits: the currency -12500 is "-1.25", 70000 is "7", and
  // 0.1f is "0.1" rather than the longer digits of its widened value. A date at midnight shows no
  // time, and milliseconds appear only when there are some. For negative dates the whole part
  // counts days back and the fraction still runs forward, so -1.25 is one day before 1899-12-30 at
  // 06:00. Ansi text is converted to UTF-8.
  const struct {
    TGIS_Variant value;
    const char* expected;
  } cases[] = {
      {TGIS_Variant(-12), "-12"},
      {TGIS_Variant(std::uint64_t{18446744073709551615u}), "18446744073709551615"},
      {TGIS_Variant(0.5), "0.5"},
      {TGIS_Variant(1e20), "1E20"},
      {TGIS_Variant(0.1f), "0.1"},
      {TGIS_Variant(TGIS_Currency{-12500}), "-1.25"},
      {TGIS_Variant(TGIS_Currency{70000}), "7"},
      {TGIS_Variant(true), "True"},
      {TGIS_Variant(false), "False"},
      {TGIS_Variant(TGIS_VarDate{0}), "1899-12-30"},
      {TGIS_Variant(TGIS_VarDate{43895.5}), "2020-03-05 12:00:00"},
      {TGIS_Variant(TGIS_VarDate{43895.0 + 45296.789 / 86400}), "2020-03-05 12:34:56.789"},
      {TGIS_Variant(TGIS_VarDate{-1.25}), "1899-12-29 06:00:00"},
      {TGIS_Variant(TGIS_VarDate{2.0 - 1e-12}), "1900-01-01"},  // rounds to the next day
      // Beyond the days that still resolve a millisecond a date is written as its day count.
      {TGIS_Variant(TGIS_VarDate{1e300}), "1E300"},
      {TGIS_Variant(TGIS_VarDate{-3e18}), "-3E18"},
      {TGIS_Variant("Grüß"), "Grüß"},
      {TGIS_Variant(TGIS_AnsiText{"Gr\xFC\xDF"}), "Grüß"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisVarToUnicodeStr(c.value), c.expected);
    EXPECT_EQ(GisVarToStrOrEmpty(c.value), c.expected);
  }
  EXPECT_THROW(GisVarToUnicodeStr(TGIS_Variant(std::vector<std::uint8_t>{1})), EVariantError);
}

// Numbers, and text holding a number, are taken as day counts. Date text may be followed by a time
// after a space or a T, and the seconds may be left out. The negative row reverses the text case
// above: 1899-12-29 06:00 is -1.25, not -0.75.
TEST(Variant, ToDateTime) {
  const struct {
    TGIS_Variant value;
    double expected;
  } cases[] = {
      {TGIS_Variant(TGIS_VarDate{43895.25}), 43895.25},
      {TGIS_Variant(2.5), 2.5},
      {TGIS_Variant(3), 3},
      {TGIS_Variant("1899-12-30"), 0},
      {TGIS_Variant("1900-01-01"), 2},
      {TGIS_Variant("2020-03-05"), 43895},
      {TGIS_Variant("2020-03-05 12:00"), 43895.5},
      {TGIS_Variant("2020-03-05T18:00:00"), 43895.75},
      {TGIS_Variant("1899-12-29 06:00:00"), -1.25},
      {TGIS_Variant("0001-01-01"), -693593},
      {TGIS_Variant("9999-12-31"), 2958465},
      {TGIS_Variant("12.5"), 12.5},
  };
  for (const auto& c : cases) {
    // This comparison allows a few units in the last place, so a date built from separate day and
    // time parts need not match bit for bit.
    EXPECT_DOUBLE_EQ(GisVarToDateTimeOrBase(c.value), c.expected) << foundation::VarToText(c.value);
  }
  // Dates are checked against the calendar, not just their pattern: 2019 has no 29 February, month
  // 13 does not exist, and an hour of 24 is refused instead of rolling over to the next day.
  for (const char* bad : {"2020-02-30", "2019-02-29", "2020-13-01", "2020-03-05 24:00", "soon"}) {
    EXPECT_THROW(GisVarToDateTimeOrBase(TGIS_Variant(bad)), EConvertError) << bad;
  }
  // 2020 is a leap year, so the 29th is accepted; it lies five days before 2020-03-05, which is
  // 43895.
  EXPECT_EQ(GisVarToDateTimeOrBase(TGIS_Variant("2020-02-29")), 43890);
}

TEST(Variant, ToBoolean) {
  // Words match in any letter case and with spaces around them. Text that holds a number counts as
  // true when it is not zero, as "-3.5" shows, and fractions count too, so 0.5 is true.
  const struct {
    TGIS_Variant value;
    bool expected;
  } cases[] = {
      {TGIS_Variant("yes"), true}, {TGIS_Variant("Y"), true},     {TGIS_Variant("t"), true},
      {TGIS_Variant("1"), true},   {TGIS_Variant("TRUE"), true},  {TGIS_Variant(" true "), true},
      {TGIS_Variant("no"), false}, {TGIS_Variant("n"), false},    {TGIS_Variant("F"), false},
      {TGIS_Variant("0"), false},  {TGIS_Variant("False"), false}, {TGIS_Variant("-3.5"), true},
      {TGIS_Variant(2), true},     {TGIS_Variant(0), false},      {TGIS_Variant(0.5), true},
      {TGIS_Variant(true), true},  {TGIS_Variant(false), false},  {kEmpty, false},
      {TGIS_Variant(TGIS_AnsiText{"Yes"}), true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisVarToBoolean(c.value), c.expected) << foundation::VarToText(c.value);
  }
  // Null raises here although empty gives false in the table, so the two kinds of missing value
  // must not be merged in this conversion. Empty text raises as well.
  for (const TGIS_Variant& v : {kNull, TGIS_Variant("maybe"), TGIS_Variant(""),
                                TGIS_Variant(std::vector<std::uint8_t>{1})}) {
    EXPECT_THROW(GisVarToBoolean(v), EVariantError);
  }
}

TEST(Variant, Equals) {
  // Different types are compared by value: the currency 10000 equals 1, true equals -1, and the
  // text "2" equals the number 2. Text that is no number makes the pair unequal instead of
  // raising. The two large int64 values differ by one but would be the same as doubles, so whole
  // numbers must be compared as integers.
  const struct {
    TGIS_Variant a, b;
    bool equal;
  } cases[] = {
      {TGIS_Variant("A"), TGIS_Variant("a"), false},
      {TGIS_Variant("a"), TGIS_Variant("a"), true},
      {TGIS_Variant("é"), TGIS_Variant(TGIS_AnsiText{"\xE9"}), true},
      {TGIS_Variant(1), TGIS_Variant(1.0), true},
      {TGIS_Variant(1), TGIS_Variant(1.5), false},
      {TGIS_Variant(static_cast<short>(7)), TGIS_Variant(std::int64_t{7}), true},
      {TGIS_Variant(std::uint64_t{1} << 63), TGIS_Variant(std::uint64_t{1} << 63), true},
      {TGIS_Variant(std::int64_t{9007199254740993}), TGIS_Variant(std::int64_t{9007199254740992}),
       false},
      {TGIS_Variant(TGIS_Currency{10000}), TGIS_Variant(1), true},
      {TGIS_Variant(true), TGIS_Variant(-1), true},
      {TGIS_Variant("2"), TGIS_Variant(2), true},
      {TGIS_Variant("x"), TGIS_Variant(2), false},
      {kNull, kNull, true},
      {kNull, kEmpty, false},
      {kNull, TGIS_Variant(0), false},
      {kEmpty, kEmpty, true},
      {kEmpty, TGIS_Variant(0), true},
      {kEmpty, TGIS_Variant(""), true},
      {kEmpty, TGIS_Variant("a"), false},
      {TGIS_Variant(std::vector<std::uint8_t>{1, 2}), TGIS_Variant(std::vector<std::uint8_t>{1, 2}),
       true},
      {TGIS_Variant(std::vector<std::uint8_t>{1}), TGIS_Variant(1), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisVarEquals(c.a, c.b), c.equal)
        << static_cast<int>(c.a.Type()) << " " << static_cast<int>(c.b.Type());
    // Each pair is also compared the other way round, since equality must not depend on which side
    // holds which type.
    EXPECT_EQ(GisVarEquals(c.b, c.a), c.equal)
        << static_cast<int>(c.b.Type()) << " " << static_cast<int>(c.a.Type());
  }
}

TEST(Variant, ArrayToBuffer) {
  const TGIS_Variant bytes(std::vector<std::uint8_t>{1, 2, 3, 4});
  std::array<std::uint8_t, 4> buffer{};
  // Only the requested three bytes are copied; the fourth buffer byte keeps its zero.
  GisVarArrayToBuffer(bytes, buffer.data(), 3);
  EXPECT_EQ(buffer, (std::array<std::uint8_t, 4>{1, 2, 3, 0}));
  // Five is more than the value holds and more than the buffer has room for, so the count must be
  // refused before a fifth byte is written.
  EXPECT_THROW(GisVarArrayToBuffer(bytes, buffer.data(), 5), EVariantError);
  EXPECT_THROW(GisVarArrayToBuffer(TGIS_Variant(1), buffer.data(), 1), EVariantError);
}

// The code page matters for Ansi text alone: byte E9 is é in 1252 and й in 1251. Unicode text and
// numbers give the same result whatever page is passed.
TEST(Variant, WideCP) {
  const TGIS_Variant ansi(TGIS_AnsiText{"\xE9"});
  EXPECT_EQ(GisVarToWideCP(ansi, 1252), "é");
  EXPECT_EQ(GisVarToWideCP(ansi, 1251), "й");
  EXPECT_EQ(GisVarToWideCP(TGIS_Variant("é"), 1251), "é");
  EXPECT_EQ(GisVarToWideCP(TGIS_Variant(1.5), 1251), "1.5");
}

}  // namespace
