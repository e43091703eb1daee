#include <exception>

#include "styling/ini_accessor.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/layers/layer_group.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"
#include "viewer/viewer.h"

namespace {

// Counts a running save for as long as it lives, also when the save fails.
class SaveCounter {
 public:
  explicit SaveCounter(int32_t& _counter) : counter(_counter) { ++counter; }
  ~SaveCounter() { --counter; }
  SaveCounter(const SaveCounter&) = delete;
  SaveCounter& operator=(const SaveCounter&) = delete;

 private:
  int32_t& counter;
};

std::vector<std::string> WholeText(const TGIS_IniProject* _project) {
  std::vector<std::string> lines;
  if (_project) _project->IniObj().GetStrings(lines);
  return lines;
}

}  // namespace

void TGIS_Viewer::WriteProjectSettings() {
  WriteConfig();
  for (TGIS_LayerAbstract* layer : Items()) {
    layer->WriteConfig();
    TGIS_Ini* settings = layer->ConfigFile();
    if (!settings || !settings->MustSave() || !layer->UseConfig()) continue;
    try {
      settings->Save();
    } catch (const std::exception&) {
      // A settings file that cannot be written never stops the save: the layer's keys go into
      // its project section instead.
      layer->SetUseConfig(false);
      layer->WriteConfig();
      layer->SetUseConfig(true);
      settings->ClearSave();
    }
  }
  for (const auto& group : FHierarchy->Layers()) group->WriteConfig();
}

void TGIS_Viewer::SaveProject(bool _relativepath) {
  SaveCounter counter(iUponSave);
  const bool named = FProjectFile && !FProjectName.empty();
  if (FProjectFile) FProjectFile->SetUseRelativePath(_relativepath);
  if (named) FProjectFile->BuildProject(*this);
  WriteProjectSettings();
  if (!named) return;
  FProjectFile->Save();
  FIsModified = false;
  FHierarchy->SetIsModified(false);
}

void TGIS_Viewer::SaveProjectAs(const std::string& _path, bool _relativepath) {
  SaveCounter counter(iUponSave);
  std::unique_ptr<TGIS_IniProject> previous;
  bool swapped = false;
  try {
    auto fresh = std::make_unique<TGIS_IniProject>(_path);
    // Sections that the rebuild does not write (the application's keys) are carried over.
    fresh->IniObj().SetStrings(WholeText(FProjectFile.get()));
    if (FProjectFile) fresh->KeepUnopenedLayers(*FProjectFile);
    previous = std::move(FProjectFile);
    FProjectFile = std::move(fresh);
    swapped = true;
    FProjectFile->SetUseRelativePath(_relativepath);
    FProjectFile->BuildProject(*this);
    WriteProjectSettings();
    FProjectFile->Save();
  } catch (...) {
    // Nothing was saved under the new name: the viewer keeps its project and stays modified.
    if (swapped) FProjectFile = std::move(previous);
    FIsModified = true;
    throw;
  }
  FProjectName = _path;
  previous.reset();
  FIsModified = false;
  FHierarchy->SetIsModified(false);
}

void TGIS_Viewer::SaveProjectAsEx(TGIS_IniProject& _project, const std::string& /*_path*/,
                                  bool _relativepath) {
  SaveCounter counter(iUponSave);
  _project.IniObj().SetStrings(WholeText(FProjectFile.get()));
  if (FProjectFile) _project.KeepUnopenedLayers(*FProjectFile);
  // The caller's object stands in as the project for the rebuild; ownership never moves.
  struct Borrow {
    std::unique_ptr<TGIS_IniProject>& slot;
    std::unique_ptr<TGIS_IniProject> saved;
    Borrow(std::unique_ptr<TGIS_IniProject>& _slot, TGIS_IniProject& _borrowed)
        : slot(_slot), saved(std::move(_slot)) {
      slot.reset(&_borrowed);
    }
    ~Borrow() {
      static_cast<void>(slot.release());
      slot = std::move(saved);
    }
    Borrow(const Borrow&) = delete;
    Borrow& operator=(const Borrow&) = delete;
  } borrow(FProjectFile, _project);
  _project.SetUseRelativePath(_relativepath);
  _project.BuildProject(*this);
  WriteProjectSettings();
}

void TGIS_Viewer::SaveData() {
  SaveCounter counter(iUponSave);
  if (FEditor) FEditor->EndEdit();
  for (TGIS_LayerAbstract* layer : Items()) layer->SaveData();
  FIsModified = false;
}

void TGIS_Viewer::SaveAll() {
  SaveCounter counter(iUponSave);
  if (FEditor) FEditor->EndEdit();
  // A layer that fails (a settings file that cannot be written, say) stops neither the other
  // layers nor the project, which then holds that layer's settings; the first failure is
  // reported afterwards and the viewer stays marked unsaved, so the user is still asked.
  std::exception_ptr failure;
  for (TGIS_LayerAbstract* layer : Items()) {
    try {
      layer->SaveAll();
    } catch (const std::exception&) {
      if (!failure) failure = std::current_exception();
    }
  }
  SaveProject(true);
  FIsModified = static_cast<bool>(failure);
  if (failure) std::rethrow_exception(failure);
}

bool TGIS_Viewer::MustSave() const {
  if (iUponSave > 0) return false;
  if (FIsModified) return true;
  if (FProjectFile && !FProjectName.empty() && FProjectFile->MustSave()) return true;
  for (TGIS_LayerAbstract* layer : Items())
    if (layer->IsPersistent() && layer->MustSave()) return true;
  return false;
}

void TGIS_Viewer::RevertAll() {
  for (TGIS_LayerAbstract* layer : Items()) layer->RevertAll();
}
