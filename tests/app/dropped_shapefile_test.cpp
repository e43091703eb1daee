// A public sample shapefile dropped on the main form: it opens as a layer, the legend lists it
// and the chart shows it.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>

#include "app/chart_area.h"
#include "app/controls/legend_control.h"
#include "tests/app/form_fixture.h"
#include "tests/support/shared_testdata.h"

namespace fs = std::filesystem;

TEST(DroppedShapefile, ShowsInTheLegendAndOnTheChart) {
  const fs::path samples = SharedTestDataFolder(fs::path("gis") / "shp");
  if (samples.empty()) GTEST_SKIP() << "the public sample shapefiles are not beside the tree";
  FormFixture fixture;
  // A copy, so that nothing the layer may write lands beside the shared samples.
  const fs::path folder = fixture.Scratch().Path() + "/maps";
  fs::create_directories(folder);
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
    fs::copy_file(samples / (std::string("nc") + ext), folder / (std::string("nc") + ext));

  auto form = fixture.ShowForm();
  form->WMDropFiles({(folder / "nc.shp").string()});
  QApplication::processEvents();

  auto* legend = form->findChild<TGIS_ControlLegend*>("GIS_ControlLegend1");
  ASSERT_NE(legend, nullptr);
  bool listed = false;
  for (int i = 0; i < legend->topLevelItemCount(); ++i)
    listed = listed || legend->topLevelItem(i)->text(0) == "nc";
  EXPECT_TRUE(listed);

  ChartArea* chart = form->GISWnd();
  ASSERT_NE(chart->Get("nc"), nullptr);
  chart->FullExtent();
  chart->PaintFull();
  const QImage& picture = *chart->WindowPicture().Pixels();
  ASSERT_FALSE(picture.isNull());
  // Zoomed to the counties, which cover most of their extent: the picture is no longer one
  // plain colour.
  const QRgb background = picture.pixel(0, 0);
  int others = 0;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4)
      if (picture.pixel(x, y) != background) ++others;
  EXPECT_GT(others, 100);
}
