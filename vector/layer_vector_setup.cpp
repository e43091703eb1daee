// Set-up, settings keys, the spatial index switch, saving and the extent of the vector layer.
#include <exception>
#include <vector>

#include "foundation/paths.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/shape.h"
#include "styling/params_section_vector.h"
#include "vector/field_rule.h"
#include "vector/field_rules_file.h"
#include "vector/layer_rtree.h"
#include "vector/layer_vector.h"
#include "vector/rtree.h"
#include "vector/vector_config_keys.h"
#include "viewer/viewer.h"

namespace {

// The busy protocol is fed once per this many shapes.
constexpr int64_t kBusyStep = 1000;

std::string WithName(std::string _text, const std::string& _name) {
  const std::size_t at = _text.find("%s");
  if (at != std::string::npos) _text.replace(at, 2, _name);
  return _text;
}

// The 3D defaults of a layer whose shapes carry these dimensions.
struct View3DDefaults {
  TGIS_3DLayerType mode;
  TGIS_3DGroundType ground;
  TGIS_3DBasementType basement;
};

View3DDefaults DefaultsFor(const TGIS_DimensionSet& _dimensions) {
  if (_dimensions.Contains(gisDimensionXYZM))
    return {gis3DLayerTypeShapes, gis3DGroundTypeAboveZero, gis3DBasementTypeOff};
  if (_dimensions.Contains(gisDimensionXYM))
    return {gis3DLayerTypeShapes, gis3DGroundTypeOnDem, gis3DBasementTypeLowest};
  if (_dimensions.Contains(gisDimensionXYZ))
    return {gis3DLayerTypeShapes, gis3DGroundTypeAboveZero, gis3DBasementTypeOff};
  return {gis3DLayerTypeOff, gis3DGroundTypeOnDem, gis3DBasementTypeOff};
}

}  // namespace

TGIS_3DLayerType TGIS_LayerVector::Default3DLayerType() const {
  return DefaultsFor(FSupportedDimensions).mode;
}

void TGIS_LayerVector::AfterSetUp() {
  TGIS_LayerAbstract::AfterSetUp();
  SetUseRTree(false);
  const std::string rtreePath = PathRTree();
  if (!rtreePath.empty() && GisFileExistsNoRaise(rtreePath))
    SetUseRTree(true);
  else if (FViewer)
    SetUseRTree(FViewer->UseRTree());
  ImportStructureFromFLD();
  ReadFieldRules();

  const View3DDefaults defaults = DefaultsFor(FSupportedDimensions);
  View3D.Mode = defaults.mode;
  if (TGIS_ParamsSectionVector* section = VectorParams()) {
    // A reader that styled its shapes through Params() leaves the section serving the last of
    // them; the defaults and the settings below belong to the layer, not to that shape.
    section->SetShape(nullptr);
    section->SetGround(defaults.ground);
    section->SetBasement(defaults.basement);
  }
  // The settings override these defaults.
  FIsPrepared = false;
  ReadConfig();
}

void TGIS_LayerVector::ReadConfigKeys(TGIS_Ini& _ini) {
  TGIS_LayerAbstract::ReadConfigKeys(_ini);
  vector::VectorConfigKeys keys{FIgnoreShapeParams, FScope, FScopeExtent, FJoinPrimary,
                                FJoinForeign};
  vector::ReadVectorConfigKeys(_ini, keys);
  FIgnoreShapeParams = keys.IgnoreShapeParams;
  FScope = keys.Scope;
  FScopeExtent = keys.ScopeExtent;
  SetJoinPrimary(keys.JoinPrimary);
  SetJoinForeign(keys.JoinForeign);
}

void TGIS_LayerVector::WriteConfigKeys(TGIS_Ini& _ini) {
  TGIS_LayerAbstract::WriteConfigKeys(_ini);
  vector::WriteVectorConfigKeys(
      _ini, {FIgnoreShapeParams, FScope, FScopeExtent, FJoinPrimary, FJoinForeign});
}

void TGIS_LayerVector::SetUseRTree(bool _value) {
  if (!FIsOpened || _value == (FRTreeFile != nullptr)) return;
  FUseRTree = false;
  if (!_value) {
    SetRTreeFile(nullptr);
    return;
  }
  try {
    SetRTreeFile(vector::OpenLayerRTree(PathRTree(), FInMemoryRTree, FAge));
  } catch (const std::exception&) {
    // Without an index object searches scan the shapes.
    return;
  }
  FUseRTree = true;
  FillRTree();
}

void TGIS_LayerVector::FillRTree() {
  // Every shape is indexed whatever the scope, and building the index is no edit.
  const std::string scope = FScope;
  const bool modified = FIsModified;
  FScope.clear();
  bool busy = false;
  const auto startBusy = [&] {
    if (!FViewer) return;
    FViewer->BusyPrepare(this, WithName(GisResourceText(GIS_RS_BUSY_RTREE), FName));
    busy = true;
  };
  const auto shake = [&](int64_t _count, int64_t _position, int64_t _end) {
    if (!FViewer || (_count - 1) % kBusyStep != 0) return false;
    bool abort = false;
    FViewer->BusyShake(this, _position, _end, abort);
    return abort;
  };
  // Set when the layer must go without an index: the user interrupted, or a new index could
  // not be filled.
  bool dropIndex = false;
  const bool building = FRTreeFile->IsEmpty();
  // A new index is filled in one pass from every shape's entry, which packs its pages full.
  std::vector<TGIS_RTreeItem> entries;
  try {
    if (building) {
      startBusy();
      const int64_t end = GetLastUid();
      int64_t count = 0;
      for (CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !CursorEof(0);
           CursorNext(0)) {
        TGIS_Shape* shape = CursorShape(0);
        if (!shape) continue;
        entries.push_back({shape->EnterIndex(), shape->Uid()});
        if (shake(++count, shape->Uid(), end)) {
          dropIndex = true;
          break;
        }
      }
    } else {
      // Shapes created or edited since the file was written.
      if (!FItems.empty()) startBusy();
      const int64_t end = static_cast<int64_t>(FItems.size()) - 1;
      for (std::size_t i = 0; i < FItems.size(); ++i) {
        FItems[i]->UpdateIndex();
        if (shake(static_cast<int64_t>(i) + 1, static_cast<int64_t>(i), end)) {
          dropIndex = true;
          break;
        }
      }
    }
  } catch (const std::exception&) {
    // The index keeps (or is built from) what it got; it is committed below.
  }
  if (building && !dropIndex && !entries.empty()) {
    // An index that cannot take the entries, or is left half-written, would miss shapes: the
    // layer scans instead, and a file left uncommitted is built anew at the next opening.
    if (FRTreeFile->IsReadOnly()) {
      dropIndex = true;
    } else {
      try {
        FRTreeFile->Build(entries);
      } catch (const std::exception&) {
        dropIndex = true;
      }
    }
  }
  if (dropIndex) {
    SetRTreeFile(nullptr);
    FUseRTree = false;
  }
  if (FRTreeFile) {
    try {
      FRTreeFile->Commit(true);
    } catch (const std::exception&) {
      // An index that cannot be committed is rebuilt at the next opening.
    }
  }
  FScope = scope;
  FIsModified = modified;
  if (busy && FViewer) FViewer->BusyRelease(this);
}

void TGIS_LayerVector::SaveData() {
  // A reader writes its own data; the field rules are the layer's.
  if (IsPersistent()) {
    saveFieldRulesXml(PathFLDX(), *this);
    return;
  }

  // An in-memory layer is compacted: deleted shapes and deleted fields go, and the shapes take
  // the uids 1, 2, 3 ... in their order. Every other shape stays, whatever the Scope: saving
  // never drops data. The shapes go out and come back as stored, so that the layer's
  // rectification still applies to them once, when they are read.
  EndEditorEdit();
  TGIS_LayerVector compacted;
  compacted.SetCS(CS());
  compacted.ImportStructure(this);
  for (const auto& item : FItems)
    if (!item->IsDeleted()) compacted.AddCopy(item->CreateCopy(), *item, true);

  for (TGIS_LayerVectorCursor& cursor : cursorState) cursor.curShape = nullptr;
  FItems.clear();
  // The shapes come back under other uids.
  ForgetKeptVertices();
  FFields.clear();
  ClearFieldDictionaries();
  bindOffset = -1;
  // The shapes come back under new uids: the index is emptied, the shapes are added without
  // it, and it is then built from all of them at once, which packs its pages full.
  const bool indexed = FUseRTree && FRTreeFile;
  if (FRTreeFile) FRTreeFile->Clear();
  FUseRTree = false;
  ImportStructure(&compacted);
  for (const auto& item : compacted.Items()) AddCopy(item->CreateCopy(), *item, true);
  if (indexed) {
    FUseRTree = true;
    FillRTree();
  }
  FIsModified = false;
}

bool TGIS_LayerVector::MustSave() {
  if (!IsPersistent()) return false;
  return TGIS_LayerAbstract::MustSave() || MustSaveData();
}

bool TGIS_LayerVector::MustSaveData() {
  if (!IsPersistent()) return false;
  if (TGIS_LayerAbstract::MustSaveData() || FIsModified) return true;
  for (const auto& field : FFields)
    if (field->Rules() && field->Rules()->Modified()) return true;
  return false;
}

void TGIS_LayerVector::RecalcExtent() {
  Lock();
  try {
    TGIS_Extent3D extent = FExtent3D;
    bool first = true;
    for (CursorFirst(0, false, GisMakeMaxExtent(), "", nullptr, "", true); !CursorEof(0);
         CursorNext(0)) {
      const TGIS_Shape* shape = CursorShape(0);
      if (!shape || shape->IsDeleted()) continue;
      extent = first ? shape->Extent3D() : GisExtent3DUnion(extent, shape->Extent3D());
      first = false;
    }
    SetExtent3D(extent);
  } catch (...) {
    Unlock();
    throw;
  }
  Unlock();
}
