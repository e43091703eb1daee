/*
 * Pins down the parsers that turn SVG attribute text into colours, lengths, number lists and
 * matrices, and the rounding to integers. Tables of text and expected value drive the colours and
 * lengths, while a small helper maps points through parsed matrices. The parsers meet bad text
 * differently: colours and lengths fall back to a value, whereas number lists, and some malformed
 * transforms, raise.
 */
#include "styling/svg_values.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "foundation/conversion_error.h"
#include "styling/svg_color_names.h"

namespace {

constexpr uint32_t kBlack = 0x010101;  // black as the engine hands it on
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kWhite = 0xFFFFFF;

struct Mapped {
  double X;
  double Y;
};

// Entries run in the order of SVG's matrix(), column by column, so the last two hold the
// translation.
Mapped Apply(const TSvgMatrix& _m, double _x, double _y) {
  return {_m[0] * _x + _m[2] * _y + _m[4], _m[1] * _x + _m[3] * _y + _m[5]};
}

}  // namespace

TEST(SvgValues, ColoursInEveryNotation) {
  const struct {
    const char* Text;
    uint32_t Expected;
  } cases[] = {
      {"#fff", kWhite},
      {"#f00", kRed},
      {"#ff0000", kRed},
      {"#00FF00", 0x00FF00},
      {"#ff00", kBlack},      // neither 4 nor 7 characters
      {"#gg0000", kBlack},    // the group that does not read is 0
      {"#ggff00", 0x00FF00},  // ... for that component only
      {"rgb(255, 0, 0)", kRed},
      {"rgb(300,0,0)", kRed},  // clamped, as CSS reads it
      {"rgb(100%,0%,0%)", kRed},
      {"rgb(50%, 0%, 100%)", 0xFF0080},
      {"rgb(-5, 0, 255.4)", 0xFF0000},
      {"rgb(1%x, 0, 0)", kBlack},
      {"rgba(0,0,255,0.5)", 0xFF0000},
      {"RED", kRed},
      {"Red", kRed},
      {"yellowgreen", 0x32CD9A},
      {"none", kWhite},
      {"url(#gradient)", kBlack},
      {"", kBlack},
      {"black", kBlack},
  };
  // Red sits in the lowest byte: yellowgreen, #9ACD32 in SVG, comes back as 0x32CD9A. Black comes
  // back as 0x010101, so comparing a result with 0 would miss it.
  for (const auto& c : cases) EXPECT_EQ(svgParseColor(c.Text), c.Expected) << c.Text;
}

TEST(SvgValues, ColourNamesAreTheKeywordsSortedWithNone) {
  ASSERT_EQ(styling::kSvgColorNames.size(), 148u);
  // Strictly rising names also rule out duplicates.
  for (size_t i = 1; i < styling::kSvgColorNames.size(); ++i)
    EXPECT_LT(std::string(styling::kSvgColorNames[i - 1].Name), styling::kSvgColorNames[i].Name);
  EXPECT_EQ(svgParseColor("aliceblue"), 0xFFF8F0u);
  EXPECT_EQ(svgParseColor("gray"), 0x808080u);
  EXPECT_EQ(svgParseColor("green"), 0x008000u);  // not the X11 value
  // The colour parser gives white for none, the same as for #fff, so only the text tells them
  // apart, and this check heeds case.
  EXPECT_FALSE(svgIsNotNone("none"));
  EXPECT_TRUE(svgIsNotNone("None"));
}

TEST(SvgValues, LengthsInUnitsOf1440PerInch) {
  const struct {
    const char* Text;
    double Expected;
  } cases[] = {
      {"2in", 2880}, {"10pt", 200}, {"1cm", 1440 / 2.54}, {"2mm", 2 * 1440 / 25.4},
      {"5px", 5},    {"5", 5},      {"50%", 50},          {"", 0},
      {"abc", 0},    {"2em", 2},    {"-1.5E1", -15},      {"1,5", 1},
      {"2IN", 2880}, {" 3mm ", 3 * 1440 / 25.4}, {".5.5", 0.5}, {"1e", 1},
      {"-", 0},
  };
  // Absolute units scale to 1440 an inch, so 10pt is 10 * 1440 / 72 = 200, while px, em, % and
  // bare numbers pass unscaled. Reading stops where the number ends, which leaves 1 of "1,5" and 0
  // of "abc".
  for (const auto& c : cases) EXPECT_NEAR(svgParseLength(c.Text), c.Expected, 1e-9) << c.Text;
  EXPECT_NEAR(svgParseLength("1cm"), 566.93, 0.01);
}

TEST(SvgValues, NumberListsSplitAtCommasAndBlanksAndRaiseOnText) {
  EXPECT_EQ(svgParseNumbers("1,2 3  4,, 5"), (std::vector<double>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(svgParseNumbers("").empty());
  EXPECT_THROW(svgParseNumbers("1 x 3"), EConvertError);
  // Numbers need no separator where the grammar does not.
  EXPECT_EQ(svgParseNumbers("10-5.5.5+1e1 2E-1"), (std::vector<double>{10, -5.5, 0.5, 10, 0.2}));
  // Unlike a length, a list is not cut short at what does not read: "5%" is 5 as a length but
  // raises here.
  for (const char* bad : {"5%", "1 -", "1 .", "INF", "1e1e"})
    EXPECT_THROW(svgParseNumbers(bad), EConvertError) << bad;
}

TEST(SvgValues, TransformListsActLastWrittenFirst) {
  const auto map = [](const char* _transform, double _x, double _y) {
    return Apply(svgParseTrans(_transform, kSvgIdentity), _x, _y);
  };
  // The point is scaled to (2, 2) first and then moved to (12, 22); the other order would give
  // (22, 42).
  Mapped p = map("translate(10,20) scale(2)", 1, 1);
  EXPECT_DOUBLE_EQ(p.X, 12);
  EXPECT_DOUBLE_EQ(p.Y, 22);
  // Relative to the centre (10, 10) the point is (10, 0); a quarter turn makes it (0, 10), which
  // lies at (10, 20).
  p = map("rotate(90 10 10)", 20, 10);
  EXPECT_NEAR(p.X, 10, 1e-12);
  EXPECT_NEAR(p.Y, 20, 1e-12);
  p = map("translate(5)", 1, 1);
  EXPECT_DOUBLE_EQ(p.X, 6);
  EXPECT_DOUBLE_EQ(p.Y, 1);
  p = map("translate(1,2), scale(2)", 1, 1);  // a comma may part transforms
  EXPECT_DOUBLE_EQ(p.X, 3);
  EXPECT_DOUBLE_EQ(p.Y, 4);
  p = map("matrix(1 0 0 1 3 4) matrix(1 2 3)", 0, 0);  // a short matrix is ignored
  EXPECT_DOUBLE_EQ(p.X, 3);
  EXPECT_DOUBLE_EQ(p.Y, 4);
  p = map("skewX(45)", 0, 2);
  EXPECT_NEAR(p.X, 2, 1e-12);
  p = map("scale(2,3) unknown(7)", 1, 1);
  EXPECT_DOUBLE_EQ(p.X, 2);
  EXPECT_DOUBLE_EQ(p.Y, 3);

  // A transform applies on top of the frame's matrix.
  const TSvgMatrix outer = svgParseTrans("translate(100,0)", kSvgIdentity);
  p = Apply(svgParseTrans("scale(2)", outer), 1, 1);
  EXPECT_DOUBLE_EQ(p.X, 102);
  EXPECT_DOUBLE_EQ(p.Y, 2);

  // A missing parenthesis and an argument that is no number raise different exceptions, so a
  // caller has to expect both.
  EXPECT_THROW(svgParseTrans("scale", kSvgIdentity), std::out_of_range);
  EXPECT_THROW(svgParseTrans("rotate(a)", kSvgIdentity), EConvertError);
}

TEST(SvgValues, RoundingIsHalfEvenAndHeldWithin32Bits) {
  EXPECT_EQ(svgRoundToInt(-12.5), -12);
  EXPECT_EQ(svgRoundToInt(2.5), 2);
  EXPECT_EQ(svgRoundToInt(3.5), 4);
  EXPECT_EQ(svgRoundToInt(NAN), 0);
  // The limit is 2^29 = 536870912, so the sum or difference of two held values still fits 32 bits.
  EXPECT_EQ(svgRoundToInt(1e300), 1 << 29);
  EXPECT_EQ(svgRoundToInt(-INFINITY), -(1 << 29));
}
