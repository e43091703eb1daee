// A new project: the offer to save the changed chart first, and the panel on which the new
// project's folder and name are chosen.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <filesystem>

#include "app/chart_area.h"
#include "app/folder_list_box.h"
#include "app/new_project_panel.h"
#include "tests/app/file_dialog_answer.h"
#include "tests/app/form_fixture.h"
#include "tests/app/message_box_answer.h"
#include "tests/viewer/test_layer.h"

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

// A form whose current project "old.qzrgp" holds the layer "sea" and has changes to save.
class NewProject : public testing::Test {
 protected:
  void SetUp() override {
    form->GISWnd()->Add(std::make_unique<TestLayer>("sea", TGIS_Extent{0, 0, 10, 10}));
    form->SaveProjectTo(oldProject);
    oldText = ScratchFolder::Read(oldProject);
    form->GISWnd()->MarkModified();
  }

  QLineEdit* PanelField(const char* name) const {
    return form->PnlFolder()->findChild<QLineEdit*>(name);
  }
  QColor NameColour() const { return PanelField("Edit7")->palette().color(QPalette::Text); }
  bool PanelShown() const { return form->PnlFolder()->isVisible(); }
  bool ChartKept() const { return form->GISWnd()->Get("sea") != nullptr; }
  // Types a latitude into the source row and leaves it, so that "Input Lat" is 10.5.
  void TypeLatitude() {
    Field(*form, "Edit1")->setText("10 30 00 N");
    form->Edit1Exit();
  }

  FormFixture fixture;
  std::unique_ptr<TCorvaxa> form = fixture.ShowForm();
  const std::string oldProject = fixture.Scratch().File("old.qzrgp");
  std::string oldText;
};

TEST_F(NewProject, YesSavesChartAndKeysIntoTheChosenFileAndClosingLeavesTheOldProjectAlone) {
  TypeLatitude();
  const std::string chosen = fixture.Scratch().File("saved.qzrgp");
  std::string question;
  AnswerNextMessageBox(form.get(), QMessageBox::Yes, &question);
  AnswerNextFileDialog(form.get(), chosen);
  form->Image2Click();
  EXPECT_EQ(question, "Save changes to current Project before Creating New?");

  const std::string saved = ScratchFolder::Read(chosen);
  EXPECT_NE(saved.find("CodePage="), std::string::npos) << saved;  // the engine's part
  // The program's keys (the new-project set) survived the engine's save of the file.
  EXPECT_NE(saved.find("Input Lat=10.5"), std::string::npos) << saved;
  EXPECT_NE(saved.find("Degree Format=0"), std::string::npos) << saved;
  EXPECT_FALSE(ChartKept());
  EXPECT_TRUE(PanelShown());

  // The empty chart belongs to no project: aborting and closing save nothing over the old one.
  EXPECT_EQ(form->Settings().ProjectPath, "ZIRE");
  form->PnlFolder()->BitBtn14Click();
  form->close();
  EXPECT_EQ(ScratchFolder::Read(oldProject), oldText);
  EXPECT_EQ(ScratchFolder::Read(chosen), saved);
}

TEST_F(NewProject, YesWithTheDialogCancelledWritesTheKeysIntoTheCurrentProjectAndKeepsTheChart) {
  TypeLatitude();
  AnswerNextMessageBox(form.get(), QMessageBox::Yes);
  AnswerNextFileDialog(form.get(), "");
  form->Image2Click();
  EXPECT_NE(ScratchFolder::Read(oldProject).find("Input Lat=10.5"), std::string::npos);
  EXPECT_TRUE(ChartKept());
  EXPECT_EQ(form->Settings().ProjectPath, oldProject);
  EXPECT_TRUE(PanelShown());
}

TEST_F(NewProject, NoOrCancelWritesNothingAndOnlyNoOpensThePanel) {
  TypeLatitude();
  for (const auto answer : {QMessageBox::No, QMessageBox::Cancel}) {
    SCOPED_TRACE(answer);
    AnswerNextMessageBox(form.get(), answer);
    form->Image2Click();
    EXPECT_EQ(PanelShown(), answer == QMessageBox::No);
    EXPECT_EQ(ScratchFolder::Read(oldProject), oldText);
    EXPECT_EQ(form->Settings().ProjectPath, oldProject);
    EXPECT_TRUE(ChartKept());
    form->PnlFolder()->BitBtn14Click();
  }
}

TEST_F(NewProject, CreateProjectNamesTheFileInTheChosenFolderAndEmptiesTheChart) {
  const std::string folder = fixture.Folders().ProjectFolder;
  std::filesystem::create_directory(folder + "/Work");
  form->GISWnd()->SetIsModified(false);
  std::string question;
  AnswerNextMessageBox(form.get(), QMessageBox::Yes, &question);
  form->Image2Click();
  EXPECT_EQ(question, "");  // nothing to save, nothing asked
  EXPECT_EQ(PanelField("Edit7")->text(), "NewProj");
  EXPECT_EQ(PanelField("Edit33")->text().toStdString(), folder);
  const auto* drives = form->PnlFolder()->findChild<QComboBox*>("JvDriveCombo1");
  if (drives->findText("/") >= 0) {
    EXPECT_EQ(drives->itemText(0), "/");
  }
  // The panel names the folder its list shows, and the drive shown is the one holding it.
  const auto* shownFolder = form->PnlFolder()->findChild<QLabel*>("FolderPath");
  ASSERT_NE(shownFolder, nullptr);
  EXPECT_EQ(shownFolder->toolTip().toStdString(), folder);
  EXPECT_TRUE(shownFolder->text().endsWith("Data")) << shownFolder->text().toStdString();
  const std::string drive = drives->currentText().toStdString();
  EXPECT_EQ(folder.rfind(drive, 0), 0u) << drive;
  for (int i = 0; i < drives->count(); ++i) {
    const std::string other = drives->itemText(i).toStdString();
    if (folder.rfind(other + "/", 0) == 0) EXPECT_LE(other.size(), drive.size()) << other;
  }

  auto* folders = form->PnlFolder()->findChild<FolderListBox*>("JvDirectoryListBox1");
  ASSERT_EQ(folders->count(), 2);
  EXPECT_EQ(folders->item(0)->text(), "..");
  folders->OpenRow(1);
  EXPECT_EQ(PanelField("Edit33")->text().toStdString(), folder + "/Work");
  folders->OpenRow(0);
  EXPECT_EQ(PanelField("Edit33")->text().toStdString(), folder);
  folders->OpenRow(1);

  PanelField("Edit7")->setText("Survey");
  form->PnlFolder()->BitBtn13Click();
  const std::string created = folder + "/Work/Survey.QZRGP";
  EXPECT_EQ(form->Settings().ProjectPath, created);
  EXPECT_FALSE(std::filesystem::exists(created));
  EXPECT_FALSE(ChartKept());
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(ScratchFolder::Read(oldProject), oldText);
  // The title names the new project, and the status bar says what was made and where.
  EXPECT_TRUE(form->windowTitle().endsWith(" : Survey.QZRGP")) << form->windowTitle().toStdString();
  const QString told = form->findChild<QLabel*>("StatusPanel2")->text();
  EXPECT_NE(told.indexOf("\"Survey.QZRGP\" created in " + QString::fromStdString(folder + "/Work")),
            -1)
      << told.toStdString();

  // The chosen folder is where the next new project starts.
  form->Image2Click();
  EXPECT_EQ(PanelField("Edit33")->text().toStdString(), folder + "/Work");
  form->PnlFolder()->BitBtn14Click();
  // Closing saves the new project for the first time.
  form->close();
  EXPECT_NE(ScratchFolder::Read(created).find("[POINTS]"), std::string::npos);
}

TEST_F(NewProject, NamesThatLeaveTheFolderOrHideTheFileAreRefused) {
  form->GISWnd()->SetIsModified(false);
  form->Image2Click();
  for (const char* name : {"", "/", "\\", ".", "..", "../Survey", "Work\\Survey"}) {
    SCOPED_TRACE(name);
    PanelField("Edit7")->setText(name);
    std::string warning;
    AnswerNextMessageBox(form.get(), QMessageBox::Ok, &warning);
    form->PnlFolder()->BitBtn13Click();
    EXPECT_NE(warning.find("project name"), std::string::npos) << warning;
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(form->Settings().ProjectPath, oldProject);
    EXPECT_TRUE(ChartKept());
  }
}

TEST_F(NewProject, TheProposedNameIsSilverUntilChangedAndAbortKeepsTheProject) {
  form->GISWnd()->SetIsModified(false);
  form->Image2Click();
  QLineEdit* name = PanelField("Edit7");
  EXPECT_EQ(NameColour(), kSilver);
  QFocusEvent enter(QEvent::FocusIn);
  QApplication::sendEvent(name, &enter);
  EXPECT_EQ(name->text(), "");  // the silver proposal gives way to typing
  name->setText("Survey");
  EXPECT_EQ(NameColour(), QColor(Qt::black));
  QApplication::sendEvent(name, &enter);
  EXPECT_EQ(name->text(), "Survey");  // a typed name stays

  form->PnlFolder()->BitBtn14Click();
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(NameColour(), kSilver);
  EXPECT_EQ(form->Settings().ProjectPath, oldProject);
  EXPECT_TRUE(ChartKept());
}

}  // namespace
