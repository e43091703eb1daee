// Drawing cases that every back end of the device must pass, on a 200 x 200 white image. Where
// the two back ends differ by design, the difference is a parameter of the row.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "drawing/gdi32_device.h"
#include "drawing/gdiplus_device.h"
#include "drawing/gis_brush.h"
#include "drawing/gis_pen.h"

namespace {

constexpr TColor kRed = 0x0000FF;
constexpr TColor kBlue = 0xFF0000;

struct BackEnd {
  const char* name;
  std::function<std::unique_ptr<TGIS_GDI>(TBitmap*)> make;
  // Pixels reserved under an underlined line without and with a transformation.
  int underline_space;
  // How far a drawn label moves the caller's right edge.
  int text_right_growth;
  // Whether FillRect leaves the pen in the brush colour, and a collapsed polyline inks a pixel.
  bool antialiased_extras;
};

class DeviceContract : public ::testing::TestWithParam<BackEnd> {
 protected:
  void SetUp() override {
    bitmap = std::make_unique<TBitmap>(200, 200);
    bitmap->Pixels()->fill(Qt::white);
    device = GetParam().make(bitmap.get());
    // Binding is meaningful on the antialiased back end only; the aliased one is always bound.
    device->AssignCanvas();
    ASSERT_TRUE(device->TestCanvas());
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

// How often the rings (each closed on itself) wind round a point, counted together.
int Winding(const std::vector<std::vector<TPoint>>& _rings, double _x, double _y) {
  int winding = 0;
  for (const auto& ring : _rings)
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const TPoint a = ring[i], b = ring[(i + 1) % ring.size()];
      const double side = (b.X - a.X) * (_y - a.Y) - (_x - a.X) * (b.Y - a.Y);
      if (a.Y <= _y && b.Y > _y && side > 0) ++winding;
      if (b.Y <= _y && a.Y > _y && side < 0) --winding;
    }
  return winding;
}

double DistanceToEdges(const std::vector<std::vector<TPoint>>& _rings, double _x, double _y) {
  double nearest = 1e9;
  for (const auto& ring : _rings)
    for (std::size_t i = 0; i < ring.size(); ++i) {
      const TPoint a = ring[i], b = ring[(i + 1) % ring.size()];
      const double dx = b.X - a.X, dy = b.Y - a.Y;
      const double length2 = dx * dx + dy * dy;
      const double t =
          length2 == 0 ? 0 : std::clamp(((_x - a.X) * dx + (_y - a.Y) * dy) / length2, 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(_x - a.X - t * dx, _y - a.Y - t * dy));
    }
  return nearest;
}

// Areas fill by the device's fill mode, winding (2) or alternate (1): a ring that crosses itself
// and the parts of one PolyPolygon, whose windings count together as the figures of one path;
// an open part is closed on itself, not joined to the next. Pixels two away from every edge
// must be the brush's colour exactly where the rule counts them inside, given in whole pixels or
// in fine units.
TEST_P(DeviceContract, AreasFillByTheFillMode) {
  struct Figure {
    const char* name;
    std::vector<std::vector<TPoint>> rings;
  };
  const Figure figures[] = {
      {"star", {{{100, 10}, {153, 173}, {14, 72}, {186, 72}, {47, 173}}}},
      {"bow tie", {{{20, 20}, {180, 180}, {180, 20}, {20, 180}}}},
      {"overlapping squares",
       {{{20, 20}, {120, 20}, {120, 120}, {20, 120}},
        {{80, 80}, {180, 80}, {180, 180}, {80, 180}}}},
      {"square and its hole the other way",
       {{{20, 20}, {180, 20}, {180, 180}, {20, 180}},
        {{60, 60}, {60, 140}, {140, 140}, {140, 60}}}},
      {"open parts", {{{20, 20}, {90, 20}, {20, 90}}, {{180, 110}, {180, 180}, {110, 180}}}},
      {"loop inside a part",
       {{{10, 10}, {190, 10}, {190, 190}, {10, 190}},
        {{50, 50}, {150, 50}, {150, 150}, {50, 150}}}},
  };
  for (const Figure& figure : figures) {
    // Whole pixels through Polygon or PolyPolygon, then the same figure in fine units.
    for (const bool fine : {false, true})
      for (const int mode : {1, 2}) {
        bitmap->Pixels()->fill(Qt::white);
        device->SetLinePen(kRed, psClear, nullptr, bsSolid, 1);
        const int old_mode = device->SetPolyFillMode(mode);
        std::vector<TPoint> points;
        std::vector<int> parts;
        for (const auto& ring : figure.rings) {
          for (const TPoint& p : ring)
            points.push_back(fine ? TPoint{p.X * TGIS_GDI::kFineUnit, p.Y * TGIS_GDI::kFineUnit}
                                  : p);
          parts.push_back(static_cast<int>(ring.size()));
        }
        if (fine)
          EXPECT_TRUE(device->FillFinePolyPolygon(points, parts));
        else if (parts.size() == 1)
          device->Polygon(points, parts[0]);
        else
          device->PolyPolygon(points, parts, static_cast<int>(parts.size()));
        device->SetPolyFillMode(old_mode);
        int inside = 0, wrong = 0;
        for (int y = 0; y < 200; ++y)
          for (int x = 0; x < 200; ++x) {
            if (DistanceToEdges(figure.rings, x, y) < 2) continue;
            const int winding = Winding(figure.rings, x, y);
            const bool filled = mode == 2 ? winding != 0 : winding % 2 != 0;
            inside += filled;
            if (filled ? !Red(x, y) : !White(x, y)) ++wrong;
          }
        EXPECT_GT(inside, 0) << figure.name;
        EXPECT_EQ(wrong, 0) << figure.name << " under fill mode " << mode << (fine ? ", fine" : "");
      }
  }
}

TEST_P(DeviceContract, PieFillsTheQuarterFromTwelveToThreeOClock) {
  device->Pie(100, 100, 100, 0.0, M_PI / 2);
  EXPECT_TRUE(Red(125, 75));
  EXPECT_TRUE(White(75, 125));
  EXPECT_TRUE(White(75, 75));
  EXPECT_TRUE(White(125, 125));
}

TEST_P(DeviceContract, PieOfAFullTurnIsADisc) {
  device->Pie(100, 100, 100, 0.0, 2 * M_PI);
  EXPECT_TRUE(Red(100, 100));
  EXPECT_TRUE(Red(100, 55));
  EXPECT_TRUE(Red(145, 100));
  EXPECT_TRUE(Red(60, 110));
  EXPECT_TRUE(White(140, 140));
}

TEST_P(DeviceContract, UnderlineSpaceVanishesUnderATransformation) {
  EXPECT_EQ(device->GetSpace4Underline(), GetParam().underline_space);
  device->SetTransformation(0.5, 10, 10);
  EXPECT_EQ(device->GetSpace4Underline(), 0);
  device->ResetTransformation();
  EXPECT_EQ(device->GetSpace4Underline(), GetParam().underline_space);
}

TEST_P(DeviceContract, DrawTextMeasuresFromTheOriginAndDrawsAtTheRectangle) {
  TRect rect{40, 40, 300, 300};
  device->DrawText("abc", rect, 1, 0, TPoint{0, 0}, false, false);
  EXPECT_EQ(rect.Left, 0);
  EXPECT_EQ(rect.Top, 0);
  EXPECT_GT(rect.Right, 0);
  rect = TRect{40, 40, 190, 100};
  device->DrawText("abc", rect, 1, 0, TPoint{0, 0}, false, true);
  EXPECT_EQ(rect, (TRect{40, 40, 190 + GetParam().text_right_growth, 100}));
}

// Label boxes whose edges run to the ends of the pixel range, as a view zoomed far in or a label
// far off the screen gives them: what lies on the screen is drawn as from a near box of the same
// alignment, what lies off it leaves the screen alone, and measuring in such a box still fits the
// text. Each row is drawn with and without a halo.
TEST_P(DeviceContract, FarLabelBoxesDrawWhatNearBoxesDraw) {
  constexpr int kMin = INT_MIN, kMax = INT_MAX;
  const struct {
    const char* name;
    int align;
    TRect far;
    TRect near;  // left empty (Right < Left) where nothing may show
  } cases[] = {
      {"centred over the whole range", 2, {kMin, 60, kMax, 120}, {-1000, 60, 1000, 120}},
      {"centred over twice 2^30", 2, {-(1 << 30), 60, 1 << 30, 120}, {-1000, 60, 1000, 120}},
      {"right-aligned from the lowest pixel", 3, {kMin, 60, 150, 120}, {-1000, 60, 150, 120}},
      {"left-aligned to the highest pixel", 1, {30, 60, kMax, 120}, {30, 60, 1000, 120}},
      {"left-aligned from the lowest pixel", 1, {kMin, 60, 150, 120}, {0, 0, -1, -1}},
      {"far right of the screen", 1, {kMax - 100, kMax - 100, kMax, kMax}, {0, 0, -1, -1}},
      {"a hundred pixels short of the top", 1, {kMax - 100, 60, kMax, 120}, {0, 0, -1, -1}},
      {"far left of the screen", 3, {kMin, kMin, kMin + 100, kMin + 100}, {0, 0, -1, -1}},
  };
  for (const bool halo : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << (halo ? ", with a halo" : ""));
      const auto drawn = [&](const TRect& _box) {
        TBitmap target(200, 200);
        target.Pixels()->fill(Qt::white);
        const std::unique_ptr<TGIS_GDI> d = GetParam().make(&target);
        d->AssignCanvas();
        d->Font()->SetColor(kBlue);
        d->SetLinePen(kRed, psSolid, nullptr, bsSolid, 1);
        if (_box.Right >= _box.Left) {
          TRect box = _box;
          d->DrawText("Wide label text", box, c.align, 0, TPoint{0, 0}, halo, true);
        }
        d->ReleaseCanvas(true);
        return target.Pixels()->copy();
      };
      const QImage near = drawn(c.near);
      EXPECT_EQ(drawn(c.far), near);
      if (c.near.Right >= c.near.Left) {
        EXPECT_NE(near, drawn({0, 0, -1, -1})) << "the near box shows nothing";
      }
    }
  }
  const TRect kMeasuringBoxes[] = {{0, 0, kMax, kMax}, {kMin, kMin, kMax, kMax}};
  for (const TRect& measuring : kMeasuringBoxes) {
    TRect near{0, 0, 1000, 1000};
    device->DrawText("Wide label text", near, 1, 0, TPoint{0, 0}, false, false);
    TRect far = measuring;
    device->DrawText("Wide label text", far, 1, 0, TPoint{0, 0}, false, false);
    EXPECT_EQ(far, near);
  }
}

TEST_P(DeviceContract, FillRectLeavesRightAndBottomOut) {
  device->SetFillBrush(kBlue, nullptr, bsSolid);
  device->FillRect(TRect{30, 30, 40, 40});
  EXPECT_EQ(At(30, 30), qRgb(0, 0, 255));
  EXPECT_FALSE(White(39, 39));
  EXPECT_TRUE(White(40, 35));
  EXPECT_TRUE(White(35, 40));
}

TEST_P(DeviceContract, CollapsedPolylineInksOnePixelInThePenColour) {
  if (!GetParam().antialiased_extras) GTEST_SKIP() << "the aliased back end has no such rule";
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
  device->EndPath();
  device->StrokePath();
  EXPECT_FALSE(White(100, 100));
}

TEST_P(DeviceContract, FillRectTakesThePenOverInTheBrushColour) {
  if (!GetParam().antialiased_extras) GTEST_SKIP() << "the aliased back end fills with the brush";
  device->SetFillBrush(kBlue, nullptr, bsSolid);
  device->FillRect(TRect{30, 30, 40, 40});
  EXPECT_EQ(At(35, 35), qRgb(0, 0, 255));
  EXPECT_TRUE(White(41, 35));
  EXPECT_EQ(device->Pen()->Color(), kBlue);
  EXPECT_EQ(device->Pen()->Width(), 1);
}

// Shapes of several pens and brushes, a clip and a turned text, as one symbol draws them.
void DrawAMixOfShapes(TGIS_GDI& _device) {
  const std::vector<TPoint> triangle = {{20, 20}, {90, 30}, {40, 80}};
  const std::vector<TPoint> ring = {{100, 100}, {180, 100}, {180, 180}, {100, 180}, {100, 100},
                                    {120, 120}, {160, 120}, {160, 160}, {120, 160}, {120, 120}};
  const std::vector<int> parts = {5, 5};
  const std::vector<TPoint> zigzag = {{10, 150}, {40, 120}, {70, 170}, {95, 110}};
  _device.SetLinePen(kBlue, psSolid, nullptr, bsSolid, 1);
  _device.SetFillBrush(kRed, nullptr, bsSolid);
  _device.Polygon(triangle, 3);
  _device.SetLinePen(0x00A000, psSolid, nullptr, bsSolid, 4);
  _device.Polyline(zigzag, 4);
  _device.SetFillBrush(0x808080, nullptr, bsSolid);
  _device.PolyPolygon(ring, parts, 2);
  _device.SetClip(TRect{0, 0, 150, 150});
  _device.SetLinePen(kRed, psSolid, nullptr, bsSolid, 2);
  _device.SetFillBrush(kBlue, nullptr, bsClear);
  _device.Ellipse(110, 20, 190, 90);
  _device.ResetClip();
  TRect box{20, 100, 180, 140};
  _device.Font()->SetColor(kBlue);
  _device.DrawText("Wy", box, 1, 0.5, TPoint{60, 110}, false, true);
}

TEST_P(DeviceContract, ABatchDrawsWhatSingleCallsDraw) {
  DrawAMixOfShapes(*device);
  const QImage single = bitmap->Pixels()->copy();

  auto batched = std::make_unique<TBitmap>(200, 200);
  batched->Pixels()->fill(Qt::white);
  auto other = GetParam().make(batched.get());
  other->AssignCanvas();
  other->BeginBatch();
  other->BeginBatch();
  DrawAMixOfShapes(*other);
  other->EndBatch();
  other->Rectangle(150, 150, 160, 160);
  other->EndBatch();
  // The painter is given back: the image takes another one.
  EXPECT_TRUE(QPainter(batched->Pixels().get()).isActive());
  other->ReleaseCanvas(true);

  device->Rectangle(150, 150, 160, 160);
  EXPECT_EQ(*batched->Pixels(), *bitmap->Pixels());
  EXPECT_NE(single, *bitmap->Pixels());
}

INSTANTIATE_TEST_SUITE_P(BackEnds, DeviceContract,
                         ::testing::Values(BackEnd{"GdiPlus",
                                                   [](TBitmap* b) -> std::unique_ptr<TGIS_GDI> {
                                                     return std::make_unique<TGIS_GDIPlus>(b);
                                                   },
                                                   2, 1, true},
                                           BackEnd{"Gdi32",
                                                   [](TBitmap* b) -> std::unique_ptr<TGIS_GDI> {
                                                     return std::make_unique<TGIS_GDI32>(b);
                                                   },
                                                   1, 0, false}),
                         [](const ::testing::TestParamInfo<BackEnd>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
