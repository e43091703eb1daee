// Geometry text never follows the process's number format: under a comma-decimal locale (which
// scripts/install-deps sets up) the writer still writes "." and the reader still reads it.

#include <gtest/gtest.h>
#include <locale.h>

#include <cstdio>
#include <string>

#include "geometry/wkt_reader.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape.h"

namespace {

TEST(InterchangeLocale, TextRoundTripUnderACommaDecimalLocale) {
  const locale_t comma = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  ASSERT_NE(comma, static_cast<locale_t>(nullptr)) << "de_DE.UTF-8 is missing: run scripts/install-deps";
  const locale_t previous = uselocale(comma);
  char printed[32];
  std::snprintf(printed, sizeof printed, "%.1f", 0.5);
  const std::string text = "MULTILINESTRING Z((0.5 -1.25 1E-5,10.5 -2 2.5E20),(1 1 0,2 2 0))";
  const auto shape = GisCreateShapeFromWKT(text, nullptr, {}, false, -1, nullptr);
  const std::string written = geometry::ExportShapeToWKT(*shape);
  uselocale(previous);
  freelocale(comma);
  EXPECT_STREQ(printed, "0,5");  // the locale is in force
  EXPECT_EQ(written, text);
}

}  // namespace
