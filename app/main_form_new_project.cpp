// A new project: the offer to save the chart first, then the panel on which the user names the
// project's file.

#include <filesystem>

#include "app/chart_area.h"
#include "app/main_form.h"
#include "app/new_project_panel.h"

NewProjectPanel* TCorvaxa::PnlFolder() {
  if (FPnlFolder == nullptr) {
    FPnlFolder = new NewProjectPanel(this);
    FPnlFolder->OnCreateProject = [this](const std::string& folder, const std::string& name) {
      CreateProject(folder, name);
    };
  }
  return FPnlFolder;
}

void TCorvaxa::Image2Click() {
  NewProjectPanel* panel = PnlFolder();
  panel->adjustSize();
  panel->move((width() - panel->width()) / 2, (height() - panel->height()) / 2);
  // Whether or not the user chose a file, the program's keys are written; a failed save keeps
  // the chart and opens no panel.
  if (FChart->MustSave() &&
      !OfferToSaveChart("Save changes to current Project before Creating New?",
                        ProjectKeyWriter::NewProject))
    return;
  panel->Open(FFolders.ProjectFolder);
}

void TCorvaxa::CreateProject(const std::string& folder, const std::string& name) {
  FFolders.ProjectFolder = folder;
  FSettings.ProjectPath = (std::filesystem::path(folder) / (name + kProjectExtension)).string();
  // The file comes into being at the next save or on closing.
  FChart->Close();
  FChart->Update();
  const std::string file = std::filesystem::path(FSettings.ProjectPath).filename().string();
  setWindowTitle(QString::fromStdString(FTitleText + " : " + file));
  ShowStatusMessage("New project \"" + file + "\" created in " + folder +
                    ": it is written at the next save or on closing");
}
