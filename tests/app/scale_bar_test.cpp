// The scale bar: round lengths in the automatic metric unit, following the viewer's view.

#include "app/controls/scale_bar.h"

#include <gtest/gtest.h>

#include "app/chart_area.h"
#include "tests/app/form_fixture.h"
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

// The bar measures at the view's centre, across one pixel (not a stretch that may go round the
// earth). Expected: GeodSolve's geodesic between cs2cs's ends of a pixel there.
TEST(ScaleBar, MeasuresAtTheViewsCentre) {
  TestViewer viewer(1000, 500);
  viewer.AddLayer("north", {-2e7, 0, 2e7, 2e7});
  viewer.SetCSByEPSG(3395);
  viewer.SetVisibleExtent({-2e7, 0, 2e7, 2e7});  // 40 km per pixel, centre at 66.5865509 N
  // 0.1796630568 W to E at 66.5865509 N: 15,939.502 m.
  EXPECT_NEAR(ViewerMetresPerPixel(viewer), 15939.502, 0.01);
  // Centred at 81 N (northing 16,171,536.91 m), the view reaching past the pole's latitudes:
  // 0.1796630568 W to E at 81 N is 6,277.901 m.
  const double north81 = 16171536.910482;
  viewer.SetVisibleExtent({-2e7, north81 - 1e7, 2e7, north81 + 1e7});
  EXPECT_NEAR(ViewerMetresPerPixel(viewer), 6277.901, 0.01);

  // Ten times the world's width in view: a pixel of 400 km on the equator (1.7966306 W to E:
  // 399,999.99999 m).
  TestViewer world(1000, 500);
  world.AddLayer("world", {-2.0037508e7, -3e7, 2.0037508e7, 3e7});
  world.SetCSByEPSG(3395);
  world.SetVisibleExtent({-2e8, -1e8, 2e8, 1e8});
  EXPECT_NEAR(ViewerMetresPerPixel(world), 400000, 1);

  // WGS 84 degrees centred at 45 S, 0.01 degree per pixel: 0.005 W to E there is 788.468 m.
  TestViewer degrees(1000, 500);
  degrees.AddLayer("globe", {-180, -90, 180, 90});
  degrees.SetCSByEPSG(4326);
  degrees.SetVisibleExtent({-5, -47.5, 5, -42.5});
  EXPECT_NEAR(ViewerMetresPerPixel(degrees), 788.468, 0.01);
}

TEST(ScaleBar, RoundLengthsInAFixedUnit) {
  const struct {
    double metresPerPixel;
    int units;
    int pixels;
    const char* text;
  } cases[] = {
      // 200 pixels of room: 370.4 m per pixel is 40 NM wide, 7.408 m per pixel 0.8 NM; in the
      // unit's own symbol.
      {370.4, 9030, 100, "20 NM"},     {1852, 9030, 200, "200 NM"}, {7.408, 9030, 125, "0.5 NM"},
      {1609.344, 9093, 200, "200 mi"}, {2.5, 9001, 200, "500 m"},
  };
  for (const auto& c : cases) {
    const ScaleBarLayout layout = ComputeScaleBar(c.metresPerPixel, 200, c.units);
    EXPECT_EQ(layout.Pixels, c.pixels) << c.metresPerPixel << " " << c.units;
    EXPECT_EQ(layout.Text, c.text) << c.metresPerPixel << " " << c.units;
  }
  EXPECT_EQ(ComputeScaleBar(1852, 200, 9030, "Nm").Text, "200 Nm");
}

TEST(ScaleBar, SpeaksTheDistanceUnitOfTheOptions) {
  FormFixture fixture;
  const auto form = fixture.ShowForm();
  auto* bar = form->findChild<TGIS_ControlScale*>("GIS_ControlScale1");
  ASSERT_NE(bar, nullptr);
  const struct {
    int unit;
    int epsg;
  } cases[] = {{3, 9030}, {2, 9093}, {0, 9001}, {1, TGIS_ControlScale::kAutoMetric}};
  for (const auto& c : cases) {
    form->RadioGroup2Click(c.unit);
    EXPECT_EQ(bar->UnitsEPSG(), c.epsg) << c.unit;
  }
  // The unit comes back with the settings at the next start.
  form->RadioGroup2Click(3);
  form->close();
  const auto again = fixture.ShowForm();
  bar = again->findChild<TGIS_ControlScale*>("GIS_ControlScale1");
  EXPECT_EQ(bar->UnitsEPSG(), 9030);
  again->GISWnd()->Add(
      std::make_unique<TestLayer>("sea", TGIS_Extent{420000, 6520000, 520000, 6620000}));
  again->GISWnd()->SetCSByEPSG(23031);
  again->GISWnd()->SetVisibleExtent({420000, 6520000, 520000, 6620000});
  const std::string text = bar->Layout().Text;
  ASSERT_GT(text.size(), 3u);
  // Spelled as the measuring label spells it.
  EXPECT_EQ(text.substr(text.size() - 3), " Nm") << text;
}
