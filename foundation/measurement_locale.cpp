#include "foundation/measurement_locale.h"

#include <langinfo.h>
#include <locale.h>

bool GisIsMetricLocale() {
  locale_t user = newlocale(LC_MEASUREMENT_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return true;
  // glibc answers 1 for metric and 2 for US customary units.
  const char* measurement = nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, user);
  const bool metric = measurement == nullptr || measurement[0] != 2;
  freelocale(user);
  return metric;
}
