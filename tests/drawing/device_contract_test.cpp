// Drawing cases that every back end of the device must pass, on a 200 x 200 white image.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/gdiplus_device.h"
#include "drawing/gis_brush.h"
#include "drawing/gis_pen.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

struct BackEnd {
  const char* name;
  std::function<std::unique_ptr<TGIS_GDI>(TBitmap*)> make;
};

class DeviceContract : public ::testing::TestWithParam<BackEnd> {
 protected:
  void SetUp() override {
    bitmap = std::make_unique<TBitmap>(200, 200);
    bitmap->Pixels()->fill(Qt::white);
    device = GetParam().make(bitmap.get());
    ASSERT_TRUE(device->AssignCanvas());
    device->SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
    device->SetFillBrush(kRed, nullptr, bsSolid);
  }
  void TearDown() override { device->ReleaseCanvas(true); }

  QRgb At(int x, int y) const { return bitmap->Pixels()->pixel(x, y); }
  bool White(int x, int y) const { return At(x, y) == qRgb(255, 255, 255); }
  bool Red(int x, int y) const { return At(x, y) == qRgb(255, 0, 0); }

  std::unique_ptr<TBitmap> bitmap;
  std::unique_ptr<TGIS_GDI> device;
};

TEST_P(DeviceContract, ZeroWidthRectangleIsOnePixelWide) {
  device->Rectangle(10, 10, 10, 20);
  EXPECT_FALSE(White(10, 15));
  EXPECT_TRUE(White(7, 15));
  EXPECT_TRUE(White(13, 15));
  EXPECT_TRUE(White(10, 25));
}

TEST_P(DeviceContract, PolyPolygonLeavesItsHoleUnfilled) {
  const std::vector<TPoint> points = {{20, 20}, {120, 20}, {120, 120}, {20, 120}, {20, 20},
                                      {50, 50}, {90, 50},  {90, 90},   {50, 90},  {50, 50}};
  const std::vector<int> parts = {5, 5};
  device->PolyPolygon(points, parts, 2);
  EXPECT_TRUE(Red(35, 70));
  EXPECT_TRUE(Red(105, 70));
  EXPECT_TRUE(White(70, 70));
  EXPECT_TRUE(White(60, 80));
  // The seams back to the first point enclose nothing and draw no outline.
  EXPECT_TRUE(White(140, 70));
}

TEST_P(DeviceContract, PieFillsTheQuarterFromTwelveToThreeOClock) {
  device->Pie(100, 100, 100, 0.0, M_PI / 2);
  EXPECT_TRUE(Red(125, 75));
  EXPECT_TRUE(White(75, 125));
  EXPECT_TRUE(White(75, 75));
  EXPECT_TRUE(White(125, 125));
}

TEST_P(DeviceContract, CollapsedPolylineInksOnePixelInThePenColour) {
  device->SetLinePen(kBlue, psSolid, nullptr, bsSolid, 3);
  device->SetFillBrush(kRed, nullptr, bsClear);
  const std::vector<TPoint> points = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {50, 60}, {50, 60}};
  device->PolylineEx(points, 4, 2);
  EXPECT_EQ(At(50, 60), qRgb(0, 0, 255));
  for (const auto& [x, y] : {std::pair{49, 60}, {51, 60}, {50, 59}, {50, 61}, {0, 0}}) {
    EXPECT_TRUE(White(x, y)) << x << "," << y;
  }
  EXPECT_EQ(device->Brush()->Color(), kBlue);
  EXPECT_EQ(device->Brush()->Style(), bsSolid);
}

TEST_P(DeviceContract, CollapsedPolylineWithClearPenDrawsNothing) {
  device->SetLinePen(kBlue, psClear, nullptr, bsSolid, 3);
  const std::vector<TPoint> points = {{50, 60}, {50, 60}};
  device->PolylineEx(points, 0, 2);
  EXPECT_TRUE(White(50, 60));
}

TEST_P(DeviceContract, PolylineInsideAPathOnlyExtendsThePath) {
  device->BeginPath();
  const std::vector<TPoint> points = {{10, 100}, {190, 100}};
  device->Polyline(points, 2);
  EXPECT_TRUE(White(100, 100));
  device->StrokePath();
  EXPECT_FALSE(White(100, 100));
}

TEST_P(DeviceContract, FillRectTakesThePenOverInTheBrushColour) {
  device->SetFillBrush(kBlue, nullptr, bsSolid);
  device->FillRect(TRect{30, 30, 40, 40});
  EXPECT_EQ(At(35, 35), qRgb(0, 0, 255));
  EXPECT_TRUE(White(41, 35));
  EXPECT_EQ(device->Pen()->Color(), kBlue);
  EXPECT_EQ(device->Pen()->Width(), 1);
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DeviceContract,
                         ::testing::Values(BackEnd{"GdiPlus",
                                                   [](TBitmap* b) -> std::unique_ptr<TGIS_GDI> {
                                                     return std::make_unique<TGIS_GDIPlus>(b);
                                                   }}),
                         [](const ::testing::TestParamInfo<BackEnd>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
