// Two public sample shapefiles drawn as the members of a project layer paint exactly the pixels
// they paint when the viewer holds them directly.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "drawing/gdiplus_device.h"
#include "drawing/gis_bitmap.h"
#include "formats/vector/vector_layers.h"
#include "tests/formats/shp_test_support.h"
#include "viewer/layers/layer_project.h"
#include "viewer/layers/layer_registry.h"
#include "viewer/viewer.h"

namespace {

namespace fs = std::filesystem;

// A viewer drawing on an off-screen white bitmap of 300 x 200 pixels.
class PictureViewer : public TGIS_Viewer {
 public:
  // The device is built on a raw pointer to the bitmap, so the bitmap comes first; AssignCanvas
  // has its counterpart in the destructor's ReleaseCanvas.
  PictureViewer() {
    SetWindowClientSize({300, 200});
    bitmap = std::make_unique<TBitmap>(300, 200);
    bitmap->Pixels()->fill(Qt::white);
    device = std::make_unique<TGIS_GDIPlus>(bitmap.get());
    device->AssignCanvas();
  }
  ~PictureViewer() override { device->ReleaseCanvas(true); }
  TGIS_GDI* Canvas() const override { return device.get(); }

  QImage Picture() {
    FullExtent();
    // Wipes what an earlier Draw left, so that the picture shows this drawing alone.
    bitmap->Pixels()->fill(Qt::white);
    Draw();
    return *bitmap->Pixels();
  }

  std::unique_ptr<TBitmap> bitmap;
  // Declared after the bitmap and so destroyed before it, because the device was given a plain
  // pointer to that bitmap.
  std::unique_ptr<TGIS_GDI> device;
};

TEST(ProjectLayerPaint, MembersPaintAsTheLayersThemselves) {
  const fs::path samples = shp_test::SampleFolder();
  ASSERT_FALSE(samples.empty()) << "the public sample shapefiles are missing";
  // The layers below are made from a name and a path alone, so both kinds are registered first.
  formats::RegisterVectorLayers();
  RegisterProjectLayer();
  const std::string first = (samples / "columbus.shp").string();
  const std::string second = (samples / "auckland.shp").string();

  PictureViewer direct;
  direct.Add(GisCreateLayerOrRaise("columbus", first));
  direct.Add(GisCreateLayerOrRaise("auckland", second));
  const QImage expected = direct.Picture();

  const fs::path dir = shp_test::ScratchDir("project_paint");
  const fs::path project = dir / "both.qzrgp";
  // The stream is a temporary and closes at the end of this statement, so the file is complete
  // before the project layer is created from it.
  std::ofstream(project) << "[Halvorix]\r\n[Halvorix Layer1]\r\nPath=" << first
                         << "\r\n[Halvorix Layer2]\r\nPath=" << second << "\r\n";
  PictureViewer nested;
  TGIS_LayerAbstract* layer = nested.Add(GisCreateLayerOrRaise("both", project.string()));
  ASSERT_NE(dynamic_cast<TGIS_LayerProject*>(layer), nullptr);
  ASSERT_EQ(static_cast<TGIS_LayerProject*>(layer)->Items().size(), 2u);
  const QImage actual = nested.Picture();

  // Counts the pixels that are not opaque white, as two blank pictures would also be equal.
  int painted = 0;
  for (int y = 0; y < expected.height(); ++y)
    for (int x = 0; x < expected.width(); ++x) painted += expected.pixel(x, y) != 0xFFFFFFFFu;
  EXPECT_GT(painted, 1000);
  EXPECT_TRUE(actual == expected);
}

}  // namespace
