// Opening a project over a changed chart: the offer to save it first.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/chart_area.h"
#include "app/controls/legend_control.h"
#include "app/layer_panel.h"
#include "crs/coordinate_system.h"
#include "foundation/paths.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/viewer/test_layer.h"

namespace {

// A form whose current project "old.qzrgp" holds `layers` layers and has changes to save.
struct ChangedChart {
  explicit ChangedChart(int layers) {
    for (int i = 0; i < layers; ++i)
      form->GISWnd()->Add(
          std::make_unique<TestLayer>("sea" + std::to_string(i), TGIS_Extent{0, 0, 10, 10}));
    form->SaveProjectTo(oldProject);
    oldText = ScratchFolder::Read(oldProject);
    form->GISWnd()->MarkModified();
  }

  FormFixture fixture;
  std::unique_ptr<TCorvaxa> form = fixture.ShowForm();
  const std::string oldProject = fixture.Scratch().File("old.qzrgp");
  std::string oldText;
};

}  // namespace

TEST(OpenProject, YesSavesTheChartAwayBeforeTheOpenDialogAndClosingLeavesTheOldProjectAlone) {
  ChangedChart chart(2);
  const std::string chosen = chart.fixture.Scratch().File("saved.qzrgp");
  std::string question;
  AnswerNextMessageBox(chart.form.get(), QMessageBox::Yes, &question);
  AnswerFileDialogs(chart.form.get(), {chosen, ""});  // saved, then opening cancelled
  chart.form->Image3Click();
  EXPECT_EQ(question, "Save changes to Project File before Loading another?");

  const std::string saved = ScratchFolder::Read(chosen);
  EXPECT_NE(saved.find("CodePage="), std::string::npos) << saved;  // the engine's part
  EXPECT_NE(saved.find("Chart Scale="), std::string::npos) << saved;
  EXPECT_TRUE(chart.form->GISWnd()->Items().empty());
  EXPECT_EQ(chart.form->Settings().ProjectPath, "ZIRE");
  EXPECT_TRUE(chart.form->windowTitle().endsWith(" : *.qzrgp"));
  chart.form->close();
  EXPECT_EQ(ScratchFolder::Read(chart.oldProject), chart.oldText);
}

TEST(OpenProject, OneLayerOrAnswerNoOffersNoSaveAndKeepsTheChart) {
  for (const int layers : {1, 2}) {
    ChangedChart chart(layers);
    std::vector<std::string> questions;
    AnswerMessageBoxes(chart.form.get(), {QMessageBox::No}, &questions);
    AnswerNextFileDialog(chart.form.get(), "");
    chart.form->Image3Click();
    EXPECT_EQ(questions.size(), layers == 1 ? 0u : 1u) << layers;
    EXPECT_EQ(chart.form->GISWnd()->Items().size(), static_cast<size_t>(layers));
    EXPECT_EQ(chart.form->Settings().ProjectPath, chart.oldProject);
  }
}

// A last project whose file is gone is named at the start, before anything is saved over it.
TEST(OpenProject, AProjectFileThatIsGoneIsSaidSoWhenItOpens) {
  FormFixture fixture;
  const std::string gone = fixture.Scratch().File("gone.qzrgp");
  {
    const auto form = fixture.ShowForm();
    std::string message;
    AnswerNextMessageBox(form.get(), QMessageBox::Ok, &message);
    form->GetProject(gone);
    EXPECT_NE(message.find("no longer exists:\n" + gone), std::string::npos) << message;
    ASSERT_TRUE(form->FormClose());
  }
  // Closing wrote it; gone again, the next start names it as it opens it.
  ASSERT_TRUE(std::filesystem::remove(gone));
  QObject watcher;
  std::string message;
  AnswerNextMessageBox(&watcher, QMessageBox::Ok, &message);
  const auto again = fixture.ShowForm();
  EXPECT_NE(message.find("no longer exists:\n" + gone), std::string::npos) << message;
}

// Codes no registry holds (a file from another program's version, edited by hand): the message
// names them, the rows show the unknown system, and closing keeps the codes as they were.
TEST(OpenProject, UnknownSystemCodesAreNamedAndKept) {
  FormFixture fixture;
  const std::string project = fixture.Scratch().Write(
      "codes.qzrgp",
      "[Halvorix]\r\nGeographical EPSG=99999\r\nProjected EPSG=123456\r\nChart EPSG=123456\r\n");
  {
    const auto form = fixture.ShowForm();
    std::string message;
    AnswerNextMessageBox(form.get(), QMessageBox::Ok, &message);
    form->GetProject(project);
    EXPECT_NE(message.find("EPSG:99999"), std::string::npos) << message;
    EXPECT_NE(message.find("EPSG:123456"), std::string::npos) << message;
    EXPECT_EQ(form->SourceCS()->EPSG(), 0);
    ASSERT_TRUE(form->FormClose());
  }
  const std::string text = ScratchFolder::Read(project);
  EXPECT_NE(text.find("Geographical EPSG=99999"), std::string::npos) << text;
  EXPECT_NE(text.find("Projected EPSG=123456"), std::string::npos) << text;
}

// A layer entry cut short (a damaged file) has neither name nor file: beside a missing layer the
// message names it in words rather than with a bare colon.
TEST(OpenProject, ALayerEntryWithoutNameOrFileIsNamedAsSuch) {
  FormFixture fixture;
  const std::string project = fixture.Scratch().Write(
      "cut.qzrgp",
      "[Halvorix]\r\nCS.EPSG=4326\r\n[Halvorix Layer1]\r\nName=gone\r\nPath=gone.shp\r\n"
      "[Halvorix Layer2]\r\nActive=YES\r\nCaption=roads\r\n");
  const auto form = fixture.ShowForm();
  std::string message;
  AnswerNextMessageBox(form.get(), QMessageBox::Ok, &message);
  form->GetProject(project);
  EXPECT_NE(message.find("\n(no name): (no file)"), std::string::npos) << message;
  // The legend lists it likewise.
  form->Image5Click();
  TGIS_ControlLegend* legend = form->Panel4()->Legend();
  legend->Update();
  std::vector<std::string> rows;
  for (int i = 0; i < legend->topLevelItemCount(); ++i)
    rows.push_back(legend->topLevelItem(i)->text(0).toStdString());
  EXPECT_NE(std::find(rows.begin(), rows.end(), "(no name) (missing)"), rows.end());
}

// A file under the project extension that holds no project (damaged, or something else renamed):
// the user is told as it opens with the default settings, and closing keeps the file as it was
// as the backup of the project it then writes.
TEST(OpenProject, AFileThatHoldsNoProjectIsSaidSoAndKeptAsTheBackup) {
  FormFixture fixture;
  const std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR not a project at all", 30);
  const std::string path = fixture.Scratch().Write("damaged.qzrgp", bytes);
  {
    const auto form = fixture.ShowForm();
    std::string message;
    AnswerNextMessageBox(form.get(), QMessageBox::Ok, &message);
    form->GetProject(path);
    EXPECT_NE(message.find("holds no project:\n" + path), std::string::npos) << message;
    EXPECT_EQ(form->SourceCS()->EPSG(), 4230);  // the defaults
    ASSERT_TRUE(form->FormClose());
  }
  EXPECT_EQ(ScratchFolder::Read(GisBackupFileName(path)), bytes);
}
