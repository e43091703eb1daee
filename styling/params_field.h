#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "foundation/variant.h"

class TGIS_Ini;
class TGIS_ParamsAbstract;
namespace styling {
class StyledShape;
}

// Names the attribute field from which a size, angle, colour or offset of a style is taken for
// each shape, with a factor applied to the field value and, for sizes, whether the value is a
// length on the ground in metres.
class TGIS_ParamsField {
 public:
  // Changes are reported to `_notify` (may be nil) through Touch.
  explicit TGIS_ParamsField(TGIS_ParamsAbstract* _notify) : FParams(_notify) {}

  TGIS_ParamsField(const TGIS_ParamsField&) = delete;
  TGIS_ParamsField& operator=(const TGIS_ParamsField&) = delete;

  // Empty when the value is not field-driven.
  const std::string& Field() const { return FLink ? FLink->Name : kNoField; }
  void SetField(const std::string& _value);
  double Factor() const { return FLink ? FLink->Factor : 1.0; }
  void SetFactor(double _value);
  bool Scalable() const { return FLink && FLink->Scalable; }
  void SetScalable(bool _value);

  // Copies the three values (the field name without one pair of enclosing brackets), or the
  // defaults from nil. Reports no change.
  void Assign(const TGIS_ParamsField* _source);
  // True for nil and for any difference; a NaN factor always differs.
  bool IsDifferent(const TGIS_ParamsField* _other) const;

  // The keys `_key` + ".Field", ".Factor" and ".Scalable", with `_default`'s values (or the
  // defaults when nil) as defaults: all three are written when any differs, none otherwise.
  // The read stores directly and reports no change.
  void ReadFromIni(const TGIS_Ini& _ini, const std::string& _key, const TGIS_ParamsField* _default);
  void WriteToIni(TGIS_Ini& _ini, const std::string& _key, const TGIS_ParamsField* _default) const;

 private:
  void Notify();
  // This link, or the matching one of the object its owner's writes go to.
  TGIS_ParamsField& WriteTarget();

  // The three values when any differs from its default (no field, factor 1, not scalable):
  // a style holds a dozen links and most follow no field, in every shape with a style of its own.
  struct Link {
    std::string Name;
    double Factor = 1.0;
    bool Scalable = false;
  };
  static inline const std::string kNoField;
  // Keeps the values, in a link only when one differs from its default.
  void Store(std::string _name, double _factor, bool _scalable);

  std::unique_ptr<Link> FLink;
  TGIS_ParamsAbstract* FParams;  // not owned
};

// Effective values of field-driven style values, given the attribute value of the shape being
// drawn (nil when there is no shape). Without a field name, a shape or an attribute value the
// stored value is the result.
//
// Sizes: the value times Factor, rounded; when Scalable, the value is metres on the ground and
// becomes 1,000,000,000 plus its twips at 1:1, which saturates at the largest 32-bit size
// instead of wrapping. A value that is not a number gives 0.
int32_t GisFieldDrivenSize(int32_t _stored, const TGIS_ParamsField& _field,
                           const TGIS_Variant* _value);
// Angles: the value times Factor; a value that is not a number gives 0.
double GisFieldDrivenRotate(double _stored, const TGIS_ParamsField& _field,
                            const TGIS_Variant* _value);
// Colours: the value as a whole number (decimal or "$" hexadecimal), never 0; a value that is
// not a number gives the stored colour.
uint32_t GisFieldDrivenColor(uint32_t _stored, const TGIS_ParamsField& _field,
                             const TGIS_Variant* _value);

// The same for the shape a style serves (nil when none): the attribute value of the field is read
// from the shape, and a failing read counts as a value that is not a number.
int32_t GisShapeDrivenSize(int32_t _stored, const TGIS_ParamsField& _field,
                           const styling::StyledShape* _shape);
double GisShapeDrivenRotate(double _stored, const TGIS_ParamsField& _field,
                            const styling::StyledShape* _shape);
uint32_t GisShapeDrivenColor(uint32_t _stored, const TGIS_ParamsField& _field,
                             const styling::StyledShape* _shape);
// Offsets (Z and M): as sizes, but as a Double without the 32-bit limit.
double GisShapeDrivenOffset(double _stored, const TGIS_ParamsField& _field,
                            const styling::StyledShape* _shape);
