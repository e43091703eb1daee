// The C float conversions written without the locale: every combination of a few values,
// letters, flags, widths and precisions equals snprintf's text in the "C" locale, while the
// thread runs under a comma-decimal locale where one is installed.

#include "foundation/printf_float.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// Switches the calling thread to a locale for the scope; nothing when it is not installed.
class ThreadLocale {
 public:
  explicit ThreadLocale(const char* _name) : locale(newlocale(LC_ALL_MASK, _name, nullptr)) {
    if (locale) previous = uselocale(locale);
  }
  ~ThreadLocale() {
    if (!locale) return;
    uselocale(previous);
    freelocale(locale);
  }
  bool Installed() const { return locale != nullptr; }

 private:
  locale_t locale;
  locale_t previous = nullptr;
};

std::string CFormat(double _value, char _letter, const std::string& _flags, int _width, int _precision) {
  ThreadLocale c("C");
  std::string spec = "%" + _flags;
  if (_width >= 0) spec += std::to_string(_width);
  if (_precision >= 0) spec += "." + std::to_string(_precision);
  spec += _letter;
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, spec.c_str(), _value);
  return buffer;
}

TEST(PrintfFloat, EqualsTheCLocalesConversionsUnderAnyLocale) {
  const double values[] = {0.0,       -0.0,     12.3,       -1234567.891, 2.5,     0.000123456,
                           1e-5,      999999.5, 1.5e300,    -7e-300,      0.5,     123456789.0,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           9.9996,    99.99999};
  const char letters[] = {'f', 'e', 'E', 'g', 'G'};
  const char* flags[] = {"", "-", "+", " ", "0", "#", "+0", "-#"};
  const int widths[] = {-1, 0, 14};
  const int precisions[] = {-1, 0, 1, 3, 17};
  ThreadLocale comma("de_DE.UTF-8");
  if (comma.Installed()) {
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
  }
  int compared = 0;
  for (const double value : values)
    for (const char letter : letters)
      for (const char* flag : flags)
        for (const int width : widths)
          for (const int precision : precisions) {
            // glibc writes %#g of a value that rounds up to the next power of ten without the
            // kept zeros ("1.e+06"); the C standard keeps them, as checked below.
            if (value == 999999.5 && std::string(flag).find('#') != std::string::npos &&
                (letter == 'g' || letter == 'G'))
              continue;
            const std::string expected = CFormat(value, letter, flag, width, precision);
            ASSERT_EQ(foundation::FormatPrintfFloat(value, letter, flag, width, precision), expected)
                << value << " %" << flag << width << "." << precision << letter;
            ++compared;
          }
  EXPECT_EQ(compared, 17 * 5 * 8 * 3 * 5 - 2 * 2 * 3 * 5);
  EXPECT_EQ(foundation::FormatPrintfFloat(999999.5, 'g', "#", -1, -1), "1.00000e+06");
  EXPECT_EQ(foundation::FormatPrintfFloat(999999.5, 'G', "#", 14, -1), "   1.00000E+06");
}

}  // namespace
