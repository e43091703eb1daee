/*
 * Recomputes a field's flags in full from its Boolean properties at each call, so the order of the
 * setters does not matter, and supplies each field type's empty value.
 */
#include "foundation/field_info.h"

namespace {

void Put(TGIS_FieldFlagsSet& set, TGIS_FieldFlags flag, bool on) {
  if (on) {
    set.Include(flag);
  } else {
    set.Exclude(flag);
  }
}

}  // namespace

void TGIS_FieldInfo::UpdateFlags() {
  const bool exportable = !FTemporary && !FDeleted && !FFileFormat;
  Put(FFlags, gisFieldFlagExportable, exportable);
  // A field marked saved still loses this flag while it is temporary, deleted or added by the file
  // format.
  Put(FFlags, gisFieldFlagSaved, exportable && FSaved);
  Put(FFlags, gisFieldFlagReadOnly, FReadOnly || FFileFormat);
  Put(FFlags, gisFieldFlagVisible, !FDeleted && !FHidden && !FFileFormat);
}

TGIS_Variant GisFieldTypeDefault(TGIS_FieldType _type) {
  switch (_type) {
    case gisFieldTypeString:
      return TGIS_Variant(std::string());
    case gisFieldTypeNumber:
    case gisFieldTypeFloat:
      return TGIS_Variant(0.0);
    case gisFieldTypeBoolean:
      return TGIS_Variant(false);
    case gisFieldTypeDate:
      return TGIS_Variant(TGIS_VarDate{1.0});
  }
  return TGIS_Variant();
}
