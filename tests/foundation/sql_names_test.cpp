#include "foundation/sql_names.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// `prefix`, "_" and at least one lower-case hexadecimal digit.
bool IsTickName(const std::string& name, const std::string& prefix) {
  if (name.rfind(prefix + "_", 0) != 0 || name.size() == prefix.size() + 1) return false;
  return name.find_first_not_of("0123456789abcdef", prefix.size() + 1) == std::string::npos;
}

TEST(SqlNames, SafeSqlNameKeepsMostlyPlainNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"roads 2", "ROADS_2"},
      {"Roads", "ROADS"},
      {"road_id", "ROAD_ID"},
      {"1abc", "_ABC"},          // a digit may not open a name
      {"_abc", "_ABC"},          // nor an underscore
      {"ab-cd-ef", "AB_CD_EF"},  // 2 of 8 replaced: exactly a quarter is still kept
      {"Stra\xC3\x9F"
       "e",
       "STRA_E"},  // one non-ASCII character of six
      {"", ""},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(GisSafeSqlName(text), expected) << text;
}

TEST(SqlNames, SafeSqlNameFallsBackToPrefixAndTickCount) {
  // Mostly non-ASCII letters; one replaced of three ("a-b"); a character beyond the BMP counts
  // twice.
  for (const std::string text :
       {"\xD0\xB4\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB3\xD0\xB8", "a-b", "ab\xF0\x9F\x98\x80"})
    EXPECT_TRUE(IsTickName(GisSafeSqlName(text), "NAME")) << GisSafeSqlName(text);
  EXPECT_TRUE(IsTickName(GisSafeSqlNameEx("##", "FLD"), "FLD"));
  // Names made one after another, many within one millisecond, all differ.
  std::set<std::string> names;
  for (int i = 0; i < 1000; ++i) names.insert(GisSafeSqlName("##"));
  EXPECT_EQ(names.size(), 1000u);
}

TEST(SqlNames, QuoteSqlNameBracketsAnythingNotPlainOrQuoted) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Roads", "Roads"},
      {"  Roads  ", "Roads"},
      {"dbo.roads", "dbo.roads"},
      {"a_1#$@", "a_1#$@"},
      {"my field", "[my field]"},
      {"1st", "[1st]"},
      {"\"my field\"", "\"my field\""},
      {"[my field]", "[my field]"},
      {"\"a\"b\"", "[\"a\"b\"]"},  // the quote closes before the end: not one quoted name
      {"[a]b]", "[[a]]b]]]"},      // a "]" inside is doubled
      {"x]; DROP TABLE t; --", "[x]]; DROP TABLE t; --]"},
      {"Stra\xC3\x9F"
       "e",
       "[Stra\xC3\x9F"
       "e]"},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(GisQuoteSqlName(name), expected) << name;
}

}  // namespace
