/*
 * Checks how label text is built from a field name or a template, how one value goes through its
 * format, and how markup is taken out. Fields feeds the values from a map, so no layer is needed.
 */
#include "shapes/label_text.h"

#include <gtest/gtest.h>

#include <map>

namespace {

shapes::LabelFields Fields(const std::map<std::string, TGIS_Variant>& values) {
  // The map is captured by value because callers pass a temporary, which the returned readers
  // outlive.
  auto read = [values](const std::string& name) {
    const auto found = values.find(name);
    return found == values.end() ? TGIS_Variant() : found->second;
  };
  return {read, read};
}

TEST(LabelText, TemplatesOfEveryForm) {
  const auto fields = Fields({{"NAME", "Pier"}, {"AREA", 12.34}, {"DEPTH", GisNullVariant()}});
  EXPECT_EQ(shapes::LabelText("", ":Name: <NAME:s>\\nArea: <AREA:.1f>", fields),
            "Name: Pier<BR>Area: 12.3");
  EXPECT_EQ(shapes::LabelText("", "{NAME} ({DEPTH:0.0} m)", fields), "Pier ( m)");
  EXPECT_EQ(shapes::LabelText("NAME", "", fields), "Pier");
  EXPECT_EQ(shapes::LabelText("DEPTH", "", fields), "");
  // A first argument that begins with a colon is read as a template; width 8 puts four blanks
  // before the four letters.
  EXPECT_EQ(shapes::LabelText(":<NAME: 8 s>!", "", fields), "    Pier!");
  EXPECT_EQ(shapes::LabelText("", "{NAME", fields), "");
}

TEST(LabelText, FormatsAreOneCheckedConversion) {
  // A rejected format gives empty text, while the boolean ignores its format.
  const struct {
    TGIS_Variant value;
    const char* format;
    const char* expected;
  } cases[] = {
      {42, "05d", "00042"},
      {255, "x", "ff"},
      {1234567.891, "n", "1,234,567.89"},
      {1234567.891, ".1m", "1,234,567.9"},
      {2.5, "e", "2.500000e+00"},
      {std::string("abc"), "-5s", "abc  "},
      {true, "whatever", "True"},
      {42, "s", ""},           // letter not for integers
      {2.5, "d", ""},          // nor this one for floating values
      {42, "%n", ""},          // no conversion may be smuggled in
      {42, "999d", ""},        // width out of bounds
      {2.5, "1.99f", ""},      // precision out of bounds
      {42, "d%s", ""},         // one conversion only
      {std::string("x"), "", "x"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(shapes::FormatLabelValue(c.value, c.format), c.expected) << c.format;
}

TEST(LabelMarkup, TagsBecomeBlanksAndLineBreaksCanEndTheText) {
  // With true each tag becomes one blank, hence two before c; with false the text stops at the
  // line break and keeps the blank of the closing tag.
  EXPECT_EQ(shapes::StripLabelMarkup("A<B>b</B><BR>c", true), "A b  c");
  EXPECT_EQ(shapes::StripLabelMarkup("A<B>b</B><BR>c", false), "A b ");
  for (const char* unchanged : {"a<<b>>c", "a<b", "a<b>c>"})
    EXPECT_EQ(shapes::StripLabelMarkup(unchanged, true), unchanged);
}

}  // namespace
