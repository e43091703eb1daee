// Projects: loading a project with the program's keys and points, saving it, and the chart's
// target points drawn from the point list.

#include <QFileDialog>
#include <QMessageBox>
#include <exception>
#include <filesystem>

#include "app/calculator_rows.h"
#include "app/chart_area.h"
#include "app/chart_interaction.h"
#include "app/controls/legend_control.h"
#include "app/layer_panel.h"
#include "app/layer_read_warnings.h"
#include "app/main_form.h"
#include "app/point_list_form.h"
#include "app/project_file_dialog.h"
#include "app/project_keys.h"
#include "app/targets_layer.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/file_save.h"
#include "foundation/ini_file.h"

namespace {

QString FileNameOf(const std::string& path) {
  return QString::fromStdString(std::filesystem::path(path).filename().string());
}

}  // namespace

ProjectKeys TCorvaxa::CurrentProjectKeys() const {
  ProjectKeys keys;
  keys.GeogEPSG = FGeogEPSG;
  keys.ProjEPSG = FProjEPSG;
  keys.ChartEPSG = FChartEPSG;
  keys.DegFormat = FSettings.DegFormat;
  keys.DistFormat = FSettings.DistFormat;
  keys.NumPrecision = FSettings.NumPrecision;
  keys.ChartScale = FChart->Zoom();
  keys.InputLat = FInputLat;
  keys.InputLon = FInputLon;
  keys.InputHt = FInputHt;
  keys.InputEast = FInputEast;
  keys.InputNorth = FInputNorth;
  keys.ChartCentre = FChart->Center();
  return keys;
}

void TCorvaxa::WriteProgramKeys(const std::string& path, ProjectKeyWriter writer) {
  // Without a project file there is nowhere to keep them.
  if (!IsProjectPath(path)) return;
  TGIS_IniFile ini(path);
  WriteProjectKeys(ini, writer, CurrentProjectKeys(), FPtListFrm->PointList());
  ini.UpdateFile();
}

void TCorvaxa::GetProject(const std::string& ProjName) {
  ViewerLock lock(*FChart);
  // Drawings of the project read only in part are drawn; the status bar says what is missing,
  // as it names a layer that cannot be drawn.
  std::string partial;
  if (IsProjectPath(ProjName)) {
    try {
      FSettings.ProjectPath = ProjName;
      setWindowTitle(
          QString::fromStdString(std::string(kProgramTitle) + " (" + kProgramWebAddress + ") - ") +
          FileNameOf(ProjName));
      TGIS_IniFile ini(ProjName);
      const ProjectKeys keys = ReadProjectKeys(ini, FPtListFrm->PointList());
      FGeogEPSG = keys.GeogEPSG;
      FProjEPSG = keys.ProjEPSG;
      FChartEPSG = keys.ChartEPSG;
      FInputLat = keys.InputLat;
      FInputLon = keys.InputLon;
      FInputHt = keys.InputHt;
      FInputEast = keys.InputEast;
      FInputNorth = keys.InputNorth;
      FChart->Open(ProjName);
      // A project saved before any system was chosen stores 0: the chart keeps the system its
      // own keys restored instead of losing it.
      if (FProjEPSG != 0) FChart->SetCSByEPSG(FProjEPSG);
      FChart->SetZoom(keys.ChartScale);
      FSrcCS = TGIS_CSFactory::ByEPSG(FGeogEPSG);
      FTgtCS = TGIS_CSFactory::ByEPSG(FProjEPSG);
      FWGS84CS = TGIS_CSFactory::ByEPSG(4326);
      PresentRow(true);
      PresentRow(false);
      FSrcPoint = IsProjectedSystem(FSrcCS) ? TGIS_Point3D{FInputEast, FInputNorth, FInputHt, 0}
                                            : TGIS_Point3D{FInputLon, FInputLat, FInputHt, 0};
      ShowSourceRow();
      FChart->SetCenter(keys.ChartCentre);
      for (const TGIS_LayerAbstract* layer : FChart->Items()) {
        const std::string warnings = LayerReadWarnings(*layer);
        if (warnings.empty()) continue;
        if (!partial.empty()) partial += " ";
        partial += "Layer \"" + layer->Name() + "\" read in part: " + warnings + ".";
      }
    } catch (const std::exception&) {
      QMessageBox::warning(this, windowTitle(),
                           "Problem loading project, files may have been moved, check project "
                           "file locations");
    }
  }
  // The rows' captions and names always belong to the systems they hold, project or not.
  PresentRow(true);
  PresentRow(false);
  Edit1Exit();
  // After the rows' conversion, whose own message would clear it.
  if (!partial.empty()) ShowStatusMessage(partial);
  FPanel4->SetLayerFolder(std::filesystem::path(FSettings.ProjectPath).parent_path().string());
  FChart->SetColor(FSettings.BackColour);
  FChart->Update();
}

void TCorvaxa::SaveChartAway(const std::string& file, ProjectKeyWriter writer) {
  // The program's keys and points go with the chart into the chosen file, after the engine's
  // save, which would otherwise write over them. The file's backup is the file as it was before
  // both writes.
  {
    foundation::FileSaveSession session;
    FChart->SaveProjectAs(file);
    WriteProgramKeys(file, writer);
  }
  FChart->Close();
  // The chart is empty now: the project it came from must not be saved over with it on closing,
  // whichever file it was saved into.
  FSettings.ProjectPath = kNoProject;
}

bool TCorvaxa::OfferToSaveChart(const char* question, ProjectKeyWriter writer,
                                bool keysWhenCancelled) {
  const auto answer = QMessageBox::warning(
      this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer != QMessageBox::Yes) return true;
  try {
    const std::string file = AskProjectSaveFile(this, FFolders.ProjectFolder);
    if (!file.empty())
      SaveChartAway(file, writer);
    else if (keysWhenCancelled)
      WriteProgramKeys(FSettings.ProjectPath, writer);
    return true;
  } catch (const std::exception& error) {
    QMessageBox::warning(this, windowTitle(), error.what());
    return false;
  }
}

bool TCorvaxa::HasUnsavedChart() const {
  if (IsProjectPath(FSettings.ProjectPath)) return false;
  const std::size_t targets = FChart->Get(kTargetsLayerName) != nullptr ? 1 : 0;
  return FChart->Items().size() > targets || !FPtListFrm->PointList().empty();
}

bool TCorvaxa::OfferToSaveOnClosing() {
  const auto answer =
      QMessageBox::warning(this, windowTitle(), "Save changes to current Project before Closing?",
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::No) return true;
  if (answer != QMessageBox::Yes) return false;
  const std::string file = AskProjectSaveFile(this, FFolders.ProjectFolder);
  // No file chosen: the work stays open rather than being lost.
  if (file.empty()) return false;
  try {
    SaveProjectTo(file);
    return true;
  } catch (const std::exception& error) {
    QMessageBox::warning(this, windowTitle(), error.what());
    return false;
  }
}

void TCorvaxa::Image3Click() {
  // A chart that failed to save stays as it was: no other project is opened over it.
  if (FChart->MustSave() && FChart->Items().size() > 1 &&
      !OfferToSaveChart("Save changes to Project File before Loading another?",
                        ProjectKeyWriter::OpenProject, false))
    return;
  const QString chosen = QFileDialog::getOpenFileName(
      this, "Load a Project File", QString::fromStdString(FFolders.ProjectFolder),
      "Projects (*.qzrgp *.QZRGP)");
  if (!chosen.isEmpty()) GetProject(chosen.toStdString());
  FPtListFrm->Refresh_List();
  Plot_Events();
  setWindowTitle(QString::fromStdString(FTitleText + " : ") +
                 (chosen.isEmpty() ? QString("*.qzrgp") : FileNameOf(chosen.toStdString())));
}

void TCorvaxa::SaveProjectTo(const std::string& path) {
  // The engine's write and the program's keys are two passes of one save: the "~" backup is the
  // project as it was before the first of them.
  foundation::FileSaveSession session;
  FChart->SaveProjectAs(path);
  FSettings.ProjectPath = path;
  WriteProgramKeys(path, ProjectKeyWriter::SaveProject);
  setWindowTitle(QString::fromStdString(FTitleText + " : ") + FileNameOf(path));
}

void TCorvaxa::Image4Click() {
  const std::string start = FFolders.ProjectFolder + "/" +
                            std::filesystem::path(FSettings.ProjectPath).filename().string();
  const std::string chosen = AskProjectSaveFile(this, start);
  if (chosen.empty()) return;
  try {
    SaveProjectTo(chosen);
  } catch (const std::exception& error) {
    QMessageBox::warning(this, windowTitle(), error.what());
  }
}

void TCorvaxa::Plot_Events() {
  const std::vector<std::string> failed =
      PlotTargets(*FChart, FPtListFrm->PointList(),
                  [this](const TGIS_Point3D& point) { return From84(point); });
  for (std::size_t i = 0; i < failed.size(); ++i)
    QMessageBox::warning(this, windowTitle(), "Plotting Events Error");
  FPanel4->Legend()->Update();
}
