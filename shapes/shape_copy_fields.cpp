/*
 * Copies field values from a shape of one layer to a shape of another, matched by name, so the
 * field order may differ. Fields marked as file format on either side are skipped.
 */
#include "foundation/field_info.h"
#include "shapes/shape.h"

namespace {

// Clears a field's read-only flag for as long as it lives, also when an error passes.
class WritableForCopy {
 public:
  explicit WritableForCopy(TGIS_FieldInfo& _field) : FField(_field), FSaved(_field.ReadOnly()) {
    FField.SetReadOnly(false);
  }
  ~WritableForCopy() { FField.SetReadOnly(FSaved); }
  WritableForCopy(const WritableForCopy&) = delete;
  WritableForCopy& operator=(const WritableForCopy&) = delete;

 private:
  TGIS_FieldInfo& FField;
  bool FSaved;
};

}  // namespace

void TGIS_Shape::CopyFields(const TGIS_Shape* _shape) {
  if (!_shape || !_shape->Layer() || !FLayer) return;
  shapes::ShapeLayer& source = *_shape->Layer();
  for (int number = 0; number < source.FieldsCount(); ++number) {
    const TGIS_FieldInfo* from = source.FieldInfo(number);
    if (!from || from->FileFormat()) continue;
    const std::string name = from->NewName();
    TGIS_FieldInfo* to = FLayer->FieldInfo(FLayer->FindField(name));
    if (!to || to->FileFormat()) continue;
    // The flag is put back at the end of each turn, so a read-only field is writable just for its
    // own SetField.
    const WritableForCopy writable(*to);
    SetField(name, _shape->GetFieldEx(name));
  }
}
