// An SVG drawing drawn again and again at one angle, scale and colours is put as the device's
// picture of it: the image must be the one its shapes give when drawn one by one.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "tests/styling/svg_records.h"

namespace {

constexpr int kSize = 96;
constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

// Outlined and plain areas, lines, curves, a turned group and a half-transparent area.
constexpr std::string_view kIcon = R"svg(<svg viewBox="0 0 24 24">
  <rect x="1" y="1" width="22" height="22" rx="3" fill="#f4f4f4" stroke="#404040"/>
  <circle cx="12" cy="12" r="8" fill="#2060c0" stroke="black" stroke-width="2"/>
  <circle cx="12" cy="12" r="2"/>
  <polyline points="3,3 6,5 9,3" fill="none" stroke="#804000"/>
  <path d="M14,20 A3,3 0 0 1 20,20 Z" fill="#00a0a0" fill-opacity="0.5"/>
  <g transform="translate(18,18) rotate(45)"><rect x="-1.5" y="-1.5" width="3" height="3"/></g>
</svg>)svg";

struct Placing {
  TPoint origin;
  double sin, cos, scale;
};

// Anchors inside, across the edges and beyond the image, at two scales and angles.
constexpr Placing kPlacings[] = {
    {{48, 48}, 0, 1, 1.5},   {{20, 70}, 0, 1, 1.5},    {{5, 3}, 0, 1, 1.5},
    {{95, 60}, 0, 1, 1.5},   {{200, 40}, 0, 1, 1.5},   {{60, 30}, 0.6, 0.8, 2},
    {{30, 90}, 0.6, 0.8, 2}, {{-10, 50}, 0.6, 0.8, 2}, {{70, 75}, 0.6, 0.8, 2}};

template <class Device>
QImage DrawAll(std::string_view _document, bool _oneDrawing, const TRect* _clip = nullptr) {
  TBitmap bitmap(kSize, kSize, platform::gdi::PixelFormat::pf32bit);
  bitmap.Pixels()->fill(Qt::white);
  {
    Device device(&bitmap);
    device.AssignCanvas();
    if (_clip) device.IntersectClip(*_clip);
    const auto kept = LoadSvg(_document);
    // Each placing three times, so that the second and third draw put the kept picture.
    for (int round = 0; round < 3; ++round) {
      for (const Placing& p : kPlacings) {
        const auto fresh = _oneDrawing ? nullptr : LoadSvg(_document);
        (_oneDrawing ? *kept : *fresh)
            .Draw(device, p.origin, {1, -2}, p.sin, p.cos, p.scale, kRed, kBlue);
      }
    }
    device.ReleaseCanvas(true);
  }
  return bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
}

// How many pixels differ at all, and the largest difference of any channel.
struct Differences {
  int pixels = 0;
  int largest = 0;
};
Differences Compare(const QImage& _a, const QImage& _b) {
  Differences found;
  for (int y = 0; y < _a.height(); ++y)
    for (int x = 0; x < _a.width(); ++x) {
      const QRgb a = _a.pixel(x, y);
      const QRgb b = _b.pixel(x, y);
      if (a == b) continue;
      ++found.pixels;
      found.largest = std::max({found.largest, std::abs(qRed(a) - qRed(b)),
                                std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
    }
  return found;
}

// The aliased device's pixels are the same; antialiased edge pixels are blended in two steps
// through the picture, each rounded, and a few of those where several edges meet come out a
// little different.
void ExpectKeptPicturesDrawTheShapes(std::string_view _document, const TRect* _clip,
                                     const std::string& _label) {
  EXPECT_EQ(DrawAll<TGIS_GDI32>(_document, true, _clip),
            DrawAll<TGIS_GDI32>(_document, false, _clip))
      << _label;
  const Differences smooth = Compare(DrawAll<TGIS_GDIPlus>(_document, true, _clip),
                                     DrawAll<TGIS_GDIPlus>(_document, false, _clip));
  EXPECT_LE(smooth.pixels, kSize * kSize / 100) << _label;
  EXPECT_LE(smooth.largest, 24) << _label;
}

}  // namespace

TEST(SvgStamp, KeptPicturesDrawWhatTheShapesDraw) {
  QImage white(kSize, kSize, QImage::Format_RGB32);
  white.fill(Qt::white);
  ASSERT_GT(Compare(DrawAll<TGIS_GDI32>(kIcon, false), white).pixels, kSize * kSize / 4);
  const TRect clip{10, 15, 80, 70};
  ExpectKeptPicturesDrawTheShapes(kIcon, nullptr, "unclipped");
  ExpectKeptPicturesDrawTheShapes(kIcon, &clip, "clipped");
}

TEST(SvgStamp, KeptPicturesOfTheFixturesDrawWhatTheirShapesDraw) {
  const std::filesystem::path fixtures =
      std::filesystem::path(CORVAXA_SOURCE_DIR) / "tests/data/svg";
  int drawn = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".svg") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    const std::string document((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
    ExpectKeptPicturesDrawTheShapes(document, nullptr, entry.path().filename().string());
    ++drawn;
  }
  EXPECT_EQ(drawn, 17);
}
