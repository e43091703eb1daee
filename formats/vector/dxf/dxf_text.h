#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "foundation/shared_types.h"

namespace dxf {

// The label position of a horizontal (0..5) and vertical (0..3) justification; none outside them.
std::optional<TGIS_LabelPosition> LabelPositionOf(int _h, int _v);

// The angle in radians of a direction vector the way text directions are read: a vertical
// direction (|x| below epsilon) is π/2 upwards and 3π/2 otherwise; else the one-argument arc
// tangent of y / x.
double DirectionAngle(double _x, double _y, double _epsilon);

// Splits "name=value" at the first "=", both sides trimmed; false when there is no "=" or the name
// is empty.
bool SplitNameValue(std::string_view _text, std::string& _name, std::string& _value);

}  // namespace dxf
