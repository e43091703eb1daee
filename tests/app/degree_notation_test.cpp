// Angles and plain numbers as the calculator writes and reads them.

#include "app/degree_notation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr double kUnchanged = -999;

struct Reading {
  const char* text;
  int modulus;
  int result;      // 0 read, 1 empty or refused
  double degrees;  // kUnchanged: the value was left as it was
};

TEST(DegreeNotation, ReadsAnglesInEveryAcceptedForm) {
  const double dms = 52 + 34 / 60.0 + 45.1123 / 3600;
  const double whole = 52 + 34 / 60.0 + 45 / 3600.0;
  const Reading cases[] = {
      {"52 34 45.1123 N", 90, 0, dms},
      {"52 34 45.1123 S", 90, 0, -dms},
      {"52\xC2\xB0"
       "34.75187'N",
       90, 0, 52 + 34.75187 / 60},
      {"52.5791979\xC2\xB0", 90, 0, 52.5791979},
      {"52\xC2\xB0"
       "34'45.112\"N",
       90, 0, 52 + 34 / 60.0 + 45.112 / 3600},
      {"+52 34 45", 90, 0, whole},
      {"N 52 34 45", 90, 0, whole},
      {"-52 34 45", 90, 0, -whole},
      {"52.5 s", 90, 0, -52.5},
      // A leading hemisphere letter sets the sign as a trailing one does.
      {"S 52 34 45", 90, 0, -whole},
      {"W 1 23 34.123", 180, 0, -(1 + 23 / 60.0 + 34.123 / 3600)},
      {"N 52 34 45 S", 90, 1, kUnchanged},
      // Both decimal separators.
      {"12,5", 180, 0, 12.5},
      {"52 34,5 N", 90, 0, 52 + 34.5 / 60},
      // No digits at all reads as 0; nothing at all is no reading.
      {"abc", 90, 0, 0},
      {"", 90, 1, kUnchanged},
      {"   ", 90, 1, kUnchanged},
      // Latitudes outside -90..90 are refused, never wrapped.
      {"90 00 00", 90, 0, 90},
      {"-90", 90, 0, -90},
      {"90 00 01", 90, 1, kUnchanged},
      {"91", 90, 1, kUnchanged},
      // Longitudes wrap into -180..180.
      {"180", 180, 0, 180},
      {"179.5", 180, 0, 179.5},
      {"181", 180, 0, -179},
      {"-181", 180, 0, 179},
      {"541 W", 180, 0, 179},
      // Minutes and seconds of 60 or more are refused.
      {"52 60 00", 90, 1, kUnchanged},
      {"52 30 60", 90, 1, kUnchanged},
      {"52 59 59.999", 90, 0, 52 + 59 / 60.0 + 59.999 / 3600},
      {"1e999", 180, 1, kUnchanged},
      // Anything beside the pieces, their marks and hemisphere letters refuses the whole text.
      {"56abc", 90, 1, kUnchanged},
      {"52.5.1", 90, 1, kUnchanged},
      {"52 34 45 12", 90, 1, kUnchanged},
      {"52 -34", 90, 1, kUnchanged},
      {"52'30", 90, 1, kUnchanged},
      {"0x10", 180, 1, kUnchanged},
      {"52 34 45.1x N", 90, 1, kUnchanged},
      {" 52\xC2\xB0 34' 45\" N ", 90, 0, whole},
  };
  for (const Reading& c : cases) {
    double value = kUnchanged;
    EXPECT_EQ(StrtoDeg(c.text, c.modulus, value), c.result) << c.text;
    EXPECT_NEAR(value, c.degrees, 1e-9) << c.text;
  }
}

struct Writing {
  int mode;
  double degrees;
  const char* note;
  const char* text;
};

TEST(DegreeNotation, WritesEachNotationWithItsMark) {
  const Writing cases[] = {
      {kDegreesMinutesSeconds, 52.57919786, "NS",
       "52\xC2\xB0"
       "34'45.112\"N"},
      {kDegreesMinutes, 52.5791979, "NS",
       "52\xC2\xB0"
       "34.75187'N"},
      {kDecimalDegrees, 52.5791979, "NS", "52.5791979\xC2\xB0N"},
      {kDegreesMinutes, -1.39281194, "EW",
       "1\xC2\xB0"
       "23.56872'W"},
      {kDecimalDegrees, 0.5, "+-", "+0.5000000\xC2\xB0"},
      {kDecimalDegrees, -0.5, "+-", "-0.5000000\xC2\xB0"},
      // Seconds that round to 60 carry into the minutes, and those into the degrees.
      {kDegreesMinutesSeconds, 10.99999999, "EW",
       "11\xC2\xB0"
       "00'00.000\"E"},
      // A short seconds text gets one leading zero.
      {kDegreesMinutesSeconds, 1 + 5.123 / 3600, "ns",
       "1\xC2\xB0"
       "00'05.123\"N"},
      {kDegreesMinutes, 3 + 1.5 / 60, "ew",
       "3\xC2\xB0"
       "01.50000'E"},
      {5, 1.0, "NS", "N"},
      {kDecimalDegrees, 12.25, "", "12.2500000\xC2\xB0"},
  };
  for (const Writing& c : cases)
    EXPECT_EQ(DispDegs(c.mode, c.degrees, c.note), c.text) << c.mode << " " << c.degrees;
}

TEST(DegreeNotation, EachNotationReadsBackWhatItWrote) {
  // Half a unit of the last written decimal of each notation, in degrees.
  const double tolerance[3] = {0.0005 / 3600, 0.000005 / 60, 0.00000005};
  const double latitudes[] = {0, 52.57919786, -33.8567844, 89.99999, -0.0001, 45.5};
  for (int mode = 0; mode < 3; ++mode) {
    for (const double latitude : latitudes) {
      double read = kUnchanged;
      ASSERT_EQ(StrtoDeg(DispDegs(mode, latitude, "NS"), 90, read), 0);
      EXPECT_NEAR(read, latitude, tolerance[mode] + 1e-12) << mode << " " << latitude;
      const double longitude = latitude * 2;
      ASSERT_EQ(StrtoDeg(DispDegs(mode, longitude, "EW"), 180, read), 0);
      EXPECT_NEAR(read, longitude, tolerance[mode] + 1e-12) << mode << " " << longitude;
    }
  }
}

TEST(DegreeNotation, PlainNumbersAndFixedTexts) {
  EXPECT_DOUBLE_EQ(GetEditVal("12,5"), 12.5);
  EXPECT_DOUBLE_EQ(GetEditVal("  -12.5e2 m"), -1250);
  EXPECT_DOUBLE_EQ(GetEditVal("391093.75"), 391093.75);
  EXPECT_DOUBLE_EQ(GetEditVal("abc"), 0);
  EXPECT_DOUBLE_EQ(GetEditVal(""), 0);

  // A field's number is its whole text: what follows the number refuses it.
  const struct {
    const char* text;
    double value;  // NAN: refused
  } whole[] = {
      {" -12.5e2 ", -1250}, {"12,5", 12.5}, {".5", 0.5},   {"5OO000", NAN}, {"12abc", NAN},
      {"3.5.1", NAN},       {"1,5,0", NAN}, {"0x10", NAN}, {"1e", NAN},     {"1e400", NAN},
      {"-", NAN},           {"", NAN},
  };
  for (const auto& c : whole) {
    const std::optional<double> read = ReadNumber(c.text);
    EXPECT_EQ(read.has_value(), !std::isnan(c.value)) << c.text;
    if (read && !std::isnan(c.value)) {
      EXPECT_DOUBLE_EQ(*read, c.value) << c.text;
    }
  }

  EXPECT_EQ(FixedText(24.5, 12, 2), "24.50");
  EXPECT_EQ(FixedText(391093.7549, 12, 2), "391093.75");
  EXPECT_EQ(FixedText(45.11234, 6, 3), "45.112");
  EXPECT_EQ(FixedText(-10.45, 12, 0), "-10");
  EXPECT_EQ(FixedText(-0.001, 12, 2), "0.00");
  // A failed conversion's 1.7e308 has more integer digits than the precision holds.
  EXPECT_EQ(FixedText(1.7e308, 12, 2), "1.70000000000E+308");
}

}  // namespace
