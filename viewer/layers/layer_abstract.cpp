/*
 * Holds the state that concrete layers share and keeps dependent values in step as it changes.
 * SetExtent (unless the layer is locked), SetCS and SetTransform ask the viewer, if there is one,
 * to recalculate its extent. FCS is kept non-null, so its EPSG code can be read without a test.
 * FParamsList holds the styling sections, while FParams and paramsCache merely point at them. Code
 * pages fall back from the layer to the viewer, then to the system.
 */
#include "viewer/layers/layer_abstract.h"

#include <algorithm>
#include <utility>

#include "crs/coordinate_system.h"
#include "foundation/code_page.h"
#include "foundation/exception.h"
#include "foundation/paths.h"
#include "foundation/resource_text.h"
#include "styling/ini_accessor.h"
#include "styling/params_list.h"
#include "viewer/viewer.h"

TGIS_LayerAbstract::TGIS_LayerAbstract()
    : FCS(GisCSUnknownCoordinateSystem()),
      FExtent(GisMakeEmptyExtent()),
      FExtent3D(GisMakeEmptyExtent3D()) {
  SetUpParams(std::make_unique<TGIS_ParamsSection>());
}

TGIS_LayerAbstract::~TGIS_LayerAbstract() {
  // Members are destroyed after this body, so the viewer drops the layer while its name and
  // sections still exist.
  if (FViewer) FViewer->RemoveFromList(this);
}

void TGIS_LayerAbstract::SetUpParams(std::unique_ptr<TGIS_ParamsSection> _section) {
  // The cache and FParams point into the list replaced below, so both are emptied before it goes.
  paramsCache.clear();
  FParams = nullptr;
  FParamsList = std::make_unique<TGIS_ParamsList>(&FParams);
  FParamsList->SetUp(std::move(_section));
}

// Splits at the first "?": "a.shp?DRV" gives path "a.shp" and driver "DRV". Without a "?", or for
// a non-file path, the whole value is the path and FDriver keeps its old value.
void TGIS_LayerAbstract::SetPath(const std::string& _value) {
  const std::size_t mark = _value.find('?');
  if (GisIsNonFilePath(_value) || mark == std::string::npos) {
    FPath = _value;
    return;
  }
  FPath = _value.substr(0, mark);
  FDriver = _value.substr(mark + 1);
}

std::string TGIS_LayerAbstract::PathWithDriver() const {
  return FDriver.empty() ? FPath : FPath + "?" + FDriver;
}

void TGIS_LayerAbstract::SetUserObject(std::unique_ptr<TGIS_BaseObject> _value) {
  FUserObject = std::move(_value);
}

void TGIS_LayerAbstract::SetName(const std::string& _value) {
  // Must precede the lookup, which would find this layer under its own name.
  if (_value == FName) return;
  if (FViewer && FViewer->Get(_value))
    throw EGIS_Exception(GisResourceText(GIS_RS_ERR_LAYEREXIST), _value, 0);
  const std::string oldName = std::exchange(FName, _value);
  if (FViewer) FViewer->LayerRenamed(*this, oldName);
}

// Bits 6 (2 + 4) pass, as 6 & 4 is 4; a group's 16 does not.
bool TGIS_LayerAbstract::IsExportable() const {
  return (FSubType.ToBits() & GIS_LAYER_SUBTYPE_EXPORTABLE) != 0;
}

bool TGIS_LayerAbstract::IsPersistent() const {
  return (FSubType.ToBits() & GIS_LAYER_SUBTYPE_PERSISTENT) != 0;
}

void TGIS_LayerAbstract::SetExtent(const TGIS_Extent& _value) {
  if (GisExtentsEqual(_value, FExtent)) return;
  FExtent = _value;
  FExtent3D.XMin = _value.XMin;
  FExtent3D.YMin = _value.YMin;
  FExtent3D.XMax = _value.XMax;
  FExtent3D.YMax = _value.YMax;
  // An inverted Z range, as in an empty extent, becomes 0..0; a valid one is kept.
  if (FExtent3D.ZMin > FExtent3D.ZMax) {
    FExtent3D.ZMin = 0;
    FExtent3D.ZMax = 0;
  }
  FProjectedExtent = _value;
  // While the layer is locked the viewer is not told; Unlock makes the recalculation then.
  if (FViewer && !FIsLocked) FViewer->RecalcExtent();
}

void TGIS_LayerAbstract::SetExtent3D(const TGIS_Extent3D& _value) {
  // Stored first so that SetExtent finds the new Z range, and so that Z changes even when the 2D
  // part is equal and SetExtent returns early.
  FExtent3D = _value;
  SetExtent(GisExtent3DTo2D(_value));
}

void TGIS_LayerAbstract::SetActive(bool _value) {
  FActive = _value;
  // A layer not yet prepared only records the flag; an opened one returns from Open at once.
  if (_value && FIsPrepared) Open();
}

void TGIS_LayerAbstract::SetTransparency(int32_t _value) {
  FTransparency = std::clamp(_value, 0, 100);
}

void TGIS_LayerAbstract::SetAddition(int32_t _value) { FAddition = std::clamp(_value, 0, 100); }

int32_t TGIS_LayerAbstract::CodePage() const {
  int32_t result = FCodePage > 0 ? FCodePage : (FViewer ? FViewer->CodePage() : 0);
  return result == 0 ? GisSystemCodePage() : result;
}

void TGIS_LayerAbstract::SetCodePage(int32_t _value) {
  FCodePage = _value;
  // Remembered apart from FCodePage so that Open can apply it again after SetUp.
  FCodePageForced = _value;
}

int32_t TGIS_LayerAbstract::OutCodePage() const {
  int32_t result = FOutCodePage > 0 ? FOutCodePage : (FViewer ? FViewer->OutCodePage() : 0);
  return result == 0 ? GisSystemCodePage() : result;
}

void TGIS_LayerAbstract::SetOutCodePage(int32_t _value) {
  if (_value == FOutCodePage) return;
  FOutCodePage = _value;
  FCharset = static_cast<uint8_t>(GisCodePageToCharset(_value));
}

bool TGIS_LayerAbstract::IsSubLayer() const { return FParentLayer && FParentLayer->SubLayers(); }

void TGIS_LayerAbstract::SetCS(TGIS_CSCoordinateSystem* _value) {
  TGIS_CSCoordinateSystem* cs = _value ? _value : GisCSUnknownCoordinateSystem();
  // Systems are compared by EPSG code, not by object.
  if (cs->EPSG() == FCS->EPSG()) return;
  FCS = cs;
  if (FViewer) FViewer->RecalcExtent();
}

TGIS_ParamsSection* TGIS_LayerAbstract::Params() const {
  TGIS_ParamsSection* section = CurrentParams();
  if (section && section->Shape()) section->SetShape(nullptr);
  return section;
}

void TGIS_LayerAbstract::SetParams(const TGIS_ParamsSection& _value) {
  if (FParams) FParams->Assign(&_value);
}

void TGIS_LayerAbstract::SetTransform(std::unique_ptr<TGIS_Transform> _value) {
  if (_value.get() == FTransform.get()) {
    // The layer already owns this object, so the argument gives up ownership; otherwise it would
    // be freed twice.
    _value.release();
    return;
  }
  FTransform = std::move(_value);
  if (FViewer) FViewer->RecalcExtent();
}

TGIS_Transform* TGIS_LayerAbstract::ActiveTransform() const {
  TGIS_Transform* transform = Transform();
  return transform && transform->Active() ? transform : nullptr;
}

bool TGIS_LayerAbstract::SharesStoreWith(const TGIS_LayerAbstract* _other) const {
  if (!_other) return false;
  // Two sub-layers whose work one parent does resolve to the same store layer here.
  const TGIS_LayerAbstract* mine = StoreLayer();
  const TGIS_LayerAbstract* theirs = _other->StoreLayer();
  if (mine == theirs) return true;
  // Layers without a file keep their shapes each to itself.
  return !mine->Path().empty() && GisExpandPath(mine->Path()) == GisExpandPath(theirs->Path());
}

TGIS_Shape* TGIS_LayerAbstract::LocateEx(const TGIS_Point&, double, int64_t, double&, int32_t&,
                                         TGIS_Point&, bool) {
  return nullptr;
}

void GisAppendFileCopyright(std::string& _text, const TGIS_LayerAbstract& _layer) {
  if (!_layer.Active()) return;
  const std::string copyright = _layer.FileCopyrights();
  if (copyright.empty()) return;
  // The separator goes in only between entries, so the text neither starts nor ends with a line
  // break.
  if (!_text.empty()) _text += "\r\n";
  _text += _layer.Caption() + ": " + copyright;
}
