#pragma once

#include <memory>
#include <string>

#include "foundation/variant.h"

class TGIS_ParamsSectionVector;

namespace styling {

// What a vector styling section needs from the shape it serves at the moment. The shape layer
// sits above styling and implements it; a section only refers to the shape, never owns it.
class StyledShape {
 public:
  virtual ~StyledShape() = default;

  // The shape's attribute value of a field; Empty for a field its layer lacks. May raise.
  virtual TGIS_Variant GetFieldEx(const std::string& _name) const = 0;
  // The shape this one is a part of; nil when none. Field-driven style values read its fields.
  virtual StyledShape* ParentShape() const = 0;
  // Whether the shape holds a styling section of its own.
  virtual bool LocalParams() const = 0;
  // The shape's own section, for writing to it; nil without local params.
  virtual TGIS_ParamsSectionVector* OwnParams() const = 0;
  // Installs `_section` as the shape's own section, which the shape then owns; no values are
  // copied.
  virtual void SetParamsInternal(std::unique_ptr<TGIS_ParamsSectionVector> _section) = 0;
};

}  // namespace styling
