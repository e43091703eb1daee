/*
 * Keeps a legend group's keys and styling sections in the viewer's project file, where both
 * methods first select the group named FName and its section 0.
 */
#include "viewer/layers/layer_group.h"

#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "viewer/viewer.h"

TGIS_LayerGroup::TGIS_LayerGroup() {
  FSubType = TGIS_LayerSubTypeSet::FromBits(GIS_LAYER_SUBTYPE_GROUPED);
  FFileInfo = "Generic Group Layer";
}

void TGIS_LayerGroup::ReadConfig() {
  TGIS_Ini* project = FViewer ? FViewer->ProjectFile() : nullptr;
  if (!project) return;
  // Emptied first so that sections from an earlier read do not remain beside the loaded ones.
  ParamsList().Clear();
  project->SetGroup(FName);
  project->SetGroupSection(0);
  ReadConfigKeys(*project);
  ParamsList().LoadFromIni(*project, false, true);
}

void TGIS_LayerGroup::WriteConfig() {
  TGIS_Ini* project = FViewer ? FViewer->ProjectFile() : nullptr;
  if (!project) return;
  project->SetGroup(FName);
  project->SetGroupSection(0);
  project->ClearGroups();
  WriteConfigKeys(*project);
  ParamsList().SaveToIni(*project, false, true);
}
