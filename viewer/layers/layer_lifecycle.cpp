/*
 * Takes a layer from its path to an opened state and writes its changes back. Prepare settles the
 * path, then finds and reads the settings file; Open runs Prepare unless the layer is modified,
 * lets SetUp and AfterSetUp do the class's own work, and reapplies settings which that work may
 * have changed. FIsPrepared and FIsOpened make repeated calls return early, and ReOpen clears
 * both. SaveAll writes settings, rectification and data in that order.
 */
#include <chrono>
#include <cmath>
#include <exception>
#include <utility>

#include "crs/coordinate_system.h"
#include "crs/cs_factory.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/text_utils.h"
#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/viewer.h"

namespace {

// Holds the viewer's lock counter for the lifetime of a layer operation, also on failure.
class ViewerLock {
 public:
  // The viewer may be null, for a layer that is in none; the lock then does nothing.
  explicit ViewerLock(TGIS_Viewer* _viewer) : viewer(_viewer) {
    if (viewer) viewer->Lock();
  }
  ~ViewerLock() {
    if (viewer) viewer->Unlock();
  }
  // A copy would unlock the viewer a second time.
  ViewerLock(const ViewerLock&) = delete;
  ViewerLock& operator=(const ViewerLock&) = delete;

 private:
  TGIS_Viewer* viewer;
};

// Days since 1899-12-30, the engine's date-time count.
double NowAsDateTime() {
  using namespace std::chrono;
  const double seconds =
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count() / 1000.0;
  // 25569 is the number of days from 1899-12-30 to 1970-01-01, so 43200 seconds after the Unix
  // epoch gives 25569.5.
  return seconds / 86400.0 + 25569.0;
}

// Largest coordinate magnitude that Open accepts in a non-empty extent.
constexpr double kBadExtentBound = 1e100;

}  // namespace

// "roads.shp" becomes "roads.shp.ini", while "roads.INI" stays as it is. A persistent layer with
// an empty name, an SQL connection or a URL gets "_DUMMY.ini"; for other layers an empty name
// stays empty.
std::string TGIS_LayerAbstract::ConfigFileName(const std::string& _value) const {
  std::string name(foundation::TrimBlanks(_value));
  if (IsPersistent() &&
      (name.empty() || GisIsSqlConnection(name) || name.find("://") != std::string::npos))
    name = "_DUMMY";
  if (!name.empty() && !foundation::SameTextAscii(GisExtractExt(name), ".ini")) name += ".ini";
  return name;
}

void TGIS_LayerAbstract::SetConfigName(const std::string& _value) {
  const std::string name(foundation::TrimBlanks(_value));
  // FConfigName already carries its extension, so this shortcut needs the full settings name and a
  // loaded file.
  if (FConfigFile && foundation::SameTextAscii(foundation::TrimBlanks(FConfigName), name)) return;
  FConfigFile.reset();
  FConfigName = ConfigFileName(name);
  // With no such file FConfigFile stays null, but FConfigName still keeps the name.
  if (GisFileExistsNoRaise(FConfigName)) FConfigFile = std::make_unique<TGIS_Ini>(FConfigName);
}

void TGIS_LayerAbstract::SetUp() {
  FAge = NowAsDateTime();
  const bool lookedFor = std::exchange(FSettingsLookedFor, false);
  if (FUseConfig && !lookedFor) {
    // Set again so that a settings file created since preparing is picked up.
    const std::string name = FConfigName;
    // Without this reset SetConfigName would see the same name with a file loaded and return
    // without reading it again.
    FConfigFile.reset();
    SetConfigName(name);
  }
}

void TGIS_LayerAbstract::Prepare() {
  if (FIsPrepared) return;
  ViewerLock lock(FViewer);
  // Comes first because the settings name defaults to this path.
  SetPath(GisAbsolutePath("", FPath));
  if (FConfigName.empty()) FConfigName = FPath;
  if (FUseConfig) {
    // With no settings file loaded yet, this looks for one.
    FSettingsLookedFor = !FConfigFile;
    SetConfigName(FConfigName);
  }
  ReadConfig();
  if (FConfigFile) {
    FConfigFile->SetLayer();
    ReadConfigCS(*FConfigFile);
  }
  if (!IsExportable()) FIsReadOnly = true;
  FIsModified = false;
  FIsPrepared = true;
}

void TGIS_LayerAbstract::Open() {
  ViewerLock lock(FViewer);
  if (FIsOpened) return;
  if (!FIsModified) Prepare();
  // Set before SetUp so that a nested Open returns at once.
  FIsOpened = true;
  const int32_t epsg = FCS->EPSG();
  // Copied before SetUp, since a SetCodePage call made there would overwrite FCodePageForced.
  const int32_t forcedCodePage = FCodePageForced;
  SetUp();
  AfterSetUp();
  // What the settings said wins over what the data's own header said.
  if (forcedCodePage != 0) SetCodePage(forcedCodePage);
  // Code 0 means the settings named no system; applying it would replace the one SetUp found with
  // the unknown system.
  if (epsg != 0) SetCSByEPSG(epsg);
  if (!GisIsEmptyExtent(FExtent) &&
      (std::abs(FExtent.XMin) > kBadExtentBound || std::abs(FExtent.YMin) > kBadExtentBound ||
       std::abs(FExtent.XMax) > kBadExtentBound || std::abs(FExtent.YMax) > kBadExtentBound))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERBADEXTENT), FName, 0);
  // Only an extent that SetUp left empty is worked out here.
  if (GisIsEmptyExtent(FExtent)) RecalcExtent();
  const std::string transformPath = FPath + ".trn";
  if (GisFileExistsNoRaise(transformPath)) {
    FTransform = GisCreateTransformFromFile(transformPath);
    if (FTransform && !FTransform->CuttingPolygon().empty())
      ApplyCuttingPolygon(FTransform->CuttingPolygon());
  }
  RecalcProjectedExtent();
  const std::string csPath = FPath + ".prj";
  // Read last, so a ".prj" file beside the data overrides the system restored above.
  if (GisFileExistsNoRaise(csPath)) SetCSByWKTFile(csPath);
}

void TGIS_LayerAbstract::ReOpen() {
  RevertAll();
  // Both flags must go: Open returns early on FIsOpened, and Prepare on FIsPrepared.
  FIsPrepared = false;
  FIsOpened = false;
  Open();
}

void TGIS_LayerAbstract::SaveAll() {
  std::exception_ptr settingsFailure;
  if (FConfigFile && !FConfigName.empty() && FConfigFile->MustSave()) {
    try {
      FConfigFile->Save();
    } catch (...) {
      // The file stays marked unsaved; the failure is reported once the rest is saved.
      settingsFailure = std::current_exception();
    }
  }
  if (FTransform && FTransform->Active() && FTransform->MustSave())
    FTransform->SaveToFile(FPath + ".trn");
  // A settings file that could not be written stays marked unsaved (so a project save takes its
  // keys), but it is no reason to rewrite data that did not change.
  if (settingsFailure ? MustSaveData() : MustSave()) SaveData();
  if (settingsFailure) std::rethrow_exception(settingsFailure);
}

bool TGIS_LayerAbstract::MustSaveData() {
  if (!IsExportable()) return false;
  if (FIsModified) return true;
  if (FSubLayers)
    for (const auto& sub : *FSubLayers)
      if (sub->IsModified()) return true;
  return false;
}

bool TGIS_LayerAbstract::MustSave() {
  // A layer that is not exportable answers false even when its settings file or rectification has
  // unsaved changes.
  if (!IsExportable()) return false;
  if (MustSaveData()) return true;
  if (FConfigFile && !FConfigName.empty() && FConfigFile->MustSave()) return true;
  return FTransform && FTransform->Active() && FTransform->MustSave();
}

void TGIS_LayerAbstract::Lock() { FIsLocked = true; }

void TGIS_LayerAbstract::Unlock() {
  // Makes up for the recalculations that SetExtent held back during the lock.
  if (FViewer) FViewer->RecalcExtent();
  FIsLocked = false;
}

bool TGIS_LayerAbstract::PreRecognize(const std::string& /*_path*/, std::string& _new_path) {
  // The base class accepts every path, so it has no other file to name.
  _new_path.clear();
  return true;
}

void TGIS_LayerAbstract::SetCSByWKT(const std::string& _wkt) {
  const std::string text(foundation::TrimBlanks(_wkt));
  SetCS(text.empty() ? nullptr : TGIS_CSFactory::ByWKT(text));
}

void TGIS_LayerAbstract::SetCSByEPSG(int32_t _epsg) {
  SetCS(_epsg <= 0 ? nullptr : TGIS_CSFactory::ByEPSG(_epsg));
}

void TGIS_LayerAbstract::SetCSByWKTFile(const std::string& _path) {
  FCSFileRefusal.clear();
  // A missing file leaves the present system in place, with any earlier refusal text already
  // cleared.
  if (!GisFileExistsNoRaise(_path)) return;
  TGIS_CSCoordinateSystem* cs = TGIS_CSFactory::ByWKTFile(_path);
  if (!cs || cs->EPSG() == 0) FCSFileRefusal = TGIS_CSFactory::RefusalOfFile(_path);
  SetCS(cs);
}

TGIS_LayerAbstract* TGIS_LayerAbstract::RootLayer() {
  TGIS_LayerAbstract* layer = this;
  while (layer->ParentLayer()) layer = layer->ParentLayer();
  return layer;
}

// Visits a layer before its descendants. Each level has its own abort flag, so setting it skips
// the descendants of that layer, while its siblings are still visited.
void TGIS_LayerAbstract::ForEachSubLayer(const TGIS_ForEachLayer& _callback) {
  if (!_callback) return;
  bool abort = false;
  _callback(this, abort);
  if (abort) return;
  if (FSubLayers)
    for (const auto& sub : *FSubLayers)
      if (sub) sub->ForEachSubLayer(_callback);
  for (TGIS_LayerAbstract* member : MemberLayers())
    if (member) member->ForEachSubLayer(_callback);
}

bool TGIS_LayerAbstract::HourglassShake() { return FViewer && FViewer->HourglassShake(); }

// Unlike HourglassShake, this and ReleaseCanvas need the layer to have a viewer.
bool TGIS_LayerAbstract::ObtainCanvas() { return FViewer->AssignCanvasEx(); }

void TGIS_LayerAbstract::ReleaseCanvas(bool _assigned) { FViewer->ReleaseCanvas(_assigned); }
