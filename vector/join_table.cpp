/*
 * Gives the default reading of a joined field: 8-bit text is converted between code pages, any
 * other variant passes through unchanged.
 */
#include "vector/join_table.h"

#include "foundation/db_field.h"

namespace vector {

TGIS_Variant JoinTable::JoinedValue(std::int32_t _field, std::int32_t _sourceCodePage,
                                    std::int32_t _targetCodePage) const {
  TGIS_Variant value = Value(_field);
  if (const TGIS_AnsiText* text = value.Get<TGIS_AnsiText>())
    return GisDbTextToVariant(text->Bytes, _sourceCodePage, _targetCodePage);
  return value;
}

}  // namespace vector
