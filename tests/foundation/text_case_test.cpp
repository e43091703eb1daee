/*
 * Checks case mapping of UTF-8 text and the splitting of text into lines, both by tables of input
 * and expected output.
 */
#include "foundation/text_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "foundation/text_lines.h"

namespace {

// Each text is mapped both ways, so a row also shows that letters already in the target case stay
// unchanged.
TEST(TextCase, MapsLettersOfEveryScriptWithoutTheProcessLocale) {
  struct Case {
    std::string text, lower, upper;
  };
  const std::vector<Case> cases = {
      {"Main.Key_1", "main.key_1", "MAIN.KEY_1"},
      {"\xC3\x84rger \xC3\xA9t\xC3\xA9", "\xC3\xA4rger \xC3\xA9t\xC3\xA9",
       "\xC3\x84RGER \xC3\x89T\xC3\x89"},  // Latin-1
      {"\xD0\x9C\xD0\xBE\xD1\x80\xD0\xB5", "\xD0\xBC\xD0\xBE\xD1\x80\xD0\xB5",
       "\xD0\x9C\xD0\x9E\xD0\xA0\xD0\x95"},                          // Cyrillic
      {"\xCE\xA3\xCE\xB1", "\xCF\x83\xCE\xB1", "\xCE\xA3\xCE\x91"},  // Greek
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // no case
      {"a\xFFZ", "a\xEF\xBF\xBDz", "A\xEF\xBF\xBDZ"},  // a malformed byte becomes U+FFFD
      {"", "", ""},
  };
  // The malformed byte is replaced in both directions while its neighbours are still mapped.
  for (const Case& c : cases) {
    EXPECT_EQ(foundation::UnicodeLowerCase(c.text), c.lower) << c.text;
    EXPECT_EQ(foundation::UnicodeUpperCase(c.text), c.upper) << c.text;
  }
}

// CR LF counts as one break, but a CR before it is a break of its own: "a\r\r\n" gives "a" and one
// empty line. Text after the last break makes a line only if it isn't empty.
TEST(TextLines, BreaksAtEveryLineEndButAddsNoTrailingEmptyLine) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"a\r\n", {"a"}},
      {"a\n\nb", {"a", "", "b"}},
      {"a\r\r\n", {"a", ""}},
      {"\n", {""}},
      {"", {}},
  };
  for (const auto& [text, lines] : cases) EXPECT_EQ(foundation::SplitTextLines(text), lines);
}

}  // namespace
