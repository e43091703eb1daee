/*
 * Links a style value to a shape's attribute: a field name, a factor and a scalable flag, with the
 * functions that turn the attribute into a size, angle, colour or offset. The three parts are
 * allocated only when one differs from its default, and Store is the place that decides this.
 * Setters work on the write target and notify its owner, while Assign and ReadFromIni change this
 * link silently. The GisShapeDriven functions fetch the attribute from the shape and, for sizes,
 * angles and colours, pass it to the GisFieldDriven ones.
 */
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
  // A link without an owner, such as the built-in default in WriteToIni, has nobody to tell.
  if (FParams) FParams->Touch();
}

TGIS_ParamsField& TGIS_ParamsField::WriteTarget() {
  return FParams ? FParams->FieldWriteTarget(*this) : *this;
}

// Drops the allocation when all three parts are at their defaults. Clearing the name of a link
// with factor 2 keeps the allocation, so the factor survives until a new name is set. The name is
// taken by value, so it stays valid while the old link is reset or overwritten.
void TGIS_ParamsField::Store(std::string _name, double _factor, bool _scalable) {
  // A NaN factor is no default: it never compares equal.
  if (_name.empty() && _factor == 1.0 && !_scalable) {
    FLink.reset();
    return;
  }
  if (!FLink) FLink = std::make_unique<Link>();
  FLink->Name = std::move(_name);
  FLink->Factor = _factor;
  FLink->Scalable = _scalable;
}

void TGIS_ParamsField::SetField(const std::string& _value) {
  TGIS_ParamsField& target = WriteTarget();
  // Compared with the target and not with this link, because the two can differ when writes are
  // redirected.
  if (_value == target.Field()) return;
  target.Store(_value, target.Factor(), target.Scalable());
  target.Notify();
}

void TGIS_ParamsField::SetFactor(double _value) {
  TGIS_ParamsField& target = WriteTarget();
  if (_value == target.Factor()) return;  // a NaN never compares equal, so it is always stored
  target.Store(target.Field(), _value, target.Scalable());
  target.Notify();
}

void TGIS_ParamsField::SetScalable(bool _value) {
  TGIS_ParamsField& target = WriteTarget();
  if (_value == target.Scalable()) return;
  target.Store(target.Field(), target.Factor(), _value);
  target.Notify();
}

void TGIS_ParamsField::Assign(const TGIS_ParamsField* _source) {
  if (!_source) {
    FLink.reset();
    return;
  }
  // Brackets around the name are stripped here, whereas SetField and ReadFromIni store it as
  // given. No change is counted; that is left to the caller.
  Store(GisStripBrackets(_source->Field()), _source->Factor(), _source->Scalable());
}

bool TGIS_ParamsField::IsDifferent(const TGIS_ParamsField* _other) const {
  // The negated equality makes a NaN factor differ from everything, even from another NaN. Names
  // are compared exactly.
  return !_other || Field() != _other->Field() || !(Factor() == _other->Factor()) ||
         Scalable() != _other->Scalable();
}

void TGIS_ParamsField::ReadFromIni(const TGIS_Ini& _ini, const std::string& _key,
                                   const TGIS_ParamsField* _default) {
  // Each missing key falls back on its own to the given default, or to an empty name, factor 1 and
  // not scalable when there is none.
  Store(_ini.ReadString(_key + ".Field", _default ? _default->Field() : std::string()),
        _ini.ReadFloat(_key + ".Factor", _default ? _default->Factor() : 1.0),
        _ini.ReadBoolean(_key + ".Scalable", _default && _default->Scalable()));
}

void TGIS_ParamsField::WriteToIni(TGIS_Ini& _ini, const std::string& _key,
                                  const TGIS_ParamsField* _default) const {
  // The three keys travel together: a group read back from one key alone would mix its values
  // with the reader's defaults.
  const TGIS_ParamsField builtIn(nullptr);
  const TGIS_ParamsField& def = _default ? *_default : builtIn;
  const bool writeFull = _ini.WriteFull();
  // One differing part forces out all three keys: field "POP" with factor 1 also writes the
  // factor, although it equals the default. When nothing differs, the caller's setting decides.
  if (IsDifferent(&def)) _ini.SetWriteFull(true);
  _ini.WriteString(_key + ".Field", Field(), def.Field());
  _ini.WriteFloat(_key + ".Factor", Factor(), def.Factor());
  _ini.WriteBoolean(_key + ".Scalable", Scalable(), def.Scalable());
  // The accessor is shared with the keys written after this group, so the caller's setting is put
  // back.
  _ini.SetWriteFull(writeFull);
}

namespace {

bool HasFieldValue(const TGIS_ParamsField& _field, const TGIS_Variant* _value) {
  // A missing attribute counts as no value, which lets the callers keep the stored one; a value
  // that is present but unreadable is treated separately by each of them.
  return !_field.Field().empty() && _value && !_value->IsMissing();
}

// The attribute value times the factor; nothing when it is not a number.
bool FactoredValue(const TGIS_ParamsField& _field, const TGIS_Variant& _value, double& _result) {
  try {
    // An attribute of 12 with factor 0.5 gives 6. If the conversion throws, the result is left
    // untouched.
    _result = GisStrToFloatTolerant(GisVarToStrOrEmpty(_value)) * _field.Factor();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

int32_t SaturatedRound(double _value) {
  // NaN has to go first: it fails both range checks below, and converting it to an integer is
  // undefined.
  if (std::isnan(_value)) return 0;
  const double rounded = std::nearbyint(_value);
  // Limits are checked before the cast because converting an out-of-range double is undefined.
  // Under the default rounding mode halves go to the even number, so 2.5 becomes 2 and 3.5 becomes
  // 4.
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
  // An unreadable attribute gives size 0, not the stored size, which is used only when there is no
  // value at all.
  if (!FactoredValue(_field, *_value, size)) return 0;
  // Metres on the ground become twips at 1:1 above the scaled-size base.
  if (_field.Scalable()) size = std::nearbyint(size * 1440.0 / 25.4 * 1000.0) + 1000000000.0;
  // A scalable value of 1 gives 56693 + 1000000000 = 1000056693. From about 20240 upwards the sum
  // exceeds the int32 range and stays at its maximum.
  return SaturatedRound(size);
}

double GisFieldDrivenRotate(double _stored, const TGIS_ParamsField& _field,
                            const TGIS_Variant* _value) {
  if (!HasFieldValue(_field, _value)) return _stored;
  double angle = 0;
  // The angle keeps its fraction and ignores the scalable flag; 30 with factor -1 gives -30.
  return FactoredValue(_field, *_value, angle) ? angle : 0;
}

uint32_t GisFieldDrivenColor(uint32_t _stored, const TGIS_ParamsField& _field,
                             const TGIS_Variant* _value) {
  if (!HasFieldValue(_field, _value)) return _stored;
  int32_t number = 0;
  // Colours are whole numbers, so neither the factor nor the scalable flag applies, and unreadable
  // text keeps the stored colour instead of giving 0.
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
    // Only the reading is guarded: a failure returns the caller's fallback without running the
    // evaluation, and an exception from the evaluation itself passes through.
    value = _shape->GetFieldEx(_field.Field());
  } catch (const std::exception&) {
    return _onReadFailure;
  }
  return _evaluate(_stored, _field, &value);
}

}  // namespace

int32_t GisShapeDrivenSize(int32_t _stored, const TGIS_ParamsField& _field,
                           const styling::StyledShape* _shape) {
  // The fallback 0 matches what GisFieldDrivenSize returns for an unreadable value.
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
  // The stored colour is also the fallback, in line with GisFieldDrivenColor.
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
        // The stored offset is returned unrounded; rounding applies to values from the attribute.
        if (!HasFieldValue(f, v)) return s;
        double offset = 0;
        if (!FactoredValue(f, *v, offset)) return 0;
        if (f.Scalable()) offset = std::nearbyint(offset * 1440.0 / 25.4 * 1000.0) + 1000000000.0;
        // Rounded like a size but kept as a double, so there is no limit at the int32 range and a
        // NaN stays NaN.
        return std::nearbyint(offset);
      });
}
