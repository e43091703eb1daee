#include "foundation/template_expander.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(TemplateExpansion, ValuesFromAList) {
  const std::vector<std::string> values = {"X=1", "name=roads", "x=2", "Y=<#X#>", "plain", "E="};
  const struct {
    const char* text;
    bool keepUnknown;
    const char* expected;
  } cases[] = {
      {"a<#X#>b", false, "a1b"},
      {"a<#x#>b", false, "a1b"},          // names compare without case; the first line wins
      {"<#NAME#>.shp", false, "roads.shp"},
      {"a<#Z#>b", true, "a<#Z#>b"},       // unknown, kept
      {"a<#Z#>b", false, "aZb"},          // unknown, bare name
      {"<#plain#>", false, "plain"},      // a line without "=" names nothing
      {"[<#E#>]", false, "[]"},           // an empty value
      {"<#Y#>", false, "<#X#>"},          // values are not expanded again
      {"", true, ""},
      {"no tokens", false, "no tokens"},
      {"a<b", false, "a<b"},
      {"a<", false, "a"},                 // an open "<" at the end is dropped
      {"a<#X", false, "a"},               // so is an open token
      {"a<#X#", false, "a"},
      {"<#a#b#>", true, "<#a#b#>"},       // "#" not before ">" belongs to the name
      {"<#a##>", true, "<#a##>"},         // the name is "a#"
      {"<<#X#>", false, "<<#X#>"},        // "<" before "<#" takes the second "<" along
      {"<#X#><#X#>", false, "11"},
      {"<#X#>>", false, "1>"},
      {"<##>", true, "<##>"},             // empty name, unknown
      {"<##>", false, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisExpandTemplate(c.text, &values, nullptr, c.keepUnknown), c.expected) << c.text;
  }
}

TEST(TemplateExpansion, NamesWithHashes) {
  const std::vector<std::string> values = {"a#b=AB", "a#=A"};
  EXPECT_EQ(GisExpandTemplate("<#a#b#>", &values, nullptr, false), "AB");
  EXPECT_EQ(GisExpandTemplate("<#a##>", &values, nullptr, false), "A");
}

TEST(TemplateExpansion, ValuesFromAProducer) {
  std::vector<std::string> asked;
  const auto producer = [&](const std::string& name) {
    asked.push_back(name);
    return "[" + name + "]";
  };
  EXPECT_EQ(GisExpandTemplate("x<#A#>y<#b#>z", nullptr, producer, false), "x[A]y[b]z");
  EXPECT_EQ(asked, (std::vector<std::string>{"A", "b"}));
  // A list, when given, is asked instead of the producer.
  const std::vector<std::string> values = {"A=1"};
  EXPECT_EQ(GisExpandTemplate("<#A#><#B#>", &values, producer, false), "1B");
  // Neither list nor producer: tokens vanish.
  EXPECT_EQ(GisExpandTemplate("x<#A#>y", nullptr, nullptr, true), "xy");
}

}  // namespace
