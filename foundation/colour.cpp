#include "foundation/colour.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <mutex>
#include <utility>

namespace {

constexpr TGIS_Color kSystemColorFlag = 0x80000000u;
constexpr double kOneThird = 0.3333333333333333;
constexpr double kTwoThirds = 0.6666666666666666;

constexpr TGIS_Color Rgb(int r, int g, int b) {
  return static_cast<TGIS_Color>(r + g * 256 + b * 65536);
}

// A light desktop scheme for the system colours when no user-interface layer supplies them,
// by index: scroll bar, desktop, active caption, inactive caption, menu, window, window frame,
// menu text, window text, caption text, active border, inactive border, application workspace,
// highlight, highlight text, button face, button shadow, grey text, button text, inactive
// caption text, button highlight, 3D dark shadow, 3D light, info text, info background,
// (unused), hot light, active caption gradient, inactive caption gradient, menu highlight,
// menu bar.
constexpr std::array<TGIS_Color, 31> kDefaultSystemColors = {
    Rgb(200, 200, 200), Rgb(0, 0, 0),       Rgb(153, 180, 209), Rgb(191, 205, 219),
    Rgb(240, 240, 240), Rgb(255, 255, 255), Rgb(100, 100, 100), Rgb(0, 0, 0),
    Rgb(0, 0, 0),       Rgb(0, 0, 0),       Rgb(180, 180, 180), Rgb(244, 247, 252),
    Rgb(171, 171, 171), Rgb(0, 120, 215),   Rgb(255, 255, 255), Rgb(240, 240, 240),
    Rgb(160, 160, 160), Rgb(109, 109, 109), Rgb(0, 0, 0),       Rgb(0, 0, 0),
    Rgb(255, 255, 255), Rgb(105, 105, 105), Rgb(227, 227, 227), Rgb(0, 0, 0),
    Rgb(255, 255, 225), Rgb(181, 181, 181), Rgb(0, 102, 204),   Rgb(185, 209, 234),
    Rgb(215, 228, 242), Rgb(51, 153, 255),  Rgb(240, 240, 240)};

// The installed resolver is swapped whole and called outside the lock, so a resolver may itself
// resolve colours or take locks of its own.
struct Resolver {
  std::mutex mutex;
  std::shared_ptr<const std::function<TGIS_Color(int)>> function;
};

Resolver& SystemColorResolver() {
  static Resolver resolver;
  return resolver;
}

int Red(TGIS_Color c) { return static_cast<int>(c & 0xFF); }
int Green(TGIS_Color c) { return static_cast<int>((c >> 8) & 0xFF); }
int Blue(TGIS_Color c) { return static_cast<int>((c >> 16) & 0xFF); }

// Nearest integer, halves to the even neighbour (the default rounding mode); NaN gives 0.
int RoundComponent(double v) {
  if (std::isnan(v)) return 0;
  return static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 1.0) * 255));
}

double HueComponent(double m1, double m2, double h) {
  if (h < 0) {
    h += 1;
  } else if (h > 1) {
    h -= 1;
  }
  if (6 * h < 1) return m1 + (m2 - m1) * 6 * h;
  if (2 * h < 1) return m2;
  if (3 * h < 2) return m1 + (m2 - m1) * (kTwoThirds - h) * 6;
  return m1;
}

// A NaN value counts as the start of the range.
double ClampToRange(double minValue, double maxValue, double value) {
  if (std::isnan(value) || minValue > value) return minValue;
  if (maxValue < value) return maxValue;
  return value;
}

}  // namespace

TGIS_Color GisMakeRGBColor(int r, int g, int b) { return Rgb(r & 0xFF, g & 0xFF, b & 0xFF); }

TGIS_Color GisColorToRGB(TGIS_Color color) {
  if ((color & kSystemColorFlag) == 0) return color;
  const int index = static_cast<int>(color & 0xFF);
  Resolver& resolver = SystemColorResolver();
  std::shared_ptr<const std::function<TGIS_Color(int)>> function;
  {
    std::lock_guard lock(resolver.mutex);
    function = resolver.function;
  }
  if (function) return (*function)(index) & 0xFFFFFFu;
  return GisDefaultSystemColor(index);
}

TGIS_Color GisDefaultSystemColor(int index) {
  return index >= 0 && index < static_cast<int>(kDefaultSystemColors.size())
             ? kDefaultSystemColors[static_cast<size_t>(index)]
             : Rgb(0, 0, 0);
}

void GisSetSystemColorResolver(std::function<TGIS_Color(int index)> function) {
  auto installed = function ? std::make_shared<const std::function<TGIS_Color(int)>>(
                                  std::move(function))
                            : nullptr;
  Resolver& resolver = SystemColorResolver();
  std::lock_guard lock(resolver.mutex);
  resolver.function = std::move(installed);
}

void GisColorToHSL(TGIS_Color color, double& h, double& s, double& l) {
  const TGIS_Color rgb = GisColorToRGB(color);
  const double r = Red(rgb) / 255.0, g = Green(rgb) / 255.0, b = Blue(rgb) / 255.0;
  const double max = std::max({r, g, b});
  const double min = std::min({r, g, b});
  l = (max + min) / 2;
  if (max == min) {
    h = 0;
    s = 0;
    return;
  }
  const double d = max - min;
  s = l < 0.5 ? d / (max + min) : d / (2 - max - min);
  if (r == max) {
    h = (g - b) / d;
  } else if (g == max) {
    h = (b - r) / d + 2;
  } else {
    h = (r - g) / d + 4;
  }
  h /= 6;
  if (h < 0) h += 1;
}

TGIS_Color GisHSLToColor(double h, double s, double l) {
  if (s == 0) {
    const int grey = RoundComponent(l);
    return Rgb(grey, grey, grey);
  }
  const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  const double m1 = 2 * l - m2;
  return Rgb(RoundComponent(HueComponent(m1, m2, h + kOneThird)),
             RoundComponent(HueComponent(m1, m2, h)),
             RoundComponent(HueComponent(m1, m2, h - kOneThird)));
}

TGIS_Color GisGradientColorRGB(TGIS_Color color1, TGIS_Color color2, double minValue,
                               double maxValue, double value) {
  const double v = ClampToRange(minValue, maxValue, value);
  double range = maxValue - minValue;
  if (range == 0) range = 1;
  auto component = [&](int c1, int c2) {
    const double c = std::ceil(c1 + (v - minValue) * (c2 - c1) / range);
    // An unbounded range makes the step NaN: the start colour stands.
    if (std::isnan(c)) return c1;
    return static_cast<int>(std::clamp(c, 0.0, 255.0));
  };
  return GisMakeRGBColor(component(Red(color1), Red(color2)),
                         component(Green(color1), Green(color2)),
                         component(Blue(color1), Blue(color2)));
}

TGIS_Color GisGradientColorHSL(TGIS_Color color1, TGIS_Color color2, double minValue,
                               double maxValue, double value) {
  const double v = ClampToRange(minValue, maxValue, value);
  double h1, s1, l1, h2, s2, l2;
  GisColorToHSL(color1, h1, s1, l1);
  GisColorToHSL(color2, h2, s2, l2);
  const double range = maxValue - minValue;
  if (range == 0) return GisHSLToColor(h1, s1, l1);
  const double x = v - minValue;
  return GisHSLToColor(h1 + x * (h2 - h1) / range, s1 + x * (s2 - s1) / range,
                       l1 + x * (l2 - l1) / range);
}
