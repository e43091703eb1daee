#pragma once

#include <memory>
#include <string>

#include "viewer/layers/layer_transform.h"

// The section of a rectification file.
inline constexpr char GIS_RECTIFY_SECTION[] = "Halvorix Rectify";

// The transform a rectification file describes: a polynomial one when its "Method" is
// "Polynomial" (letter case ignored), loaded from the file; nil for any other method or none.
// Raises what loading raises (a point field that is no number).
std::unique_ptr<TGIS_Transform> GisReadTransformFile(const std::string& _path);

namespace formats {
// A coordinate as a rectification file stores it: 15 significant digits, "." as decimal
// separator, an exponent of at least three digits where one is needed.
std::string TransformNumberText(double _value);
}  // namespace formats
