// The wheel zoom about the cursor and the measuring figure on a viewer.

#include "app/chart_interaction.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/viewer/test_layer.h"

TEST(ChartInteraction, EachWheelNotchZoomsByATenthAboutTheCursor) {
  TestViewer viewer(400, 300);
  viewer.AddLayer("sea", {0, 0, 10000, 10000});
  viewer.SetVisibleExtent({2000, 2000, 6000, 5000});
  const TPoint cursor{100, 250};
  const TGIS_Point under = viewer.ScreenToMap(cursor);
  const double zoom = viewer.Zoom();

  for (const int delta : {120, 120, -120, -360}) {
    const double before = viewer.Zoom();
    WheelZoom(viewer, cursor, delta);
    // One step per event, whatever the size of the turn.
    EXPECT_NEAR(viewer.Zoom(), delta > 0 ? before * 1.1 : before / 1.1, 1e-12) << delta;
    const TGIS_Point now = viewer.ScreenToMap(cursor);
    EXPECT_NEAR(now.X, under.X, 1e-6);
    EXPECT_NEAR(now.Y, under.Y, 1e-6);
  }
  EXPECT_NEAR(viewer.Zoom(), zoom, 1e-12);
  EXPECT_EQ(viewer.LockLevel(), 0);
}

TEST(ChartInteraction, MeasureFigureOnATenKilometreView) {
  TestViewer viewer(500, 500);
  viewer.AddLayer("sea", {420000, 6520000, 440000, 6540000});
  viewer.SetCSByEPSG(23031);
  viewer.SetVisibleExtent({420000, 6520000, 430000, 6530000});

  // 500 m of grid due south: the line runs 2 km south; the label and the circle give the ground
  // (PROJ's geodesic: 500.166 m; the grid's scale here is 0.99967).
  const TGIS_Point start{425000, 6525000};
  const MeasureFigure south = MeasureFigureFor(viewer, start, {425000, 6524500}, 0);
  EXPECT_NEAR(south.LineEnd.X, 425000, 1e-6);
  EXPECT_NEAR(south.LineEnd.Y, 6523000, 1e-6);
  EXPECT_EQ(south.Label, "Dist : 500.2 m @ 180.0 G");
  ASSERT_FALSE(south.Circle.empty());
  for (const TGIS_Point& point : south.Circle)
    EXPECT_NEAR(viewer.CS()->Distance(start, point),
                viewer.CS()->Distance(start, {425000, 6524500}),
                0.01);  // the engine's arc is first order in e^2: millimetres at this length

  const MeasureFigure east = MeasureFigureFor(viewer, start, {428704, 6525000}, 3);
  EXPECT_EQ(east.LineEnd.X, 428704);
  EXPECT_EQ(east.Label, "Dist : 2.00 Nm @ 90.0 G");
  EXPECT_EQ(MeasureFigureFor(viewer, start, {425000, 6526000}, -1).Label, "");
}
