#include "formats/vector/cad_palette.h"

#include <array>

namespace {

constexpr CadRgb kFixed[10] = {{255, 255, 255}, {255, 0, 0},   {255, 255, 0}, {0, 255, 0},
                               {0, 255, 255},   {0, 0, 255},   {255, 0, 255}, {255, 255, 255},
                               {128, 128, 128}, {192, 192, 192}};
// The value of each shade; odd shades are the pale variant of the hue.
constexpr int kShadeValue[10] = {255, 255, 204, 204, 153, 153, 127, 127, 76, 76};

// A hue step of 15 degrees gives components in quarters: the fully saturated colour of the hue
// as (red, green, blue) in 0..4.
constexpr std::array<int, 3> hueQuarters(int _step) {
  const int sector = _step / 4;
  const int t = _step % 4;
  switch (sector) {
    case 0: return {4, t, 0};
    case 1: return {4 - t, 4, 0};
    case 2: return {0, 4, t};
    case 3: return {0, 4 - t, 4};
    case 4: return {t, 0, 4};
    default: return {4, 0, 4 - t};
  }
}

// floor(V * f) for even shades, floor(V * (0.5 + 0.5 f)) for odd ones, with f = q / 4, in
// integers so that no rounding of the binary fractions can move a component.
constexpr std::uint8_t shadeComponent(int _value, int _quarters, bool _pale) {
  return static_cast<std::uint8_t>(_pale ? _value * (4 + _quarters) / 8 : _value * _quarters / 4);
}

constexpr std::array<CadRgb, 256> makePalette() {
  std::array<CadRgb, 256> palette{};
  for (int n = 0; n < 10; ++n) palette[n] = kFixed[n];
  for (int n = 10; n < 250; ++n) {
    const std::array<int, 3> q = hueQuarters(n / 10 - 1);
    const int shade = n % 10;
    const bool pale = shade % 2 == 1;
    const int v = kShadeValue[shade];
    palette[n] = {shadeComponent(v, q[0], pale), shadeComponent(v, q[1], pale),
                  shadeComponent(v, q[2], pale)};
  }
  // The one entry the published table has off the rule.
  palette[101] = {127, 255, 129};
  for (int n = 250; n < 256; ++n) {
    // floor(51 + 40.8 (n - 250)) in integers.
    const auto grey = static_cast<std::uint8_t>(51 + 408 * (n - 250) / 10);
    palette[n] = {grey, grey, grey};
  }
  return palette;
}

constexpr std::array<CadRgb, 256> kPalette = makePalette();

}  // namespace

CadRgb CadPaletteColor(int _index) {
  if (_index < 0 || _index > 255) return {};
  return kPalette[static_cast<std::size_t>(_index)];
}
