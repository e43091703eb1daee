#include <gtest/gtest.h>

#include <utility>

#include "formats/vector/cad_text_label.h"

namespace {

TEST(CadTextLabel, MultiLineFormattingCodesBecomeLabelMarkUp) {
  // Codes with an argument drop everything up to the semicolon, or to the end of the text if there
  // is none, as both \S1/2 cases show. A caret before a blank is a literal caret and swallows that
  // blank.
  const std::pair<const char*, const char*> cases[] = {
      {"{\\fArial;ABC}\\PDEF", "ABC<BR>DEF"},
      {"{\\fArial|b1|i0|c0|p34;A}\\Nnext column", "A<BR>next column"},
      {"%%c25", "\u230025"},
      {"50%%D", "50\u00B0"},
      {"%%p0.5", "\u00B10.5"},
      {"%%%", "%%%"},
      {"100%", "100%"},
      {"a;b", "a;b"},  // a plain ";" is text
      {"108\\U+00B0", "108\u00B0"},
      {"\\U+00E9t\\U+00e9", "\u00E9t\u00E9"},
      {"1\\S1/2;", "11/2"},
      {"1\\S1/2", "11/2"},
      {"\\S+0.1^ -0.2;x^ y^z", "+0.1^-0.2x^y^z"},
      {"one^Jtwo^Ithree^J", "one<BR>two\tthree<BR>"},
      {"end\\", "end"},
      {"\\pxqc;Text", "Text"},
      {"\\pi-3,l3,t3;\\fArial|b0;List", "List"},
      {"\\LUnder\\l \\~x\\\\y\\{z\\}", "<U>Under</U>  x\\y{z}"},
      {"\\H2.5x;\\C1;\\c16711680;\\W0.8;\\Q10;\\T1.1;\\A1;tall", "tall"},
      {"\\Oover\\o \\Kstruck\\k", "over struck"},
      {"\\M+1A2B3rest", "?rest"},
      {"\\Mab", "?"},
      {"\\U+00G9x", "\\U+00G9x"},  // not hexadecimal: stays as it stands
      {"tail\\U+00", "tail\\U+00"},  // a code cut short by the end
      {"\\Xgone", "gone"},
  };
  for (const auto& [text, label] : cases) EXPECT_EQ(cad::MTextLabel(text), label) << text;
}

// A single-line text shows backslashes, braces and semicolons as they stand.
TEST(CadTextLabel, SingleLineTextsConvertOnlyTheirSpecialCharacters) {
  // Incomplete codes stay visible here: a caret at the end is kept, as are %%% and a closing %%.
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\Plans\\{x};y", "C:\\Plans\\{x};y"},
      {"%%c25 50%%D %%p0.5", "\u230025 50\u00B0 \u00B10.5"},
      {"108\\U+00B0 \\U+00G9", "108\u00B0 \\U+00G9"},
      {"%%uunder%%U %%oover%%O %%kstruck%%k", "<U>under</U> over struck"},
      {"%%%", "%%%"},
      {"100%%", "100%%"},
      {"a^ b^c", "a^b^c"},
      {"one^Jtwo^Ithree^", "one<BR>two\tthree^"},
  };
  for (const auto& [text, label] : cases) EXPECT_EQ(cad::TextLabel(text), label) << text;
}

}  // namespace
