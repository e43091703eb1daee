// A new project: the offer to save the chart first, then the panel on which the user names the
// project's file.

#include <QMessageBox>
#include <exception>
#include <filesystem>

#include "app/chart_area.h"
#include "app/main_form.h"
#include "app/new_project_panel.h"
#include "app/project_file_dialog.h"
#include "app/project_keys.h"

void TCorvaxa::Image2Click() {
  FPnlFolder->adjustSize();
  FPnlFolder->move((width() - FPnlFolder->width()) / 2, (height() - FPnlFolder->height()) / 2);
  if (FChart->MustSave()) {
    const auto answer = QMessageBox::warning(
        this, windowTitle(), "Save changes to current Project before Creating New?",
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Yes && !SaveBeforeNewProject()) return;
  }
  FPnlFolder->Open(FFolders.ProjectFolder);
}

bool TCorvaxa::SaveBeforeNewProject() {
  try {
    const std::string chosen = AskProjectSaveFile(this, FFolders.ProjectFolder);
    if (chosen.empty()) {
      WriteProgramKeys(FSettings.ProjectPath, ProjectKeyWriter::NewProject);
      return true;
    }
    SaveChartAway(chosen, ProjectKeyWriter::NewProject);
    return true;
  } catch (const std::exception& error) {
    QMessageBox::warning(this, windowTitle(), error.what());
    return false;
  }
}

void TCorvaxa::CreateProject(const std::string& folder, const std::string& name) {
  FFolders.ProjectFolder = folder;
  FSettings.ProjectPath = (std::filesystem::path(folder) / (name + kProjectExtension)).string();
  // The file comes into being at the next save or on closing.
  FChart->Close();
  FChart->Update();
}
