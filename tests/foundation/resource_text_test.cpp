/*
 * Checks the table of resource texts as a whole and by samples. A handle wraps an index into the
 * table, and from it the tests reach the key and the text; lookups by key or by area code lead
 * back to a handle. Walks over the full index range verify group order, counts and unique keys, so
 * adding, moving or removing an entry means updating the numbers here. The error texts are also
 * passed through the exception class, which takes its number from the text and fills in the
 * placeholders.
 */
#include "foundation/resource_text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/exception.h"

namespace {

// Read while the test program's own statics are built, before any test (or anything else in the
// process) has touched the table.
const std::string kReadDuringStaticInit = GisResourceText(GIS_RS_ERR_FILEREAD);

// Cuts the group out of a key: the part after the prefix, up to the next underscore.
// SHOULD_NOT_BE_CALLED has to be listed as an exception, or it would be cut to SHOULD. The key
// must be at least as long as the prefix, since substr throws otherwise, so keyless entries are
// handled by the caller.
std::string GroupOf(std::string_view key) {
  constexpr std::string_view prefix = "GIS_RS_";
  std::string_view rest = key.substr(prefix.size());
  if (rest == "CHARSET" || rest == "SHOULD_NOT_BE_CALLED" || rest == "FIELDFACTOR") {
    return std::string(rest);
  }
  return std::string(rest.substr(0, rest.find('_')));
}

TGIS_ResourceString Entry(int index) { return TGIS_ResourceString(index); }

}  // namespace

// The order in which statics of different source files are initialised is not fixed, so the table
// must be readable without relying on it. The string was captured before main and is only compared
// here.
TEST(ResourceText, ReadBeforeAnyInitialisationGivesTheDefault) {
  EXPECT_EQ(kReadDuringStaticInit, "0031 Error during reading file \"%s\" (code %d)");
}

TEST(ResourceText, GroupsComeInTableOrderWithTheirCounts) {
  // Keyless entries belong to the group they sit in.
  std::vector<std::pair<std::string, int>> runs;
  int keyless = 0;
  for (int i = 0; i < GIS_RS_ENTRY_COUNT; ++i) {
    std::string_view key = GisResourceKey(Entry(i));
    if (key.empty()) ++keyless;
    // A keyless entry joins the current run. That needs a run to exist already, which holds
    // because entry 0 has a key.
    std::string group = key.empty() ? runs.back().first : GroupOf(key);
    // A new run starts whenever the group changes, so a group split in two places would show up
    // twice and fail the comparison, even with the right total.
    if (runs.empty() || runs.back().first != group) runs.emplace_back(group, 0);
    ++runs.back().second;
  }
  const std::vector<std::pair<std::string, int>> expected = {
      {"CHARSET", 1},  {"SHOULD_NOT_BE_CALLED", 1}, {"BTN", 9},      {"ERR", 71},
      {"GENERAL", 8},  {"LEGEND", 174},             {"FIELDFACTOR", 5}, {"ATTRIBUTES", 22},
      {"ATTR", 5},     {"PREVIEW", 6},              {"GPS", 9},      {"CS", 4},
      {"CSSETUP", 31}, {"3D", 30},                  {"BUSY", 13},    {"EPSG", 474},
  };
  EXPECT_EQ(runs, expected);
  EXPECT_EQ(GIS_RS_ENTRY_COUNT, 863);
  EXPECT_EQ(keyless, 5);
}

TEST(ResourceText, KeysAreUniqueAndFindTheirEntry) {
  std::set<std::string_view> seen;
  for (int i = 0; i < GIS_RS_ENTRY_COUNT; ++i) {
    std::string_view key = GisResourceKey(Entry(i));
    if (key.empty()) continue;
    EXPECT_TRUE(key.starts_with("GIS_RS_")) << key;
    EXPECT_TRUE(seen.insert(key).second) << key;
    EXPECT_EQ(GisResourceByKey(key), Entry(i)) << key;
    EXPECT_FALSE(GisResourceText(Entry(i)).empty()) << key;
  }
  // 863 entries less the 5 without a key.
  EXPECT_EQ(seen.size(), 858u);
  EXPECT_EQ(GisResourceByKey("GIS_RS_NO_SUCH_ENTRY"), std::nullopt);
  // Keyless entries report an empty key, yet searching for the empty key must not return one of
  // them.
  EXPECT_EQ(GisResourceByKey(""), std::nullopt);
}

TEST(ResourceText, SpotTexts) {
  const std::pair<TGIS_ResourceString, const char*> cases[] = {
      {GIS_RS_CHARSET, "DEFAULT"},
      {GIS_RS_SHOULD_NOT_BE_CALLED, "Method should not be called"},
      {GIS_RS_BTN_PREVIOUS, "<< &Previous"},
      {GIS_RS_ERR_E00ENTRY, "0091 File \"%s\" has no entry: "},
      {gisRsErrGeometryTextParse,
       "0139 Parse error at position %d within geometry text representation"},
      {GIS_RS_ERR_PRJ_UNITS_NOEXIST, "0201 Units \"%s%d\" not found."},
      {GIS_RS_ERR_PRJ_NOTSOLVABLE, "0207 Coordinate can not be converted between systems"},
      {GIS_RS_GENERAL_DEFAULT_LAYERNAME, "Layer"},
      {GIS_RS_LEGEND_OTHER, "Other"},
      {gisRsAttributesCopyToClipboard, "&Copy to clipboard"},
      {GIS_RS_BUSY_READ, "Reading \"%s\""},
      {GIS_RS_EPSG_1024, "Afghanistan"},
      {GIS_RS_EPSG_2816, "French Southern Territories - Kerguelen"},
      {GIS_RS_EPSG_2370, "Europe - former Yugoslavia onshore"},
      {gisRsEpsg2371, "Nigeria - south"},
      {GIS_RS_EPSG_901044, "Salvage Islands"},
      {GIS_RS_EPSG_907048, "Burkina Faso; Niger"},
  };
  for (const auto& [entry, text] : cases) {
    EXPECT_EQ(GisResourceText(entry), text) << GisResourceKey(entry);
  }
  // The first and last handles are tied to the ends of the table, so an entry added outside them
  // is noticed.
  EXPECT_EQ(GIS_RS_CHARSET.Index(), 0);
  EXPECT_EQ(GIS_RS_EPSG_907048.Index(), GIS_RS_ENTRY_COUNT - 1);
}

TEST(ResourceText, KeylessEntriesSitWhereTheyBelong) {
  EXPECT_EQ(GisResourceKey(gisRsEpsg2371), "");
  EXPECT_EQ(GisResourceKey(Entry(gisRsEpsg2371.Index() - 1)), "GIS_RS_EPSG_2370");
  EXPECT_EQ(GisResourceKey(Entry(gisRsEpsg2371.Index() + 1)), "GIS_RS_EPSG_2372");
  // "&Copy to clipboard" is the fourth entry of the attributes dialog.
  const int copy = gisRsAttributesCopyToClipboard.Index();
  // Four places back is already another group, and the three entries between carry attribute keys,
  // which makes this one the fourth.
  EXPECT_FALSE(GisResourceKey(Entry(copy - 4)).starts_with("GIS_RS_ATTRIBUTES_"));
  for (int i = copy - 3; i < copy; ++i) {
    EXPECT_TRUE(GisResourceKey(Entry(i)).starts_with("GIS_RS_ATTRIBUTES_"));
  }
}

// Lookup by code does not depend on the key: 2371 is found although its entry has none. Unused
// codes, zero, negative values and the largest int give no result.
TEST(ResourceText, AreasOfUseByCode) {
  const std::pair<int, const char*> found[] = {
      {1024, "Afghanistan"}, {2371, "Nigeria - south"}, {907024, "Ascension Island"},
      {901044, "Salvage Islands"},
  };
  for (const auto& [code, text] : found) {
    auto entry = GisResourceAreaOfUse(code);
    ASSERT_TRUE(entry) << code;
    EXPECT_EQ(GisResourceText(*entry), text) << code;
  }
  for (int code : {0, -1, 1028, 907044, 2147483647}) {
    EXPECT_EQ(GisResourceAreaOfUse(code), std::nullopt) << code;
  }
  int epsgAreas = 0;
  for (int i = 0; i < GIS_RS_ENTRY_COUNT; ++i) {
    if (GisResourceKey(Entry(i)).starts_with("GIS_RS_EPSG_")) ++epsgAreas;
  }
  EXPECT_EQ(epsgAreas, 473);  // and the keyless 2371: 474 names of areas of use
}

TEST(ResourceText, ErrorTextsCarryTheirNumberAndFormatThroughTheException) {
  for (int i = 0; i < GIS_RS_ENTRY_COUNT; ++i) {
    const std::string text = GisResourceText(Entry(i));
    // Keyless error texts cannot be recognised by key, so a leading 0 marks them. The length check
    // makes sure that index 4 exists when the separator after the four digits is tested below.
    const bool isError = GisResourceKey(Entry(i)).starts_with("GIS_RS_ERR_") ||
                         (GisResourceKey(Entry(i)).empty() && text.size() > 4 && text[0] == '0');
    if (!isError) continue;
    EGIS_Exception e(text, "x", 7);
    EXPECT_GT(e.ErrNo(), 0) << text;
    EXPECT_EQ(text[4], ' ') << text;
    // A text with two text placeholders cannot take a name and a code; it stays raw.
    const bool twoTexts = text.find("%s") != text.rfind("%s");
    // With no %s at all, both searches return npos and the text counts as having fewer than two. A
    // percent sign must remain exactly when there are two.
    EXPECT_EQ(e.Message().find('%') == std::string::npos, !twoTexts) << text;
  }
  EGIS_Exception e(GisResourceText(GIS_RS_ERR_FILEREAD), "a.shp", 5);
  EXPECT_EQ(e.Message(), "0031 Error during reading file \"a.shp\" (code 5)");
  EXPECT_EQ(e.ErrNo(), 31);
}

TEST(ResourceText, FontCharsetOfTheDefaultTexts) { EXPECT_EQ(GisResourceFontCharset(), 1); }
