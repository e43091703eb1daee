#include "styling/params_field.h"

#include <cmath>
#include <limits>

#include "foundation/color_non_zero.h"
#include "foundation/number_text.h"
#include "foundation/text_utils.h"
#include "foundation/variant_convert.h"
#include "styling/ini_accessor.h"
#include "styling/params_abstract.h"
#include "styling/style_value_texts.h"
#include "styling/styled_shape.h"

void TGIS_ParamsField::Notify() {
  if (FParams) FParams->Touch();
}

TGIS_ParamsField& TGIS_ParamsField::WriteTarget() {
  return FParams ? FParams->FieldWriteTarget(*this) : *this;
}

void TGIS_ParamsField::SetField(const std::string& _value) {
  TGIS_ParamsField& target = WriteTarget();
  if (_value == target.FFieldName) return;
  target.FFieldName = _value;
  target.Notify();
}

void TGIS_ParamsField::SetFactor(double _value) {
  TGIS_ParamsField& target = WriteTarget();
  if (_value == target.FFactor) return;  // a NaN never compares equal, so it is always stored
  target.FFactor = _value;
  target.Notify();
}

void TGIS_ParamsField::SetScalable(bool _value) {
  TGIS_ParamsField& target = WriteTarget();
  if (_value == target.FScalable) return;
  target.FScalable = _value;
  target.Notify();
}

void TGIS_ParamsField::Assign(const TGIS_ParamsField* _source) {
  if (!_source) {
    FFieldName.clear();
    FFactor = 1.0;
    FScalable = false;
    return;
  }
  FFieldName = GisStripBrackets(_source->FFieldName);
  FFactor = _source->FFactor;
  FScalable = _source->FScalable;
}

bool TGIS_ParamsField::IsDifferent(const TGIS_ParamsField* _other) const {
  return !_other || FFieldName != _other->FFieldName || !(FFactor == _other->FFactor) ||
         FScalable != _other->FScalable;
}

void TGIS_ParamsField::ReadFromIni(const TGIS_Ini& _ini, const std::string& _key,
                                   const TGIS_ParamsField* _default) {
  FFieldName = _ini.ReadString(_key + ".Field", _default ? _default->FFieldName : std::string());
  FFactor = _ini.ReadFloat(_key + ".Factor", _default ? _default->FFactor : 1.0);
  FScalable = _ini.ReadBoolean(_key + ".Scalable", _default ? _default->FScalable : false);
}

void TGIS_ParamsField::WriteToIni(TGIS_Ini& _ini, const std::string& _key,
                                  const TGIS_ParamsField* _default) const {
  // The three keys travel together: a group read back from one key alone would mix its values
  // with the reader's defaults.
  const TGIS_ParamsField builtIn(nullptr);
  const TGIS_ParamsField& def = _default ? *_default : builtIn;
  const bool writeFull = _ini.WriteFull();
  if (IsDifferent(&def)) _ini.SetWriteFull(true);
  _ini.WriteString(_key + ".Field", FFieldName, def.FFieldName);
  _ini.WriteFloat(_key + ".Factor", FFactor, def.FFactor);
  _ini.WriteBoolean(_key + ".Scalable", FScalable, def.FScalable);
  _ini.SetWriteFull(writeFull);
}

namespace {

bool HasFieldValue(const TGIS_ParamsField& _field, const TGIS_Variant* _value) {
  return !_field.Field().empty() && _value && !_value->IsMissing();
}

// The attribute value times the factor; nothing when it is not a number.
bool FactoredValue(const TGIS_ParamsField& _field, const TGIS_Variant& _value, double& _result) {
  try {
    _result = GisStrToFloatTolerant(GisVarToStrOrEmpty(_value)) * _field.Factor();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int32_t SaturatedRound(double _value) {
  if (std::isnan(_value)) return 0;
  const double rounded = std::nearbyint(_value);
  if (rounded >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(rounded);
}

}  // namespace

int32_t GisFieldDrivenSize(int32_t _stored, const TGIS_ParamsField& _field,
                           const TGIS_Variant* _value) {
  if (!HasFieldValue(_field, _value)) return _stored;
  double size = 0;
  if (!FactoredValue(_field, *_value, size)) return 0;
  // Metres on the ground become twips at 1:1 above the scaled-size base.
  if (_field.Scalable()) size = std::nearbyint(size * 1440.0 / 25.4 * 1000.0) + 1000000000.0;
  return SaturatedRound(size);
}

double GisFieldDrivenRotate(double _stored, const TGIS_ParamsField& _field,
                            const TGIS_Variant* _value) {
  if (!HasFieldValue(_field, _value)) return _stored;
  double angle = 0;
  return FactoredValue(_field, *_value, angle) ? angle : 0;
}

uint32_t GisFieldDrivenColor(uint32_t _stored, const TGIS_ParamsField& _field,
                             const TGIS_Variant* _value) {
  if (!HasFieldValue(_field, _value)) return _stored;
  int32_t number = 0;
  if (!styling::TryTextToInt32(GisVarToStrOrEmpty(*_value), number)) return _stored;
  return GisColorNonZero(static_cast<uint32_t>(number));
}

namespace {

// Runs `_evaluate` on the shape's value of the field, or on the failure marker nil when reading
// the value raised; without a field name or a shape there is nothing to read.
template <typename T, typename Evaluate>
T WithShapeValue(T _stored, const TGIS_ParamsField& _field, const styling::StyledShape* _shape,
                 T _onReadFailure, Evaluate _evaluate) {
  if (_field.Field().empty() || !_shape) return _stored;
  TGIS_Variant value;
  try {
    value = _shape->GetFieldEx(_field.Field());
  } catch (const std::exception&) {
    return _onReadFailure;
  }
  return _evaluate(_stored, _field, &value);
}

}  // namespace

int32_t GisShapeDrivenSize(int32_t _stored, const TGIS_ParamsField& _field,
                           const styling::StyledShape* _shape) {
  return WithShapeValue<int32_t>(_stored, _field, _shape, 0,
                                 [](int32_t s, const TGIS_ParamsField& f, const TGIS_Variant* v) {
                                   return GisFieldDrivenSize(s, f, v);
                                 });
}

double GisShapeDrivenRotate(double _stored, const TGIS_ParamsField& _field,
                            const styling::StyledShape* _shape) {
  return WithShapeValue<double>(_stored, _field, _shape, 0.0,
                                [](double s, const TGIS_ParamsField& f, const TGIS_Variant* v) {
                                  return GisFieldDrivenRotate(s, f, v);
                                });
}

uint32_t GisShapeDrivenColor(uint32_t _stored, const TGIS_ParamsField& _field,
                             const styling::StyledShape* _shape) {
  return WithShapeValue<uint32_t>(_stored, _field, _shape, _stored,
                                  [](uint32_t s, const TGIS_ParamsField& f, const TGIS_Variant* v) {
                                    return GisFieldDrivenColor(s, f, v);
                                  });
}

double GisShapeDrivenOffset(double _stored, const TGIS_ParamsField& _field,
                            const styling::StyledShape* _shape) {
  return WithShapeValue<double>(
      _stored, _field, _shape, 0.0,
      [](double s, const TGIS_ParamsField& f, const TGIS_Variant* v) -> double {
        if (!HasFieldValue(f, v)) return s;
        double offset = 0;
        if (!FactoredValue(f, *v, offset)) return 0;
        if (f.Scalable()) offset = std::nearbyint(offset * 1440.0 / 25.4 * 1000.0) + 1000000000.0;
        return std::nearbyint(offset);
      });
}
