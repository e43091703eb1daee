/*
 * Holds the viewer's layers in an owning list, bottom layer first, with a map from folded names to
 * bare pointers beside it. Add names, prepares, lists and opens a layer; TakeFromList unlinks it
 * again for Delete, for RemoveFromList and for an Add that fails while opening. List and map must
 * change together, since the map points at layers that the list owns. Get asks the map first and
 * walks the list only for a dotted name it did not find there.
 */
#include <algorithm>
#include <iterator>

#include "crs/coordinate_system.h"
#include "foundation/exception.h"
#include "foundation/name_value_lines.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "foundation/settings_list.h"
#include "foundation/sql_connection.h"
#include "foundation/text_utils.h"
#include "viewer/layers/compound_layer.h"
#include "viewer/layers/layer_abstract.h"
#include "viewer/project/hierarchy.h"
#include "viewer/project/ini_project.h"
#include "viewer/viewer.h"

namespace {

// The name a layer gets from its path alone; empty when the path gives none.
std::string NameFromPath(const std::string& _path) {
  if (GisFileExistsNoRaise(_path)) return GisExtractNameNoExt(_path);
  std::vector<std::string> values;
  GisSqlStorageKind(_path, values);
  // "Layer" is tried before "NAME", and a value that merely repeats the path is passed over, as is
  // such a host below.
  for (const char* key : {"Layer", "NAME"}) {
    const std::string value = foundation::ValueOfName(values, key);
    if (!value.empty() && value != _path) return value;
  }
  const std::string host = GisExtractUrlHost(_path);
  if (!host.empty() && host != _path) return host;
  return {};
}

// The key of a layer name in the viewer's lookup: ASCII letters folded, as names compare.
std::string NameKey(std::string_view _name) {
  std::string key(_name);
  // Bytes other than a to z stay as they are: "Roads" and "ROADS" share a key, while accented
  // letters that differ in case do not.
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return key;
}

bool OpensInactiveLayers() {
  // Only the exact value "0" turns this off.
  return foundation::ValueOfName(GisSettingsList(), "TGIS_Viewer.OpenNonActive") != "0";
}

}  // namespace

std::string TGIS_Viewer::DerivedLayerName(const TGIS_LayerAbstract& _layer) const {
  std::string base = NameFromPath(_layer.Path());
  if (base.empty()) base = GisResourceText(GIS_RS_GENERAL_DEFAULT_LAYERNAME);
  std::string name = base;
  // The number is put on the base and not on the last try: with "roads" and "roads [1]" listed,
  // the result is "roads [2]".
  for (int32_t n = 1; Get(name); ++n) name = base + " [" + std::to_string(n) + "]";
  return name;
}

// Takes ownership. If the name clashes or opening fails, the exception leaves the layer destroyed
// and unlisted; a null layer just gives null back.
TGIS_LayerAbstract* TGIS_Viewer::Add(std::unique_ptr<TGIS_LayerAbstract> _layer) {
  if (!_layer) return nullptr;
  _layer->SetViewer(this);
  if (_layer->SubLayers())
    for (const auto& sub : *_layer->SubLayers()) sub->SetViewer(this);
  if (_layer->Name().empty()) _layer->SetName(DerivedLayerName(*_layer));
  if (OnLayerAdd) OnLayerAdd(this, _layer.get());
  if (OnPassword) _layer->OnPassword = OnPassword;
  if (!_layer->IsOpened()) _layer->Prepare();
  if (_layer->Caption().empty()) _layer->SetCaption(_layer->Name());
  // Tested after OnLayerAdd and Prepare, so a name changed there is covered. Get also resolves
  // compound members, so "A.b" is refused when a listed compound A holds b.
  if (Get(_layer->Name()))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYEREXIST), _layer->Name(), 0);

  TGIS_LayerAbstract* layer = _layer.get();
  FItems.push_back(std::move(_layer));
  FItemsByName.emplace(NameKey(layer->Name()), layer);
  try {
    // The project section is selected by layer name, so this has to wait until the name is final.
    if (FProjectFile && layer->IsPersistent()) {
      SelectProjectLayerSection(*layer);
      layer->ReadConfigCS(*FProjectFile);
    }
    if (layer->Active() || OpensInactiveLayers()) layer->Open();
  } catch (...) {
    // The viewer owns the layer from here: a layer that cannot open leaves the list.
    TakeFromList(layer).reset();
    throw;
  }
  // Only a layer that is alone in the list can give the viewer its coordinate system, and only
  // while none is known.
  if (FCS == GisCSUnknownCoordinateSystem() && FItems.size() == 1 && layer->CS())
    FCS = layer->CS();
  if (!deferExtent) RecalcExtent();
  if (layer->IsPersistent()) FIsModified = true;
  return layer;
}

std::vector<TGIS_LayerAbstract*> TGIS_Viewer::Items() const {
  std::vector<TGIS_LayerAbstract*> items;
  items.reserve(FItems.size());
  for (const auto& layer : FItems) items.push_back(layer.get());
  return items;
}

TGIS_LayerAbstract* TGIS_Viewer::Get(const std::string& _name) const {
  if (const auto it = FItemsByName.find(NameKey(_name)); it != FItemsByName.end())
    return it->second;
  // The whole name had its chance above, so a layer listed as "a.b" wins over member b of a. The
  // split is at the first dot: "a.b.c" looks for "b.c" in a.
  const size_t dot = _name.find('.');
  if (dot == std::string::npos) return nullptr;
  const std::string layerPart = _name.substr(0, dot);
  const std::string subPart = _name.substr(dot + 1);
  for (const auto& layer : FItems) {
    if (!foundation::SameTextAscii(layer->Name(), layerPart)) continue;
    if (subPart.empty()) return layer.get();
    if (const auto* compound = dynamic_cast<const TGIS_CompoundLayerAbstract*>(layer.get()))
      if (TGIS_LayerAbstract* member = compound->Get(subPart)) return member;
  }
  return nullptr;
}

// Expects the layer to carry its new name already. The new name must be free by then, because
// emplace keeps an existing entry.
void TGIS_Viewer::LayerRenamed(TGIS_LayerAbstract& _layer, const std::string& _oldName) {
  const auto it = FItemsByName.find(NameKey(_oldName));
  if (it == FItemsByName.end() || it->second != &_layer) return;  // not one of the listed
  FItemsByName.erase(it);
  FItemsByName.emplace(NameKey(_layer.Name()), &_layer);
}

void TGIS_Viewer::Delete(const std::string& _name) {
  // Looks in the map alone, so the dotted name of a compound's member raises the error although
  // Get would find it.
  const auto named = FItemsByName.find(NameKey(_name));
  if (named == FItemsByName.end())
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYERNOEXIST), _name, 0);
  TGIS_LayerAbstract* layer = named->second;
  if (OnLayerDelete) OnLayerDelete(this, layer);
  FHierarchy->DeleteLayer(layer);
  // Read before the layer is freed on the next line; the project is then rebuilt from a list
  // without it.
  if (layer->IsPersistent()) FIsModified = true;
  TakeFromList(layer).reset();
  if (FProjectFile) FProjectFile->BuildProject(*this);
  RecalcExtent();
}

std::unique_ptr<TGIS_LayerAbstract> TGIS_Viewer::TakeFromList(TGIS_LayerAbstract* _layer) {
  // From the top: closing a viewer takes its layers top first, so each is found at once.
  const auto top = std::find_if(FItems.rbegin(), FItems.rend(),
                                [_layer](const auto& _item) { return _item.get() == _layer; });
  if (top == FItems.rend()) return nullptr;
  // The base of a reverse iterator lies one past its element, hence the step back before erasing.
  const auto it = std::prev(top.base());
  std::unique_ptr<TGIS_LayerAbstract> layer = std::move(*it);
  FItems.erase(it);
  // Listed names are unique: adding and renaming refuse a name that is listed.
  if (const auto named = FItemsByName.find(NameKey(_layer->Name()));
      named != FItemsByName.end() && named->second == _layer)
    FItemsByName.erase(named);
  // The hierarchy and the editor drop the layer before the caller gets the chance to free it.
  FHierarchy->ForgetLayer(_layer);
  if (FEditor && FEditor->SnapLayer() == _layer) FEditor->SetSnapLayer(nullptr);
  return layer;
}

void TGIS_Viewer::RemoveFromList(TGIS_LayerAbstract* _layer) {
  // The layer is on its way out already: the list lets go of it without freeing it twice.
  TakeFromList(_layer).release();
}

TGIS_Ini* TGIS_Viewer::ProjectFile() const { return FProjectFile.get(); }

bool TGIS_Viewer::SelectProjectLayerSection(const TGIS_LayerAbstract& _layer) {
  if (!FProjectFile) return false;
  FProjectFile->SetLayer(_layer.Name());
  return FProjectFile->SetSection(0);
}
