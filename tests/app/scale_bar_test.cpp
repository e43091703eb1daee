// The scale bar: round lengths in the automatic metric unit, following the viewer's view.

#include "app/controls/scale_bar.h"

#include <gtest/gtest.h>

#include "tests/viewer/test_layer.h"

TEST(ScaleBar, RoundLengthsInMetresOrKilometres) {
  const struct {
    double metresPerPixel;
    int maxPixels;
    int pixels;
    const char* text;
  } cases[] = {
      {1, 200, 200, "200 m"},     {1, 199, 100, "100 m"}, {2.6, 200, 192, "0.5 km"},
      {10, 200, 200, "2 km"},     {37, 150, 135, "5 km"}, {0.01, 150, 100, "1 m"},
      {1000, 100, 100, "100 km"},
  };
  for (const auto& c : cases) {
    const ScaleBarLayout layout =
        ComputeScaleBar(c.metresPerPixel, c.maxPixels, TGIS_ControlScale::kAutoMetric);
    EXPECT_EQ(layout.Pixels, c.pixels) << c.metresPerPixel << " " << c.maxPixels;
    EXPECT_EQ(layout.Text, c.text) << c.metresPerPixel << " " << c.maxPixels;
  }
  // Nothing to show without a ground size or room.
  EXPECT_EQ(ComputeScaleBar(0, 200, TGIS_ControlScale::kAutoMetric).Pixels, 0);
  EXPECT_EQ(ComputeScaleBar(1, 0, TGIS_ControlScale::kAutoMetric).Pixels, 0);
  EXPECT_EQ(ComputeScaleBar(NAN, 200, TGIS_ControlScale::kAutoMetric).Text, "");
}

TEST(ScaleBar, FollowsTheViewAndMeasuresDegreesOnTheEllipsoid) {
  TestViewer viewer(1000, 500);
  viewer.AddLayer("sea", {420000, 6520000, 440000, 6530000});
  viewer.SetCSByEPSG(23031);
  TGIS_ControlScale bar;
  bar.resize(212, 30);  // 200 pixels of room
  EXPECT_EQ(bar.Layout().Pixels, 0);
  bar.SetGIS_Viewer(&viewer);

  viewer.SetVisibleExtent({420000, 6520000, 430000, 6525000});  // 10 m per pixel
  EXPECT_NEAR(ViewerMetresPerPixel(viewer), 10, 0.05);
  EXPECT_EQ(bar.Layout().Text, "2 km");
  viewer.SetVisibleExtent({420000, 6520000, 421000, 6520500});  // 1 m per pixel
  EXPECT_EQ(bar.Layout().Text, "200 m");

  // One degree of longitude on the equator of WGS 84 is 111.3 km.
  TestViewer world(1000, 500);
  world.AddLayer("globe", {-10, -5, 10, 5});
  world.SetCSByEPSG(4326);
  world.SetVisibleExtent({-5, -2.5, 5, 2.5});  // 0.01 degree per pixel
  EXPECT_NEAR(ViewerMetresPerPixel(world), 1113.19, 0.5);
  EXPECT_EQ(ViewerMetresPerPixel(TestViewer()), 0);
}
