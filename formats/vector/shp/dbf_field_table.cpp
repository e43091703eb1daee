/*
 * Keeps fields in the order they were added, and lookups return the first match's position.
 */
#include "formats/vector/shp/dbf_field_table.h"

#include "foundation/text_utils.h"

namespace shp {

int FieldTable::FindField(std::string_view _name) const {
  for (std::size_t i = 0; i < FFields.size(); ++i) {
    const TGIS_FieldInfo& f = *FFields[i];
    // A renamed field answers only to its new name here.
    const std::string& current = f.NewName().empty() ? f.Name() : f.NewName();
    if (foundation::SameTextAscii(current, _name)) return static_cast<int>(i);
  }
  return -1;
}

int FieldTable::FindFieldInternal(std::string_view _name) const {
  // Matches the stored name exactly, case included, so renaming has no effect.
  for (std::size_t i = 0; i < FFields.size(); ++i)
    if (FFields[i]->Name() == _name) return static_cast<int>(i);
  return -1;
}

void FieldTable::AddFieldInternal(const std::string& _name, TGIS_FieldType _type, int _width,
                                  int _decimal) {
  auto f = std::make_unique<TGIS_FieldInfo>();
  f->SetName(_name);
  f->SetNewName(_name);
  f->SetFieldType(_type);
  f->SetWidth(_width);
  f->SetNewWidth(_width);
  f->SetDecimal(_decimal);
  f->SetNewDecimal(_decimal);
  // TGIS_FileDBF::GetField reads only saved fields; without this the column would come back Empty.
  f->SetSaved(true);
  FFields.push_back(std::move(f));
}

}  // namespace shp
