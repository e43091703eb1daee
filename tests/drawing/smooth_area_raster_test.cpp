/*
 * Checks GisBlendArea, and the antialiased device TGIS_GDIPlus, against Qt's own painter on small
 * white pictures. The parameterised cases fill one outline by both fill rules and compare every
 * pixel, while the plain tests cover several rings, the clip and lists that are turned down.
 * GisBlendArea answers true when the area is dealt with, even if nothing had to be drawn, and
 * false when the painter must do it, in which case the picture has to be left untouched. The last
 * test goes through the device, from AssignCanvas to ReleaseCanvas, and so covers fill and outline
 * together.
 */
#include "drawing/smooth_area_raster.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "drawing/gdiplus_device.h"

namespace {

// The outlines filled from end to end keep their coordinates within 0 to 47, so no part of them is
// lost at the picture's edge.
constexpr int kAreaSize = 48;
const QRgb kSand = qRgb(230, 214, 160);

QImage WhiteArea(QImage::Format _format = QImage::Format_RGB32) {
  QImage image(kAreaSize, kAreaSize, _format);
  image.fill(Qt::white);
  return image;
}

// The reference picture. The half-pixel shift puts whole coordinates on pixel centres, where Qt's
// antialiasing has them on pixel corners. The square's left edge at x = 5 then runs through the
// middle of pixel column 5, which takes half the colour. Without the shift each edge pixel would
// be compared with the wrong share.
QImage FilledByQt(const std::vector<TPoint>& _points, QRgb _colour, Qt::FillRule _rule) {
  QImage image = WhiteArea();
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.translate(0.5, 0.5);
  // A painter starts with a pen of its own, which would add an outline to the fill.
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgba(_colour));
  QPolygon polygon;
  for (const TPoint& p : _points) polygon << QPoint(p.X, p.Y);
  painter.drawPolygon(polygon, _rule);
  return image;
}

// The largest difference of the three colour channels; alpha is not compared.
int Difference(QRgb _a, QRgb _b) {
  return std::max({std::abs(qRed(_a) - qRed(_b)), std::abs(qGreen(_a) - qGreen(_b)),
                   std::abs(qBlue(_a) - qBlue(_b))});
}

struct AreaCase {
  const char* name;
  // The last point need not repeat the first: "Closed" does so and "Square" does not, and both
  // have to fill.
  std::vector<TPoint> points;
};

class SmoothAreaRaster : public ::testing::TestWithParam<AreaCase> {};

// Alike to Qt's antialiased fill by either rule, both by the share of each pixel's area inside:
// within rounding, even where edges cross inside a pixel.
TEST_P(SmoothAreaRaster, FillsAlikeToQt) {
  const AreaCase& c = GetParam();
  // The star tells the rules apart: its edges wind twice round the middle, so even-odd leaves the
  // centre white and nonzero fills it. The hole's inner ring runs against the outer one, so there
  // both rules leave it open.
  for (const auto& [ours_rule, qt_rule] :
       {std::pair{gis_raster::FillRule::kEvenOdd, Qt::OddEvenFill},
        std::pair{gis_raster::FillRule::kNonZero, Qt::WindingFill}}) {
    QImage ours = WhiteArea();
    ASSERT_TRUE(GisBlendArea(ours, ours.rect(), c.points, kSand, ours_rule));
    const QImage qt = FilledByQt(c.points, kSand, qt_rule);
    int inked = 0;
    for (int y = 0; y < kAreaSize; ++y) {
      for (int x = 0; x < kAreaSize; ++x) {
        // Counting the inked pixels keeps the test from passing when both pictures stay blank.
        inked += ours.pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_LE(Difference(ours.pixel(x, y), qt.pixel(x, y)), 2)
            << x << "," << y << (qt_rule == Qt::WindingFill ? " nonzero" : " even-odd");
      }
    }
    EXPECT_GT(inked, 0);
  }
}

// Rings of one area count their windings together: two squares the same way round fill their
// overlap under the nonzero rule and leave it out under even-odd; a ring of two points encloses
// nothing.
TEST(SmoothAreaRaster, RingsCountTheirWindingsTogether) {
  const std::vector<TPoint> points{{4, 4},   {30, 4},  {30, 30}, {4, 30}, {18, 18},
                                   {44, 18}, {44, 44}, {18, 44}, {1, 40}, {10, 46}};
  // Lengths in points, taken in order: points 0 to 3 are the first square, 4 to 7 the second, and
  // the last two the ring that encloses nothing.
  const std::vector<int> parts{4, 4, 2};
  for (const auto& [rule, overlap] :
       {std::pair{gis_raster::FillRule::kNonZero, kSand},
        std::pair{gis_raster::FillRule::kEvenOdd, qRgb(255, 255, 255)}}) {
    QImage image = WhiteArea();
    ASSERT_TRUE(GisBlendArea(image, image.rect(), points, parts, kSand, rule));
    EXPECT_EQ(image.pixel(10, 10), kSand);
    EXPECT_EQ(image.pixel(38, 38), kSand);
    // Pixel (24, 24) lies in both squares, so its winding is 2: not zero, but even.
    EXPECT_EQ(image.pixel(24, 24), overlap);
    EXPECT_EQ(image.pixel(4, 43), qRgb(255, 255, 255));
  }
  QImage untouched = WhiteArea();
  // These lengths add up to 11 while there are only 10 points. The call must refuse before it
  // writes a pixel.
  const std::vector<int> too_many{4, 4, 3};
  EXPECT_FALSE(GisBlendArea(untouched, untouched.rect(), points, too_many, kSand,
                            gis_raster::FillRule::kNonZero));
  EXPECT_EQ(untouched, WhiteArea());
}

// The names become the ends of the test names, so they must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Areas, SmoothAreaRaster,
    ::testing::Values(AreaCase{"Square", {{5, 5}, {30, 5}, {30, 30}, {5, 30}}},
                      AreaCase{"Triangle", {{3, 40}, {44, 2}, {40, 45}}},
                      AreaCase{"Closed", {{10, 10}, {40, 12}, {20, 40}, {10, 10}}},
                      // A second ring reached from the first point and back: a hole.
                      AreaCase{"Hole",
                               {{4, 4},
                                {44, 4},
                                {44, 44},
                                {4, 44},
                                {4, 4},
                                {14, 14},
                                {14, 34},
                                {34, 34},
                                {34, 14},
                                {14, 14},
                                {4, 4}}},
                      AreaCase{"Star", {{24, 2}, {30, 44}, {2, 16}, {46, 16}, {18, 44}}},
                      AreaCase{"Tiny", {{20, 20}, {22, 21}, {21, 23}}}),
    [](const auto& _info) { return std::string(_info.param.name); });

TEST(SmoothAreaRaster, StaysWithinTheClipAndLeavesTheRestToThePainter) {
  QImage image = WhiteArea();
  // Columns and rows 10 to 17. They lie well inside the area, so each clipped pixel is fully
  // covered and must be exactly the sand colour, with no rounding allowed for.
  const QRect clip(10, 10, 8, 8);
  ASSERT_TRUE(
      GisBlendArea(image, clip, std::vector<TPoint>{{0, 0}, {47, 0}, {47, 47}, {0, 47}}, kSand));
  for (int y = 0; y < kAreaSize; ++y) {
    for (int x = 0; x < kAreaSize; ++x) {
      EXPECT_EQ(image.pixel(x, y), clip.contains(x, y) ? kSand : qRgb(255, 255, 255));
    }
  }
  QImage untouched = WhiteArea();
  // Two points enclose nothing, which counts as done: true, with no pixel changed.
  EXPECT_TRUE(
      GisBlendArea(untouched, untouched.rect(), std::vector<TPoint>{{1, 1}, {20, 20}}, kSand));
  // A coordinate of 1 << 25, or 33,554,432, is refused, however small the part of the area that
  // falls on the picture.
  const std::vector<TPoint> far{{0, 0}, {1 << 25, 0}, {0, 9}};
  EXPECT_FALSE(GisBlendArea(untouched, untouched.rect(), far, kSand));
  EXPECT_EQ(untouched, WhiteArea());

  // An area across a picture of print size is left to the painter.
  QImage print(4000, 2200, QImage::Format_RGB32);
  print.fill(Qt::white);
  const QImage blank_print = print;
  EXPECT_FALSE(GisBlendArea(
      print, print.rect(), std::vector<TPoint>{{0, 0}, {3999, 0}, {3999, 2199}, {0, 2199}}, kSand));
  EXPECT_EQ(print, blank_print);
}

// The antialiased device fills a chart area with its one-pixel outline alike to its painter.
TEST(SmoothAreaRaster, DeviceFillsAndOutlinesAlikeToItsPainter) {
  const std::vector<TPoint> area{{6, 6}, {40, 10}, {36, 40}, {8, 30}};
  TBitmap bitmap(kAreaSize, kAreaSize, platform::gdi::PixelFormat::pf24bit);
  bitmap.Pixels()->fill(Qt::white);
  TGIS_GDIPlus device(&bitmap);
  device.AssignCanvas();
  // The device's colours hold red in the lowest byte: 0xA0D6E6 is red 230, green 214, blue 160,
  // the brush given to Qt below. The pen's 0x3C6478 is likewise 120, 100, 60.
  device.SetFillBrush(static_cast<TColor>(0xA0D6E6), nullptr, bsSolid);
  device.SetOutlinePen(static_cast<TColor>(0x3C6478), psSolid, nullptr, bsSolid, 1);
  device.Polygon(area, 0, static_cast<int>(area.size()));
  // The canvas is released before the bitmap's pixels are read back for the comparison.
  device.ReleaseCanvas(true);
  QImage qt = WhiteArea();
  {
    QPainter painter(&qt);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5, 0.5);
    painter.setPen(QPen(QColor(120, 100, 60), 1));
    painter.setBrush(QColor(230, 214, 160));
    QPolygon polygon;
    for (const TPoint& p : area) polygon << QPoint(p.X, p.Y);
    painter.drawPolygon(polygon, Qt::OddEvenFill);
  }
  const QImage drawn = bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
  long total = 0;
  int inked = 0;
  for (int y = 0; y < kAreaSize; ++y) {
    for (int x = 0; x < kAreaSize; ++x) {
      // Pixels white in both pictures are left out, as the background would otherwise pull the
      // mean towards zero.
      if (qt.pixel(x, y) == qRgb(255, 255, 255) && drawn.pixel(x, y) == qRgb(255, 255, 255))
        continue;
      ++inked;
      total += Difference(drawn.pixel(x, y), qt.pixel(x, y));
    }
  }
  // The outline encloses about 844 pixels, so 500 is a floor that only a missing or badly cut fill
  // would fall below.
  ASSERT_GT(inked, 500);
  // The limit is on the mean, so single pixels along the outline may differ by more than one
  // level.
  EXPECT_LT(static_cast<double>(total) / inked, 1.0);
}

}  // namespace
