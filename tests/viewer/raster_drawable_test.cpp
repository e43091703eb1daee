// Which extent decides that a layer is drawn: raster layers are tested against the screen
// extent of the present device, so that a print drawn in tiles paints a raster only for the
// tiles it meets, while other layers are tested against the extent of the whole draw. The
// members of a project layer are tested the same way.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "drawing/gdi32_device.h"
#include "tests/viewer/painting_layer.h"
#include "tests/viewer/project_fixture.h"
#include "viewer/layers/layer_project.h"

namespace {

constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kBlue = 0xFF0000;

class RasterLayer : public PaintingLayer {
 public:
  using PaintingLayer::PaintingLayer;
  bool IsPixelLayer() const override { return true; }
};

// A raster layer on a ".tpx" file holding its extent, as a project opens its members.
class RasterFileLayer : public FileLayer {
 public:
  bool IsPixelLayer() const override { return true; }
  void Paint() override { ++paints; }
  int paints = 0;

  static void Register() {
    static const bool registered = [] {
      RegisterLayer("TEST-TPX", "Test raster file",
                    [] { return std::make_unique<RasterFileLayer>(); }, ".tpx",
                    gisRegisteredLayerTypePixel, gisRegisteredFormatTypeLocal, 0, true);
      return true;
    }();
    static_cast<void>(registered);
  }
};

// A page of 900 x 300 pixels showing the map (0, 0)-(900, 300); the layer's tile limit makes
// the print go in tiles narrower than the page.
void PrintInTiles(TGIS_Viewer& _viewer, TGIS_LayerAbstract& _limited) {
  _limited.SetMaxTileSize({300, 300});
  _viewer.FullExtent();
  TBitmap page(900, 300);
  TGIS_GDI32 device(&page);
  double scale = 0;
  _viewer.PrintDC(&device, TRect{0, 0, 900, 300}, TGIS_Extent{0, 0, 900, 300}, scale);
  _limited.SetMaxTileSize({INT_MAX, INT_MAX});
}

TEST(RasterDrawable, ATiledPrintPaintsARasterOnlyInTheTilesItMeets) {
  TestViewer viewer(900, 300);
  auto* map = static_cast<PaintingLayer*>(
      viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 900, 300}, kGreen)));
  auto* corner = static_cast<PaintingLayer*>(
      viewer.Add(std::make_unique<PaintingLayer>("corner", TGIS_Extent{10, 10, 50, 50}, kGreen)));
  auto* raster = static_cast<RasterLayer*>(
      viewer.Add(std::make_unique<RasterLayer>("raster", TGIS_Extent{10, 10, 50, 50}, kBlue)));
  PrintInTiles(viewer, *map);
  ASSERT_GT(map->paints, 1) << "the print was not drawn in tiles";
  // The vector layer in one corner is drawn for the whole page, each tile clipping it.
  EXPECT_EQ(corner->paints, map->paints);
  EXPECT_EQ(raster->paints, 1);

  // Outside a print both tests see the same window.
  map->paints = raster->paints = 0;
  viewer.Draw();
  EXPECT_EQ(map->paints, 1);
  EXPECT_EQ(raster->paints, 1);
}

TEST(RasterDrawable, ProjectMembersFollowTheSameTest) {
  RegisterProjectLayer();
  RasterFileLayer::Register();
  ProjectFolder folder;
  folder.Write("r.tpx", "10 10 50 50");
  folder.Write("v.tly", "10 10 50 50");
  const std::string path = folder.Project(
      "p.qzrgp", {"[Halvorix]", "[Halvorix Layer1]", "Path=v.tly", "[Halvorix Layer2]", "Path=r.tpx"});
  TestViewer viewer(900, 300);
  auto* map = static_cast<PaintingLayer*>(
      viewer.Add(std::make_unique<PaintingLayer>("map", TGIS_Extent{0, 0, 900, 300}, kGreen)));
  auto* project = dynamic_cast<TGIS_LayerProject*>(viewer.Add(GisCreateLayerOrRaise("p", path)));
  ASSERT_NE(project, nullptr);
  ASSERT_EQ(project->Items().size(), 2u);
  auto* raster = dynamic_cast<RasterFileLayer*>(project->Items()[1].get());
  ASSERT_NE(raster, nullptr);
  PrintInTiles(viewer, *map);
  ASSERT_GT(map->paints, 1) << "the print was not drawn in tiles";
  EXPECT_EQ(raster->paints, 1);
}

}  // namespace
