// A project whose layer files were moved: it opens with everything it holds, names what is
// missing, and the save on closing keeps the missing entries for when the files are back.

#include <gtest/gtest.h>

#include <QLabel>
#include <QObject>
#include <cmath>
#include <QTreeWidgetItem>

#include "app/chart_area.h"
#include "app/controls/legend_control.h"
#include "app/controls/scale_bar.h"
#include "app/layer_panel.h"
#include "app/saved_view_layer.h"
#include "app/point_list_form.h"
#include "app/targets_layer.h"
#include "crs/coordinate_system.h"
#include "foundation/ini_file.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/viewer/project_fixture.h"

namespace {

// A section's lines, in order of text (a save writes keys in its own order).
std::vector<std::string> SectionValues(const std::string& path, const std::string& section) {
  std::vector<std::string> values;
  TGIS_IniFile(path).ReadSectionValues(section, values);
  std::sort(values.begin(), values.end());
  return values;
}

// The chart's layers from files (not the program's own: the targets, the kept view).
std::vector<std::string> LayerNames(const TGIS_Viewer& chart) {
  std::vector<std::string> names;
  for (const TGIS_LayerAbstract* layer : chart.Items())
    if (layer->Name() != kTargetsLayerName && layer->Name() != kSavedViewLayerName)
      names.push_back(layer->Name());
  return names;
}

// Layers "a" and "b" on files of the project's folder, a target point, and a chart on WGS 84
// while the target row is on UTM 31N.
const char* const kProject =
    "[Halvorix]\r\nCS.EPSG=4326\r\nVisibleExtent.XMin=5.5\r\nVisibleExtent.XMax=6.5\r\n"
    "VisibleExtent.YMin=49.5\r\nVisibleExtent.YMax=50.5\r\nGeographical EPSG=4326\r\n"
    "Projected EPSG=32631\r\nChart EPSG=4326\r\nChart Scale=250\r\nChart Centre X=6\r\n"
    "Chart Centre Y=50\r\nInput Lat=50\r\nInput Lon=6\r\n"
    "[Halvorix Layer1]\r\nName=a\r\nPath=a.tly\r\n"
    "[Halvorix Layer2]\r\nName=b\r\nPath=b.tly\r\nCaption=Soundings\r\nTransparency=40\r\n"
    "[Halvorix Layer2 1]\r\nLegend=own\r\n"
    "[POINTS]\r\nNumber of Points=1\r\nPoint No 1 Name=Buoy\r\nPoint No 1 PtLat84=50\r\n"
    "Point No 1 PtLon84=6\r\nPoint No 1 PtEPSG=4326\r\n";

// The legend's top-level rows of the project's layers (not the targets), top first.
std::vector<QTreeWidgetItem*> ProjectRows(const TGIS_ControlLegend& legend) {
  std::vector<QTreeWidgetItem*> rows;
  for (int i = 0; i < legend.topLevelItemCount(); ++i)
    if (legend.topLevelItem(i)->text(0).toStdString() != kTargetsLayerName)
      rows.push_back(legend.topLevelItem(i));
  return rows;
}

std::vector<std::string> Texts(const std::vector<QTreeWidgetItem*>& rows) {
  std::vector<std::string> texts;
  for (const QTreeWidgetItem* row : rows) texts.push_back(row->text(0).toStdString());
  return texts;
}

}  // namespace

TEST(MovedLayerFiles, TheProjectOpensWhatItCanNamesTheRestAndKeepsItOnClosing) {
  FileLayer::Register();
  const std::vector<std::string> layers{"a", "b"};
  for (const std::vector<std::string>& missing :
       {std::vector<std::string>{"b"}, std::vector<std::string>{"a", "b"}}) {
    FormFixture fixture;
    const std::string project = fixture.Scratch().Write("moved.qzrgp", kProject);
    std::vector<std::string> present;
    for (const std::string& name : layers) {
      if (std::find(missing.begin(), missing.end(), name) != missing.end()) continue;
      fixture.Scratch().Write(name + ".tly", "5 49 7 51");
      present.push_back(name);
    }
    const std::vector<std::string> layer2 = SectionValues(project, "Halvorix Layer2");
    const std::vector<std::string> layer2Extra = SectionValues(project, "Halvorix Layer2 1");
    {
      const auto form = fixture.ShowForm();
      std::string message;
      AnswerNextMessageBox(form.get(), QMessageBox::Ok, &message);
      form->GetProject(project);
      EXPECT_NE(message.find("Problem loading project"), std::string::npos) << message;
      for (const std::string& name : missing)
        EXPECT_NE(message.find(name + ": " + fixture.Scratch().File(name + ".tly")),
                  std::string::npos)
            << message;
      EXPECT_EQ(LayerNames(*form->GISWnd()), present);
      EXPECT_EQ(form->SourceCS()->EPSG(), 4326);
      EXPECT_EQ(form->TargetCS()->EPSG(), 32631);
      EXPECT_EQ(form->GISWnd()->CS()->EPSG(), 4326);
      EXPECT_DOUBLE_EQ(form->GISWnd()->Zoom(), 250);
      EXPECT_DOUBLE_EQ(form->GISWnd()->Center().X, 6);
      EXPECT_DOUBLE_EQ(form->GISWnd()->Center().Y, 50);
      EXPECT_EQ(form->PtListFrm()->PointList().size(), 1u);
      ASSERT_TRUE(form->FormClose());
    }
    // Closing saved: nothing the project held is gone.
    EXPECT_EQ(SectionValues(project, "Halvorix Layer2"), layer2);
    EXPECT_EQ(SectionValues(project, "Halvorix Layer2 1"), layer2Extra);
    TGIS_IniFile saved(project);
    EXPECT_EQ(saved.ReadString("Halvorix Layer1", "Path", ""), "a.tly");
    EXPECT_EQ(saved.ReadString("Halvorix", "CS.EPSG", ""), "4326");
    EXPECT_EQ(saved.ReadString("Halvorix", "VisibleExtent.XMin", "").empty(), false);
    EXPECT_EQ(saved.ReadString("Halvorix", "Chart Centre X", ""), "6");
    EXPECT_EQ(saved.ReadString("Halvorix", "Chart Scale", ""), "250");
    EXPECT_EQ(saved.ReadString("Halvorix", "Projected EPSG", ""), "32631");
    EXPECT_EQ(saved.ReadString("POINTS", "Point No 1 Name", ""), "Buoy");

    // With the files back, the next start opens every layer without a word.
    for (const std::string& name : missing) fixture.Scratch().Write(name + ".tly", "5 49 7 51");
    QObject watcher;
    std::string message;
    AnswerNextMessageBox(&watcher, QMessageBox::Ok, &message);
    const auto again = fixture.ShowForm();
    EXPECT_EQ(message, "");
    EXPECT_EQ(LayerNames(*again->GISWnd()), layers);
    EXPECT_EQ(again->GISWnd()->Get("b")->Caption(), "Soundings");
    EXPECT_EQ(again->GISWnd()->CS()->EPSG(), 4326);
  }
}

// The layer panel lists a missing layer greyed in its place, with its file as tooltip; removing
// it there drops it from the project, and only then.
TEST(MovedLayerFiles, MissingLayersAreListedInPlaceAndLeaveOnlyWhenRemoved) {
  FileLayer::Register();
  for (const bool remove : {false, true}) {
    SCOPED_TRACE(remove ? "removed" : "kept");
    FormFixture fixture;
    const std::string project = fixture.Scratch().Write(
        "moved.qzrgp", std::string(kProject) + "[Halvorix Layer3]\r\nName=c\r\nPath=c.tly\r\n");
    fixture.Scratch().Write("a.tly", "5 49 7 51");
    fixture.Scratch().Write("c.tly", "5 49 7 51");
    const std::vector<std::string> layer2 = SectionValues(project, "Halvorix Layer2");
    {
      const auto form = fixture.ShowForm();
      AnswerNextMessageBox(form.get(), QMessageBox::Ok);
      form->GetProject(project);
      QApplication::processEvents();
      TGIS_ControlLegend& legend = *form->Panel4()->Legend();
      const std::vector<QTreeWidgetItem*> rows = ProjectRows(legend);
      ASSERT_EQ(Texts(rows), (std::vector<std::string>{"c", "b (missing)", "a"}));
      QTreeWidgetItem* missing = rows[1];
      EXPECT_EQ(missing->toolTip(0).toStdString(), fixture.Scratch().File("b.tly"));
      EXPECT_EQ(missing->foreground(0).color(),
                legend.palette().color(QPalette::Disabled, QPalette::Text));
      EXPECT_FALSE(missing->flags() & (Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled));

      legend.setCurrentItem(missing);
      form->Panel4()->GIS_ControlLegend1Click();
      EXPECT_EQ(form->Panel4()->SelLayerName(), "");
      std::string question;
      AnswerNextMessageBox(form.get(), remove ? QMessageBox::Yes : QMessageBox::No, &question);
      form->Panel4()->SpeedButton5Click();
      EXPECT_NE(question.find("remove layer from Viewer; b.tly"), std::string::npos) << question;
      EXPECT_EQ(Texts(ProjectRows(legend)),
                remove ? (std::vector<std::string>{"c", "a"})
                       : (std::vector<std::string>{"c", "b (missing)", "a"}));
      EXPECT_EQ(LayerNames(*form->GISWnd()), (std::vector<std::string>{"a", "c"}));
      ASSERT_TRUE(form->FormClose());
    }
    TGIS_IniFile saved(project);
    EXPECT_EQ(saved.ReadString("Halvorix Layer1", "Path", ""), "a.tly");
    if (remove) {
      EXPECT_EQ(saved.ReadString("Halvorix Layer2", "Path", ""), "c.tly");
      EXPECT_FALSE(saved.TestSection("Halvorix Layer2 1"));
      EXPECT_FALSE(saved.TestSection("Halvorix Layer3"));
    } else {
      EXPECT_EQ(SectionValues(project, "Halvorix Layer2"), layer2);
      EXPECT_EQ(saved.ReadString("Halvorix Layer3", "Path", ""), "c.tly");
    }
  }
}

// With every layer file away and no point to draw, the chart still opens in the system and view
// the project was saved in: it maps the pointer and shows a scale bar; the first layer added
// takes the chart over, and a close in between keeps the saved view.
TEST(MovedLayerFiles, AProjectWithNoLayerAtHandOpensInItsSavedSystemAndView) {
  FileLayer::Register();
  FormFixture fixture;
  std::string text = kProject;
  text.erase(text.find("[POINTS]"));
  const std::string project = fixture.Scratch().Write("moved.qzrgp", text);
  for (int start = 0; start < 2; ++start) {
    SCOPED_TRACE(start);
    // The first start opens the project by hand, the second as the last one, at its show.
    QObject watcher;
    if (start == 1) AnswerNextMessageBox(&watcher, QMessageBox::Ok);
    const auto form = fixture.ShowForm();
    if (start == 0) {
      AnswerNextMessageBox(form.get(), QMessageBox::Ok);
      form->GetProject(project);
    }
    QApplication::processEvents();
    ChartArea& chart = *form->GISWnd();
    EXPECT_EQ(chart.CS()->EPSG(), 4326);
    EXPECT_FALSE(chart.IsEmpty());
    EXPECT_DOUBLE_EQ(chart.Zoom(), 250);
    EXPECT_NEAR(chart.Center().X, 6, 1e-9);
    EXPECT_NEAR(chart.Center().Y, 50, 1e-9);
    EXPECT_EQ(Texts(ProjectRows(*form->Panel4()->Legend())),
              (std::vector<std::string>{"b (missing)", "a (missing)"}));
    const QPoint middle = chart.rect().center();
    form->FormMouseMove(Qt::NoModifier, middle.x(), middle.y());
    EXPECT_NE(form->findChild<QLabel*>("StatusPanel0")->text().toStdString(), "");
    EXPECT_NE(form->findChild<QLabel*>("StatusPanel1")->text().toStdString(), "");
    // At 250 pixels a degree near 50 N a pixel is some 286 m of ground east-west.
    EXPECT_NEAR(ViewerMetresPerPixel(chart), 111319.49 * std::cos(50 * M_PI / 180) / 250, 3);
    ASSERT_TRUE(form->FormClose());
    TGIS_IniFile saved(project);
    EXPECT_EQ(saved.ReadString("Halvorix", "VisibleExtent.XMin", ""), "5.5");
    EXPECT_EQ(saved.ReadString("Halvorix", "VisibleExtent.YMax", ""), "50.5");
    EXPECT_EQ(saved.ReadString("Halvorix", "CS.EPSG", ""), "4326");
    EXPECT_EQ(saved.ReadString("Halvorix Layer1", "Path", ""), "a.tly");
  }
  QObject watcher;
  AnswerNextMessageBox(&watcher, QMessageBox::Ok);
  const auto form = fixture.ShowForm();
  const std::string added = fixture.Scratch().Write(
      "c.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n20\n20\n30\n11\n21\n21\n31\n"
               "0\nENDSEC\n0\nEOF\n");
  form->Panel4()->AddLayerFiles({added});
  EXPECT_EQ(form->GISWnd()->Get(kSavedViewLayerName), nullptr);
  EXPECT_NEAR(form->GISWnd()->Center().X, 20.5, 0.5);
}
