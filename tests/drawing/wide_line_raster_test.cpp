#include "drawing/wide_line_raster.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"

namespace {

constexpr int kSize = 64;
const QRgb kBlue = qRgb(30, 90, 200);

struct LineCase {
  const char* name;
  std::vector<TPoint> points;
  double width;
  // Whether the line runs over itself beyond its joins, where Qt's antialiased stroke counts
  // twice and pixels that pieces cover in different parts are not exact.
  bool overlaps = false;
};

// Lines of every direction and the awkward lists: a single point, repeated points, a line
// doubling back on itself, a zigzag tighter than the pen.
const std::vector<LineCase>& Cases() {
  static const std::vector<LineCase> cases{
      {"Horizontal", {{5, 10}, {50, 10}}, 2},
      {"Vertical", {{20, 3}, {20, 60}}, 2},
      {"Diagonal", {{4, 4}, {60, 60}}, 2},
      {"Steep", {{10, 2}, {17, 61}}, 2},
      {"Shallow", {{2, 40}, {61, 33}}, 3},
      {"Corner", {{8, 8}, {40, 8}, {40, 50}}, 2},
      {"OnePoint", {{30, 30}}, 2},
      {"OnePointRepeated", {{30, 30}, {30, 30}, {30, 30}}, 2},
      {"Repeats", {{10, 30}, {10, 30}, {30, 31}, {30, 31}, {30, 31}, {50, 20}}, 2},
      {"DoublesBack", {{10, 20}, {50, 20}, {30, 20}}, 2, true},
      {"Zigzag", {{10, 10}, {12, 14}, {14, 10}, {16, 14}, {18, 10}, {20, 14}}, 2, true},
      {"Wide", {{10, 50}, {30, 20}, {55, 45}}, 6},
  };
  return cases;
}

QImage Blank(QImage::Format _format = QImage::Format_RGB32) {
  QImage image(kSize, kSize, _format);
  image.fill(Qt::white);
  return image;
}

QImage PaintedByQt(const LineCase& _c, bool _antialiased, QRgb _colour = kBlue) {
  QImage image = Blank();
  QPainter painter(&image);
  if (_antialiased) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(0.5, 0.5);
  }
  painter.setPen(QPen(QColor::fromRgba(_colour), _c.width, Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
  std::vector<QPoint> points;
  for (const TPoint& p : _c.points) points.emplace_back(p.X, p.Y);
  if (points.size() == 1) points.push_back(points.front());
  painter.drawPolyline(points.data(), static_cast<int>(points.size()));
  return image;
}

// The distance from a pixel's centre (whole coordinates on pixel corners) to the polyline.
double DistanceToLine(const std::vector<TPoint>& _points, double _x, double _y) {
  double best = 1e300;
  for (std::size_t i = 0; i < _points.size(); ++i) {
    const TPoint& a = _points[i];
    const TPoint& b = _points[std::min(i + 1, _points.size() - 1)];
    const double dx = b.X - a.X, dy = b.Y - a.Y, len2 = dx * dx + dy * dy;
    const double t =
        len2 > 0 ? std::clamp(((_x - a.X) * dx + (_y - a.Y) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(_x - a.X - t * dx, _y - a.Y - t * dy));
  }
  return best;
}

int Channel(QRgb _p, int _i) { return _i == 0 ? qRed(_p) : _i == 1 ? qGreen(_p) : qBlue(_p); }

int MaxChannelDifference(QRgb _a, QRgb _b) {
  int d = 0;
  for (int i = 0; i < 3; ++i) d = std::max(d, std::abs(Channel(_a, i) - Channel(_b, i)));
  return d;
}

class WideLineRaster : public ::testing::TestWithParam<LineCase> {};

// Aliased, the pixels whose centres lie inside the line: where Qt's stroker differs, it is only
// for centres on the line's very edge, which its outline approximates.
TEST_P(WideLineRaster, FillsThePixelsQtFills) {
  const LineCase& c = GetParam();
  QImage ours = Blank();
  ASSERT_TRUE(GisFillWideLine(ours, ours.rect(), c.points, c.width, kBlue));
  const QImage qt = PaintedByQt(c, false);
  int inked = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const bool ink = ours.pixel(x, y) == kBlue;
      EXPECT_TRUE(ink || ours.pixel(x, y) == qRgb(255, 255, 255)) << x << "," << y;
      inked += ink;
      if (ink == (qt.pixel(x, y) == kBlue)) continue;
      EXPECT_NEAR(DistanceToLine(c.points, x + 0.5, y + 0.5), c.width / 2, 0.02)
          << x << "," << y << (ink ? " ours only" : " Qt's only");
    }
  }
  // A line of no length draws nothing, as with Qt.
  const bool long_enough = std::any_of(c.points.begin(), c.points.end(),
                                       [&](const TPoint& _p) { return _p != c.points.front(); });
  EXPECT_EQ(inked > 0, long_enough);
}

// The line's share of each pixel's area, counted on 16 x 16 samples a pixel: whole coordinates
// on pixel centres.
QImage ExactCoverage(const LineCase& _c) {
  constexpr int n = 16;
  QImage image = Blank();
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      int inside = 0;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
          const double px = x - 0.5 + (i + 0.5) / n, py = y - 0.5 + (j + 0.5) / n;
          inside += DistanceToLine(_c.points, px, py) <= _c.width / 2;
        }
      }
      const double a = static_cast<double>(inside) / (n * n);
      const auto mix = [&](int _channel) {
        return static_cast<int>(std::lround(255 + (_channel - 255) * a));
      };
      image.setPixel(x, y, qRgb(mix(qRed(kBlue)), mix(qGreen(kBlue)), mix(qBlue(kBlue))));
    }
  }
  return image;
}

// The mean and largest channel difference over the pixels either picture inks, and how many
// differ by more than a tenth.
struct Differences {
  double mean = 0;
  int most = 0;
  int inked = 0;
  int off = 0;
};

Differences Compare(const QImage& _a, const QImage& _b) {
  Differences d;
  long total = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (_a.pixel(x, y) == qRgb(255, 255, 255) && _b.pixel(x, y) == qRgb(255, 255, 255))
        continue;
      const int e = MaxChannelDifference(_a.pixel(x, y), _b.pixel(x, y));
      ++d.inked;
      total += e;
      d.most = std::max(d.most, e);
      d.off += e > 25;
    }
  }
  if (d.inked > 0) d.mean = static_cast<double>(total) / d.inked;
  return d;
}

// Antialiased, alike to Qt's with its 256 levels, apart from lines running over themselves:
// there Qt's stroke counts twice (BlendsOverlapsOnce). Single pixels at inner corners, where
// pieces of the line meet inside a pixel, may differ more.
TEST_P(WideLineRaster, BlendsAlikeToQt) {
  const LineCase& c = GetParam();
  if (c.overlaps) return;
  QImage ours = Blank();
  ASSERT_TRUE(GisBlendWideLine(ours, ours.rect(), c.points, c.width, kBlue));
  const Differences d = Compare(ours, PaintedByQt(c, true));
  EXPECT_LT(d.mean, 2.5);
  EXPECT_LE(d.off, d.inked / 100);
}

// Antialiased, each pixel by the share of its area the line covers, where its pieces do not
// meet inside a pixel: along the line's edges within a few levels.
TEST_P(WideLineRaster, BlendsByTheAreaCovered) {
  const LineCase& c = GetParam();
  if (c.points.size() < 2 || std::all_of(c.points.begin(), c.points.end(), [&](const TPoint& _p) {
        return _p == c.points.front();
      })) {
    return;
  }
  QImage ours = Blank();
  ASSERT_TRUE(GisBlendWideLine(ours, ours.rect(), c.points, c.width, kBlue));
  const Differences d = Compare(ours, ExactCoverage(c));
  if (c.name == std::string("Zigzag")) {
    // Segments crossing inside pixels: each pixel takes the most any piece covers.
    EXPECT_LT(d.mean, 10);
    return;
  }
  EXPECT_LT(d.mean, 1.5);
  EXPECT_LE(d.most, c.name == std::string("Corner") ? 64 : 16);
  EXPECT_EQ(d.off, c.name == std::string("Corner") ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Lines, WideLineRaster, ::testing::ValuesIn(Cases()),
                         [](const auto& _info) { return std::string(_info.param.name); });

TEST(WideLineRaster, StraightLinesMatchQtExactlyWhenAliased) {
  for (const LineCase& c : Cases()) {
    if (std::string(c.name) != "Horizontal" && std::string(c.name) != "Vertical") continue;
    QImage ours = Blank();
    ASSERT_TRUE(GisFillWideLine(ours, ours.rect(), c.points, c.width, kBlue));
    EXPECT_EQ(ours, PaintedByQt(c, false)) << c.name;
  }
}

// A translucent line takes its colour once where its segments overlap, as one stroke does.
TEST(WideLineRaster, BlendsOverlapsOnce) {
  const QRgb halfRed = qRgba(255, 0, 0, 128);
  QImage once = Blank(), doubled = Blank();
  const std::vector<TPoint> line{{10, 20}, {50, 20}};
  const std::vector<TPoint> back{{10, 20}, {50, 20}, {30, 20}, {45, 20}};
  ASSERT_TRUE(GisBlendWideLine(once, once.rect(), line, 2, halfRed));
  ASSERT_TRUE(GisBlendWideLine(doubled, doubled.rect(), back, 2, halfRed));
  EXPECT_EQ(once, doubled);
  EXPECT_LE(MaxChannelDifference(once.pixel(30, 20), PaintedByQt({"", line, 2}, true, halfRed)
                                                         .pixel(30, 20)),
            1);
}

TEST(WideLineRaster, StaysWithinTheClip) {
  const QRect clip(20, 20, 10, 10);
  const std::vector<TPoint> line{{0, 0}, {63, 63}, {0, 63}};
  for (const bool antialiased : {false, true}) {
    QImage image = Blank();
    ASSERT_TRUE(antialiased ? GisBlendWideLine(image, clip, line, 4, kBlue)
                            : GisFillWideLine(image, clip, line, 4, kBlue));
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        if (clip.contains(x, y)) continue;
        ASSERT_EQ(image.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
      }
    }
    EXPECT_NE(image.pixel(25, 25), qRgb(255, 255, 255));
  }
}

// Pictures of 24 bits take the same colours as those of 32.
TEST(WideLineRaster, WritesPicturesOfThreeBytesAPixel) {
  const LineCase& c = Cases()[5];
  for (const bool antialiased : {false, true}) {
    QImage wide = Blank(), narrow = Blank(QImage::Format_BGR888);
    ASSERT_TRUE(GisWideLineWritable(narrow));
    for (QImage* image : {&wide, &narrow}) {
      ASSERT_TRUE(antialiased ? GisBlendWideLine(*image, image->rect(), c.points, c.width, kBlue)
                              : GisFillWideLine(*image, image->rect(), c.points, c.width, kBlue));
    }
    EXPECT_EQ(wide, narrow.convertToFormat(QImage::Format_RGB32)) << antialiased;
  }
}

// Between a painter's calls on the same picture, even when a copy taken meanwhile shares its
// pixels: both the painter's drawing and the line end up in the picture.
TEST(WideLineRaster, DrawsAmongAPaintersCalls) {
  QImage image = Blank();
  QPainter painter(&image);
  const QImage copy = image;
  const std::vector<TPoint> line{{5, 5}, {50, 5}};
  ASSERT_TRUE(GisFillWideLine(image, image.rect(), line, 2, kBlue));
  painter.fillRect(QRect(10, 30, 5, 5), Qt::red);
  painter.end();
  EXPECT_EQ(image.pixel(20, 5), kBlue);
  EXPECT_EQ(image.pixel(12, 32), qRgb(255, 0, 0));
}

TEST(WideLineRaster, LeavesWhatItCannotDrawToThePainter) {
  QImage image = Blank();
  const std::vector<TPoint> far{{0, 0}, {1 << 25, 5}};
  EXPECT_FALSE(GisFillWideLine(image, image.rect(), far, 2, kBlue));
  EXPECT_FALSE(GisBlendWideLine(image, image.rect(), far, 2, kBlue));
  EXPECT_FALSE(GisFillWideLine(image, image.rect(), {}, 2, kBlue));
  EXPECT_FALSE(GisFillWideLine(image, image.rect(), far, 0, kBlue));
  EXPECT_EQ(image, Blank());
  EXPECT_FALSE(GisWideLineWritable(QImage(4, 4, QImage::Format_Indexed8)));

  // Antialiased, a line across a picture of print size, or a pen so wide that its round joins
  // alone would take more cells than the rasteriser keeps, is the painter's too.
  QImage print(4000, 2200, QImage::Format_RGB32);
  print.fill(Qt::white);
  const QImage blank_print = print;
  const std::vector<TPoint> across{{0, 0}, {3999, 2199}};
  EXPECT_TRUE(GisFillWideLine(print, print.rect(), across, 2, kBlue));
  print = blank_print;
  EXPECT_FALSE(GisBlendWideLine(print, print.rect(), across, 2, kBlue));
  const std::vector<TPoint> short_line{{8, 8}, {20, 20}};
  EXPECT_FALSE(GisBlendWideLine(image, image.rect(), short_line, 6000, kBlue));
  EXPECT_EQ(print, blank_print);
  EXPECT_EQ(image, Blank());
}

// Both devices draw a wide solid line of the chart's kind like their painter did before, and
// leave dashed and narrow lines to it.
TEST(WideLineRaster, DevicesDrawWideLinesAlikeToTheirPainter) {
  const std::vector<TPoint> line{{8, 8}, {40, 12}, {44, 50}, {12, 40}};
  for (const bool antialiased : {false, true}) {
    TBitmap bitmap(kSize, kSize, platform::gdi::PixelFormat::pf32bit);
    bitmap.Pixels()->fill(Qt::white);
    std::unique_ptr<TGIS_GDI> device;
    if (antialiased) {
      device = std::make_unique<TGIS_GDIPlus>(&bitmap);
    } else {
      device = std::make_unique<TGIS_GDI32>(&bitmap);
    }
    device->AssignCanvas();
    device->SetLinePen(static_cast<TColor>(0xC85A1E), psSolid, nullptr, bsSolid, 2);
    device->PolylineEx(line, 0, static_cast<int>(line.size()));
    device->ReleaseCanvas(true);
    const QImage qt = PaintedByQt({"", line, 2}, antialiased);
    const QImage drawn = bitmap.Pixels()->convertToFormat(QImage::Format_RGB32);
    int differing = 0, inked = 0;
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        inked += qt.pixel(x, y) != qRgb(255, 255, 255);
        differing += MaxChannelDifference(drawn.pixel(x, y), qt.pixel(x, y)) > 40;
      }
    }
    EXPECT_GT(inked, 100);
    EXPECT_LE(differing, inked / 200) << antialiased;
  }
}

}  // namespace
