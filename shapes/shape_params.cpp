#include "shapes/shape.h"
#include "styling/params_section_vector.h"

TGIS_Shape::~TGIS_Shape() {
  // The layer's section must not go on serving a shape that is gone.
  if (TGIS_ParamsSectionVector* layerParams = FLayer ? FLayer->VectorParams() : nullptr)
    if (layerParams->Shape() == this) layerParams->SetShape(nullptr);
}

TGIS_ParamsSectionVector& TGIS_Shape::Params() {
  TGIS_ParamsSectionVector* layerParams = FLayer ? FLayer->VectorParams() : nullptr;
  TGIS_ParamsSectionVector* section = FParams.get();
  if (!section || (layerParams && FLayer->IgnoreShapeStyles())) section = layerParams;
  if (!section) {
    FParams = std::make_unique<TGIS_ParamsSectionVector>();
    section = FParams.get();
  }
  section->SetShape(this);
  return *section;
}

void TGIS_Shape::SetParams(const TGIS_ParamsSectionVector& _value) {
  auto own = std::make_unique<TGIS_ParamsSectionVector>();
  own->CopyValues(&_value);
  FParams = std::move(own);
}

void TGIS_Shape::SetLocalParams(bool _value) {
  if (!_value) {
    FParams.reset();
    return;
  }
  if (FParams) return;
  auto own = std::make_unique<TGIS_ParamsSectionVector>();
  if (TGIS_ParamsSectionVector* layerParams = FLayer ? FLayer->VectorParams() : nullptr)
    own->CopyValues(layerParams);
  FParams = std::move(own);
}

void TGIS_Shape::SetParamsInternal(std::unique_ptr<TGIS_ParamsSectionVector> _value) {
  FParams = std::move(_value);
}

void TGIS_Shape::CopyParamsTo(TGIS_Shape& _target) const {
  if (!FParams) return;
  auto copy = std::make_unique<TGIS_ParamsSectionVector>();
  copy->CopyValues(FParams.get());
  _target.FParams = std::move(copy);
}
