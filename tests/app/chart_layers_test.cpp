// The program's two chart layers: "Targets" with the target points and "Measure" with the
// measuring line and circle.

#include <gtest/gtest.h>

#include <cmath>

#include "app/measure_layer.h"
#include "app/targets_layer.h"
#include "foundation/variant_convert.h"
#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_section_vector.h"
#include "tests/viewer/painting_layer.h"
#include "tests/viewer/test_layer.h"
#include "vector/layer_vector.h"

namespace {

TGIS_LayerVector* Layer(TGIS_Viewer& viewer, const char* name) {
  return dynamic_cast<TGIS_LayerVector*>(viewer.Get(name));
}

// The labels of the shapes the layer shows, in order.
std::vector<std::string> Labels(TGIS_LayerVector& layer) {
  std::vector<std::string> labels;
  for (const auto& shape : layer.Items())
    if (!shape->IsDeleted()) labels.push_back(shape->Params().Labels().Value());
  return labels;
}

// Longitude and latitude straight into a chart kept in degrees.
TGIS_Point3D Unchanged(const TGIS_Point3D& point) { return point; }

// Pixels of the painted window that are not the white sea.
int InkedPixels(TGIS_Viewer& viewer) {
  int inked = 0;
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 300; ++x) inked += WindowPixel(viewer, x, y) != 0xFFFFFFu;
  return inked;
}

}  // namespace

TEST(ChartLayers, TargetsShowTheLivePointsAndARedrawReplacesThem) {
  TestViewer viewer;
  viewer.AddLayer("sea", {0, 50, 5, 55});
  std::vector<tPointObj> points{{"Buoy", "WGS 84", 52.5, 1.6, 0, 4326, true},
                                {"Wreck", "WGS 84", 53, 2, 0, 4326, false},
                                {"Rig", "WGS 84", 54, 3, 0, 4326, true}};
  EXPECT_TRUE(PlotTargets(viewer, points, Unchanged).empty());
  TGIS_LayerVector* targets = Layer(viewer, kTargetsLayerName);
  ASSERT_NE(targets, nullptr);
  EXPECT_FALSE(targets->HideFromLegend());
  EXPECT_EQ(targets->Transparency(), 30);
  EXPECT_EQ(Labels(*targets), (std::vector<std::string>{"Buoy", "Rig"}));
  EXPECT_TRUE(GisExtentsEqual(targets->Extent(), {1.6, 52.5, 3, 54}));
  const TGIS_Shape& rig = *targets->Items().back();
  EXPECT_EQ(rig.GetFirstPoint().X, 3);
  EXPECT_EQ(rig.GetFirstPoint().Y, 54);
  EXPECT_EQ(GisVarToStrOrEmpty(rig.GetField("Feature")), "Rig");
  EXPECT_EQ(GisVarToIntegerOrZero(rig.GetField("fSize")), -50);

  // Drawn again and again: the old symbols go, none pile up; locks balance.
  points[1].PtLive = true;
  for (int i = 0; i < 3; ++i) PlotTargets(viewer, points, Unchanged);
  EXPECT_EQ(Labels(*targets), (std::vector<std::string>{"Buoy", "Wreck", "Rig"}));
  EXPECT_EQ(targets->Items().size(), 3u);
  EXPECT_EQ(viewer.LockLevel(), 0);

  // No point left: the symbols go with them.
  PlotTargets(viewer, {}, Unchanged);
  EXPECT_TRUE(Labels(*targets).empty());
  EXPECT_EQ(viewer.LockLevel(), 0);
}

TEST(ChartLayers, NoPointsMakeNoTargetsLayer) {
  TestViewer viewer;
  viewer.AddLayer("sea", {0, 50, 5, 55});
  viewer.Lock();  // a lock of someone else's is left alone
  PlotTargets(viewer, {}, Unchanged);
  PlotTargets(viewer, {{"Off", "WGS 84", 52.5, 1.6, 0, 4326, false}}, Unchanged);
  EXPECT_EQ(Layer(viewer, kTargetsLayerName), nullptr);
  EXPECT_EQ(viewer.LockLevel(), 1);
  viewer.Unlock();
}

TEST(ChartLayers, MeasureLayerHoldsLineAndCircle) {
  TestViewer viewer(500, 500);
  viewer.AddLayer("sea", {420000, 6520000, 440000, 6540000});
  viewer.SetVisibleExtent({420000, 6520000, 430000, 6530000});
  HideMeasure(viewer);  // nothing to hide yet
  ShowMeasureLine(viewer, {});
  EXPECT_EQ(Layer(viewer, kMeasureLayerName), nullptr);

  const TGIS_Point start{425000, 6525000};
  ShowMeasure(viewer, MeasureFigureFor(viewer, start, {425300, 6525400}, 0));
  TGIS_LayerVector* measure = Layer(viewer, kMeasureLayerName);
  ASSERT_NE(measure, nullptr);
  EXPECT_TRUE(measure->HideFromLegend());
  TGIS_Shape* line = measure->GetShape(1);
  TGIS_Shape* circle = measure->GetShape(2);
  ASSERT_TRUE(line && circle);
  EXPECT_EQ(line->Params().Labels().Value(), "Dist : 500.0 m @ 36.9 G");
  EXPECT_EQ(line->GetNumPoints(), 2);
  EXPECT_NEAR(std::hypot(line->GetPoint(0, 1).X - start.X, line->GetPoint(0, 1).Y - start.Y), 2000,
              1e-6);
  EXPECT_GT(circle->GetNumPoints(), 300);
  const TGIS_Point onCircle = circle->GetPoint(0, 10);
  EXPECT_NEAR(std::hypot(onCircle.X - start.X, onCircle.Y - start.Y), 500, 1e-6);

  // A new unit relabels the line and leaves the circle; measuring again reuses the layer.
  ShowMeasureLine(viewer, MeasureFigureFor(viewer, start, {425300, 6525400}, 1));
  EXPECT_EQ(line->Params().Labels().Value(), "Dist : 0.50 kms @ 36.9 G");
  EXPECT_GT(circle->GetNumPoints(), 300);
  HideMeasure(viewer);
  EXPECT_EQ(line->GetNumPoints(), 0);
  EXPECT_EQ(circle->GetNumPoints(), 0);
  ShowMeasure(viewer, MeasureFigureFor(viewer, start, {425000, 6529000}, 0));
  EXPECT_EQ(viewer.Items().size(), 2u);
  EXPECT_EQ(measure->GetShape(1)->GetNumPoints(), 2);
  EXPECT_EQ(viewer.LockLevel(), 0);
}

TEST(ChartLayers, TargetLabelsShowOnACachedPaint) {
  // The same two symbols painted named and unnamed: the names add ink of their own.
  const auto paintedInk = [](const char* name) {
    TestViewer viewer(300, 200);
    viewer.Add(std::make_unique<PaintingLayer>("sea", TGIS_Extent{0, 50, 6, 54}, 0xFFFFFFu));
    viewer.SetBigExtentMargin(0);
    viewer.FullExtent();
    PlotTargets(
        viewer,
        {{name, "WGS 84", 52, 1.5, 0, 4326, true}, {name, "WGS 84", 52, 4.5, 0, 4326, true}},
        Unchanged);
    EXPECT_TRUE(viewer.CachedPaint());
    viewer.PaintFull();
    return InkedPixels(viewer);
  };
  const int symbolsOnly = paintedInk("");
  EXPECT_GT(symbolsOnly, 0);
  EXPECT_GT(paintedInk("Wreck of the Hesperus"), symbolsOnly + 100);
}
