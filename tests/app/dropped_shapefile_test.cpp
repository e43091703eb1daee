// A public sample shapefile dropped on the main form: it opens as a layer, the legend lists it
// and the chart shows it; files that fail beside it do not keep it out.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "app/chart_area.h"
#include "app/controls/legend_control.h"
#include "app/layer_panel.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "tests/app/drag_and_drop.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/support/shared_testdata.h"
#include "vector/layer_vector.h"
#include "viewer/layers/layer_abstract.h"

namespace fs = std::filesystem;

namespace {

// Copies the sample counties of North Carolina into `folder` as `base`.shp and its companions,
// so that nothing a layer may write lands beside the shared samples.
void CopyCounties(const fs::path& samples, const fs::path& folder, const std::string& base) {
  fs::create_directories(folder);
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
    fs::copy_file(samples / (std::string("nc") + ext), folder / (base + ext));
}

// Copies a sample shapefile with its companions into `folder`.
void CopySample(const fs::path& samples, const fs::path& folder, const std::string& base) {
  fs::create_directories(folder);
  for (const char* ext : {".shp", ".shx", ".dbf", ".prj"})
    if (fs::exists(samples / (base + ext)))
      fs::copy_file(samples / (base + ext), folder / (base + ext));
}

bool Finite(const TGIS_Extent& e) {
  return std::isfinite(e.XMin) && std::isfinite(e.YMin) && std::isfinite(e.XMax) &&
         std::isfinite(e.YMax);
}

// Pixels of the chart's picture that differ from its corner's colour, on a grid of 4 pixels.
int InkedPixels(const QImage& picture) {
  const QRgb background = picture.pixel(0, 0);
  int others = 0;
  for (int y = 0; y < picture.height(); y += 4)
    for (int x = 0; x < picture.width(); x += 4)
      if (picture.pixel(x, y) != background) ++others;
  return others;
}

bool Listed(const TGIS_ControlLegend& legend, const char* name) {
  for (int i = 0; i < legend.topLevelItemCount(); ++i)
    if (legend.topLevelItem(i)->text(0) == name) return true;
  return false;
}

}  // namespace

TEST(DroppedShapefile, ShowsInTheLegendAndOnTheChart) {
  const fs::path samples = SharedTestDataFolder(fs::path("gis") / "shp");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/gis/shp");
  FormFixture fixture;
  const fs::path folder = fixture.Scratch().Path() + "/maps";
  CopyCounties(samples, folder, "nc");

  auto form = fixture.ShowForm();
  form->WMDropFiles({(folder / "nc.shp").string()});
  QApplication::processEvents();

  auto* legend = form->findChild<TGIS_ControlLegend*>("GIS_ControlLegend1");
  ASSERT_NE(legend, nullptr);
  EXPECT_TRUE(Listed(*legend, "nc"));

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

// Files named in capitals, as older programs and other systems write them: the table, the
// index and the system beside NC.SHP are NC.DBF, NC.SHX and NC.PRJ.
TEST(DroppedShapefile, AShapefileNamedInCapitalsOpensWithItsCompanions) {
  const fs::path samples = SharedTestDataFolder(fs::path("gis") / "shp");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/gis/shp");
  FormFixture fixture;
  const fs::path folder = fixture.Scratch().Path() + "/maps";
  fs::create_directories(folder);
  for (const char* ext : {"shp", "shx", "dbf", "prj"}) {
    std::string upper = ext;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    fs::copy_file(samples / ("nc." + std::string(ext)), folder / ("NC." + upper));
  }
  auto form = fixture.ShowForm();
  std::vector<std::string> reports;
  AnswerMessageBoxes(form.get(), {QMessageBox::Ok}, &reports);
  form->WMDropFiles({(folder / "NC.SHP").string()});
  QApplication::processEvents();
  EXPECT_TRUE(reports.empty()) << reports.front();
  const auto* layer = dynamic_cast<TGIS_LayerVector*>(form->GISWnd()->Get("NC"));
  ASSERT_NE(layer, nullptr);
  EXPECT_GT(layer->FieldsCount(), 10);
  EXPECT_EQ(layer->CS()->EPSG(), 4267);
}

TEST(DroppedShapefile, FilesDroppedOnTheLegendReachTheFormAndFailuresAreReportedOnce) {
  const fs::path samples = SharedTestDataFolder(fs::path("gis") / "shp");
  CORVAXA_NEED_SAMPLES(samples, "shared/testdata/gis/shp");
  FormFixture fixture;
  const fs::path folder = fixture.Scratch().Path() + "/maps";
  CopyCounties(samples, folder, "nc");
  CopyCounties(samples, folder, "damaged");
  fs::resize_file(folder / "damaged.shp", 40);  // cut inside the file header
  std::ofstream(folder / "notes.txt") << "not a layer\n";

  auto form = fixture.ShowForm();
  form->Image5Click();  // the layer panel with the legend
  QApplication::processEvents();
  auto* legend = form->findChild<TGIS_ControlLegend*>("GIS_ControlLegend1");
  ASSERT_NE(legend, nullptr);
  ASSERT_TRUE(legend->isVisible());
  const QPoint inLegend = legend->viewport()->rect().center();

  // Neither text nor a file that is not on this machine is taken, by the legend or the form.
  QMimeData text;
  text.setText(QString::fromStdString((folder / "nc.shp").string()));
  QMimeData remote;
  remote.setUrls({QUrl("https://example.org/nc.shp")});
  for (const QMimeData* data : {&text, &remote}) {
    const DragOutcome outcome = DragAndDrop(legend->viewport(), *data, inLegend);
    EXPECT_FALSE(outcome.Entered || outcome.Dropped) << data->formats().join(' ').toStdString();
  }
  EXPECT_EQ(form->GISWnd()->Get("nc"), nullptr);

  QMimeData files;
  QList<QUrl> urls;
  for (const char* name : {"damaged.shp", "notes.txt", "nc.shp", "missing.shp"})
    urls << QUrl::fromLocalFile(QString::fromStdString((folder / name).string()));
  files.setUrls(urls);
  // A second box would be answered too, and counted.
  std::vector<std::string> reports;
  AnswerMessageBoxes(form.get(), {QMessageBox::Ok, QMessageBox::Ok}, &reports);
  const DragOutcome outcome = DragAndDrop(legend->viewport(), files, inLegend);
  EXPECT_TRUE(outcome.Entered && outcome.Dropped);
  QApplication::processEvents();

  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("damaged.shp"), std::string::npos) << reports[0];
  EXPECT_NE(reports[0].find("missing.shp"), std::string::npos) << reports[0];
  // A file of a kind that is no layer is passed over quietly.
  EXPECT_EQ(reports[0].find("notes.txt"), std::string::npos) << reports[0];
  EXPECT_NE(form->GISWnd()->Get("nc"), nullptr);
  EXPECT_EQ(form->GISWnd()->Get("damaged"), nullptr);
  EXPECT_EQ(form->GISWnd()->Get("missing"), nullptr);
  EXPECT_TRUE(Listed(*legend, "nc"));
}

TEST(DroppedShapefile, ALayerFarOutsideTheChartSystemLeavesTheOtherLayersOnTheChart) {
  const fs::path samples = SharedTestDataFolder(fs::path("gis") / "shp");
  if (samples.empty()) GTEST_SKIP() << "the public sample shapefiles are not beside the tree";
  FormFixture fixture;
  const fs::path folder = fixture.Scratch().Path() + "/maps";
  CopySample(samples, folder, "lux");
  CopySample(samples, folder, "NY8_utm18");
  auto form = fixture.ShowForm();
  ChartArea* chart = form->GISWnd();
  for (const int code : {23031, 32618, 4326, 3395}) {
    SCOPED_TRACE(code);
    PickSystem(*form, code, [&] { form->SpeedButton2Click(); });
    ASSERT_EQ(chart->CS()->EPSG(), code);
    if (chart->Get("lux") == nullptr) {
      form->WMDropFiles({(folder / "lux.shp").string(), (folder / "NY8_utm18.shp").string()});
      QApplication::processEvents();
      ASSERT_NE(chart->Get("NY8_utm18"), nullptr);
    }
    chart->FullExtent();
    chart->PaintFull();
    EXPECT_TRUE(Finite(chart->Extent()));
    EXPECT_TRUE(Finite(chart->VisibleExtent()));
    EXPECT_TRUE(std::isfinite(chart->Zoom()) && chart->Zoom() > 0) << chart->Zoom();
    EXPECT_TRUE(std::isfinite(chart->Center().X) && std::isfinite(chart->Center().Y));
    for (const char* name : {"lux", "NY8_utm18"}) {
      const TGIS_Extent projected = chart->Get(name)->ProjectedExtent();
      EXPECT_TRUE(GisIsEmptyExtent(projected) || Finite(projected)) << name;
    }
    // Luxembourg lies in every one of these systems: zoomed to it, the chart shows it.
    chart->SetVisibleExtent(chart->Get("lux")->ProjectedExtent());
    chart->PaintFull();
    EXPECT_GT(InkedPixels(*chart->WindowPicture().Pixels()), 100);
    // The mouse read-out still shows a position.
    form->FormMouseMove(Qt::NoModifier, chart->width() / 2, chart->height() / 2);
    EXPECT_FALSE(form->findChild<QLabel*>("StatusPanel1")->text().isEmpty());
  }
}

TEST(DroppedShapefile, ZoomToALayerOutsideTheChartSystemsAreaSaysSo) {
  const fs::path samples = SharedTestDataFolder(fs::path("gis") / "shp");
  ASSERT_FALSE(samples.empty()) << "needs the public sample shapefiles in ../shared/testdata";
  FormFixture fixture;
  const fs::path folder = fixture.Scratch().Path() + "/maps";
  CopySample(samples, folder, "nc");
  CopySample(samples, folder, "lux");
  // The counties' numbers read as metres of WGS 84 / Antarctic polar stereographic: a few metres
  // from the south pole, the far pole of RGF93 / Lambert-93's cone, where that map runs off to
  // infinity.
  std::ofstream(folder / "nc.prj") << TGIS_CSFactory::ByEPSG(3031)->FullWKT();
  auto form = fixture.ShowForm();
  PickSystem(*form, 2154, [&] { form->SpeedButton2Click(); });
  form->WMDropFiles({(folder / "lux.shp").string(), (folder / "nc.shp").string()});
  QApplication::processEvents();
  ChartArea* chart = form->GISWnd();
  ASSERT_NE(chart->Get("nc"), nullptr);
  chart->SetVisibleExtent(chart->Get("lux")->ProjectedExtent());
  const TGIS_Extent before = chart->VisibleExtent();

  // On Lambert-93 none of it has a place: the status bar says why the chart stays.
  TGIS_ControlLegend* legend = form->Panel4()->Legend();
  legend->Update();
  for (int i = 0; i < legend->topLevelItemCount(); ++i)
    if (legend->topLevelItem(i)->text(0) == "nc") legend->setCurrentItem(legend->topLevelItem(i));
  form->Panel4()->GIS_ControlLegend1Click();
  ASSERT_EQ(form->Panel4()->SelLayerName(), "nc");
  form->Panel4()->SpeedButton9Click();
  const QString message = form->findChild<QLabel*>("StatusPanel2")->text();
  EXPECT_NE(message.indexOf("\"nc\" lies outside the area of the chart's coordinate system"), -1)
      << message.toStdString();
  EXPECT_TRUE(GisExtentsEqual(chart->VisibleExtent(), before));
}
