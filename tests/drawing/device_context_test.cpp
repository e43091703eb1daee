/*
 * Checks the pixel rules of DeviceContext by drawing into small QImages and reading them back. The
 * image is shared with the context, so tests look at it straight after a call. The cases cover
 * which edges are inked, raster operations, byte order, clipping, paths and text. Path tests
 * depend on the order of calls: a shape is recorded between BeginPath and EndPath, may then be
 * widened with the selected pen, and is finally turned into a region.
 */
#include "platform/gdi/device_context.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>

#include "platform/gdi/raster_op.h"

namespace {

using platform::gdi::BrushObject;
using platform::gdi::DeviceContext;
using platform::gdi::PenObject;

// Colours given to the context have red in the low byte, while qRgb values read from the image
// have it in the third.
constexpr std::uint32_t kRed = 0x0000FF;

std::shared_ptr<QImage> WhiteImage(int w, int h, QImage::Format format) {
  auto image = std::make_shared<QImage>(w, h, format);
  image->fill(Qt::white);
  return image;
}

// Works on images that start out white; a shape drawn in white would go unnoticed.
bool Inked(const QImage& image, int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }

TEST(DeviceContext, RectangleWithOnePixelPenInksLeftToRightMinusOne) {
  auto image = WhiteImage(40, 40, QImage::Format_RGB32);
  DeviceContext dc(image);
  dc.SelectBrush(std::make_shared<const BrushObject>(BrushObject{{1, 0, 0}}));  // hollow
  // Right and bottom are exclusive: the outline covers columns and rows 10 to 20, and 21 stays
  // blank.
  dc.Rectangle(10, 10, 21, 21);
  for (int x = 10; x <= 20; ++x) EXPECT_TRUE(Inked(*image, x, 10)) << x;
  EXPECT_FALSE(Inked(*image, 21, 10));
  EXPECT_FALSE(Inked(*image, 9, 10));
  EXPECT_TRUE(Inked(*image, 20, 15));
  EXPECT_FALSE(Inked(*image, 21, 15));
  EXPECT_TRUE(Inked(*image, 15, 20));
  EXPECT_FALSE(Inked(*image, 15, 21));
  EXPECT_FALSE(Inked(*image, 15, 15));
}

TEST(DeviceContext, FillRectLeavesRightAndBottomOut) {
  auto image = WhiteImage(20, 20, QImage::Format_RGB32);
  DeviceContext dc(image);
  // Fills columns 2 to 5 and rows 3 to 7.
  dc.FillRect({2, 3, 6, 8}, BrushObject{{0, kRed, 0}});
  EXPECT_EQ(image->pixel(2, 3), qRgb(255, 0, 0));
  EXPECT_EQ(image->pixel(5, 7), qRgb(255, 0, 0));
  EXPECT_EQ(image->pixel(6, 7), qRgb(255, 255, 255));
  EXPECT_EQ(image->pixel(5, 8), qRgb(255, 255, 255));
}

TEST(DeviceContext, LineLeavesOutItsLastPixel) {
  auto image = WhiteImage(20, 20, QImage::Format_RGB32);
  DeviceContext dc(image);
  dc.MoveTo(2, 5);
  dc.LineTo(9, 5);
  EXPECT_TRUE(Inked(*image, 2, 5));
  EXPECT_TRUE(Inked(*image, 8, 5));
  EXPECT_FALSE(Inked(*image, 9, 5));
  // The position moves to the pixel that was left blank, so a following LineTo begins there and
  // joined lines ink it once.
  EXPECT_EQ(dc.CurrentPosition(), (TPoint{9, 5}));
}

class XorTwice : public ::testing::TestWithParam<QImage::Format> {};

TEST_P(XorTwice, LeavesTheImageByteIdentical) {
  auto image = WhiteImage(30, 30, GetParam());
  for (int y = 0; y < 30; ++y) {
    // A gradient gives the raster operation many different values to restore; the largest, 29 * 8
    // = 232, still fits a byte.
    for (int x = 0; x < 30; ++x) image->setPixel(x, y, qRgb(x * 8, y * 8, 77));
  }
  // A deep copy is needed because the context paints into the image itself.
  const QImage before = image->copy();
  DeviceContext dc(image);
  dc.SelectPen(std::make_shared<const PenObject>(PenObject{0, 1, 0x00FF00, {}, {}}));
  dc.SelectBrush(std::make_shared<const BrushObject>(BrushObject{{1, 0, 0}}));
  // The operation stores NOT (pen XOR pixel), which undoes itself. Where the pen byte is 0, a blue
  // of 0x4D becomes 0xB2 and then 0x4D again; where it is 0xFF the byte never changes.
  dc.SetRop2(platform::gdi::kRop2NotXorPen);
  dc.Rectangle(3, 4, 25, 20);
  // Without this check a context that draws nothing would pass the final comparison.
  EXPECT_NE(*image, before);
  dc.Rectangle(3, 4, 25, 20);
  EXPECT_EQ(*image, before);
}

INSTANTIATE_TEST_SUITE_P(Formats, XorTwice,
                         ::testing::Values(QImage::Format_BGR888, QImage::Format_RGB32,
                                           QImage::Format_ARGB32),
                         [](const ::testing::TestParamInfo<QImage::Format>& info) {
                           switch (info.param) {
                             case QImage::Format_BGR888:
                               return std::string("Bgr888");
                             case QImage::Format_RGB32:
                               return std::string("Rgb32");
                             // Stands for ARGB32, the one value left. Another format needs a case
                             // of its own, or two tests would get the same name.
                             default:
                               return std::string("Argb32");
                           }
                         });

TEST(DeviceContext, TwentyFourBitScanLineAfterRedReadsBlueGreenRedBytes) {
  auto image = WhiteImage(8, 4, QImage::Format_BGR888);
  DeviceContext dc(image);
  // The fill covers the full image, so any row would serve for the byte check.
  dc.FillRect({0, 0, 8, 4}, BrushObject{{0, kRed, 0}});
  const uchar* row = image->constScanLine(2);
  EXPECT_EQ(row[0], 0x00);
  EXPECT_EQ(row[1], 0x00);
  EXPECT_EQ(row[2], 0xFF);
}

TEST(DeviceContext, PartCountsThatRunPastThePointsDrawNothing) {
  auto image = WhiteImage(20, 20, QImage::Format_RGB32);
  DeviceContext dc(image);
  const TPoint points[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  // Six points are asked for and four are there.
  const int too_many[] = {3, 3};
  // These counts add up to exactly 4, so a check of the sum alone would let them through; the
  // negative count has to be caught by itself.
  const int negative[] = {-1, 5};
  dc.PolyPolygon(points, too_many);
  dc.PolyPolyline(points, negative);
  EXPECT_EQ(*image, *WhiteImage(20, 20, QImage::Format_RGB32));
  const int two_parts[] = {2, 2};
  dc.PolyPolyline(points, two_parts);
  EXPECT_TRUE(Inked(*image, 5, 2));
  EXPECT_TRUE(Inked(*image, 5, 12));
  // The parts are separate lines at y = 2 and y = 12, and nothing joins (12, 2) to (12, 12).
  EXPECT_FALSE(Inked(*image, 12, 5));
}

TEST(DeviceContext, ClipRegionLimitsDrawingAndReportsItsBox) {
  auto image = WhiteImage(20, 20, QImage::Format_RGB32);
  DeviceContext dc(image);
  TRect box;
  EXPECT_EQ(dc.ClipBox(box), platform::gdi::kSimpleRegion);
  // With no clip set, the box is the full image.
  EXPECT_EQ(box, (TRect{0, 0, 20, 20}));
  dc.IntersectClipRect({5, 5, 10, 10});
  // The fill asks for the whole image, so the blank pixels around 5..9 are the work of the clip.
  dc.FillRect({0, 0, 20, 20}, BrushObject{{0, kRed, 0}});
  EXPECT_TRUE(Inked(*image, 5, 5));
  EXPECT_TRUE(Inked(*image, 9, 9));
  EXPECT_FALSE(Inked(*image, 10, 9));
  EXPECT_FALSE(Inked(*image, 4, 5));
  dc.ClipBox(box);
  EXPECT_EQ(box, (TRect{5, 5, 10, 10}));
}

TEST(DeviceContext, PathBracketRecordsInsteadOfDrawing) {
  auto image = WhiteImage(20, 20, QImage::Format_RGB32);
  DeviceContext dc(image);
  dc.BeginPath();
  const TPoint square[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}};
  dc.Polygon(square);
  dc.EndPath();
  EXPECT_FALSE(Inked(*image, 5, 5));
  const auto region = dc.PathToRegion();
  ASSERT_TRUE(region);
  EXPECT_EQ(region->Bounds(), (TRect{2, 2, 12, 12}));
  // Turning the path into a region uses it up, so a second conversion needs a new path.
  EXPECT_FALSE(dc.HasPath());
}

TEST(DeviceContext, WidenedPathBecomesTheStrokeOutline) {
  auto image = WhiteImage(40, 40, QImage::Format_RGB32);
  DeviceContext dc(image);
  platform::gdi::PenObject wide;
  // Flat caps end the stroke at the end points. Caps that project would widen the expected box by
  // half the pen width, to 2..38.
  wide.style = platform::gdi::kPenGeometric | platform::gdi::kPenEndCapFlat;
  wide.width = 6;
  dc.SelectPen(std::make_shared<const PenObject>(wide));
  dc.BeginPath();
  const TPoint line[] = {{5, 20}, {35, 20}};
  dc.Polyline(line);
  dc.EndPath();
  // Widening takes the selected pen, so the pen is chosen first. A width of 6 puts 3 pixels on
  // either side of y = 20, which gives 17..23.
  ASSERT_TRUE(dc.WidenPath());
  const auto region = dc.PathToRegion();
  ASSERT_TRUE(region);
  EXPECT_EQ(region->Bounds(), (TRect{5, 17, 35, 23}));
  EXPECT_FALSE(Inked(*image, 20, 20));
}

TEST(DeviceContext, OpaqueTextFillsItsBoxWithTheBackgroundColour) {
  auto image = WhiteImage(120, 40, QImage::Format_RGB32);
  DeviceContext dc(image);
  dc.SetBkColor(0xFF0000);  // blue
  dc.SetTextColor(0);
  // No background mode is set beforehand, so the test relies on opaque text being the initial
  // state.
  dc.TextOut(5, 5, "Wg");
  const TSize extent = dc.TextExtent("Wg");
  EXPECT_GT(extent.cx, 5);
  EXPECT_GT(extent.cy, 5);
  // The bottom left pixel of the text box must show the background. The mask drops the alpha byte
  // that pixel() returns.
  EXPECT_EQ(image->pixel(5, 5 + extent.cy - 1) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(image->pixel(5 + extent.cx + 1, 6), qRgb(255, 255, 255));
}

}  // namespace
