/*
 * Checks the conversions between angles in radians and text or degree, minute and second parts, in
 * both directions. Tables drive the writing and reading tests: each row pairs an input with its
 * expected result, so a new case is one more row. Latitudes, longitudes and plain angles follow
 * different range and wrapping rules, and the cases pin where they part. Refused input must raise
 * EGIS_Exception.
 */
#include "foundation/angle_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "foundation/angle_dms.h"
#include "foundation/exception.h"

namespace {

double Rad(double degrees) { return degrees * std::numbers::pi / 180; }

TEST(AngleText, WritesDegreesMinutesSeconds) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // The arguments after the angle turn on the spaces between parts, set the decimals of the
  // seconds and pad with zeros. Padding gives latitudes two degree digits and the others three.
  // 190° is written as 360 - 190 = 170 west. One expected text is split after \xB0 because a digit
  // right behind it would be read as part of the hex escape.
  const std::vector<Case> cases = {
      {GisLatitudeToStr(Rad(28.5)), "28\xC2\xB0 30' 0.00\" N"},
      {GisLatitudeToStr(Rad(2.5), true, 2, true), "02\xC2\xB0 30' 00.00\" N"},
      {GisLatitudeToStr(Rad(-2.5)), "2\xC2\xB0 30' 0.00\" S"},
      {GisLatitudeToStr(Rad(28.5), false, 2, false),
       "28\xC2\xB0"
       "30'0.00\"N"},
      {GisAngleToStr(Rad(30.5), true, 0, false), "30\xC2\xB0 30' 0\""},
      // 29° 59' 59.996" rounds up through seconds and minutes into the degrees.
      {GisAngleToStr(Rad(29 + 59 / 60.0 + 59.996 / 3600)), "30\xC2\xB0 0' 0.00\""},
      {GisAngleToStr(Rad(-0.5)), "-0\xC2\xB0 30' 0.00\""},
      {GisAngleToStr(Rad(-5.25), true, 1, true), "-005\xC2\xB0 15' 00.0\""},
      {GisLongitudeToStr(Rad(190)), "170\xC2\xB0 0' 0.00\" W"},
      {GisLongitudeToStr(Rad(7.5), true, 3, true), "007\xC2\xB0 30' 00.000\" E"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, c.expected);
}

TEST(AngleText, SplitsAndJoins) {
  int32_t deg, min, sec, frac, sign;
  // 0.3456° is 20.736', and 0.736' is 44.16", so three decimals give 44 and 160 thousandths. The
  // parts stay positive and the sign comes back on its own, which keeps it for angles such as
  // -0.5°, whose degrees are 0.
  GisAngleToDMS(Rad(-12.3456), deg, min, sec, frac, sign, 3);
  EXPECT_EQ(std::vector<int32_t>({deg, min, sec, frac, sign}),
            std::vector<int32_t>({12, 20, 44, 160, -1}));
  GisAngleToDMS(0, deg, min, sec, frac, sign, 20);  // decimals clamp to 15
  EXPECT_EQ(sign, 1);
  // Negative degrees make the whole angle negative: -(12 + 20/60 + 44.16/3600), not -12 plus the
  // minutes.
  EXPECT_NEAR(GisDMSToAngle(-12, 20, 44.16, 1), Rad(-12.3456), 1e-12);
  EXPECT_NEAR(GisDMSToAngle(12, 20, 44.16, 0), Rad(12.3456), 1e-12);
  EXPECT_NEAR(GisDMSToLongitude(270, 0, 0), Rad(-90), 1e-12);
  EXPECT_THROW(GisDMSToLatitude(91, 0, 0), EGIS_Exception);
  EXPECT_THROW(GisDMSToAngle(361, 0, 0, 1), EGIS_Exception);
  EXPECT_THROW(GisLatitudeToStr(Rad(90.5)), EGIS_Exception);
  EXPECT_THROW(GisLongitudeToDMS(Rad(361), deg, min, sec, frac, sign, 2), EGIS_Exception);
}

TEST(AngleText, ReadsTexts) {
  struct Case {
    double (*read)(std::string_view);
    std::string text;
    double degrees;
  };
  const std::vector<Case> cases = {
      {GisStrToLatitude, "52 30 S", -52.5},
      {GisStrToLatitude, "S52:30", -52.5},
      {GisStrToLatitude, "-52.5", -52.5},
      {GisStrToLatitude, "n 52,5", 52.5},
      {GisStrToLatitude, "52\xC2\xB0 30' 36\" N", 52.51},
      {GisStrToLongitude, "190", -170},
      {GisStrToLongitude, "12/30/0.5 w", -(12.5 + 0.5 / 3600)},
      {GisStrToAngle, "+300", 300},
      {GisStrToAngle, "-1 30", -1.5},
  };
  for (const Case& c : cases) EXPECT_NEAR(c.read(c.text), Rad(c.degrees), 1e-12) << c.text;
}

TEST(AngleText, RefusesInvalidTextsWithTheTextInTheMessage) {
  struct Case {
    double (*read)(std::string_view);
    std::string text;
  };
  const std::vector<Case> cases = {
      {GisStrToLatitude, "-52 30 N"},  // a minus sign and a hemisphere letter
      {GisStrToLongitude, "400"},      // beyond 360°
      {GisStrToLongitude, "-190"},     // only values above 180° are wrapped
      {GisStrToAngle, "52.5 30"},      // decimals in the degrees when minutes follow
      {GisStrToLatitude, "12 60"},     // 60 minutes
      {GisStrToLatitude, "12 30 60"},  // 60 seconds
      {GisStrToLatitude, "1 2 3 4"},   // four parts
      {GisStrToLatitude, "52 E"},      // a longitude letter on a latitude
      {GisStrToAngle, "x"},           {GisStrToAngle, ""},
  };
  for (const Case& c : cases) {
    try {
      c.read(c.text);
      // Records the miss without leaving the loop, so the remaining texts are still tried.
      ADD_FAILURE() << c.text << " was accepted";
    } catch (const EGIS_Exception& e) {
      EXPECT_EQ(e.Message(), "0217 Coordinate \"" + c.text + "\" invalid");
    }
  }
}

}  // namespace
