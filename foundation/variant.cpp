/*
 * Maps the stored type of a TGIS_Variant to a coarser kind code, tells texts from other values and
 * builds the Null value; both answers come from the type tag alone, whatever the content.
 */
#include "foundation/variant.h"

std::uint8_t GisVarKind(const TGIS_Variant& value) {
  switch (value.Type()) {
    case TGIS_VarType::Empty:
    case TGIS_VarType::Null:
      return 2;
    case TGIS_VarType::Int8:
    case TGIS_VarType::Int16:
    case TGIS_VarType::Int32:
      return 3;
    case TGIS_VarType::UInt8:
    case TGIS_VarType::UInt16:
    case TGIS_VarType::UInt32:
      return 4;
    case TGIS_VarType::Int64:
      return 5;
    case TGIS_VarType::Single:
    case TGIS_VarType::Double:
      return 7;
    case TGIS_VarType::Currency:
      return 8;
    case TGIS_VarType::Date:
      return 9;
    case TGIS_VarType::Boolean:
      return 10;
    case TGIS_VarType::AnsiString:
      return 11;
    case TGIS_VarType::UnicodeString:
      return 12;
    case TGIS_VarType::UInt64:
    case TGIS_VarType::ByteArray:
      return 1;
  }
  // Reached only when Type() matches no enumerator, as for a variant left valueless by an
  // exception.
  return 1;
}

bool GisVarIsString(const TGIS_Variant& value) {
  return value.Type() == TGIS_VarType::AnsiString || value.Type() == TGIS_VarType::UnicodeString;
}

TGIS_Variant GisNullVariant() { return TGIS_Variant(TGIS_VarNull{}); }
