// The public elevation grid on the chart, drawn see-through: the cells without data stay clear.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <filesystem>
#include <string>

#include "app/chart_area.h"
#include "crs/coordinate_system.h"
#include "tests/app/form_fixture.h"
#include "tests/support/shared_testdata.h"
#include "viewer/layers/layer_abstract.h"

namespace fs = std::filesystem;

namespace {

// The grid's top left cell holds no data (-32768); the cell at 6.1 E, 49.75 N a height of 220.
constexpr TGIS_Point kNoData{5.746, 50.187};
constexpr TGIS_Point kHeight{6.1, 49.75};

}  // namespace

TEST(GridLayer, CellsWithoutDataStayClearAtEveryTransparency) {
  const fs::path samples = SharedTestDataFolder(fs::path("gis") / "tif");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/gis/tif");
  FormFixture fixture;
  const fs::path copy = fs::path(fixture.Scratch().Path()) / "elev.tif";
  fs::copy_file(samples / "elev.tif", copy);
  auto form = fixture.ShowForm();
  ChartArea* chart = form->GISWnd();
  // The grid's own system, and one the grid is warped into.
  for (const int code : {4326, 3395}) {
    PickSystem(*form, code, [&] { form->SpeedButton2Click(); });
    if (chart->Get("elev") == nullptr) form->WMDropFiles({copy.string()});
    QApplication::processEvents();
    TGIS_LayerAbstract* grid = chart->Get("elev");
    ASSERT_NE(grid, nullptr);
    chart->SetVisibleExtent(grid->ProjectedExtent());
    for (const int transparency : {100, 50}) {
      SCOPED_TRACE(std::to_string(code) + " at " + std::to_string(transparency) + " %");
      // As the style dialog sets it: the chart is drawn again.
      grid->SetTransparency(transparency);
      chart->Update();
      chart->PaintFull();
      const QImage& picture = *chart->WindowPicture().Pixels();
      const auto colour = [&](const TGIS_Point& at) {
        const TPoint pixel = chart->MapToScreen(chart->CS()->FromCS(grid->CS(), at));
        return picture.pixel(pixel.X, pixel.Y) & 0xFFFFFFu;
      };
      EXPECT_EQ(colour(kNoData), 0xFFFFFFu);  // the chart's white background
      EXPECT_NE(colour(kHeight), 0xFFFFFFu);
    }
  }
}
