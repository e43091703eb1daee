#pragma once

#include <cmath>
#include <cstdint>
#include <memory>

#include "styling/params_abstract.h"

class TGIS_ParamsField;
class TGIS_ParamsSectionVector;
namespace styling {
class StyledShape;
}

// Base of the parameter objects a vector styling section holds (render, line, area, marker,
// label, chart). A layer's section is shared by all its shapes; when a shape hands it out, the
// section carries that shape, and a write must then change only that shape's style: it goes to
// the shape's own section, made on the first write as a copy of the layer's.
class TGIS_ParamsVector : public TGIS_ParamsSpecific {
 public:
  // The write target's values become those of `_source` (nil: the class defaults).
  void Assign(const TGIS_ParamsAbstract* _source) override;
  void LoadFromIni(TGIS_Ini&) override {}
  void SaveToIni(TGIS_Ini&) override {}

  // Copies the values of `_source` into this object itself (nil: a new object's), each class
  // its own fields when the source is of its class; counts as one change.
  virtual void CopyValues(const TGIS_ParamsAbstract* _source);

  // The object a write goes to: this object, unless its section serves a shape; then the object
  // of this class held by the shape's own section.
  TGIS_ParamsVector& GetWriteTarget() override;
  // The shape's own section when the parent section serves a shape, made on first need as a
  // copy of the parent section; nil otherwise.
  TGIS_ParamsSectionVector* GetShapeSection() const;
  // Section 0 of the list that holds the parent section (or this object); nil when none.
  TGIS_ParamsSectionVector* GetRoot() const;
  // The shape whose fields drive values: the parent section's shape, or the shape it is part of.
  styling::StyledShape* GetFieldShape() const;

  int32_t GetParamSize(int32_t _stored, const TGIS_ParamsField& _field) const;
  double GetParamRotate(double _stored, const TGIS_ParamsField& _field) const;
  uint32_t GetParamColor(uint32_t _stored, const TGIS_ParamsField& _field) const;

 protected:
  TGIS_ParamsSectionVector* ParentSection() const;
  // Loads into the write target when that is another object (a served shape's own copy): true
  // then, and the caller loads nothing itself.
  bool LoadedIntoWriteTarget(TGIS_Ini& _ini);

  // The setter rule: on the write target, store and count a change only when the value differs.
  template <typename Class, typename T>
  void Put(T Class::*_field, const T& _value) {
    Class& target = static_cast<Class&>(GetWriteTarget());
    if (SameValue(target.*_field, _value)) return;
    target.*_field = _value;
    target.Touch();
  }

  // A fresh object of the run-time class stands in for a nil source.
  template <typename Class>
  static const Class* SourceOrDefaults(const TGIS_ParamsAbstract* _source,
                                       std::unique_ptr<Class>& _defaults) {
    if (!_source) {
      _defaults = std::make_unique<Class>();
      return _defaults.get();
    }
    return dynamic_cast<const Class*>(_source);
  }

 private:
  template <typename T>
  static bool SameValue(const T& _a, const T& _b) {
    if constexpr (std::is_floating_point_v<T>)
      return !std::isnan(_a) && !std::isnan(_b) && _a == _b;
    else
      return _a == _b;
  }
};
