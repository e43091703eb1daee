/*
 * Checks how an exception builds its message from a format, a text and a code, and how it reads
 * its error number from the digits that open the format. When the placeholders do not fit the
 * arguments, the format is kept as raw text. Text from outside, such as a file name or an inner
 * exception's message, is inserted literally.
 */
#include "foundation/exception.h"

#include <gtest/gtest.h>

#include <stdexcept>

TEST(EGIS_Exception, FormatsTextThenCodeAndTakesErrorNumber) {
  EGIS_Exception e("0031 Error during reading file \"%s\" (code %d)", "a.shp", 5);
  EXPECT_STREQ(e.what(), "0031 Error during reading file \"a.shp\" (code 5)");
  // The leading "0031" stays in the message and is also read as the number 31.
  EXPECT_EQ(e.ErrNo(), 31);
  EXPECT_EQ(e.RefString(), "a.shp");
  EXPECT_EQ(e.RefCode(), 5);
}

TEST(EGIS_Exception, FallsBackToCodeFirstThenToRawText) {
  // The cases share the arguments "x" and 7. "12" gives number 0 although it is all digits, while
  // "0001 value %f" keeps its number even though its placeholder is refused.
  struct Case {
    const char* format;
    const char* expected;
    int errNo;
  } cases[] = {
      {"0139 Parse error at position %d within %s", "0139 Parse error at position 7 within x", 139},
      {"0001 value %f", "0001 value %f", 1},
      {"Plain text", "Plain text", 0},
      {"12", "12", 0},
      {"0006 Improper call %s", "0006 Improper call x", 6},
      {"100%% of %s", "100% of x", 0},
      {"%s %d %s", "%s %d %s", 0},  // a third placeholder has no argument
      {"%s %n", "%s %n", 0},        // never a pointer-writing placeholder
  };
  for (const auto& c : cases) {
    EGIS_Exception e(c.format, "x", 7);
    EXPECT_EQ(e.Message(), c.expected) << c.format;
    EXPECT_EQ(e.ErrNo(), c.errNo) << c.format;
  }
}

TEST(EGIS_Exception, OutsideTextIsNeverAFormat) {
  EGIS_Exception e("0031 Error during reading file \"%s\" (code %d)", "%s%d%n%x.shp", 2);
  EXPECT_EQ(e.Message(), "0031 Error during reading file \"%s%d%n%x.shp\" (code 2)");
}

TEST(EGIS_Exception, WrapsInnerExceptionText) {
  std::runtime_error inner("disk gone");
  EGIS_Exception e("0032 Error during writing file \"%s\" (code %d)", "b.dbf", 28, inner);
  // The inner text follows on a line of its own, after a carriage return and line feed.
  EXPECT_EQ(e.Message(), "0032 Error during writing file \"b.dbf\" (code 28)\r\ndisk gone");
  EXPECT_EQ(e.ErrNo(), 32);
}

TEST(EGIS_Exception, InnerTextIsNeverAFormat) {
  std::runtime_error inner("50% done, %s %d");
  EGIS_Exception e("0031 Error during reading file \"%s\" (code %d)", "c.tab", 3, inner);
  EXPECT_EQ(e.Message(), "0031 Error during reading file \"c.tab\" (code 3)\r\n50% done, %s %d");
  EXPECT_EQ(e.ErrNo(), 31);
  EXPECT_EQ(e.RefString(), "c.tab");
  EXPECT_EQ(e.RefCode(), 3);
}
