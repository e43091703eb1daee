#pragma once

#include <locale.h>

namespace test_support {

// Reads numbers as other tools print them, with ".", on this thread while it lives: the test
// programs start a Qt application, which switches the C library to the user's locale, and the
// whole suite also runs under a comma-decimal one.
class CNumericLocale {
 public:
  CNumericLocale()
      : c_(newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(nullptr))), old_(uselocale(c_)) {}
  ~CNumericLocale() {
    uselocale(old_);
    freelocale(c_);
  }
  CNumericLocale(const CNumericLocale&) = delete;
  CNumericLocale& operator=(const CNumericLocale&) = delete;

 private:
  locale_t c_;
  locale_t old_;
};

}  // namespace test_support
