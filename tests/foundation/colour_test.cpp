/*
 * Checks how a colour is packed from its three components, converted to hue, saturation and
 * lightness and back, resolved when it stands for a system colour, and blended along a value
 * range. The expected figures are worked out by hand, and a sampled grid of colours confirms that
 * the two HSL conversions undo each other. System colours go through a resolver set for the whole
 * program, so the test that sets one has to clear it again.
 */
#include "foundation/colour.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Red sits in the lowest byte and blue in the third, the reverse of the usual web notation.
constexpr TGIS_Color kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000;
constexpr TGIS_Color kWhite = 0xFFFFFF, kBlack = 0;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(Colour, MakeRGBColorTakesLowBytes) {
  EXPECT_EQ(GisMakeRGBColor(1, 2, 3), 1u + 2u * 256 + 3u * 65536);
  // Components are cut to their low byte, not clamped: 266 becomes 10, -1 becomes 255 and 512
  // becomes 0.
  EXPECT_EQ(GisMakeRGBColor(256 + 10, -1, 512), 10u + 255u * 256);
}

TEST(Colour, ColorToHSL) {
  // Hue is a fraction of a full turn. For (64, 128, 192) the lightness is (192 + 64) / 510, the
  // saturation 128 / (510 - 256), and the hue (4 - 64 / 128) / 6 = 7/12.
  const struct {
    TGIS_Color color;
    double h, s, l;
  } cases[] = {
      {kRed, 0, 1, 0.5},
      {kGreen, 1.0 / 3, 1, 0.5},
      {kBlue, 2.0 / 3, 1, 0.5},
      {kWhite, 0, 0, 1},
      {kBlack, 0, 0, 0},
      {GisMakeRGBColor(128, 128, 128), 0, 0, 128 / 255.0},
      {GisMakeRGBColor(255, 0, 255), 5.0 / 6, 1, 0.5},  // magenta: negative hue wrapped
      {GisMakeRGBColor(64, 128, 192), 7.0 / 12, 0.5039370078740157, 0.5019607843137255},
  };
  for (const auto& c : cases) {
    double h, s, l;
    GisColorToHSL(c.color, h, s, l);
    EXPECT_NEAR(h, c.h, 1e-12) << std::hex << c.color;
    EXPECT_NEAR(s, c.s, 1e-12) << std::hex << c.color;
    EXPECT_NEAR(l, c.l, 1e-12) << std::hex << c.color;
  }
}

TEST(Colour, HSLToColor) {
  // With zero saturation the hue has no effect, so white and black are asked for with arbitrary
  // hues.
  const struct {
    double h, s, l;
    TGIS_Color expected;
  } cases[] = {
      {0, 1, 0.5, kRed},
      {1.0 / 3, 1, 0.5, kGreen},
      {2.0 / 3, 1, 0.5, kBlue},
      {0.25, 0, 1, kWhite},
      {0.7, 0, 0, kBlack},
      {0, 0, 1.5, kWhite},   // lightness clamped
      {0, 0, 0.5, GisMakeRGBColor(128, 128, 128)},  // 127.5 rounds to even
      {kNaN, 1, 0.5, kBlack},  // a NaN input gives dark components, never garbage
      {0, kNaN, 0.5, kBlack},
      {0, 0, kNaN, kBlack},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisHSLToColor(c.h, c.s, c.l), c.expected) << c.h << " " << c.s << " " << c.l;
  }
}

TEST(Colour, EveryColourSurvivesHSL) {
  // The steps 5 and 3 both divide 255, so red and green reach their two extremes; blue ends at
  // 252. The comparison is exact, because rounding must bring back the same bytes.
  for (int r = 0; r < 256; r += 5) {
    for (int g = 0; g < 256; g += 3) {
      for (int b = 0; b < 256; b += 7) {
        const TGIS_Color color = GisMakeRGBColor(r, g, b);
        double h, s, l;
        GisColorToHSL(color, h, s, l);
        ASSERT_EQ(GisHSLToColor(h, s, l), color) << r << "," << g << "," << b;
      }
    }
  }
}

TEST(Colour, SystemColoursResolveThroughTheResolver) {
  const TGIS_Color windowColor = 0x80000005;
  // With no resolver set this system colour falls back to white, while a plain colour passes
  // through unchanged.
  EXPECT_EQ(GisColorToRGB(windowColor), kWhite);
  EXPECT_EQ(GisColorToRGB(kBlue), kBlue);
  // The resolver receives the index without the high marker bit, so 0x80000005 arrives as 5.
  GisSetSystemColorResolver([](int index) { return index == 5 ? kGreen : kBlack; });
  double h, s, l;
  GisColorToHSL(windowColor, h, s, l);
  EXPECT_NEAR(h, 1.0 / 3, 1e-12);
  // A resolver may resolve other system colours itself.
  GisSetSystemColorResolver(
      [](int index) { return index == 5 ? GisColorToRGB(0x80000006) : kRed; });
  // Index 5 asks for index 6 from inside the resolver, which gives red, so the resolver must be
  // callable while it is already running.
  EXPECT_EQ(GisColorToRGB(windowColor), kRed);
  // The resolver outlives the test that sets it; clearing it brings back the default for later
  // tests.
  GisSetSystemColorResolver(nullptr);
  EXPECT_EQ(GisColorToRGB(windowColor), kWhite);
}

TEST(Colour, GradientRGB) {
  const TGIS_Color c1 = GisMakeRGBColor(0, 100, 200), c2 = GisMakeRGBColor(255, 0, 201);
  // Fractions go up, not to the nearest number. A tenth of the way gives 25.5, 90 and 200.1,
  // expected as 26, 90 and 201.
  const struct {
    double minValue, maxValue, value;
    TGIS_Color expected;
  } cases[] = {
      {0, 10, 0, c1},
      {0, 10, 10, c2},
      {0, 10, -5, c1},   // clamped
      {0, 10, 50, c2},   // clamped
      {0, 10, 5, GisMakeRGBColor(128, 50, 201)},  // 127.5 and 200.5 rounded up
      {0, 10, 1, GisMakeRGBColor(26, 90, 201)},
      {3, 3, 3, c1},     // empty range counts as 1
      {0, 10, kNaN, c1},  // no value: the start colour
      {-kInf, kInf, 0, c1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GisGradientColorRGB(c1, c2, c.minValue, c.maxValue, c.value), c.expected)
        << c.value;
  }
}

TEST(Colour, GradientHSL) {
  EXPECT_EQ(GisGradientColorHSL(kRed, kBlue, 0, 1, 0), kRed);
  EXPECT_EQ(GisGradientColorHSL(kRed, kBlue, 0, 1, 1), kBlue);
  // Half-way in hue between red (0) and blue (2/3) is green (1/3): straight, not the short way.
  EXPECT_EQ(GisGradientColorHSL(kRed, kBlue, 0, 2, 1), kGreen);
  EXPECT_EQ(GisGradientColorHSL(kRed, kBlue, 0, 2, 9), kBlue);
  EXPECT_EQ(GisGradientColorHSL(kRed, kBlue, 4, 4, 4), kRed);
  EXPECT_EQ(GisGradientColorHSL(kRed, kBlue, 0, 1, kNaN), kRed);
  // An unbounded range gives black here, whereas the RGB gradient keeps its start colour.
  EXPECT_EQ(GisGradientColorHSL(kRed, kBlue, -kInf, kInf, 0), kBlack);
}

}  // namespace
