/*
 * Supplies the colour tables for paletted output and turns rows of 24-bit pixels into indices or
 * bits that match them. ConvertPixelRow picks the work by format: a search for the best palette
 * entry for each pixel at 8 and 4 bits, a luminance threshold at 1 bit, a plain copy otherwise.
 * The searches read the same tables that FixedPalette hands out, so an index written to a row
 * means the same colour in the palette stored beside it.
 */
#include "formats/raster/fixed_palettes.h"

#include <array>
#include <cstring>

namespace {

constexpr int32_t kCubeLevels = 6;
constexpr int32_t kCubeStep = 51;  // 255 / 5
constexpr int32_t kGreys = 40;
constexpr int32_t kMidGrey = 128;

std::array<TGIS_PixelBGR, 256> MakeCubePalette() {
  std::array<TGIS_PixelBGR, 256> p{};
  for (int32_t r = 0; r < kCubeLevels; ++r)
    for (int32_t g = 0; g < kCubeLevels; ++g)
      for (int32_t b = 0; b < kCubeLevels; ++b)
        p[static_cast<size_t>((r * kCubeLevels + g) * kCubeLevels + b)] = {
            static_cast<uint8_t>(b * kCubeStep), static_cast<uint8_t>(g * kCubeStep),
            static_cast<uint8_t>(r * kCubeStep)};
  for (int32_t i = 0; i < kGreys; ++i) {
    // Adding 19, half of 39, before dividing rounds to the nearest level: grey 1 is (255 + 19) /
    // 39 = 7, and grey 39 comes out as exactly 255.
    const auto v = static_cast<uint8_t>((i * 255 + (kGreys - 1) / 2) / (kGreys - 1));
    p[static_cast<size_t>(216 + i)] = {v, v, v};
  }
  return p;
}

const std::array<TGIS_PixelBGR, 256> kCube = MakeCubePalette();

// Blue, green, red of the VGA colours in their usual order.
constexpr std::array<TGIS_PixelBGR, 16> kVga = {{
    {0, 0, 0}, {0, 0, 128}, {0, 128, 0}, {0, 128, 128}, {128, 0, 0}, {128, 0, 128},
    {128, 128, 0}, {192, 192, 192}, {128, 128, 128}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
    {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
}};

int32_t Distance(const uint8_t* _bgr, const TGIS_PixelBGR& _c) {
  const int32_t b = _bgr[0] - _c.B, g = _bgr[1] - _c.G, r = _bgr[2] - _c.R;
  return b * b + g * g + r * r;
}

// Compares just two candidates instead of all 256 entries: the nearest cube colour, found per
// channel, and the grey nearest the mean. A pixel of 128, 128, 128 has cube level 3 (153, squared
// distance 1875) and grey 20 (131, distance 27), so it gets index 236. On a tie the cube wins,
// which makes pure black 0 and pure white 215.
uint8_t CubeIndex(const uint8_t* _bgr) {
  const auto level = [](uint8_t _v) { return (_v + kCubeStep / 2) / kCubeStep; };
  const int32_t cube = (level(_bgr[2]) * kCubeLevels + level(_bgr[1])) * kCubeLevels + level(_bgr[0]);
  const int32_t mean = (_bgr[0] + _bgr[1] + _bgr[2]) / 3;
  const int32_t grey = 216 + (mean * (kGreys - 1) + 127) / 255;
  return static_cast<uint8_t>(Distance(_bgr, kCube[static_cast<size_t>(grey)]) <
                                      Distance(_bgr, kCube[static_cast<size_t>(cube)])
                                  ? grey
                                  : cube);
}

uint8_t VgaIndex(const uint8_t* _bgr) {
  uint8_t best = 0;
  // The strict comparison keeps the lowest index when two colours are equally near.
  for (size_t i = 1; i < kVga.size(); ++i)
    if (Distance(_bgr, kVga[i]) < Distance(_bgr, kVga[best])) best = static_cast<uint8_t>(i);
  return best;
}

}  // namespace

std::span<const TGIS_PixelBGR> FixedPalette(TPixelFormat _format) {
  if (_format == pf8bit) return kCube;
  if (_format == pf4bit) return kVga;
  return {};
}

int64_t PixelRowBytes(TPixelFormat _format, int64_t _pixels) {
  switch (_format) {
    case pf1bit: return (_pixels + 7) / 8;
    case pf4bit: return (_pixels + 1) / 2;
    case pf8bit: return _pixels;
    default: return 3 * _pixels;
  }
}

void ConvertPixelRow(const uint8_t* _bgr, int32_t _pixels, TPixelFormat _format, uint8_t* _out) {
  switch (_format) {
    case pf8bit:
      for (int32_t x = 0; x < _pixels; ++x) _out[x] = CubeIndex(_bgr + 3 * x);
      break;
    case pf4bit:
      // Pixels are merged in with OR, so the row must start at zero; with an odd count the last
      // low nibble stays 0.
      std::memset(_out, 0, static_cast<size_t>(PixelRowBytes(pf4bit, _pixels)));
      for (int32_t x = 0; x < _pixels; ++x)
        _out[x / 2] |= static_cast<uint8_t>(VgaIndex(_bgr + 3 * x) << (x % 2 == 0 ? 4 : 0));
      break;
    case pf1bit:
      std::memset(_out, 0, static_cast<size_t>(PixelRowBytes(pf1bit, _pixels)));
      for (int32_t x = 0; x < _pixels; ++x) {
        const uint8_t* p = _bgr + 3 * x;
        // The weights add up to 1000, so white gives 255 and the sum stays well inside 32 bits.
        const int32_t luminance = (114 * p[0] + 587 * p[1] + 299 * p[2]) / 1000;
        if (luminance >= kMidGrey) _out[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
      break;
    default:
      std::memcpy(_out, _bgr, static_cast<size_t>(3 * _pixels));
      break;
  }
}
