// Areas given in fine units on the aliased back end: the pixels whose centres lie inside the
// figure are filled, held against the winding of each centre counted in whole numbers.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "drawing/gdi32_device.h"
#include "tests/support/sweep_seed.h"

namespace {

constexpr int kSize = 64;
constexpr int kUnit = TGIS_GDI::kFineUnit;
constexpr TColor kRed = 0x0000FF;

struct Figure {
  std::vector<TPoint> points;
  std::vector<int> parts;
};

// How often the rings wind round the centre of pixel (_x, _y), whose corner is the whole
// coordinate, in exact integer arithmetic.
int Winding(const Figure& _figure, int _x, int _y) {
  const std::int64_t px = std::int64_t{_x} * kUnit + kUnit / 2;
  const std::int64_t py = std::int64_t{_y} * kUnit + kUnit / 2;
  int winding = 0;
  std::size_t start = 0;
  for (const int part : _figure.parts) {
    for (int i = 0; i < part; ++i) {
      const TPoint& a = _figure.points[start + static_cast<std::size_t>(i)];
      const TPoint& b = _figure.points[start + static_cast<std::size_t>((i + 1) % part)];
      if ((a.Y <= py) == (b.Y <= py)) continue;
      // Where the edge crosses the centre's row, against the centre, times the edge's height.
      const std::int64_t side = (a.X - px) * (b.Y - a.Y) + (py - a.Y) * (b.X - a.X);
      if ((b.Y > a.Y ? side : -side) > 0) winding += b.Y > a.Y ? 1 : -1;
    }
    start += static_cast<std::size_t>(part);
  }
  return winding;
}

// The distance in pixels from the centre of pixel (_x, _y) to the nearest edge.
double NearestEdge(const Figure& _figure, int _x, int _y) {
  const double px = _x + 0.5, py = _y + 0.5;
  double nearest = 1e300;
  std::size_t start = 0;
  for (const int part : _figure.parts) {
    for (int i = 0; i < part; ++i) {
      const TPoint& a = _figure.points[start + static_cast<std::size_t>(i)];
      const TPoint& b = _figure.points[start + static_cast<std::size_t>((i + 1) % part)];
      const double ax = 1.0 * a.X / kUnit, ay = 1.0 * a.Y / kUnit;
      const double dx = 1.0 * (b.X - a.X) / kUnit, dy = 1.0 * (b.Y - a.Y) / kUnit;
      const double length2 = dx * dx + dy * dy;
      const double t =
          length2 == 0 ? 0 : std::clamp(((px - ax) * dx + (py - ay) * dy) / length2, 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(px - ax - t * dx, py - ay - t * dy));
    }
    start += static_cast<std::size_t>(part);
  }
  return nearest;
}

// One to three rings of three to seven corners over the picture and a pixel beyond, corners
// often on a pixel's centre row or column, a ring at times of corners on one line (no area)
// or running back over itself.
Figure RandomFigure(std::mt19937& _rng) {
  std::uniform_int_distribution<int> at(-kUnit, (kSize + 1) * kUnit);
  const auto place = [&] {
    int v = at(_rng);
    if (_rng() % 3 == 0) v = v / kUnit * kUnit + kUnit / 2;
    return v;
  };
  Figure figure;
  const int rings = 1 + static_cast<int>(_rng() % 3);
  for (int r = 0; r < rings; ++r) {
    const int corners = 3 + static_cast<int>(_rng() % 5);
    const TPoint first{place(), place()};
    const TPoint step{static_cast<int>(_rng() % 97) - 48, static_cast<int>(_rng() % 97) - 48};
    const bool onALine = _rng() % 4 == 0;
    for (int k = 0; k < corners; ++k) {
      if (k == 0) {
        figure.points.push_back(first);
      } else if (onALine) {
        const int by = static_cast<int>(_rng() % 41) - 20;
        figure.points.push_back({first.X + by * step.X, first.Y + by * step.Y});
      } else if (_rng() % 5 == 0) {
        figure.points.push_back(figure.points[figure.points.size() - 2 + (k == 1)]);
      } else {
        figure.points.push_back({place(), place()});
      }
    }
    figure.parts.push_back(corners);
  }
  return figure;
}

class Gdi32FineAreas : public ::testing::Test {
 protected:
  void SetUp() override {
    device.SetLinePen(kRed, psClear, nullptr, bsSolid, 1);
    device.SetFillBrush(kRed, nullptr, bsSolid);
  }
  // Draws the figure in fine units on a white picture under the fill mode.
  void Fill(const Figure& _figure, int _mode) {
    bitmap.Pixels()->fill(Qt::white);
    const int old = device.SetPolyFillMode(_mode);
    EXPECT_TRUE(device.FillFinePolyPolygon(_figure.points, _figure.parts));
    device.SetPolyFillMode(old);
  }
  bool Red(int _x, int _y) const { return bitmap.Pixels()->pixel(_x, _y) == qRgb(255, 0, 0); }
  bool Blank() const {
    const QImage& pixels = *bitmap.Pixels();
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        if (pixels.pixel(x, y) != qRgb(255, 255, 255)) return false;
    return true;
  }

  TBitmap bitmap{kSize, kSize};
  TGIS_GDI32 device{&bitmap};
};

// Every pixel under both fill modes, but those whose centres lie within a 256th of a pixel of an
// edge, where the painter's own arithmetic decides (and whether a centre on an edge counts is a
// convention the rasterisers do not share).
TEST_F(Gdi32FineAreas, PixelsWhoseCentresLieInsideAreFilled) {
  std::mt19937 rng(SweepSeed());
  int held = 0, wrong = 0;
  for (int k = 0; k < 400; ++k) {
    const Figure figure = RandomFigure(rng);
    for (const int mode : {1, 2}) {
      Fill(figure, mode);
      int wrongHere = 0;
      for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
          if (NearestEdge(figure, x, y) < 1.0 / 256) continue;
          ++held;
          const int winding = Winding(figure, x, y);
          const bool inside = mode == 2 ? winding != 0 : winding % 2 != 0;
          if (Red(x, y) != inside) ++wrongHere;
        }
      wrong += wrongHere;
      EXPECT_EQ(wrongHere, 0) << "figure " << k << " under fill mode " << mode;
    }
  }
  EXPECT_GT(held, 400 * 2 * kSize * kSize * 9 / 10);
  EXPECT_EQ(wrong, 0);
}

// Rounding the corners of such figures to whole pixels gave them an inside of several pixels.
TEST_F(Gdi32FineAreas, FiguresWithoutAreaFillNothing) {
  const Figure figures[] = {
      {{{528, 368}, {720, 288}, {144, 528}}, {3}},
      {{{100, 100}, {285, 165}, {507, 243}}, {3}},
      {{{100, 40}, {900, 700}, {100, 40}}, {3}},
      {{{8, 8}, {1000, 8}, {504, 8}, {8, 8}}, {4}},
      {{{24, 24}, {504, 264}, {280, 152}, {1016, 520}}, {4}},
  };
  for (const Figure& figure : figures)
    for (const int mode : {1, 2}) {
      Fill(figure, mode);
      EXPECT_TRUE(Blank()) << "a figure of " << figure.points.size() << " corners from ("
                           << figure.points[0].X << ", " << figure.points[0].Y
                           << ") under fill mode " << mode;
    }
}

// A figure whose corners are whole pixels fills the pixels it fills given in whole pixels.
TEST_F(Gdi32FineAreas, WholePixelCornersFillAsInWholePixels) {
  std::mt19937 rng(SweepSeed());
  for (int k = 0; k < 200; ++k) {
    Figure whole = RandomFigure(rng);
    for (TPoint& p : whole.points) p = {p.X / kUnit, p.Y / kUnit};
    Figure fine = whole;
    for (TPoint& p : fine.points) p = {p.X * kUnit, p.Y * kUnit};
    for (const int mode : {1, 2}) {
      bitmap.Pixels()->fill(Qt::white);
      const int old = device.SetPolyFillMode(mode);
      device.PolyPolygon(whole.points, whole.parts, static_cast<int>(whole.parts.size()));
      device.SetPolyFillMode(old);
      const QImage expected = bitmap.Pixels()->copy();
      Fill(fine, mode);
      EXPECT_EQ(*bitmap.Pixels(), expected) << "figure " << k << " under fill mode " << mode;
    }
  }
}

}  // namespace
