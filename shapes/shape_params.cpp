#include <cstdint>

#include "foundation/variant_convert.h"
#include "shapes/label_text.h"
#include "shapes/shape.h"
#include "styling/params_label.h"
#include "styling/params_section_vector.h"
#include "styling/shared_sections.h"
#include "styling/style_value_texts.h"

TGIS_Shape::~TGIS_Shape() {
  DropGeometry();
  // Neither the layer's section nor one shared with other shapes may go on serving a shape that
  // is gone.
  if (TGIS_ParamsSectionVector* layerParams = FLayer ? FLayer->VectorParams() : nullptr)
    if (layerParams->Shape() == this) layerParams->SetShape(nullptr);
  if (FParams && FParams->Shape() == this) FParams->SetShape(nullptr);
}

TGIS_ParamsSectionVector* TGIS_Shape::OwnParams() const {
  if (FParams && FParams.use_count() > 1) {
    auto own = std::make_shared<TGIS_ParamsSectionVector>();
    // Serving the shape before the copy, the copy takes no query and no renderer: a shape's own
    // section never holds them.
    own->SetShape(const_cast<TGIS_Shape*>(this));
    own->CopyValues(FParams.get());
    // The shared section keeps serving this shape too, so that writes through a reference to
    // it that a caller still holds find the copy.
    FParams = std::move(own);
  }
  return FParams.get();
}

TGIS_ParamsSectionVector& TGIS_Shape::Params() {
  TGIS_ParamsSectionVector* layerParams = FLayer ? FLayer->VectorParams() : nullptr;
  TGIS_ParamsSectionVector* section = FParams.get();
  if (!section || (layerParams && FLayer->IgnoreShapeStyles())) section = layerParams;
  if (!section) {
    FParams = std::make_shared<TGIS_ParamsSectionVector>();
    section = FParams.get();
  }
  section->SetShape(this);
  return *section;
}

void TGIS_Shape::SetParams(const TGIS_ParamsSectionVector& _value) {
  auto own = std::make_shared<TGIS_ParamsSectionVector>();
  own->CopyValues(&_value);
  FParams = std::move(own);
}

void TGIS_Shape::SetLocalParams(bool _value) {
  if (!_value) {
    FParams.reset();
    return;
  }
  if (FParams) return;
  auto own = std::make_shared<TGIS_ParamsSectionVector>();
  if (TGIS_ParamsSectionVector* layerParams = FLayer ? FLayer->VectorParams() : nullptr)
    own->CopyValues(layerParams);
  FParams = std::move(own);
}

void TGIS_Shape::SetParamsInternal(std::unique_ptr<TGIS_ParamsSectionVector> _value) {
  FParams = std::move(_value);
}

void TGIS_Shape::ShareStyle(styling::SharedSections& _sections) { _sections.Share(FParams); }

void TGIS_Shape::CopyParamsTo(TGIS_Shape& _target) const {
  if (FParams) _target.FParams = FParams;
}

int TGIS_Shape::SmartSizeFromField(const std::string& _field, int _withoutField) const {
  if (_field.empty()) return _withoutField;
  try {
    // The platform's whole-number rule, as for every value taken from a field.
    const std::string text = GisVarToStrOrEmpty(GetField(_field));
    int32_t value = 0;
    return styling::TryTextToInt32(text, value) ? value : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

std::string TGIS_Shape::GetLabel() {
  const TGIS_ParamsLabel& labels = Params().Labels();
  const shapes::LabelFields fields{[this](const std::string& name) { return GetField(name); },
                                   [this](const std::string& name) { return GetFieldEx(name); }};
  return shapes::LabelText(labels.Field(), labels.Value(), fields);
}

std::string TGIS_Shape::GetLabelPlain(bool _all_lines) {
  return shapes::StripLabelMarkup(GetLabel(), _all_lines);
}
