// Import, merge and export of shapes and fields between vector layers.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"
#include "viewer/viewer.h"

namespace {

// Progress is reported once per this many shapes copied.
constexpr std::int64_t kBusyStep = 100;
// The most shapes an import makes room for before copying (8 bytes each, untouched until used).
constexpr std::int32_t kItemsRoomCap = 1 << 24;

std::string WithName(std::string _text, const std::string& _name) {
  const std::size_t at = _text.find("%s");
  if (at != std::string::npos) _text.replace(at, 2, _name);
  return _text;
}

// Unlocks a shape when it leaves scope, also when a copy of it raises.
class UnlockAtExit {
 public:
  explicit UnlockAtExit(TGIS_Shape* _shape) : FShape(_shape) {}
  ~UnlockAtExit() {
    if (FShape) FShape->Unlock();
  }
  UnlockAtExit(const UnlockAtExit&) = delete;
  UnlockAtExit& operator=(const UnlockAtExit&) = delete;

 private:
  TGIS_Shape* FShape;
};

[[noreturn]] void RaiseWrongField() {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_WRONGFIELD), "", 0);
}

}  // namespace

void TGIS_LayerVector::ImportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                                   TGIS_ShapeType _type, const std::string& _scope,
                                   bool _truncated) {
  // A layer cannot take its own shapes: they would be gone before they were copied.
  if (!_layer || _layer == this) return;
  RevertAll();
  ImportStructure(_layer);
  CopyShapes(*_layer, _extent, _type, _scope, _truncated, false);
}

void TGIS_LayerVector::MergeLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                                  TGIS_ShapeType _type, const std::string& _scope,
                                  bool _truncated, bool _restrict) {
  if (!_layer || _layer == this) return;
  SaveData();
  // The layer's own shapes are read before others are appended: opening it afterwards would read
  // its file again over the appended ones.
  if (!IsOpened()) Open();
  MergeStructure(_layer, _restrict);
  CopyShapes(*_layer, _extent, _type, _scope, _truncated, true);
}

void TGIS_LayerVector::ExportLayer(TGIS_LayerVector* _layer, const TGIS_Extent& _extent,
                                   TGIS_ShapeType _type, const std::string& _scope,
                                   bool _truncated) {
  if (!_layer) return;
  _layer->ImportLayer(this, _extent, _type, _scope, _truncated);
}

void TGIS_LayerVector::MergeStructure(TGIS_LayerVector* _layer, bool _restrict, bool _export) {
  if (!_layer || _layer == this) return;
  for (const auto& field : _layer->Fields()) {
    if (field->Temporary() || field->Deleted() || field->FileFormat()) continue;
    const std::string name = _export ? field->ExportName() : field->NewName();
    TGIS_FieldInfo* own = FieldInfo(FindField(name));
    if (!own) {
      AddField(name, field->FieldType(), field->NewWidth(), field->NewDecimal());
      continue;
    }
    if (own->NewWidth() != field->NewWidth()) {
      if (_restrict) RaiseWrongField();
      if (field->NewWidth() > own->NewWidth()) {
        own->SetNewWidth(field->NewWidth());
        SetIsModified(true);
      }
    }
    if (_restrict && own->FieldType() != field->FieldType()) RaiseWrongField();
    if (!_restrict && field->FieldType() == gisFieldTypeBoolean &&
        own->FieldType() != gisFieldTypeBoolean && own->FieldType() != gisFieldTypeString)
      RaiseWrongField();
  }
}

void TGIS_LayerVector::CopyShapes(TGIS_LayerVector& _layer, const TGIS_Extent& _extent,
                                  TGIS_ShapeType _type, const std::string& _scope, bool _truncated,
                                  bool _merge) {
  const TGIS_Extent walked = GisExtentIntersection(_layer.Extent(), _extent);
  TGIS_Viewer* viewer = _layer.Viewer();
  bool abort = false;
  if (viewer) viewer->BusyPrepare(&_layer, WithName(GisResourceText(GIS_RS_BUSY_SAVE), Name()));
  if (_layer.OnBusy) _layer.OnBusy(&_layer, -1, -1, abort);
  abort = false;

  // The caller's _scope decides which shapes go, not the scope the other layer is shown with.
  const std::string savedScope = _layer.Scope();
  _layer.SetScope("");
  const auto finish = [&] {
    _layer.SetScope(savedScope);
    // An import leaves the layer opened anew as it stands. Merged shapes are edits like any
    // other: the layer stays modified, so that they are saved, and stays open with them.
    if (!_merge) {
      SetIsModified(false);
      FIsOpened = false;
      Open();
    }
    if (viewer) viewer->BusyRelease(&_layer);
    bool ignored = false;
    if (_layer.OnBusy) _layer.OnBusy(&_layer, -1, -1, ignored);
  };

  try {
    // What AddShape with its fields would do for every copy, settled once: the fields this layer
    // lacks are added, then the stored values of the live fields both layers have are copied by
    // name (a missing value stays missing; fields of the file formats are their own on each side).
    ImportStructure(&_layer);
    // Each copied field's number on both sides, found once rather than by name per shape.
    struct CopiedField {
      int From;
      int To;
      std::string Name;
    };
    std::vector<CopiedField> copiedFields;
    for (const auto& field : _layer.Fields()) {
      if (field->Deleted() || field->FileFormat()) continue;
      const int to = FindField(field->NewName());
      const TGIS_FieldInfo* own = FieldInfo(to);
      if (own && !own->FileFormat())
        copiedFields.push_back({_layer.FindField(field->NewName()), to, field->NewName()});
    }

    const std::int32_t lastUid = _layer.GetLastUid();
    // Room for every shape the other layer may give, taken once: growing by steps would copy
    // the list and touch fresh memory at each step. Room never used is never touched; a far
    // higher last uid (a layer with large gaps) leaves the rest to growing.
    if (lastUid > 0)
      FItems.reserve(FItems.size() + static_cast<std::size_t>(std::min(lastUid, kItemsRoomCap)));
    const int copiedCount = static_cast<int>(copiedFields.size());
    std::int64_t count = 0;
    TGIS_LayerVectorEnumerator walk(&_layer, walked, _scope, nullptr, "", true);
    while (walk.MoveNext()) {
      TGIS_Shape* shape = walk.Current();
      {
        std::unique_ptr<TGIS_Shape> owned;
        TGIS_Shape* copy = shape->PrepareExportShape(nullptr, _extent, _truncated, true, owned);
        // Preparing locked the shape itself when it needed no copy; it is unlocked before the
        // progress report draws, and also when its copy raises.
        const UnlockAtExit unlock(copy == shape ? shape : nullptr);
        // A shape of another system that does not convert raises in AddShape: the shapes copied
        // before it stay, and the error goes to the caller once the walk is wound up.
        TGIS_Shape* added = copy && !copy->IsDeleted() &&
                                    (_type == gisShapeTypeUnknown || copy->ShapeType() == _type)
                                ? AddShape(copy, false)
                                : nullptr;
        if (added) {
          added->ReserveChangedFields(copiedCount);
          // A prepared copy belongs to the other layer as its source does; were it another
          // layer's, its fields would be found by name.
          const bool sourceNumbers = copy->Layer() == &_layer;
          for (const CopiedField& field : copiedFields)
            added->SetFieldNumber(field.To, field.Name,
                                  sourceNumbers ? copy->GetFieldNumber(field.From)
                                                : copy->GetFieldEx(field.Name));
          added->FitChangedFields();
        }
      }
      if (count++ % kBusyStep != 1) continue;
      if (viewer) viewer->BusyShake(&_layer, shape->Uid(), lastUid, abort);
      if (_merge && _layer.OnBusy && !abort) _layer.OnBusy(&_layer, shape->Uid(), lastUid, abort);
      if (abort) break;
    }
  } catch (...) {
    finish();
    throw;
  }
  finish();
}
