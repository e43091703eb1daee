/*
 * Reads and writes a shape's attribute values by field name or number. A read by name tries the
 * layer's own columns, then the pseudo fields computed from the shape, then joined data. For a
 * column, a value held in mappedFields, keyed by field number, wins over the one the layer has
 * stored. A write is checked against the column's flags and rules, converted to the column's type
 * and kept in mappedFields.
 */
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <limits>
#include <optional>
#include <utility>

#include "crs/coordinate_system.h"
#include "foundation/conversion_error.h"
#include "foundation/exception.h"
#include "foundation/number_text.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "foundation/text_case.h"
#include "foundation/variant_convert.h"
#include "shapes/geometry_routines.h"
#include "shapes/shape.h"

namespace {

// In a layer of a known system the measures are taken on its ellipsoid.
bool MeasuredOnEllipsoid(const shapes::ShapeLayer* _layer) {
  // A code of 0 or less counts as no known system, and the planar measures are used.
  return _layer && _layer->CS() && _layer->CS()->EPSG() > 0;
}

// Being noreturn, this can end a branch or a catch block in a function that must return a value.
[[noreturn]] void Raise(TGIS_ResourceString _message, const std::string& _reference) {
  throw EGIS_Exception(GisResourceText(_message), _reference, 0);
}

// The pseudo fields, in the order in which they are tried.
enum class Pseudo { None, Uid, OrigId, Selected, Hidden, Area, Length, CoordZ, CoordM };

// Matches without regard to case, so "gis_uid" and "GIS_UID" are the same field.
Pseudo PseudoField(const std::string& _name) {
  const std::string name = foundation::UnicodeUpperCase(_name);
  if (name == "GIS_UID") return Pseudo::Uid;
  if (name == "ORIG_ID") return Pseudo::OrigId;
  if (name == "GIS_SELECTED") return Pseudo::Selected;
  if (name == "GIS_HIDDEN") return Pseudo::Hidden;
  if (name == "GIS_AREA") return Pseudo::Area;
  if (name == "GIS_LENGTH") return Pseudo::Length;
  if (name == "GIS_COORD_Z") return Pseudo::CoordZ;
  if (name == "GIS_COORD_M") return Pseudo::CoordM;
  return Pseudo::None;
}

// A text value first read as a number with either decimal separator.
TGIS_Variant NumberFromText(const TGIS_Variant& _value) {
  if (!GisVarIsString(_value)) return _value;
  return GisStrToFloatTolerant(GisVarToStrOrEmpty(_value));
}

// Takes the field by non-const reference because a long text widens the column instead of being
// cut. The width counts bytes: a 12-byte text in a column of width 10 makes it 12.
TGIS_Variant ConvertForField(TGIS_FieldInfo& _field, const TGIS_Variant& _value) {
  switch (_field.FieldType()) {
    case gisFieldTypeString: {
      const std::int64_t length = static_cast<std::int64_t>(GisVarToStrOrEmpty(_value).size());
      if (length > _field.NewWidth()) _field.SetNewWidth(static_cast<std::int32_t>(length));
      return _value;
    }
    case gisFieldTypeNumber:
    case gisFieldTypeFloat:
      try {
        const TGIS_Variant number = NumberFromText(_value);
        // Only a number column without decimals goes on to the whole-number path. There the
        // smallest fitting type is chosen: 12 becomes a 32-bit value, while 3000000000 is above
        // 2147483647 and stays 64-bit.
        if (_field.FieldType() == gisFieldTypeFloat || _field.NewDecimal() != 0)
          return GisVarToDoubleOrZero(number);
        const std::int64_t whole = GisVarToInt64OrZero(number);
        if (std::llabs(whole) <= std::numeric_limits<std::int32_t>::max())
          return GisVarToIntegerOrZero(number);
        return whole;
      } catch (const EConvertError&) {
        Raise(GIS_RS_ERR_WRONGFLOAT, GisVarToStrOrEmpty(_value));
      }
    case gisFieldTypeBoolean: {
      if (!GisVarIsString(_value)) {
        try {
          return GisVarToBoolean(_value);
        } catch (const EConvertError&) {
          Raise(GIS_RS_ERR_WRONGBOOLEAN, GisVarToStrOrEmpty(_value));
        }
      }
      const std::string text = GisVarToStrOrEmpty(_value);
      // Text is judged by its first character alone, in either case: "yes", "T" and "1" are true,
      // "no" and "F" are false. Empty text gives '\0', which matches neither list and raises.
      const char first = text.empty() ? '\0' : static_cast<char>(std::toupper(
                                                   static_cast<unsigned char>(text[0])));
      if (first == '0' || first == 'F' || first == 'N') return false;
      if (first == '1' || first == 'T' || first == 'Y') return true;
      Raise(GIS_RS_ERR_WRONGBOOLEAN, text);
    }
    case gisFieldTypeDate: {
      const std::uint8_t kind = GisVarKind(_value);
      // Floating point and text become dates; the text is read in the engine's one date form
      // (ISO), never through the process locale.
      if (kind != 7 && !GisVarIsString(_value)) return _value;
      try {
        return TGIS_VarDate{GisVarToDateTimeOrBase(_value)};
      } catch (const EConvertError&) {
        Raise(GIS_RS_ERR_WRONGDATE, GisVarToStrOrEmpty(_value));
      }
    }
  }
  // Reached only for a field type without a case above; the value then passes unconverted.
  return _value;
}

}  // namespace

double TGIS_Shape::AreaField() const {
  return GisRoundMeasure(MeasuredOnEllipsoid(FLayer) ? AreaCS() : Area());
}

double TGIS_Shape::LengthField() const {
  return GisRoundMeasure(MeasuredOnEllipsoid(FLayer) ? LengthCS() : Length());
}

// A real column hides a pseudo field of the same name: a layer with its own GIS_AREA column
// returns that column's value. `_cursor` serves only the joined lookup, since stored values are
// read with FCursor. With `_rule` false the column's rules are not applied.
TGIS_Variant TGIS_Shape::GetFieldEx(const std::string& _name, int _cursor, bool _rule) const {
  if (!FLayer) Raise(GIS_RS_ERR_FIELDNOEXIST, _name);
  const int number = FLayer->FindField(_name);
  if (number < 0) {
    switch (PseudoField(_name)) {
      case Pseudo::Uid:
      case Pseudo::OrigId: return static_cast<std::int32_t>(FUid);
      case Pseudo::Selected: return FIsSelected;
      case Pseudo::Hidden: return FIsHidden;
      case Pseudo::Area: return AreaField();
      case Pseudo::Length: return LengthField();
      // Z and M are those of the first point of the first part; an empty shape has no such point
      // and gives 0.
      case Pseudo::CoordZ: return FIsEmpty ? TGIS_Variant(0) : TGIS_Variant(GetPoint3D(0, 0).Z);
      case Pseudo::CoordM: return FIsEmpty ? TGIS_Variant(0) : TGIS_Variant(GetPoint3D(0, 0).M);
      case Pseudo::None: return FLayer->GetJoinedField(*this, _name, _cursor);
    }
  }
  const TGIS_FieldInfo* field = FLayer->FieldInfo(number);
  if (!field) return {};
  TGIS_Variant result = StoredField(*field, number);
  if (_rule && field->Rules()) result = FLayer->ResolveRuleGet(*field, result);
  return result;
}

// Skips name lookup, pseudo fields and rules. Without a layer or field description the result is
// an empty variant, not an exception.
TGIS_Variant TGIS_Shape::GetFieldNumber(int _number) const {
  const TGIS_FieldInfo* field = FLayer ? FLayer->FieldInfo(_number) : nullptr;
  return field ? StoredField(*field, _number) : TGIS_Variant();
}

// Callers must have a layer, as FLayer is used unchecked. The layer is asked only when no changed
// value is held and the field is a saved one.
TGIS_Variant TGIS_Shape::StoredField(const TGIS_FieldInfo& _field, int _number) const {
  TGIS_Variant result;
  if (std::optional<TGIS_Variant> changed = mappedFields.Find(_number))
    result = std::move(*changed);
  if (result.IsEmpty() && _field.Saved()) {
    try {
      result = FLayer->GetFieldInternal(FUid, _field.Name(), FCursor);
    } catch (const std::exception&) {
      // A stored value that cannot be read reads as no value.
      result = {};
    }
  }
  return result;
}

// Unlike GetFieldEx, replaces a missing column value with the default of the column's type. Pseudo
// and joined names have no column to take a default from, so they give an empty variant. FLayer
// needs no test here because GetFieldEx has already raised without one.
TGIS_Variant TGIS_Shape::GetField(const std::string& _name) const {
  const TGIS_Variant value = GetFieldEx(_name);
  if (!value.IsMissing()) return value;
  const int number = FLayer->FindField(_name);
  const TGIS_FieldInfo* field = number >= 0 ? FLayer->FieldInfo(number) : nullptr;
  return field ? GisFieldTypeDefault(field->FieldType()) : TGIS_Variant();
}

// Of the pseudo fields only GIS_SELECTED and GIS_HIDDEN can be written. The others raise as if the
// field did not exist, although GetFieldEx reads them.
void TGIS_Shape::SetField(const std::string& _name, const TGIS_Variant& _val) {
  if (!FLayer) Raise(GIS_RS_ERR_FIELDNOEXIST, _name);
  const int number = FLayer->FindField(_name);
  if (number < 0) {
    const Pseudo pseudo = PseudoField(_name);
    if (pseudo == Pseudo::Selected) SetIsSelected(GisVarToBoolean(_val));
    else if (pseudo == Pseudo::Hidden) FIsHidden = GisVarToBoolean(_val);
    else Raise(GIS_RS_ERR_FIELDNOEXIST, _name);
    return;
  }
  SetFieldNumber(number, _name, _val);
}

void TGIS_Shape::SetFieldNumber(int _number, const std::string& _name, const TGIS_Variant& _val) {
  TGIS_FieldInfo* field = FLayer ? FLayer->FieldInfo(_number) : nullptr;
  if (!field) Raise(GIS_RS_ERR_FIELDNOEXIST, _name);
  if (field->Flags().Contains(gisFieldFlagReadOnly)) Raise(GIS_RS_ERR_FIELDREADONLY, _name);
  TGIS_Variant value;
  // An explicit null is stored, because StoredField takes an empty variant as "not changed" and
  // would bring back the old stored value.
  if (_val.IsEmpty()) {
    value = GisNullVariant();
  } else if (field->Rules()) {
    // The rules see the caller's value before conversion and may put another in its place;
    // conversion to the column's type comes after.
    std::string message;
    if (!FLayer->ResolveRuleSet(*field, _val, value, message)) Raise(GIS_RS_ERR_WRONGVALUE, message);
  } else {
    value = _val;
  }
  if (!value.IsNull()) value = ConvertForField(*field, value);
  // Every check and conversion that can raise stands before this line, so a refused value leaves
  // the earlier one in place.
  mappedFields.Set(_number, value);
  MarkModified(false);
  // The handler runs after the value is stored, so it can read the new one. Internal locks keep
  // bulk work from calling it.
  if (lockMode < gisLockInternal && FLayer->OnShapeFieldChange())
    FLayer->OnShapeFieldChange()(FLayer, this, _number);
}

void TGIS_Shape::SetFieldsDefaulRuleValue() {
  if (!FLayer) return;
  for (int number = 0; number < FLayer->FieldsCount(); ++number) {
    const TGIS_FieldInfo* field = FLayer->FieldInfo(number);
    if (!field || !field->Rules()) continue;
    // Defaults go through SetField, so read-only flags, rules and conversion apply to them as to a
    // user's value.
    const TGIS_Variant value = FLayer->RuleDefaultValue(*field);
    if (value.IsMissing()) continue;
    try {
      SetField(field->NewName(), value);
    } catch (const std::exception&) {
      // A default that its own field refuses is left out; the next field follows.
    }
  }
}

bool TGIS_Shape::IsFieldModified(const std::string& _field) const {
  if (!FLayer) return false;
  return IsFieldModifiedEx(FLayer->FindField(_field));
}

// Tells whether a value was set, not whether it differs: writing the stored value back also
// counts, and so does a null.
bool TGIS_Shape::IsFieldModifiedEx(int _id) const {
  if (!FLayer || _id < 0 || _id >= FLayer->FieldsCount()) return false;
  const std::optional<TGIS_Variant> changed = mappedFields.Find(_id);
  return changed && !changed->IsEmpty();
}

// Values travel by field number without their names, so both shapes must number their fields
// alike. A source without changes leaves the target's values as they are.
void TGIS_Shape::CopyChangedFieldsTo(TGIS_Shape& _target) const {
  if (mappedFields.Count() > 0) _target.mappedFields.CopyFrom(mappedFields);
}

void TGIS_Shape::ReserveChangedFields(int _count) {
  // A number takes a tag and eight bytes, a short text a tag, a length byte and a few letters.
  constexpr std::uint32_t kBytesOfValue = 16;
  // Ten values ask for 160 bytes. The max keeps a negative count from turning into a huge unsigned
  // size.
  mappedFields.Reserve(_count, static_cast<std::uint32_t>(std::max(_count, 0)) * kBytesOfValue);
}

// Never falls back to the layer's stored value; an unchanged field gives an empty variant.
TGIS_Variant TGIS_Shape::ChangedField(int _id) const {
  return mappedFields.Find(_id).value_or(TGIS_Variant());
}
