// SVG symbols drawn on the antialiased device against librsvg's rsvg-convert (skipped when the
// tool is missing): the interior pixels of every fixture must agree.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "drawing/gdiplus_device.h"
#include "styling/style_value_texts.h"
#include "styling/symbol_list.h"
#include "styling/symbol_viewer.h"
#include "tests/foundation/scratch_folder.h"

namespace {

constexpr int kSize = 48;
// Channels of an interior pixel may differ this much (the two renderers round differently).
constexpr int kTolerance = 24;
constexpr double kGoal = 0.95;

class DeviceViewer : public styling::SymbolViewer {
 public:
  explicit DeviceViewer(TGIS_GDI* _device) : FDevice(_device) {}
  int32_t TwipsToPixels(int32_t _size) const override { return _size < 0 ? -_size : _size / 15; }
  int32_t PixelsToTwips(int32_t _pixels) const override { return _pixels * 15; }
  double RotationAngle() const override { return 0; }
  TGIS_GDI* Canvas() const override { return FDevice; }
  TGIS_Device Device() const override { return gisDeviceBitmap; }

 private:
  TGIS_GDI* FDevice;
};

bool Near(QRgb _a, QRgb _b, int _tolerance) {
  return std::abs(qRed(_a) - qRed(_b)) <= _tolerance &&
         std::abs(qGreen(_a) - qGreen(_b)) <= _tolerance &&
         std::abs(qBlue(_a) - qBlue(_b)) <= _tolerance;
}

// A pixel whose neighbours all have its colour lies inside an area, away from every edge.
bool Interior(const QImage& _image, int _x, int _y) {
  if (_x < 1 || _y < 1 || _x >= _image.width() - 1 || _y >= _image.height() - 1) return false;
  const QRgb centre = _image.pixel(_x, _y);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (!Near(_image.pixel(_x + dx, _y + dy), centre, 4)) return false;
  return true;
}

QImage DrawSymbol(const std::string& _path) {
  auto bitmap = std::make_unique<TBitmap>(kSize, kSize);
  bitmap->Pixels()->fill(Qt::white);
  {
    TGIS_GDIPlus device(bitmap.get());
    EXPECT_TRUE(device.AssignCanvas());
    const DeviceViewer viewer(&device);
    auto symbol = GisSymbolList().Prepare(_path);
    EXPECT_NE(symbol, nullptr) << _path;
    if (symbol) {
      symbol->Prepare(viewer, -kSize, kGisRenderColor, kGisRenderColor, 0, 0,
                      gisLabelPositionMiddleCenter, true);
      symbol->Draw(kSize / 2, kSize / 2);
      symbol->Unprepare();
    }
    device.ReleaseCanvas(true);
  }
  return bitmap->Pixels()->convertToFormat(QImage::Format_RGB32);
}

}  // namespace

TEST(SvgOracle, FixturesAgreeWithRsvgOnInteriorPixels) {
  if (std::system("command -v rsvg-convert > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "rsvg-convert (librsvg2-bin) is not installed";
  const std::filesystem::path fixtures =
      std::filesystem::path(CORVAXA_SOURCE_DIR) / "tests/data/svg";
  ScratchFolder folder;
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
    if (entry.path().extension() != ".svg") continue;
    ++files;
    const std::string name = entry.path().filename().string();
    const std::string reference = folder.File(name + ".png");
    const std::string command =
        "rsvg-convert -w 48 -h 48 -b white '" + entry.path().string() + "' -o '" + reference + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const QImage expected =
        QImage(QString::fromStdString(reference)).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(expected.size(), QSize(kSize, kSize)) << name;
    const QImage actual = DrawSymbol(entry.path().string());

    int sampled = 0;
    int agreeing = 0;
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        if (!Interior(expected, x, y)) continue;
        ++sampled;
        if (Near(actual.pixel(x, y), expected.pixel(x, y), kTolerance)) ++agreeing;
      }
    ASSERT_GT(sampled, kSize * kSize / 4) << name;
    const double share = 1.0 * agreeing / sampled;
    std::cout << "[ oracle ] " << name << ": " << agreeing << " of " << sampled
              << " interior pixels agree (" << share * 100 << " %)\n";
    EXPECT_GE(share, kGoal) << name;
  }
  EXPECT_EQ(files, 16);
  GisSymbolList().Clear();
}
