/*
 * Checks the writing of dates as ISO text, the reading of such text into day-count values, and the
 * "U" format that turns local time into universal time. Moment builds date values from their
 * parts. Written offsets and the "U" format depend on the process's time zone, so those tests set
 * one through TimeZone, which puts the old one back at the end of its scope.
 */
#include "foundation/iso_date_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "foundation/conversion_error.h"
#include "foundation/date_time_parts.h"
#include "foundation/string_format.h"

namespace {

double Moment(int32_t y, int32_t mo, int32_t d, int32_t h = 0, int32_t mi = 0, int32_t s = 0,
              int32_t ms = 0) {
  // The parts must form a date that exists, since the result is dereferenced directly.
  return *foundation::EncodeDateTime({y, mo, d, h, mi, s, ms, 0});
}

// Runs the test body with the process's time zone set, and restores it after.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    // The text is copied because the setenv below may invalidate the pointer from getenv. FHadOld
    // tells an unset variable from an empty one, so the destructor knows whether to restore or
    // remove it.
    if (const char* old = std::getenv("TZ")) FOld = old, FHadOld = true;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~TimeZone() {
    if (FHadOld)
      ::setenv("TZ", FOld.c_str(), 1);
    else
      ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::string FOld;
  bool FHadOld = false;
};

TEST(IsoDateText, WritesDateAndTimeToThePrecisionAsked) {
  const TimeZone utc("UTC");
  const double moment = Moment(2020, 3, 5, 14, 7, 9, 45);
  EXPECT_EQ(GisDateToIsoText(moment, 0, true), "2020-03-05");
  EXPECT_EQ(GisDateToIsoText(moment, -4, false), "2020-03-05");
  EXPECT_EQ(GisDateToIsoText(moment, 1, false), "2020-03-05T14:07");
  EXPECT_EQ(GisDateToIsoText(moment, 2, false), "2020-03-05T14:07:09");
  EXPECT_EQ(GisDateToIsoText(moment, 3, true), "2020-03-05T14:07:09.045Z");
  EXPECT_EQ(GisDateToIsoText(Moment(33, 1, 2), 0, false), "0033-01-02");
  {
    // POSIX zone strings count hours west as positive, so "XXX-05:30" lies ahead of universal time
    // and is written as +05:30.
    const TimeZone east("XXX-05:30");
    EXPECT_EQ(GisDateToIsoText(moment, 1, true), "2020-03-05T14:07+05:30");
  }
  const TimeZone west("XXX+03");
  EXPECT_EQ(GisDateToIsoText(moment, 1, true), "2020-03-05T14:07-03:00");
}

TEST(IsoDateText, ReadsIsoTextsAndDayCounts) {
  struct Case {
    std::string text;
    double expected;
  };
  // Day 2 is 1900-01-01, and "2,5" adds half a day, giving noon. Text of the wrong shape gives 0
  // instead of an exception.
  const std::vector<Case> cases = {
      {"2020-03-05T14:07", Moment(2020, 3, 5, 14, 7)},
      {"2020-03-05T14:07:09.5+02:00", Moment(2020, 3, 5, 14, 7, 9, 500)},  // zone not applied
      {"2020-03-05T14:07:09.0451Z", Moment(2020, 3, 5, 14, 7, 9, 45)},
      {"-2020-03-05", Moment(2020, 3, 5)},
      {"2", Moment(1900, 1, 1)},
      {"2,5", Moment(1900, 1, 1, 12)},
      {"2020-3-5", 0},
      {"2020-03-05T", 0},
      {"2020-03-05T14:07:", 0},
      {"2020-03-05T14:07+15:00", 0},  // a zone beyond +14 hours
      {"2020-03-05 14:07", 0},
      {"", 0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(GisIsoTextToDate(c.text), c.expected) << c.text;
  // Dates that do not exist, and numbers that are no day count of a date.
  for (const char* text : {"2020-13-01", "2020-01-01T25:00", "nan", "NaN", "-nan", "inf", "-inf",
                           "1e300", "-1e7", "2958466"})
    EXPECT_THROW(GisIsoTextToDate(text), EConvertError) << text;
  // Noon of the last accepted day; 2958466 in the list above already throws.
  EXPECT_DOUBLE_EQ(GisIsoTextToDate("2958465.5"), 2958465.5);  // 9999-12-31 12:00
  EXPECT_DOUBLE_EQ(GisIsoTextToDate("-693593"), -693593);      // 0001-01-01
}

TEST(IsoDateText, UniversalFormatConvertsFromLocalTime) {
  const TimeZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  // Winter: one hour ahead of universal time; summer: two.
  EXPECT_EQ(TGIS_StringFormat::Format("U", TGIS_VarDate{Moment(2024, 1, 15, 12)}),
            "Monday, January 15, 2024 11:00:00");
  EXPECT_EQ(TGIS_StringFormat::Format("U", TGIS_VarDate{Moment(2024, 7, 15, 12)}),
            "Monday, July 15, 2024 10:00:00");
}

}  // namespace
