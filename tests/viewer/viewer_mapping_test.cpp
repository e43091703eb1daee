/*
 * Checks how the viewer turns map coordinates into window pixels and back, turns encoded sizes
 * into pixels, and settles the extent, zoom and viewport behind these results. Layers give the
 * viewer its extent, and the zoom and viewport place that extent in the window. A pixel column is
 * the map X less the viewport's X, times the zoom. The last test is about choosing the shape
 * nearest to a point.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

#include "tests/viewer/test_layer.h"

namespace {

// A viewer on (0, 0, 100, 100) at zoom 2 whose window's top-left corner shows the extent's.
void PlaceAtZoomTwo(TestViewer& _viewer) {
  _viewer.AddLayer("a", {0, 0, 100, 100});
  // At zoom 2 the extent is 200 pixels wide in a 400-pixel window, so restricted dragging could
  // centre it instead of leaving its corner at viewport (0, 0).
  _viewer.SetRestrictedDrag(false);
  _viewer.SetZoom(2);
  _viewer.SetViewport(0, 0);
}

}  // namespace

TEST(ViewerMapping, MapAndScreenBothWays) {
  TestViewer viewer;
  PlaceAtZoomTwo(viewer);
  // Y grows upwards on the map and downwards on the screen: X is 10 * 2 and Y is (100 - 90) * 2.
  EXPECT_EQ(viewer.MapToScreen({10, 90}), (TPoint{20, 20}));
  const TGIS_Point back = viewer.ScreenToMap({20, 20});
  EXPECT_DOUBLE_EQ(back.X, 10);
  EXPECT_DOUBLE_EQ(back.Y, 90);
  const TGIS_Point fractional = viewer.MapToScreenEx({10.25, 90});
  EXPECT_DOUBLE_EQ(fractional.X, 20.5);
  // Truncation toward zero after adding a half.
  EXPECT_EQ(viewer.MapToScreen({-0.2, 100}).X, 0);
  EXPECT_EQ(viewer.MapToScreen({-0.4, 100}).X, 0);
  // -1 gives -2 pixels, then -1.5 with the half added, which truncates to -1; flooring would give
  // -2.
  EXPECT_EQ(viewer.MapToScreen({-1, 100}).X, -1);
  // The rectangle rounds to nearest, ties to even.
  EXPECT_EQ(viewer.MapToScreenRect({0.25, 0, 0.75, 100}), (TRect{0, 0, 2, 200}));
  const TGIS_Extent extent = viewer.ScreenToMapRect({20, 20, 40, 60});
  EXPECT_TRUE(GisExtentsEqual(extent, {10, 70, 20, 90}));

  viewer.SetViewportOffset({3, 4});
  EXPECT_EQ(viewer.MapToScreen({10, 90}), (TPoint{23, 24}));
}

// Results too large for int32_t stop at its ends, and NaN becomes the maximum; a plain cast of
// such doubles is undefined in C++.
TEST(ViewerMapping, UnconvertedCoordinatesStayInTheIntegerRange) {
  TestViewer viewer;
  PlaceAtZoomTwo(viewer);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t far = std::numeric_limits<int32_t>::max();
  EXPECT_EQ(viewer.MapToScreen({1.7e308, 1.7e308}).X, far);
  EXPECT_EQ(viewer.MapToScreen({nan, 0}).X, far);
  EXPECT_EQ(viewer.MapToScreen({-1.7e308, 0}).X, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(viewer.MapToScreenRect({nan, nan, 1e300, 1e300}).Right, far);
}

TEST(ViewerMapping, EmptyViewerMapsToZeros) {
  TestViewer viewer;
  EXPECT_EQ(viewer.MapToScreen({10, 90}), (TPoint{}));
  EXPECT_TRUE(GisPointsEqual(viewer.ScreenToMap({5, 5}), {}));
  EXPECT_EQ(viewer.MapToScreenRect({0, 0, 1, 1}), (TRect{}));
}

TEST(ViewerMapping, EncodedSizesToPixels) {
  TestViewer viewer;
  // The range of the number tells its unit. Positive values below 1000000000 are twips, 15 to a
  // pixel at 96 dpi, and a single twip still gives a whole pixel. Negative values above
  // -1000000000 are pixels with the sign turned. From 1000000000 up, the excess is a size on the
  // ground, here 0.
  const struct {
    int32_t size;
    int32_t pixels;
  } cases[] = {{0, 0},
               {1, 1},
               {1440, 96},
               {15, 1},
               {30, 2},
               {-5, 5},
               {1000000000, 0},
               {999999999, 66666667},
               {-999999999, 999999999},
               {-1000000000, 1},
               {std::numeric_limits<int32_t>::min(), 1}};
  for (const auto& c : cases) EXPECT_EQ(viewer.TwipsToPixels(c.size), c.pixels) << c.size;
  EXPECT_EQ(viewer.PixelsToTwips(96), 1440);
  viewer.SetPixelsPerInch(192);
  EXPECT_EQ(viewer.TwipsToPixels(1440), 192);
}

TEST(ViewerMapping, RealWorldSizesFollowTheScale) {
  TestViewer viewer;
  viewer.SetTemporaryScaleInternal(0.5);
  // 1440 twips of ground at 1:2 are half an inch: 48 pixels at 96 dpi.
  EXPECT_EQ(viewer.TwipsToPixels(1000001440), 48);
  viewer.SetTemporaryScaleInternal(1e30);
  EXPECT_EQ(viewer.TwipsToPixels(2000000000), std::numeric_limits<int32_t>::max());
}

TEST(ViewerMapping, Rotation) {
  TestViewer viewer;
  // A quarter turn takes (x, y) to (y, -x), which is clockwise. The tolerance is needed because
  // the cosine of the double nearest to pi / 2 is about 6e-17, not zero.
  viewer.SetRotationAngle(std::numbers::pi / 2);
  const TGIS_Point turned = viewer.RotatedPoint({1, 0});
  EXPECT_NEAR(turned.X, 0, 1e-15);
  EXPECT_NEAR(turned.Y, -1, 1e-15);
  const TGIS_Point back = viewer.UnrotatedPoint(turned);
  EXPECT_NEAR(back.X, 1, 1e-15);
  EXPECT_NEAR(back.Y, 0, 1e-15);
  const TGIS_Point3D turned3D = viewer.RotatedPoint3D({1, 0, 7, 8});
  EXPECT_EQ(turned3D.Z, 7);
  EXPECT_EQ(turned3D.M, 8);
  const TGIS_Extent box = viewer.RotatedExtent({0, 0, 2, 1});
  EXPECT_NEAR(box.XMin, 0, 1e-15);
  EXPECT_NEAR(box.YMin, -2, 1e-15);
  EXPECT_NEAR(box.XMax, 1, 1e-15);
  EXPECT_NEAR(box.YMax, 0, 1e-15);
}

TEST(ViewerMapping, RecalcExtentDropsUnconvertedAndRestrictedExtents) {
  {
    TestViewer viewer;
    viewer.AddLayer("a", {0, 0, 10, 2e30});
    EXPECT_TRUE(viewer.IsEmpty());
  }
  {
    TestViewer viewer;
    viewer.AddLayer("a", {0, 0, 2e30, 10});
    EXPECT_FALSE(viewer.IsEmpty());
  }
  // Beside a layer that has a place on the map, such a layer (or one of no numbers) leaves the
  // map its extent.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (const TGIS_Extent& unconverted :
       {TGIS_Extent{0, 0, 10, 2e30}, TGIS_Extent{-2e30, 0, 1, 1}, TGIS_Extent{nan, 0, 10, 10}}) {
    TestViewer viewer;
    viewer.AddLayer("a", unconverted);
    viewer.AddLayer("b", {0, 0, 10, 10});
    EXPECT_TRUE(GisExtentsEqual(viewer.Extent(), TGIS_Extent{0, 0, 10, 10}));
  }
  {
    TestViewer viewer;
    // The layer lies wholly outside the restricted extent, so the map's extent becomes zeros, yet
    // the viewer does not count as empty.
    viewer.SetRestrictedExtent({1000, 1000, 2000, 2000});
    viewer.AddLayer("a", {0, 0, 10, 10});
    EXPECT_TRUE(GisExtentsEqual(viewer.Extent(), TGIS_Extent{}));
    EXPECT_FALSE(viewer.IsEmpty());
  }
}

// The first layer sets the extent, reported once, but does not move the window to it: the corner
// still shows (0, 0).
TEST(ViewerMapping, FirstLayerKeepsTheOriginInTheCorner) {
  TestViewer viewer;
  int extentChanges = 0;
  viewer.OnExtentChange = [&](void*) { ++extentChanges; };
  viewer.AddLayer("a", {50, 60, 70, 80});
  EXPECT_EQ(extentChanges, 1);
  const TGIS_Point corner = viewer.ScreenToMap({0, 0});
  EXPECT_DOUBLE_EQ(corner.X, 0);
  EXPECT_DOUBLE_EQ(corner.Y, 0);
}

TEST(ViewerMapping, FullExtentZoom) {
  TestViewer viewer;
  EXPECT_EQ(viewer.FullExtentZoom(), 1);
  // Without a margin a single point has no size at all; 1e-15 takes the place of the zero, which
  // keeps the zoom finite.
  viewer.SetBigExtentMargin(0);
  viewer.AddLayer("a", {5, 5, 5, 5});
  EXPECT_DOUBLE_EQ(viewer.FullExtentZoom(), 400 / 1e-15);
  TestViewer wide(400, 200);
  // The 20 % margin turns 100 units into 120, and the tighter side decides: 200 / 120 for the
  // height against 400 / 120 for the width.
  wide.SetBigExtentMargin(20);
  wide.AddLayer("a", {0, 0, 100, 100});
  EXPECT_DOUBLE_EQ(wide.FullExtentZoom(), 200 / 120.0);
  wide.FullExtent();
  EXPECT_DOUBLE_EQ(wide.Zoom(), 200 / 120.0);
  const TGIS_Point middle = wide.ScreenToMapEx({200, 100});
  EXPECT_NEAR(middle.X, 50, 1e-9);
  EXPECT_NEAR(middle.Y, 50, 1e-9);
}

TEST(ViewerMapping, RestrictedDragCentresANarrowPicture) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 100, 100});
  viewer.SetRestrictedDrag(false);
  viewer.SetZoom(1);
  viewer.SetRestrictedDrag(true);
  // The 100-pixel picture leaves 300 of the window's 400 pixels free, 150 on either side, so each
  // of these moves ends at -150.
  for (int32_t asked : {37, -500, 0}) {
    int32_t dx = asked;
    int32_t dy = 0;
    viewer.MoveViewport(dx, dy);
    EXPECT_EQ(viewer.MapToScreen({50, 50}).X, 200) << asked;
    EXPECT_EQ(viewer.Viewport().X, -150);
  }
}

TEST(ViewerMapping, DraggingStaysInsideTheBigExtent) {
  TestViewer viewer;
  viewer.AddLayer("a", {0, 0, 1000, 1000});
  viewer.SetZoom(4);  // 100 map units in the window
  viewer.SetViewport(0, 0);
  // At zoom 4 this asks for -250 map units. The move is cut to -5, and the argument comes back as
  // the -20 pixels really moved.
  int32_t dx = -1000;
  int32_t dy = 0;
  viewer.MoveViewport(dx, dy);
  // The margin of -10 % lets the window reach 5 % of its width beyond the extent.
  EXPECT_EQ(dx, -20);
  EXPECT_DOUBLE_EQ(viewer.Viewport().X, -5);
}

namespace {

// Its search throws, which shows that one broken layer does not keep Locate from finding shapes in
// the others.
class FailingLayer : public TestLayer {
 public:
  using TestLayer::TestLayer;
  TGIS_Shape* LocateEx(const TGIS_Point&, double, int64_t, double&, int32_t&, TGIS_Point&,
                       bool) override {
    throw std::runtime_error("damaged");
  }
};

}  // namespace

TEST(ViewerMapping, LocateTakesTheNearestShapeAndTheUpperLayerOnATie) {
  TestViewer viewer;
  int shapes[3];
  auto shape = [&](int i) { return reinterpret_cast<TGIS_Shape*>(&shapes[i]); };
  TestLayer* lower = viewer.AddLayer("lower", {0, 0, 10, 10});
  TestLayer* upper = viewer.AddLayer("upper", {0, 0, 10, 10});
  viewer.Add(std::make_unique<FailingLayer>("broken", TGIS_Extent{0, 0, 10, 10}));
  lower->locateShape = shape(0);
  lower->locateDistance = 2;
  upper->locateShape = shape(1);
  upper->locateDistance = 2;
  EXPECT_EQ(viewer.Locate({1, 1}, 5), shape(1));
  lower->locateDistance = 1;
  EXPECT_EQ(viewer.Locate({1, 1}, 5), shape(0));
  lower->SetActive(false);
  EXPECT_EQ(viewer.Locate({1, 1}, 5), shape(1));
}
