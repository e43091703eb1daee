/*
 * Covers small text helpers, the makers of plain value structs, sets built from bit masks, and
 * UTF-8 decoding. The tests are independent of each other; most run a table of inputs through one
 * function.
 */
#include "foundation/text_utils.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "foundation/measurement_locale.h"
#include "foundation/os_error.h"
#include "foundation/small_values.h"
#include "foundation/utf8.h"

namespace {

// Text positions start at 1, so the last index equals the length, and a loop from first to last
// runs zero times on an empty text.
TEST(TextUtils, Indices) {
  EXPECT_EQ(GisStrFirstIndex(), 1);
  EXPECT_EQ(GisStrLastIndex(""), 0);
  EXPECT_EQ(GisStrLastIndex("abc"), 3);
}

// Brackets go only as a pair at the very ends; a lone one, or one behind a blank, leaves the text
// as it was.
TEST(TextUtils, StripBracketsAndEnclosing) {
  const struct {
    const char* text;
    const char* expected;
  } brackets[] = {{"[a b]", "a b"}, {"[]", ""}, {"[a", "[a"}, {"a]", "a]"}, {"", ""},
                  {"[", "["},       {"]", "]"}, {" [a]", " [a]"}};
  for (const auto& c : brackets) EXPECT_EQ(GisStripBrackets(c.text), c.expected) << c.text;

  // Here outer blanks are trimmed first, even when no quotes follow. The quotes must then match
  // the given character at both ends, though a single quote alone becomes empty.
  const struct {
    const char* text;
    char quote;
    const char* expected;
  } enclosing[] = {{"  \"a b\"  ", '"', "a b"}, {"'x'", '\'', "x"}, {"'x", '\'', "'x"},
                   {" y ", '"', "y"},           {"\"", '"', ""},    {"", '"', ""},
                   {"\"a\"", '\'', "\"a\""}};
  for (const auto& c : enclosing) {
    EXPECT_EQ(GisStripEnclosing(c.text, c.quote), c.expected) << c.text;
  }
}

// The prefix is matched without case and must include the dot. The rest is cut at 1024 UTF-16
// units: 1023 letters plus a surrogate pair make 1025, so the whole pair goes rather than half of
// it.
TEST(TextUtils, DbPrefix) {
  EXPECT_EQ(GisAddDbPrefix("roads"), "db.roads");
  const struct {
    std::string name, expected;
  } cases[] = {{"DB.roads", "roads"}, {"db.roads", "roads"}, {"Db.", ""},
               {"roads", "roads"},    {"dbx.roads", "dbx.roads"}, {"db", "db"},
               {"db." + std::string(2000, 'x'), std::string(1024, 'x')},
               // 1,023 units and a character of two units: the pair does not fit.
               {"db." + std::string(1023, 'x') + "🌊", std::string(1023, 'x')}};
  for (const auto& c : cases) EXPECT_EQ(GisStripDbPrefix(c.name), c.expected) << c.name.size();
}

TEST(TextUtils, LastOSErrorText) {
  // Set right before the call, since library calls in between may overwrite errno.
  errno = ENOENT;
  EXPECT_EQ(GisLastOSErrorText(), "No such file or directory (errno 2)");
}

TEST(TextUtils, MetricLocaleDoesNotFail) {
  // The answer depends on the environment; the call must neither fail nor change the locale.
  const std::string before = setlocale(LC_ALL, nullptr);
  (void)GisIsMetricLocale();
  // A null second argument only queries the locale. The earlier answer was copied into a string
  // because the returned buffer may be overwritten by later calls.
  EXPECT_EQ(setlocale(LC_ALL, nullptr), before);
}

TEST(TextUtils, SmallValues) {
  const TGIS_SingleVector v = GisMakeSingleVector(1.5f, -2, 3);
  EXPECT_EQ(v.X, 1.5f);
  EXPECT_EQ(v.Z, 3.0f);
  const TGIS_PartDescriptor d = GisMakePartDescriptor(1, 2, 3, 4);
  EXPECT_EQ(d.LevelOfDetail, 2);
  EXPECT_EQ(d.Material, 4);
  int x = 0;
  EXPECT_TRUE(GisAssigned(&x));
  EXPECT_FALSE(GisAssigned(static_cast<int*>(nullptr)));
}

// Each set keeps as many bits as its mask allows: 16 for shapes, all 32 for dimensions, 8 for
// layer subtypes. Higher bits are dropped without an error.
TEST(TextUtils, SetsFromBits) {
  EXPECT_TRUE(GisShapeSetOf(1u << gisShapeTypePoint | 0x10000u).Contains(gisShapeTypePoint));
  EXPECT_EQ(GisShapeSetOf(0xFFFFFFFFu).ToBits(), 0xFFFFu);
  EXPECT_EQ(GisDimensionSetOf(0x80000002u).ToBits(), 0x80000002u);
  EXPECT_TRUE(GisDimensionSetOf(gisDimensionXY).Contains(gisDimensionUnknown));  // ordinal 1
  EXPECT_EQ(GisLayerSubTypeSetOf(0x1FFu).ToBits(), 0xFFu);
  // 5 is binary 101, wholly within 111; 9 has bit 3, which 7 lacks.
  EXPECT_TRUE(GisBitsSubset(0x5, 0x7));
  EXPECT_FALSE(GisBitsSubset(0x9, 0x7));
  EXPECT_TRUE(GisBitsSubset(0x10000, 0));  // only the low 16 bits count
}

// An overlong or out-of-range sequence gives one U+FFFD per byte, but a cut-off valid start gives
// a single one. Lengths count UTF-16 units: one each for é and €, two for the wave, together 4.
TEST(Utf8, DecodesAndCounts) {
  const struct {
    std::string text, sanitized;
    size_t utf16;
  } cases[] = {{"abc", "abc", 3},
               {"é€🌊", "é€🌊", 4},
               {"a\xFF", "a\uFFFD", 2},
               {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", 4},  // beyond U+10FFFF
               {"\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD", 3},             // overlong
               {"\xF0\x9F\x8C", "\uFFFD", 1}};                         // truncated
  for (const auto& c : cases) {
    EXPECT_EQ(foundation::SanitizeUtf8(c.text), c.sanitized);
    EXPECT_EQ(foundation::Utf16Length(c.text), c.utf16);
  }
}

}  // namespace
