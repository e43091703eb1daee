#include "styling/params_abstract.h"

void TGIS_ParamsAbstract::Assign(const TGIS_ParamsAbstract*) { Touch(); }

std::unique_ptr<TGIS_ParamsAbstract> TGIS_ParamsAbstract::CreateCopy() const {
  std::unique_ptr<TGIS_ParamsAbstract> copy = CreateNew();
  copy->FSerial = FSerial;
  copy->Assign(this);
  return copy;
}

void TGIS_ParamsSpecific::Touch() {
  TGIS_ParamsAbstract::Touch();
  if (FParent) FParent->Touch();
}
