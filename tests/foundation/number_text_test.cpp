/*
 * Checks the conversions between numbers and text: tolerant reading with a dot or a comma, writing
 * with a dot, and reading 64-bit integers. Most tests walk a table of cases, and the parse and
 * format tables are used a second time under a comma-decimal locale to show that the process
 * locale has no influence. The tolerant reader remembers per thread which separator worked last,
 * so its checks run on fresh threads and do not depend on the order of the tests.
 */
#include "foundation/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <optional>
#include <stdexcept>
#include <thread>

#include "foundation/conversion_error.h"

namespace {

// Runs fn on a fresh thread, so the thread-local separator memory starts empty.
template <typename Fn>
void OnFreshThread(Fn fn) {
  // Joining before the return keeps anything fn captured by reference alive, and finishes its
  // checks within the test that started them.
  std::thread(fn).join();
}

// Switches the process to a comma-decimal locale for the scope, when one is installed.
class CommaLocale {
 public:
  CommaLocale() {
    // The std::locale constructor throws runtime_error for a name that is not installed, and the
    // loop then tries the next one. Making a named locale global also sets the C library's locale,
    // which localeconv reports.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "pl_PL.UTF-8"}) {
      try {
        std::locale::global(std::locale(name));
        installed_ = true;
        return;
      } catch (const std::runtime_error&) {
      }
    }
  }
  ~CommaLocale() {
    // This goes back to the classic "C" locale, the one a program starts in, not to whatever was
    // set before the scope.
    if (installed_) std::locale::global(std::locale::classic());
  }
  bool installed() const { return installed_; }

 private:
  bool installed_ = false;
};

struct ParseCase {
  const char* text;
  double expected;
};

// Results too small for a double read as zero instead of failing, even when the exponent itself
// does not fit an integer. In "0.01e-9223372036854775808" the exponent is already the lowest
// 64-bit value and the two decimals would push it lower still, so plain integer arithmetic on it
// would overflow.
const ParseCase kParseCases[] = {
    {"1.5", 1.5},          {"1,5", 1.5},        {"  -2.25  ", -2.25},  {"+3", 3},
    {"0", 0},              {".5", 0.5},         {"5.", 5},             {",5", 0.5},
    {"1e3", 1000},         {"1E-3", 0.001},     {"-1,5e+2", -150},     {"6378137", 6378137},
    {"0.1", 0.1},          {"298.257223563", 298.257223563},
    {"1e-400", 0},         {"-1e-400", -0.0},   {"4.9406564584124654E-324", 4.9406564584124654E-324},
    {"1.7976931348623157E308", 1.7976931348623157E308},
    {"0.01e-9223372036854775808", 0}, {"1e-99999999999999999999", 0},
};

TEST(NumberText, StrToFloatTolerantReadsBothSeparators) {
  OnFreshThread([] {
    for (const auto& c : kParseCases) {
      EXPECT_EQ(GisStrToFloatTolerant(c.text), c.expected) << c.text;
    }
  });
}

TEST(NumberText, StrToFloatTolerantRejectsNonNumbers) {
  OnFreshThread([] {
    // A second separator makes the text invalid, so thousands grouping such as "1,000.5" is
    // refused. Overflow is an error, unlike underflow: "1e400" throws, while "1e-400" reads as 0.
    for (const char* text : {"", " ", "abc", "1.2.3", "1,2,3", "1.000,5", "1,000.5", "1e", "1e+",
                             "--1", "1 2", "0x10", "e5", ".", "-", "1e400", "12a",
                             "1e9223372036854775807", "1e99999999999999999999"}) {
      EXPECT_THROW(GisStrToFloatTolerant(text), EConvertError) << '"' << text << '"';
    }
  });
}

TEST(NumberText, StrToFloatTolerantReadsSpecialValues) {
  OnFreshThread([] {
    EXPECT_EQ(GisStrToFloatTolerant("INF"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(GisStrToFloatTolerant("-inf"), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(GisStrToFloatTolerant("NAN")));
  });
}

TEST(NumberText, StrToFloatTolerantRemembersTheConventionPerThread) {
  OnFreshThread([] {
    // "1,5" fails with "." and succeeds with ",": the thread now tries "," first, so "1,25"
    // reads at once and "1.5" still reads on the second attempt.
    EXPECT_EQ(GisStrToFloatTolerant("1,5"), 1.5);
    EXPECT_EQ(GisStrToFloatTolerant("1.5"), 1.5);
    EXPECT_EQ(GisStrToFloatTolerant("2,5"), 2.5);
    // A text that is no number with either separator leaves the swapped convention behind,
    // and numbers keep reading afterwards.
    EXPECT_THROW(GisStrToFloatTolerant("x"), EConvertError);
    EXPECT_EQ(GisStrToFloatTolerant("3.5"), 3.5);
    EXPECT_EQ(GisStrToFloatTolerant("3,5"), 3.5);
  });
  // Another thread's memory is its own.
  OnFreshThread([] { EXPECT_EQ(GisStrToFloatTolerant("7.75"), 7.75); });
}

struct FormatCase {
  double value;
  const char* expected;
};

// Values are written with up to 15 significant digits, which is why 0.1 + 0.2 gives "0.3". Plain
// notation runs from 0.0001 to below 1e15. The choice follows the rounded value: 9999999999999999
// has 16 digits, rounds up to 1E16 and gets an exponent. Negative zero loses its sign.
const FormatCase kFormatCases[] = {
    {0, "0"},
    {-0.0, "0"},
    {0.5, "0.5"},
    {-0.5, "-0.5"},
    {1, "1"},
    {100, "100"},
    {0.1, "0.1"},
    {0.1 + 0.2, "0.3"},
    {1.0 / 3, "0.333333333333333"},
    {2.0 / 3, "0.666666666666667"},
    {123456.789, "123456.789"},
    {6378137, "6378137"},
    {298.257223563, "298.257223563"},
    {0.017453292519943295, "0.0174532925199433"},
    {0.0001, "0.0001"},
    {0.00012345, "0.00012345"},
    {5e-5, "5E-5"},
    {-5e-5, "-5E-5"},
    {1.5e-7, "1.5E-7"},
    {1e14, "100000000000000"},
    {999999999999999.0, "999999999999999"},
    {1e15, "1E15"},
    {9999999999999999.0, "1E16"},
    {1.5e20, "1.5E20"},
    {-1.5e20, "-1.5E20"},
    {1.7976931348623157e308, "1.7976931348623157E308"},  // 15 digits would exceed it
    {-1.7976931348623157e308, "-1.7976931348623157E308"},
    {1.797693134862314e308, "1.79769313486231E308"},
    {4.9406564584124654e-324, "4.94065645841247E-324"},
    {std::numeric_limits<double>::infinity(), "INF"},
    {-std::numeric_limits<double>::infinity(), "-INF"},
    {std::numeric_limits<double>::quiet_NaN(), "NAN"},
};

TEST(NumberText, FloatToDotStrWritesTheGeneralFormat) {
  for (const auto& c : kFormatCases) {
    EXPECT_EQ(GisFloatToDotStr(c.value), c.expected) << c.expected;
  }
}

TEST(NumberText, FloatToDotStrReadsBack) {
  OnFreshThread([] {
    // Rounding to 15 digits shifts a value by at most 5e-15 of its size, so a relative tolerance
    // of 1e-14 is enough.
    for (double v : {0.1, -273.15, 1e-10, 123456789012.5, 3.14159265358979, 1e300}) {
      const double back = GisStrToFloatTolerant(GisFloatToDotStr(v));
      EXPECT_NEAR(back, v, std::fabs(v) * 1e-14) << v;
    }
    // These must come back exactly. The largest double cut to 15 digits would be
    // 1.79769313486232E308, which is out of range and could not be read again, so it needs more
    // digits.
    for (double v : {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                     std::nextafter(std::numeric_limits<double>::max(), 0.0),
                     std::numeric_limits<double>::denorm_min()})
      EXPECT_EQ(GisStrToFloatTolerant(GisFloatToDotStr(v)), v) << GisFloatToDotStr(v);
  });
}

TEST(NumberText, LocaleWithCommaChangesNothing) {
  CommaLocale locale;
  if (!locale.installed()) GTEST_SKIP() << "no comma-decimal locale installed";
  // Confirms that the switch reached the C library; otherwise the loops below would pass without
  // testing a comma at all.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  for (const auto& c : kFormatCases) {
    EXPECT_EQ(GisFloatToDotStr(c.value), c.expected) << c.expected;
  }
  OnFreshThread([] {
    for (const auto& c : kParseCases) {
      EXPECT_EQ(GisStrToFloatTolerant(c.text), c.expected) << c.text;
    }
  });
  // The conversions must not have got their result by changing the locale and leaving it changed.
  EXPECT_STREQ(std::localeconv()->decimal_point, ",");
}

// Blanks around the number are accepted, and "$" or "0x" marks hexadecimal. One above the largest
// value gives nullopt, not a wrapped number.
TEST(NumberText, TryTextToInt64) {
  const struct {
    const char* text;
    std::optional<std::int64_t> expected;
  } cases[] = {
      {"42", 42},
      {" -7 ", -7},
      {"+9", 9},
      {"$FF", 255},
      {"0x10", 16},
      {"9223372036854775807", INT64_MAX},
      {"-9223372036854775808", INT64_MIN},
      {"9223372036854775808", std::nullopt},
      {"1.5", std::nullopt},
      {"", std::nullopt},
      {"12abc", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(foundation::TryTextToInt64(c.text), c.expected) << c.text;
  }
}

}  // namespace
