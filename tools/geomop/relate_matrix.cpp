#include "tools/geomop/relate_matrix.h"

#include <algorithm>

#include "shapes/shape.h"
#include "tools/geomop/request.h"

namespace geomop {
namespace {

// Dimensions of the interior, boundary and exterior of a shape of each kind (-1: empty).
struct PartDimensions {
  int interior, boundary, exterior;
};

PartDimensions DimensionsOf(const TGIS_Shape& _shape) {
  switch (_shape.ShapeType()) {
    case gisShapeTypePoint:
    case gisShapeTypeMultiPoint:
      return {0, -1, 2};
    case gisShapeTypeArc:
      return {1, 0, 2};
    default:
      return {2, 1, 2};
  }
}

int PartDimension(const PartDimensions& _d, int _part) {
  return _part == 0 ? _d.interior : _part == 1 ? _d.boundary : _d.exterior;
}

}  // namespace

std::string RelateMatrix(const TGIS_Shape& _a, const TGIS_Shape& _b) {
  const PartDimensions da = DimensionsOf(_a);
  const PartDimensions db = DimensionsOf(_b);
  std::string matrix;
  for (int cell = 0; cell < 9; ++cell) {
    const std::string before(static_cast<std::size_t>(cell), '*');
    const bool met = _a.Relate(&_b, before + 'T');
    if (met == _a.Relate(&_b, before + 'F'))
      throw Refusal("the relations do not take these shapes");
    if (!met) {
      matrix += 'F';
      continue;
    }
    char digit = 0;
    for (const char d : {'0', '1', '2'})
      if (_a.Relate(&_b, before + d)) digit = d;
    if (digit == 0)
      digit = static_cast<char>(
          '0' + std::max(0, std::min(PartDimension(da, cell / 3), PartDimension(db, cell % 3))));
    matrix += digit;
  }
  return matrix;
}

}  // namespace geomop
