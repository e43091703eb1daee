/*
 * Decides which object a write to a vector section's parameters reaches, and which shape's fields
 * drive their values. GetWriteTarget stays on this object unless the parent section carries a
 * shape; then GetShapeSection finds or makes that shape's own section, and the write lands on the
 * object held there. The GetParam methods pass the stored value on with the shape from
 * GetFieldShape.
 */
#include "styling/params_vector.h"

#include "styling/params_field.h"
#include "styling/params_list.h"
#include "styling/params_section_vector.h"
#include "styling/styled_shape.h"

void TGIS_ParamsVector::Assign(const TGIS_ParamsAbstract* _source) {
  GetWriteTarget().CopyValues(_source);
}

void TGIS_ParamsVector::CopyValues(const TGIS_ParamsAbstract* _source) {
  TGIS_ParamsAbstract::Assign(_source);
}

TGIS_ParamsSectionVector* TGIS_ParamsVector::ParentSection() const {
  return dynamic_cast<TGIS_ParamsSectionVector*>(Parent());
}

TGIS_ParamsVector& TGIS_ParamsVector::GetWriteTarget() {
  TGIS_ParamsSectionVector* shapeSection = GetShapeSection();
  // The own section may hold no object of this class yet; HeldLike then starts one from this
  // object's values, so changing one property keeps the others.
  return shapeSection ? shapeSection->HeldLike(*this) : *this;
}

bool TGIS_ParamsVector::LoadedIntoWriteTarget(TGIS_Ini& _ini) {
  TGIS_ParamsVector& target = GetWriteTarget();
  // The target's LoadFromIni may call this again. Its section serves the same shape, so the write
  // target is then the object itself, and false lets it load.
  if (&target == this) return false;
  target.LoadFromIni(_ini);
  return true;
}

TGIS_ParamsSectionVector* TGIS_ParamsVector::GetShapeSection() const {
  TGIS_ParamsSectionVector* section = ParentSection();
  styling::StyledShape* shape = section ? section->Shape() : nullptr;
  if (!shape) return nullptr;
  if (shape->LocalParams()) return shape->OwnParams();
  auto own = std::make_unique<TGIS_ParamsSectionVector>();
  own->SetShape(shape);
  own->CopyValues(section);
  // Taken before the move, which leaves `own` empty.
  TGIS_ParamsSectionVector* result = own.get();
  shape->SetParamsInternal(std::move(own));
  return result;
}

TGIS_ParamsSectionVector* TGIS_ParamsVector::GetRoot() const {
  TGIS_ParamsList* list = nullptr;
  if (Parent()) list = Parent()->ParamsList();
  if (!list) list = ParamsList();
  if (!list || list->Count() == 0) return nullptr;
  return dynamic_cast<TGIS_ParamsSectionVector*>(&list->getItem(0));
}

styling::StyledShape* TGIS_ParamsVector::GetFieldShape() const {
  TGIS_ParamsSectionVector* section = ParentSection();
  styling::StyledShape* shape = section ? section->Shape() : nullptr;
  if (shape && shape->ParentShape()) return shape->ParentShape();
  return shape;
}

int32_t TGIS_ParamsVector::GetParamSize(int32_t _stored, const TGIS_ParamsField& _field) const {
  return GisShapeDrivenSize(_stored, _field, GetFieldShape());
}

double TGIS_ParamsVector::GetParamRotate(double _stored, const TGIS_ParamsField& _field) const {
  return GisShapeDrivenRotate(_stored, _field, GetFieldShape());
}

uint32_t TGIS_ParamsVector::GetParamColor(uint32_t _stored, const TGIS_ParamsField& _field) const {
  return GisShapeDrivenColor(_stored, _field, GetFieldShape());
}
