/*
 * Checks the way from map coordinates to device pixels in two stages. ScreenMapping turns one
 * point into a 32-bit pixel or into nothing, and PrepareDrawBuf or PrepareDrawBufPart runs a
 * shape's points through such a mapping into reusable buffers. The points of all parts lie back to
 * back in one array, with the length of each part in a second one. Most expectations rest on a
 * mapping of one pixel per map unit, so pixels can be worked out by hand.
 */
#include "shapes/draw_buffers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "foundation/silent_abort.h"
#include "shapes/shape_arc.h"
#include "shapes/shape_point.h"
#include "shapes/shape_polygon.h"
#include "tests/shapes/drawing_viewer.h"
#include "tests/shapes/fake_layer.h"

namespace {

// Map units are pixels, y up, with the top edge at 100.
shapes::ScreenMapping PixelMapping() {
  shapes::ScreenMapping mapping;
  mapping.extentXMin = 0;
  mapping.extentYMax = 100;
  mapping.zoom = 1;
  return mapping;
}

TEST(ScreenMapping, TruncatesSaturatesAndSkipsNaN) {
  shapes::ScreenMapping mapping = PixelMapping();
  mapping.offset = {10, 20};
  // X is 5.9 cut to 5, plus 10. Y is 100 - 90.1 = 9.9 cut to 9, plus 20.
  const auto pixel = mapping.ToPixel({5.9, 90.1});
  ASSERT_TRUE(pixel);
  EXPECT_EQ(pixel->X, 15);
  EXPECT_EQ(pixel->Y, 29);
  // Both axes end at the maximum: y is subtracted from the top edge, so a huge negative y becomes
  // a huge positive pixel row.
  const auto far = mapping.ToPixel({1e300, -1e300});
  ASSERT_TRUE(far);
  EXPECT_EQ(far->X, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(far->Y, std::numeric_limits<std::int32_t>::max());
  EXPECT_FALSE(mapping.ToPixel({std::nan(""), 0}));
}

// Either side of where the pixel stops being a plain sum of the truncated position and the
// offset: the result is the position truncated, clamped to 32 bits, plus the offset, clamped.
TEST(ScreenMapping, PlainPixelsAndSaturatedPixelsAgreeAtTheirBorder) {
  constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
  constexpr double kIntMin = std::numeric_limits<std::int32_t>::min();
  // The two clamps are separate steps. For 5e9 with offset -100 the position is first held at
  // 2147483647 and the result is 2147483547; a single clamp at the end would give 2147483647.
  // Working in double keeps the sum from overflowing.
  const auto expected = [&](double _position, std::int32_t _offset) {
    const double clamped = std::clamp(std::trunc(_position), kIntMin, kIntMax);
    return static_cast<std::int32_t>(std::clamp(clamped + _offset, kIntMin, kIntMax));
  };
  const struct {
    double x;
    std::int32_t offset;
  } cases[] = {
      {-0.7, 0},           {0.7, -3},           {1073741823.9, 0},     {1073741824.5, 0},
      {-1073741824.5, 0},  {2147483646.0, 5},   {-2147483647.0, -9},   {5e9, -100},
      {100, 2147483640},   {-100, -2147483640}, {1073741000, 1073741000}, {-7.5, 1073741824},
  };
  for (const auto& c : cases) {
    shapes::ScreenMapping mapping = PixelMapping();
    mapping.offset = {c.offset, c.offset};
    // y grows downwards from the top edge at 100.
    const auto pixel = mapping.ToPixel({c.x, 100 - c.x});
    ASSERT_TRUE(pixel) << c.x;
    EXPECT_EQ(pixel->X, expected(c.x, c.offset)) << c.x << " + " << c.offset;
    EXPECT_EQ(pixel->Y, expected(c.x, c.offset)) << c.x << " + " << c.offset;
  }
  shapes::ScreenMapping mapping = PixelMapping();
  EXPECT_FALSE(mapping.ToPixel({0, std::nan("")}));
  // NaN has to yield no pixel with a zero offset as well as with one close to the 32-bit limit.
  mapping.offset = {2147483000, 0};
  EXPECT_FALSE(mapping.ToPixel({std::nan(""), 50}));
}

TEST(DrawBuffers, ThinsByTheToleranceButKeepsTheEnds) {
  TGIS_ShapeArc arc;
  arc.AddPart();
  for (TGIS_Point p : {TGIS_Point{0, 50}, {0.2, 50}, {0.4, 50}, {3, 50}, {3.1, 50}})
    arc.AddPoint(p);
  shapes::DrawBuffers buffers;
  int parts = 0;
  // False does not mean failure here, since one part has been buffered. At tolerance 0 the points
  // at 0, 0.2 and 0.4 share pixel 0 and leave one entry; 3 and 3.1 share pixel 3, but the latter
  // is kept as the end.
  EXPECT_FALSE(arc.PrepareDrawBuf(PixelMapping(), buffers, 0, parts));
  EXPECT_EQ(parts, 1);
  ASSERT_EQ(buffers.parts, std::vector<std::int32_t>{3});
  EXPECT_EQ(buffers.points[1].X, 3);
  EXPECT_EQ(buffers.points[2].X, 3);  // the last point stays even on the same pixel
  // The ends are 3 pixels apart, less than the tolerance of 5, and both still remain. The single
  // entry also shows that a call refills the buffers instead of appending.
  arc.PrepareDrawBuf(PixelMapping(), buffers, 5, parts);
  EXPECT_EQ(buffers.parts, std::vector<std::int32_t>{2});
}

TEST(DrawBuffers, PolygonsBufferEveryRingAndMarkItDrawn) {
  TGIS_ShapePolygon polygon;
  polygon.AddPart();
  for (TGIS_Point p : {TGIS_Point{10, 10}, {10, 90}, {90, 90}, {90, 10}}) polygon.AddPoint(p);
  polygon.AddPart();
  for (TGIS_Point p : {TGIS_Point{40, 40}, {60, 40}, {60, 60}}) polygon.AddPoint(p);
  shapes::DrawBuffers buffers;
  int parts = 0;
  EXPECT_TRUE(polygon.PrepareDrawBuf(PixelMapping(), buffers, 0, parts));
  EXPECT_EQ(parts, 2);
  // Rings of four and three points come out one longer, because the start is repeated to close
  // each.
  EXPECT_EQ(buffers.parts, (std::vector<std::int32_t>{5, 4}));
  EXPECT_EQ(buffers.holes, (std::vector<std::uint8_t>{1, 1}));
  EXPECT_EQ(buffers.points.size(), 9u);
  EXPECT_EQ(buffers.points[1].Y, 10);  // y grows downwards

  int count = 0;
  // Buffering a single part starts again at index 0, so the second ring's first point replaces
  // that of the first ring.
  EXPECT_FALSE(polygon.PrepareDrawBufPart(PixelMapping(), buffers, 0, 1, count));
  EXPECT_EQ(count, 4);
  EXPECT_EQ(buffers.points[0].X, 40);

  TGIS_ShapePoint point;
  point.AddPoint({1, 1});
  // A point shape has nothing to buffer and reports -1 parts, which differs from a count of zero.
  EXPECT_FALSE(point.PrepareDrawBuf(PixelMapping(), buffers, 0, parts));
  EXPECT_EQ(parts, -1);
}

TEST(DrawBuffers, UnprojectablePointsAreSkippedAndNoZoomAborts) {
  TGIS_ShapeArc arc;
  arc.Lock(gisLockProjection);
  arc.AddPart();
  for (TGIS_Point p : {TGIS_Point{1.7e308, 1.7e308}, {5, 50}, {9, 50}}) arc.AddPoint(p);
  arc.Unlock();
  shapes::DrawBuffers buffers;
  int count = 0;
  // The first point lies near the largest double and is left out without ending the part, so the
  // buffer begins with the second point.
  EXPECT_TRUE(arc.PrepareDrawBufPart(PixelMapping(), buffers, 0, 0, count));
  EXPECT_EQ(count, 2);
  EXPECT_EQ(buffers.points[0].X, 5);
  EXPECT_FALSE(arc.PrepareDrawBufPart(PixelMapping(), buffers, 0, 3, count));
  shapes::ScreenMapping none = PixelMapping();
  // A zoom of 0 is answered with an exception, not with a return value.
  none.zoom = 0;
  int parts = 0;
  EXPECT_THROW(arc.PrepareDrawBuf(none, buffers, 0, parts), EAbort);
}

// Through a layer that moves the points on their way into the viewer the buffers hold the moved
// points; through one that leaves them as they are, the stored ones: either way the pixels of
// what GetPoint answers, in two and in three dimensions.
TEST(DrawBuffers, BufferedPixelsAreThoseOfThePointsTheViewerSees) {
  shapes_test::FakeLayer moving;  // the viewer sees (x + 1000, y + 2000)
  shapes_test::PlainLayer plain;
  for (const TGIS_DimensionType dimension : {gisDimensionXY, gisDimensionXYZ}) {
    for (shapes::ShapeLayer* layer : {static_cast<shapes::ShapeLayer*>(&moving),
                                      static_cast<shapes::ShapeLayer*>(&plain)}) {
      TGIS_ShapePolygon polygon(nullptr, {}, false, 1, layer, dimension);
      // At this lock level the coordinates are stored as given, so both layers hold the same
      // numbers.
      polygon.Lock(gisLockProjection);
      polygon.AddPart();
      for (TGIS_Point p : {TGIS_Point{10, 10}, {10, 90}, {90, 90}, {90, 10}}) polygon.AddPoint(p);
      polygon.AddPart();
      for (TGIS_Point p : {TGIS_Point{40, 40}, {60, 40}, {60, 60}}) polygon.AddPoint(p);
      polygon.Unlock();
      shapes::ScreenMapping mapping = PixelMapping();
      // The mapping moves along with the viewer's coordinates. Without this the shifted points
      // would land some 1000 pixels away.
      if (layer == &moving) {
        mapping.extentXMin += shapes_test::FakeLayer::kShiftX;
        mapping.extentYMax += shapes_test::FakeLayer::kShiftY;
      }
      // The polygon must be unlocked by now, as GetPoint then answers in viewer coordinates. At
      // tolerance 0 these distant points are not thinned, so the two lists match index by index.
      std::vector<TPoint> expected;
      for (int part = 0; part < polygon.GetNumParts(); ++part)
        for (int i = 0; i < polygon.GetPartSize(part); ++i)
          expected.push_back(*mapping.ToPixel(polygon.GetPoint(part, i)));
      shapes::DrawBuffers buffers;
      int parts = 0;
      ASSERT_TRUE(polygon.PrepareDrawBuf(mapping, buffers, 0, parts));
      ASSERT_EQ(buffers.points.size(), expected.size());
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(buffers.points[i].X, expected[i].X) << i;
        EXPECT_EQ(buffers.points[i].Y, expected[i].Y) << i;
      }
      // Fixed numbers anchor the comparison: the stored (10, 90) gives row 100 - 90 = 10, and
      // through the moving layer 2100 - 2090 = 10.
      EXPECT_EQ(buffers.points[1].X, 10);  // neither ring is off the picture
      EXPECT_EQ(buffers.points[1].Y, 10);
    }
  }
}

}  // namespace
