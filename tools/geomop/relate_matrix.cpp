#include "tools/geomop/relate_matrix.h"

#include <algorithm>
#include <array>

#include "geometry/topology.h"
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

// The digit of a met cell: the highest dimension a pattern finds there, else the lower of the
// dimensions of the two parts it joins.
char Digit(unsigned _digits, const PartDimensions& _da, const PartDimensions& _db, int _cell) {
  for (const unsigned d : {2u, 1u, 0u})
    if (_digits & (1u << d)) return static_cast<char>('0' + d);
  return static_cast<char>(
      '0' + std::max(0, std::min(PartDimension(_da, _cell / 3), PartDimension(_db, _cell % 3))));
}

}  // namespace

std::string RelateMatrix(TGIS_Shape& _a, TGIS_Shape& _b) {
  const PartDimensions da = DimensionsOf(_a);
  const PartDimensions db = DimensionsOf(_b);
  std::string matrix;
  TGIS_Topology engine;
  std::array<geometry::RelateCell, 9> cells;
  if (engine.RelateCells(&_a, &_b, cells)) {
    for (int cell = 0; cell < 9; ++cell) {
      const geometry::RelateCell& found = cells[static_cast<std::size_t>(cell)];
      matrix += found.met ? Digit(found.digits, da, db, cell) : 'F';
    }
    return matrix;
  }
  // A shape without length or area answers cell by cell, as its patterns say.
  for (int cell = 0; cell < 9; ++cell) {
    const std::string before(static_cast<std::size_t>(cell), '*');
    const bool met = _a.Relate(&_b, before + 'T');
    if (met == _a.Relate(&_b, before + 'F'))
      throw Refusal("the relations do not take these shapes");
    if (!met) {
      matrix += 'F';
      continue;
    }
    unsigned digits = 0;
    for (const unsigned d : {0u, 1u, 2u})
      if (_a.Relate(&_b, before + static_cast<char>('0' + d))) digits |= 1u << d;
    matrix += Digit(digits, da, db, cell);
  }
  return matrix;
}

}  // namespace geomop
