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
#include "app/saved_view_layer.h"
#include "app/targets_layer.h"
#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/file_save.h"
#include "foundation/ini_file.h"
#include "viewer/project/ini_project.h"

namespace {

QString FileNameOf(const std::string& path) {
  return QString::fromStdString(std::filesystem::path(path).filename().string());
}

// The open project's entries that did not become layers, a line each: the name and the file the
// project names for it.
std::string UnopenedLayersText(const TGIS_Viewer& chart) {
  const TGIS_IniProject* project = chart.Project();
  if (project == nullptr || project->UnopenedLayers().empty()) return {};
  std::string text = "Layers not opened, kept in the project:";
  for (const int32_t entry : project->UnopenedLayers()) {
    const std::string file = project->getPrjLayerFile(entry);
    const std::string name = project->getPrjLayerName(entry);
    // An entry cut short in a damaged file may lack both.
    text += "\n" + (name.empty() ? std::string("(no name)") : name) + ": " +
            (file.empty() ? std::string("(no file)") : file);
  }
  return text;
}

// Names a row's system code that no registry holds.
std::string UnknownSystemText(const char* row, int code) {
  return std::string("The ") + row + " row's system EPSG:" + std::to_string(code) +
         " is unknown: the row shows UNKNOWN until a system is chosen.";
}

// The view the open project was saved with, in the chart's saved system; empty without one.
TGIS_Extent SavedView(const TGIS_Viewer& chart) {
  TGIS_IniProject* project = chart.Project();
  if (project == nullptr) return GisMakeEmptyExtent();
  project->SetLayer();
  const TGIS_Extent none = GisMakeEmptyExtent();
  return {project->ReadFloat("VisibleExtent.XMin", none.XMin),
          project->ReadFloat("VisibleExtent.YMin", none.YMin),
          project->ReadFloat("VisibleExtent.XMax", none.XMax),
          project->ReadFloat("VisibleExtent.YMax", none.YMax)};
}

}  // namespace

ProjectKeys TCorvaxa::CurrentProjectKeys() const {
  ProjectKeys keys;
  keys.GeogEPSG = FGeogEPSG;
  keys.ProjEPSG = FProjEPSG;
  // The chart's own system: the engine writes the view in it beside this key.
  keys.ChartEPSG = FChart->CS()->EPSG();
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
    // A layer that does not open (its file moved) or a key that cannot be applied stops nothing
    // else: the systems, the view and the other layers still come, and the message names what
    // failed. The entries that did not open stay in the project for when their files are back.
    std::string layersFailure;
    std::string otherFailure;
    const auto note = [&otherFailure](const std::string& failure) {
      if (!otherFailure.empty()) otherFailure += "\n";
      otherFailure += failure;
    };
    // A project that is gone is said so at once, not only when closing writes it anew.
    std::error_code noFile;
    if (!std::filesystem::is_regular_file(ProjName, noFile))
      QMessageBox::warning(
          this, windowTitle(),
          QString::fromStdString("The project file no longer exists:\n" + ProjName +
                                 "\n\nThe chart opens with the default settings, and closing "
                                 "saves them under this name."));
    // Every project holds the engine's main section: a file without it is damaged or no
    // project at all, and would otherwise open as the defaults without a word.
    else if (!TGIS_IniFile(ProjName).TestSection(kProjectMainSection))
      QMessageBox::warning(
          this, windowTitle(),
          QString::fromStdString("The file holds no project:\n" + ProjName +
                                 "\n\nThe chart opens with the default settings, and closing "
                                 "saves them under this name, keeping the file as it was as "
                                 "the project's backup."));
    try {
      FSettings.ProjectPath = ProjName;
      setWindowTitle(
          QString::fromStdString(std::string(kProgramTitle) + " (" + kProgramWebAddress + ") - ") +
          FileNameOf(ProjName));
      TGIS_IniFile ini(ProjName);
      const ProjectKeys keys = ReadProjectKeys(ini, FPtListFrm->PointList());
      FGeogEPSG = keys.GeogEPSG;
      FProjEPSG = keys.ProjEPSG;
      FInputLat = keys.InputLat;
      FInputLon = keys.InputLon;
      FInputHt = keys.InputHt;
      FInputEast = keys.InputEast;
      FInputNorth = keys.InputNorth;
      try {
        FChart->Open(ProjName);
      } catch (const std::exception& error) {
        layersFailure = error.what();
      }
      try {
        ShowChartInItsSavedSystem();
      } catch (const std::exception& error) {
        // The chart stays at the full extent of the system it could take.
        note(error.what());
      }
      // With none of its layers at hand the chart still shows the view the project was saved in.
      KeepSavedView(*FChart, SavedView(*FChart));
      FChart->SetZoom(keys.ChartScale);
      FSrcCS = TGIS_CSFactory::ByEPSG(FGeogEPSG);
      FTgtCS = TGIS_CSFactory::ByEPSG(FProjEPSG);
      // A code no registry holds leaves its row on the unknown system; the code itself stays
      // and is saved again as it was.
      if (FGeogEPSG != 0 && FSrcCS->EPSG() <= 0) note(UnknownSystemText("source", FGeogEPSG));
      if (FProjEPSG != 0 && FTgtCS->EPSG() <= 0) note(UnknownSystemText("target", FProjEPSG));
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
    } catch (const std::exception& error) {
      note(error.what());
    }
    if (!layersFailure.empty() || !otherFailure.empty()) {
      // The entries named by the project say more than the layers' own messages.
      std::string unopened = UnopenedLayersText(*FChart);
      if (unopened.empty()) unopened = layersFailure;
      std::string details = unopened;
      if (!details.empty() && !otherFailure.empty()) details += "\n";
      details += otherFailure;
      QMessageBox::warning(this, windowTitle(),
                           QString::fromStdString("Problem loading project, files may have been "
                                                  "moved, check project file locations\n\n" +
                                                  details));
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

void TCorvaxa::ShowChartInItsSavedSystem() {
  // The engine's keys name the system the chart's view, centre and scale were saved in (a
  // layer without a system may have cleared it from the chart while opening). A project
  // without them takes the target row's system; one saved before any system was chosen has none.
  if (TGIS_CSCoordinateSystem* saved = FChart->ProjectCS())
    FChart->SetCS(saved);
  else if (FProjEPSG != 0)
    FChart->SetCSByEPSG(FProjEPSG);
}

void TCorvaxa::SaveChartAway(const std::string& file) {
  // The program's keys and points go with the chart into the chosen file, after the engine's
  // save, which would otherwise write over them. All of them: a key left out would keep the value
  // of the project the engine read last (its chart centre, in another system perhaps), and the
  // file would open elsewhere than the chart was. The file's backup is the file as it was before
  // both writes.
  {
    foundation::FileSaveSession session;
    FChart->SaveProjectAs(file);
    WriteProgramKeys(file, ProjectKeyWriter::SaveProject);
  }
  FChart->Close();
  // The chart is empty now: the project it came from must not be saved over with it on closing,
  // whichever file it was saved into.
  FSettings.ProjectPath = kNoProject;
}

bool TCorvaxa::OfferToSaveChart(const char* question,
                                std::optional<ProjectKeyWriter> keysWhenCancelled) {
  const auto answer = QMessageBox::warning(
      this, windowTitle(), question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  if (answer != QMessageBox::Yes) return true;
  try {
    const std::string file = AskProjectSaveFile(this, FFolders.ProjectFolder);
    if (!file.empty())
      SaveChartAway(file);
    else if (keysWhenCancelled)
      WriteProgramKeys(FSettings.ProjectPath, *keysWhenCancelled);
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
      !OfferToSaveChart("Save changes to Project File before Loading another?", std::nullopt))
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
