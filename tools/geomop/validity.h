#pragma once

// The validity answer of geomop: whether a repair would change the shape, and how.

#include <string>

class TGIS_Shape;

namespace geomop {

// "true", or "false", a tab and what the engine's repair changes first: the number of parts or
// the number of points (corners typed twice not counted), or the figure. The engine tells holes
// from outer rings by their nesting, so a repair that only turns rings round or reorders them
// (the same parts, points and figure) finds the shape valid. Points are valid, and so is a line
// whose every part has length, whether it crosses itself or not.
std::string ValidityAnswer(TGIS_Shape& _shape);

}  // namespace geomop
