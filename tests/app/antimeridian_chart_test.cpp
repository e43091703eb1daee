// Lines across the antimeridian on cylindrical and pseudo-cylindrical charts: a layer's line and
// the measuring range circle are drawn as pieces meeting the chart's edges, never as a line
// across the whole chart. On a chart whose far meridian is no cut (UTM) nothing changes. (A
// layer in another system reaches the drawing as the same chart points.)

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/chart_measure.h"
#include "app/measure_layer.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "shapes/shape.h"
#include "styling/params_area.h"
#include "styling/params_line.h"
#include "styling/params_section_vector.h"
#include "tests/viewer/painting_layer.h"
#include "tests/viewer/test_layer.h"
#include "vector/layer_vector.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 360;

// The longest run of pixels other than the window's background in any row.
int LongestInkRun(TGIS_Viewer& viewer) {
  viewer.PaintFull();
  const uint32_t background = WindowPixel(viewer, 0, 0);
  int longest = 0;
  for (int y = 0; y < kHeight; ++y) {
    int run = 0;
    for (int x = 0; x < kWidth; ++x) {
      run = WindowPixel(viewer, x, y) != background ? run + 1 : 0;
      longest = std::max(longest, run);
    }
  }
  return longest;
}

// The chart's point of a WGS 84 place (degrees).
TGIS_Point OnChart(TGIS_Viewer& viewer, const TGIS_Point& place) {
  return viewer.CS()->FromCS(TGIS_CSFactory::ByEPSG(4326), place);
}

// A line layer through WGS 84 places (degrees), in the chart's coordinates.
void AddLine(TGIS_Viewer& viewer, const std::vector<TGIS_Point>& places) {
  auto layer = std::make_unique<TGIS_LayerVector>();
  layer->SetName("route");
  auto* added = static_cast<TGIS_LayerVector*>(viewer.Add(std::move(layer)));
  TGIS_Shape* line = added->CreateShape(gisShapeTypeArc);
  line->AddPart();
  for (const TGIS_Point& p : places) line->AddPoint(OnChart(viewer, p));
  added->SetIgnoreShapeParams(false);
  line->Params().Line().SetWidth(-2);
  line->Params().Line().SetColor(0x000000);
}

// The chart's whole width in view, its height half that: from the equator north (`_north`), or
// about the equator.
void ShowWorld(TestViewer& viewer, bool _north) {
  viewer.SetBigExtentMargin(0);
  const TGIS_Extent world = viewer.CS()->ValidityExtent();
  const double half = (world.XMax - world.XMin) / 2;
  const TGIS_Extent window = _north ? TGIS_Extent{world.XMin, 0, world.XMax, half}
                                    : TGIS_Extent{world.XMin, -half / 2, world.XMax, half / 2};
  // A layer of the window's size lets the view take it whole.
  viewer.AddLayer("frame", window);
  viewer.SetVisibleExtent(window);
}

// An area layer through WGS 84 places (degrees), in the chart's coordinates: one ring.
void AddArea(TGIS_Viewer& viewer, const std::vector<TGIS_Point>& places) {
  auto layer = std::make_unique<TGIS_LayerVector>();
  layer->SetName("zone");
  auto* added = static_cast<TGIS_LayerVector*>(viewer.Add(std::move(layer)));
  TGIS_Shape* area = added->CreateShape(gisShapeTypePolygon);
  area->AddPart();
  for (const TGIS_Point& p : places) area->AddPoint(OnChart(viewer, p));
  added->SetIgnoreShapeParams(false);
  area->Params().Area().SetColor(0x000000);
}

const int kCylindricalCharts[] = {3395, 4326, 54008, 54009, 54030};

TEST(AntimeridianChart, ALineAcrossTheAntimeridianMeetsTheChartsEdges) {
  for (int epsg : kCylindricalCharts) {
    SCOPED_TRACE(epsg);
    TestViewer viewer(kWidth, kHeight);
    viewer.SetCSByEPSG(epsg);
    ASSERT_EQ(viewer.CS()->EPSG(), epsg);
    AddLine(viewer, {{170, 80}, {179.9, 82}, {-179.9, 82}, {-170, 80}});
    ShowWorld(viewer, true);
    // The line's two halves are a few dozen pixels each; a segment drawn across the chart would
    // run over its width at 82 N (a seventh of the equator's on the sinusoidal).
    const int run = LongestInkRun(viewer);
    EXPECT_GT(run, 0);
    EXPECT_LT(run, kWidth / 10);
  }
  // On a UTM chart both sides of the zone's far meridian meet: the line stays whole there.
  TestViewer utm(kWidth, kHeight);
  utm.SetCSByEPSG(32601);
  AddLine(utm, {{170, 80}, {179.9, 82}, {-179.9, 82}, {-170, 80}});
  utm.FullExtent();
  EXPECT_GT(LongestInkRun(utm), 0);
}

// A box from 170 E to 170 W across the antimeridian fills its two sides at the chart's edges, not
// the band between them across the chart.
TEST(AntimeridianChart, AnAreaAcrossTheAntimeridianFillsEachSideAlone) {
  for (int epsg : kCylindricalCharts) {
    SCOPED_TRACE(epsg);
    TestViewer viewer(kWidth, kHeight);
    viewer.SetCSByEPSG(epsg);
    ASSERT_EQ(viewer.CS()->EPSG(), epsg);
    AddArea(viewer, {{170, 10}, {-170, 10}, {-170, 30}, {170, 30}, {170, 10}});
    ShowWorld(viewer, true);
    const int run = LongestInkRun(viewer);
    EXPECT_GT(run, 0);
    EXPECT_LT(run, kWidth / 10);
  }
}

// A range circle of 15,137 km about 10 S 20 W, whose far side crosses the antimeridian at
// about 51 N and 30 S (its end point from GeodSolve: north from 10 S 20 W over 15,137 km).
TEST(AntimeridianChart, TheRangeCircleMeetsTheChartsEdges) {
  for (int epsg : kCylindricalCharts) {
    SCOPED_TRACE(epsg);
    TestViewer viewer(kWidth, kHeight);
    viewer.SetCSByEPSG(epsg);
    ASSERT_EQ(viewer.CS()->EPSG(), epsg);
    const TGIS_Point start = OnChart(viewer, {-20, -10});
    const TGIS_Point end = OnChart(viewer, {160, 53.882037052316});
    const MeasureFigure figure = MeasureFigureFor(viewer, start, end, 0);
    ASSERT_GT(figure.Circle.size(), 100u);
    ShowMeasure(viewer, figure);
    ShowWorld(viewer, false);
    EXPECT_LT(LongestInkRun(viewer), kWidth / 2);
  }
}

}  // namespace
