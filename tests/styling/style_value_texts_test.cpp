/*
 * Checks the conversions between style values and the texts that store them, in both directions: a
 * reader takes a text and a default, a writer takes a value. The tests share no state, and many
 * feed a writer's result straight back to its reader. The default passed usually differs from the
 * expected value, so that a reader falling back to it is caught. The fallback is not uniform:
 * "nil" gives the default, while empty or unknown text may give a fixed value instead, depending
 * on the type.
 */
#include "styling/style_value_texts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// Red sits in the low byte, so "0:128:255" gives 0xFF8000. Black reads as 0x010101 rather than 0,
// whether written as a name, a number or channels. Fewer than three channels, or one that is no
// number, give the default, but text after the third is ignored.
TEST(StyleValueTexts, ColoursReadFromNamesNumbersAndChannels) {
  // Equal to no other expected colour, so a fallback cannot pass for a parsed value.
  constexpr uint32_t kDefault = 0x123456;
  struct Case {
    const char* text;
    uint32_t expected;
  } cases[] = {
      {"red", 0xFF},
      {"RED", 0xFF},
      {"255", 0xFF},
      {"0", 0x010101},
      {"BLACK", 0x010101},
      {"255:0:0", 0xFF},
      {"0:128:255", 0xFF8000},
      {"256:0:0", 0x010101},
      {"1:2", kDefault},
      {"1:x:3", kDefault},
      {"1:2:3:junk", 0x030201},
      {"RENDER", 0xFF00000D},
      {"$FF00000D", 0xFF00000D},
      {"$0100000D", 0xFF00000D},
      {"$01000001", 0x01000001},
      {" $80", 0x80},
      {"nil", kDefault},
      {"NIL", kDefault},
      {"", kDefault},
      {"$123456789", kDefault},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisTextToColor(c.text, kDefault), c.expected) << '"' << c.text << '"';
  }
}

TEST(StyleValueTexts, ColoursWrittenAsNamesOrHexadecimal) {
  EXPECT_EQ(GisColorToText(0xFF), "RED");
  EXPECT_EQ(GisColorToText(0xFF00000D), "RENDER");
  // Reading "BLACK" gives 0x010101, but writing that value gives hexadecimal, without leading
  // zeros.
  EXPECT_EQ(GisColorToText(0x010101), "$10101");
  EXPECT_EQ(GisColorToText(0xABCDEF), "$ABCDEF");
  for (uint32_t value : {0xFFu, 0xFF00000Du, 0x010101u, 0xABCDEFu, 0x80000000u})
    EXPECT_EQ(GisTextToColor(GisColorToText(value), 7), value);
}

// Leading blanks are skipped but a trailing one rejects the text. Hexadecimal may fill all 32 bits
// and wrap to a negative number, whereas a decimal must fit int32_t: 2147483648 is one too many
// and gives 99.
TEST(StyleValueTexts, IntegersAndSizes) {
  struct Case {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"42", 42},
      {"  -7", -7},
      {"+7", 7},
      {"$FF", 255},
      {"0x10", 16},
      {"x10", 16},
      {"$FF00000D", static_cast<int32_t>(0xFF00000Du)},
      {"RENDER", kGisRenderSize},
      {"render", kGisRenderSize},
      {"", 0},
      {"nil", 99},
      {"2147483648", 99},
      {"-2147483648", INT32_MIN},
      {"12a", 99},
      {"7 ", 99},
      {"$", 99},
      {"$123456789", 99},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisTextToInteger(c.text, 99), c.expected) << '"' << c.text << '"';
  }
  // The size is written as a plain number, not as "RENDER". Its bits are 0xF0000001, so it differs
  // from the colour 0xFF00000D that the same word gives.
  EXPECT_EQ(GisIntegerToText(kGisRenderSize), "-268435455");
  EXPECT_EQ(GisTextToInteger(GisIntegerToText(kGisRenderSize), 0), kGisRenderSize);
}

TEST(StyleValueTexts, FloatsAndBooleans) {
  EXPECT_DOUBLE_EQ(GisTextToFloat("2,5", 9), 2.5);
  EXPECT_DOUBLE_EQ(GisTextToFloat("2.5", 9), 2.5);
  // Empty text is zero here, as for integers, and not the default.
  EXPECT_DOUBLE_EQ(GisTextToFloat("", 9), 0);
  EXPECT_DOUBLE_EQ(GisTextToFloat("nil", 9), 9);
  EXPECT_DOUBLE_EQ(GisTextToFloat("abc", 9), 9);
  EXPECT_EQ(GisFloatToText(1.7e308), "1.7E308");
  EXPECT_DOUBLE_EQ(GisTextToFloat(GisFloatToText(0.1), 9), 0.1);

  // The default is the opposite of the expected answer, so only a recognised word passes.
  for (const char* yes : {"YES", "true", "1"}) EXPECT_TRUE(GisTextToBoolean(yes, false)) << yes;
  for (const char* no : {"no", "FALSE", "0"}) EXPECT_FALSE(GisTextToBoolean(no, true)) << no;
  EXPECT_TRUE(GisTextToBoolean("maybe", true));
  EXPECT_EQ(GisBooleanToText(true), "YES");
  EXPECT_EQ(GisBooleanToText(false), "NO");
}

// The text must stay on one line, yet give back the exact characters, including which kind of line
// break stood where.
TEST(StyleValueTexts, StringsRoundTripThroughTheEscape) {
  const std::string values[] = {"a\r\nb",       "first\nsecond", "a\rb",   "\n\n\r\r\n\r",
                                "tab\tin\t",    "C:\\temp",      "plain",   "@verbatim\\n",
                                "@",             "x\\",           "",        "nil",
                                "@a\r\nb\\n",    "@\n",            "\\@x",   std::string(1, '\0'),
                                "trailing\n",    "\\^J",          "@@",      "@nil"};
  for (const std::string& value : values) {
    const std::string text = GisStringToText(value);
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    // "D" is none of the values, so a text mistaken for a request for the default fails.
    EXPECT_EQ(GisTextToString(text, "D"), value) << text;
  }
  // A CR LF pair and a lone LF need different escapes, or reading could not tell them apart. The
  // lone one uses caret notation: J is the tenth letter and LF is character 10.
  EXPECT_EQ(GisStringToText("a\r\nb"), "a\\nb");
  EXPECT_EQ(GisStringToText("first\nsecond"), "first\\^Jsecond");
  EXPECT_EQ(GisStringToText("C:\\temp"), "C:\\\\temp");
  EXPECT_EQ(GisStringToText("@home"), "@@home");  // verbatim where it can be
  // A line break rules out the verbatim form, so the leading @ is itself escaped to keep it from
  // being read as the verbatim mark.
  EXPECT_EQ(GisStringToText("@a\r\nb"), "\\@a\\nb");
  // The @ keeps the value apart from the bare word that asks for a default.
  EXPECT_EQ(GisStringToText("nil"), "@nil");
}

// Doubles are written with the fewest digits that read back to the same value (15 at least, as
// older files were), "." whatever the locale.
TEST(StyleValueTexts, FloatsReadBackToTheSameDouble) {
  const double values[] = {-1234.5678901234567, 1.0 / 3, 2.0 / 3, 0.1, 0.1 + 0.2, 1e-300,
                           4.9406564584124654e-324, 1.7976931348623157e308, 1.7e308, -8.5e307,
                           123456789012345678.0, 1e15, 1e16 + 2, 0.000123456789012345678, 12.5};
  for (const double value : values) {
    const std::string text = GisFloatToText(value);
    // Exact comparison on purpose: EXPECT_DOUBLE_EQ would accept a neighbouring double and hide a
    // lost digit.
    EXPECT_EQ(GisTextToFloat(text, -1), value) << text;
    EXPECT_EQ(text.find(','), std::string::npos) << text;
  }
  EXPECT_EQ(GisFloatToText(-1234.5678901234567), "-1234.5678901234567");
  EXPECT_EQ(GisFloatToText(1.0 / 3), "0.3333333333333333");
  EXPECT_EQ(GisFloatToText(0.1), "0.1");
  EXPECT_EQ(GisFloatToText(1.7e308), "1.7E308");
  EXPECT_EQ(GisFloatToText(-99999), "-99999");
  EXPECT_EQ(GisFloatToText(1e-5), "1E-5");
  // NaN is unequal even to itself, so it needs isnan.
  EXPECT_TRUE(std::isnan(GisTextToFloat(GisFloatToText(std::nan("")), 0)));
}

TEST(StyleValueTexts, WordEnumerationsBothWays) {
  EXPECT_EQ(GisTextToPenStyle("dashdot", psSolid), psDashDot);
  EXPECT_EQ(GisTextToPenStyle("nil", psDot), psDot);
  EXPECT_EQ(GisPenStyleToText(psClear), "CLEAR");
  // A style without a word of its own is written as empty text.
  EXPECT_EQ(GisPenStyleToText(psInsideFrame), "");
  EXPECT_EQ(GisTextToBrushStyle("TRANSPARENT", bsSolid), bsClear);
  EXPECT_EQ(GisBrushStyleToText(bsDiagCross), "DIAGCROSS");
  EXPECT_EQ(GisTextToMarkerStyle("TriangleRight", gisMarkerStyleBox), gisMarkerStyleTriangleRight);
  EXPECT_EQ(GisMarkerStyleToText(gisMarkerStyleCircle), "CIRCLE");
  EXPECT_EQ(GisTextToLabelAlignment("follow", gisLabelAlignmentSingle), gisLabelAlignmentFollow);
  EXPECT_EQ(GisLabelAlignmentToText(gisLabelAlignmentRightJustify), "RIGHTJUSTIFY");
  EXPECT_EQ(GisTextToChartStyle("BAR", gisChartStylePie), gisChartStyleBar);
  // The word has a single g, as in the enumerator; respelling it would test a different text.
  EXPECT_EQ(GisTextToDormantMode("agressive", gisLayerDormantOff), gisLayerDormantAgressive);
  EXPECT_EQ(GisDormantModeToText(gisLayerDormantStandard), "STANDARD");
  EXPECT_EQ(GisTextTo3DGroundType("ondem", gis3DGroundTypeAboveDem), gis3DGroundTypeOnDem);
  EXPECT_EQ(Gis3DGroundTypeToText(static_cast<TGIS_3DGroundType>(7)), "AboveZero");
  EXPECT_EQ(GisTextTo3DBasementType("LOWEST", gis3DBasementTypeOff), gis3DBasementTypeLowest);
  EXPECT_EQ(Gis3DBasementTypeToText(gis3DBasementTypeLowest), "Lowest");
  // Unknown words give "off" / the default mode, only "nil" the default.
  EXPECT_EQ(GisTextTo3DLayerType("nil", gis3DLayerTypeDem), gis3DLayerTypeDem);
  EXPECT_EQ(GisTextTo3DLayerType("junk", gis3DLayerTypeDem), gis3DLayerTypeOff);
  EXPECT_EQ(Gis3DLayerTypeToText(gis3DLayerTypeShapes), "Shapes");
  EXPECT_EQ(GisTextToMultiUser("multiuser", gisDefault), gisMultiUser);
  // The result is gisDefault although the default passed is gisSingleUser.
  EXPECT_EQ(GisTextToMultiUser("junk", gisSingleUser), gisDefault);
  EXPECT_EQ(GisTextToMultiUser("nil", gisSingleUser), gisSingleUser);
}

// Words are taken from left to right. An unknown or empty word replaces what was gathered so far
// with the default, and later words add to it: "UPLEFT:junk" ends as 0x10, "junk:DOWNRIGHT" as
// 0x10 | 0x100 = 0x110. "ANY" is 510, bits 1 to 8, without bit 0 for UPLEFT.
TEST(StyleValueTexts, LabelPositionAndFontStyleSets) {
  const auto dflt = TGIS_LabelPositions{gisLabelPositionMiddleCenter};
  struct Case {
    const char* text;
    uint16_t expected;
  } positions[] = {
      {"UPLEFT:FLOW", 0x201},
      {"ANY", 510},
      {"ANY:UPLEFT", 511},
      {"UPLEFT:junk", 0x10},
      {"", 0x10},
      {"nil", 0x10},
      {"UPLEFT:", 0x10},
      {"junk:DOWNRIGHT", 0x110},
  };
  for (const auto& c : positions) {
    EXPECT_EQ(GisTextToLabelPositions(c.text, dflt).ToBits(), c.expected) << c.text;
  }
  EXPECT_EQ(GisLabelPositionsToText(TGIS_LabelPositions::FromBits(0x201)), "UPLEFT:FLOW");
  // Empty text reads as the default in the table above, so an empty set does not survive a round
  // trip.
  EXPECT_EQ(GisLabelPositionsToText(TGIS_LabelPositions{}), "");

  const TFontStyles boldItalic = FontStyleBit(fsBold) | FontStyleBit(fsItalic);
  EXPECT_EQ(GisTextToFontStyle("BOLD:ITALIC", 0), boldItalic);
  EXPECT_EQ(GisFontStyleToText(boldItalic), "BOLD:ITALIC");
  // The empty word after the colon drops BOLD and leaves the default.
  EXPECT_EQ(GisTextToFontStyle("BOLD:", FontStyleBit(fsUnderline)), FontStyleBit(fsUnderline));
  EXPECT_EQ(GisTextToFontStyle("BOLD:NORMAL", 0), 0);
  EXPECT_EQ(GisFontStyleToText(0), "NORMAL");
}

TEST(StyleValueTexts, FontCharsetWriter) {
  EXPECT_EQ(GisFontCharsetToText(204), "RUSSIAN");
  EXPECT_EQ(GisFontCharsetToText(0), "ANSI");
  EXPECT_EQ(GisFontCharsetToText(1), "DEFAULT");
  // A charset without a name shares the word of 1, so the text no longer tells them apart.
  EXPECT_EQ(GisFontCharsetToText(3), "DEFAULT");
  EXPECT_EQ(GisTextToFontCharset(GisFontCharsetToText(238), 1), 238);
}
