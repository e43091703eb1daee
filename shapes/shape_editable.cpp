#include "shapes/shape.h"

TGIS_Shape* TGIS_Shape::AddToLayer() {
  if (!FLayer) return nullptr;
  std::unique_ptr<TGIS_Shape> copy = CreateCopy();
  copy->SetLayer(FLayer);
  // The values are copied before the copy joins the layer, so a value the layer refuses leaves
  // the layer as it was.
  for (int number = 0; number < FLayer->FieldsCount(); ++number) {
    const std::string& name = FLayer->FieldInfo(number)->NewName();
    copy->SetField(name, GetField(name));
  }
  return FLayer->AppendNewItem(std::move(copy));
}

TGIS_Shape* TGIS_Shape::MakeEditable() {
  if (IsEditable()) return this;
  return FLayer->MakeEditable(this);
}

void TGIS_Shape::TakeOverStoredIndexEntry() {
  FManageRTree = true;
  oldIndexExtent = Extent();
}
