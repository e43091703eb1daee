// A project saved from the main form and opened again at the next start.

#include <gtest/gtest.h>

#include <QLabel>
#include <QMessageBox>
#include <filesystem>

#include "app/chart_area.h"
#include "app/new_project_panel.h"
#include "app/point_list_form.h"
#include "crs/coordinate_system.h"
#include "foundation/ini_file.h"
#include "foundation/paths.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/viewer/project_fixture.h"
#include "tests/viewer/test_layer.h"

TEST(ProjectRoundTrip, KeysAndPointsComeBackAndTheMouseReadsTheChart) {
  FormFixture fixture;
  const std::string project = fixture.Scratch().File("survey.qzrgp");
  {
    const auto form = fixture.ShowForm();
    PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
    Field(*form, "Edit4")->setText("425000");
    Field(*form, "Edit5")->setText("6524000");
    form->Edit4Exit();
    form->SpeedButton8Click();
    form->PtListFrm()->PointList()[0].PtName = "Bouée";
    form->GISWnd()->Add(
        std::make_unique<TestLayer>("sea", TGIS_Extent{420000, 6520000, 430000, 6530000}));
    form->GISWnd()->SetVisibleExtent({420000, 6520000, 430000, 6530000});

    form->FormMouseMove(Qt::NoModifier, 10, 10);
    const TGIS_Point3D mouse = form->ClickPoint();
    const std::string status = form->findChild<QLabel*>("StatusPanel0")->text().toStdString();
    EXPECT_EQ(status.rfind("EPSG ", 0), 0u) << status;
    const std::string position = form->findChild<QLabel*>("StatusPanel1")->text().toStdString();
    EXPECT_NE(position.find("E  "), std::string::npos) << position;
    EXPECT_EQ(mouse.X, form->GISWnd()->ScreenToMap({10, 10}).X);

    form->SaveProjectTo(project);
    EXPECT_EQ(form->Settings().ProjectPath, project);
    form->close();
  }
  const std::string text = ScratchFolder::Read(project);
  EXPECT_NE(text.find("Projected EPSG=23031"), std::string::npos) << text;
  EXPECT_NE(text.find("Point No 1 Name=Bouée"), std::string::npos) << text;

  // The next start opens it again (closing saved it once more).
  const auto again = fixture.ShowForm();
  EXPECT_EQ(again->Settings().ProjectPath, project);
  EXPECT_EQ(again->TargetCS()->EPSG(), 23031);
  ASSERT_EQ(again->PtListFrm()->PointList().size(), 1u);
  EXPECT_EQ(again->PtListFrm()->PointList()[0].PtName, "Bouée");
  EXPECT_EQ(again->PtListFrm()->PointList()[0].PtEPSG, 23031);
}

TEST(ProjectRoundTrip, AProjectSavedBeforeAnySystemWasChosenKeepsItsChartSystem) {
  FormFixture fixture;
  const std::string project = fixture.Scratch().File("first.qzrgp");
  {
    const auto form = fixture.ShowForm();
    form->GISWnd()->SetCSByEPSG(4267);
    form->SaveProjectTo(project);
    form->close();
  }
  EXPECT_NE(ScratchFolder::Read(project).find("Projected EPSG=0"), std::string::npos);
  const auto again = fixture.ShowForm();
  ASSERT_EQ(again->Settings().ProjectPath, project);
  EXPECT_EQ(again->GISWnd()->CS()->EPSG(), 4267);
}

TEST(ProjectRoundTrip, TheBackupOfASaveIsTheProjectAsTheSaveBefore) {
  FormFixture fixture;
  const std::string project = fixture.Scratch().File("twice.qzrgp");
  const auto form = fixture.ShowForm();
  PickSystem(*form, 23031, [&] { form->SpeedButton2Click(); });
  form->GISWnd()->Add(
      std::make_unique<TestLayer>("sea", TGIS_Extent{420000, 6520000, 430000, 6530000}));
  form->GISWnd()->SetVisibleExtent({420000, 6520000, 430000, 6530000});
  form->SaveProjectTo(project);
  const std::string first = ScratchFolder::Read(project);

  // The second save changes the layer list, the extent, the system and the program's keys.
  form->GISWnd()->Add(
      std::make_unique<TestLayer>("reef", TGIS_Extent{421000, 6521000, 422000, 6522000}));
  form->GISWnd()->SetVisibleExtent({421000, 6521000, 422000, 6522000});
  PickSystem(*form, 32631, [&] { form->SpeedButton2Click(); });
  form->SpeedButton8Click();
  form->SaveProjectTo(project);
  const std::string second = ScratchFolder::Read(project);
  ASSERT_NE(second, first);
  EXPECT_EQ(ScratchFolder::Read(GisBackupFileName(project)), first);

  // Closing writes the project in three passes; its backup is the second save.
  ASSERT_TRUE(form->FormClose());
  EXPECT_EQ(ScratchFolder::Read(GisBackupFileName(project)), second);
}

// The chart's system is the one its view was saved in: a chart on WGS 84 beside a target row on
// UTM 31N (as the first layer added to an empty chart leaves it), with a layer of no system that
// clears the chart's system while the project opens. A project written before the two agreed
// holds "Chart EPSG" of the row; the engine's key beside it names the chart's.
TEST(ProjectRoundTrip, TheChartReopensInTheSystemAndViewItWasSavedIn) {
  FileLayer::Register();
  FormFixture fixture;
  fixture.Scratch().Write("sea.tly", "5 49 7 51");
  fixture.Scratch().Write("sea.tly.prj", "EPSG:4326");
  fixture.Scratch().Write("drawing.tly", "5 49 7 51");
  const std::string project = fixture.Scratch().Write(
      "chart.qzrgp",
      "[Halvorix]\r\nCS.EPSG=4326\r\nVisibleExtent.XMin=5.5\r\nVisibleExtent.XMax=6.5\r\n"
      "VisibleExtent.YMin=49.5\r\nVisibleExtent.YMax=50.5\r\nGeographical EPSG=4326\r\n"
      "Projected EPSG=32631\r\nChart EPSG=32631\r\nChart Scale=250\r\nChart Centre X=6\r\n"
      "Chart Centre Y=50\r\n[Halvorix Layer1]\r\nName=sea\r\nPath=sea.tly\r\n"
      "[Halvorix Layer2]\r\nName=drawing\r\nPath=drawing.tly\r\n");
  for (int start = 0; start < 2; ++start) {
    const auto form = fixture.ShowForm();
    if (start == 0) form->GetProject(project);
    ASSERT_EQ(form->GISWnd()->Items().size(), 2u) << start;
    EXPECT_EQ(form->GISWnd()->CS()->EPSG(), 4326) << start;
    EXPECT_EQ(form->TargetCS()->EPSG(), 32631) << start;
    EXPECT_DOUBLE_EQ(form->GISWnd()->Zoom(), 250) << start;
    EXPECT_DOUBLE_EQ(form->GISWnd()->Center().X, 6) << start;
    EXPECT_DOUBLE_EQ(form->GISWnd()->Center().Y, 50) << start;
    // The mouse reads degrees where the chart draws them.
    const TPoint middle = form->GISWnd()->MapToScreen({6, 50});
    form->FormMouseMove(Qt::NoModifier, middle.X, middle.Y);
    EXPECT_NEAR(form->ClickPoint().X, 6, 0.01) << start;
    EXPECT_NEAR(form->ClickPoint().Y, 50, 0.01) << start;
    ASSERT_TRUE(form->FormClose());
    TGIS_IniFile saved(project);
    EXPECT_EQ(saved.ReadString("Halvorix", "CS.EPSG", ""), "4326") << start;
    EXPECT_EQ(saved.ReadString("Halvorix", "Chart EPSG", ""), "4326") << start;
    EXPECT_EQ(saved.ReadString("Halvorix", "Projected EPSG", ""), "32631") << start;
    EXPECT_EQ(saved.ReadString("Halvorix", "Chart Centre X", ""), "6") << start;
  }
}

// The changed chart saved into a file of its own when a new project is made or another one is
// opened: that file opens as the chart was, not at the view of the project it was opened from.
TEST(ProjectRoundTrip, AChartSavedAwayBeforeANewOrAnOpenedProjectOpensAsItWas) {
  FileLayer::Register();
  for (const bool newProject : {true, false}) {
    SCOPED_TRACE(newProject ? "new project" : "open project");
    FormFixture fixture;
    fixture.Scratch().Write("a.tly", "5 49 7 51");
    fixture.Scratch().Write("b.tly", "5 49 7 51");
    const std::string old = fixture.Scratch().Write(
        "old.qzrgp",
        "[Halvorix]\r\nCS.EPSG=4326\r\nGeographical EPSG=4326\r\nProjected EPSG=4326\r\n"
        "Chart EPSG=4326\r\nChart Scale=250\r\nChart Centre X=6\r\nChart Centre Y=50\r\n"
        "Input Lat=50\r\nInput Lon=6\r\n"
        "[Halvorix Layer1]\r\nName=a\r\nPath=a.tly\r\n"
        "[Halvorix Layer2]\r\nName=b\r\nPath=b.tly\r\n");
    const std::string saved = fixture.Scratch().File("saved.qzrgp");
    TGIS_Point centre{};
    std::string latitude;
    {
      const auto form = fixture.ShowForm();
      form->GetProject(old);
      // The work goes on: the chart moves, another position is typed.
      form->GISWnd()->SetCenter({6.75, 50.25});
      Field(*form, "Edit1")->setText("50 30 00 N");
      form->Edit1Exit();
      form->GISWnd()->MarkModified();
      centre = form->GISWnd()->Center();
      latitude = Text(*form, "Edit1");
      AnswerNextMessageBox(form.get(), QMessageBox::Yes);
      AnswerFileDialogs(form.get(), {saved, ""});  // saved; no other project opened
      if (newProject) {
        form->Image2Click();
        form->PnlFolder()->BitBtn14Click();
      } else {
        form->Image3Click();
      }
      ASSERT_TRUE(std::filesystem::exists(saved));
      form->close();
    }
    const auto again = fixture.ShowForm();
    again->GetProject(saved);
    EXPECT_NEAR(again->GISWnd()->Center().X, centre.X, 1e-9);
    EXPECT_NEAR(again->GISWnd()->Center().Y, centre.Y, 1e-9);
    EXPECT_EQ(Text(*again, "Edit1"), latitude);
  }
}
