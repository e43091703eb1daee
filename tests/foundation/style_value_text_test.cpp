#include "foundation/style_value_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(StyleValueText, FontCharsetByNameOrCode) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {
      {"ANSI", 0},      {"0", 0},         {"DEFAULT", 1},   {"1", 1},          {"symbol", 2},
      {"Mac", 77},      {"77", 77},       {"ShiftJis", 128}, {"HANGEUL", 129}, {"130", 130},
      {"GB2312", 134},  {"ChineseBig5", 136}, {"greek", 161}, {"TURKISH", 162}, {"163", 163},
      {"HEBREW", 177},  {"ARABIC", 178},  {"BALTIC", 186},  {"russian", 204},  {"204", 204},
      {"THAI", 222},    {"EastEurope", 238}, {"OEM", 255},  {"255", 255},
      // Not a charset: the default.
      {"077", 9},       {"0204", 9},      {" 204", 9},      {"RUSSIAN ", 9},   {"3", 9},
      {"nil", 9},       {"", 9},          {"ANSI_CHARSET", 9},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisTextToFontCharset(c.text, 9), c.expected) << '"' << c.text << '"';
  }
}

TEST(StyleValueText, StringEscapes) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"nil", "D"},              // the marker
      {"", ""},                  // a value stored empty is the empty text
      {"NIL", "NIL"},            // only the lower-case marker
      {"plain text", "plain text"},
      {"a\\nb", "a\r\nb"},
      {"C:\\\\temp", "C:\\temp"},
      {"C:\\temp", "C:\\temp"},  // any other backslash stays
      {"end\\", "end\\"},
      {"\\\\\\n", "\\\r\n"},
      {"@\\n", "\\n"},           // verbatim after a leading at sign
      {"@", "@"},
      {"@@x", "@x"},
      {"x@\\n", "x@\r\n"},
      // Control characters outside a CR LF pair, and an at sign escaped at the start.
      {"a\\^Jb\\^Mc\\^I", "a\nb\rc\t"},
      {"\\^j", "\\^j"},          // not a caret letter: kept
      {"\\^", "\\^"},
      {"\\@x\\^J", "@x\n"},
      {"a\\@", "a\\@"},          // only at the start
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisTextToString(c.text, "D"), c.expected) << '"' << c.text << '"';
  }
  EXPECT_EQ(GisTextToString("nil", ""), "");
  EXPECT_EQ(GisTextToString("\\^@", ""), std::string(1, '\0'));
}
