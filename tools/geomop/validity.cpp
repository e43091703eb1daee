#include "tools/geomop/validity.h"

#include <memory>

#include "geometry/topology.h"
#include "shapes/shape.h"
#include "tools/geomop/request.h"

namespace geomop {
namespace {

std::string Count(int _n, const char* _what) {
  return std::to_string(_n) + ' ' + _what + (_n == 1 ? "" : "s");
}

// The first difference between the shape and its repaired copy that a reader would call a fault;
// empty when the rings were only turned round or reordered.
std::string FirstChange(const TGIS_Shape& _shape, const TGIS_Shape* _fixed) {
  const char* part = _shape.ShapeType() == gisShapeTypePolygon ? "ring" : "part";
  if (!_fixed) return "repair leaves nothing";
  if (_fixed->GetNumParts() != _shape.GetNumParts())
    return "repair makes " + Count(_fixed->GetNumParts(), part) + " of " +
           Count(_shape.GetNumParts(), part);
  if (_fixed->GetNumPoints() != _shape.GetNumPoints())
    return "repair makes " + Count(_fixed->GetNumPoints(), "point") + " of " +
           Count(_shape.GetNumPoints(), "point");
  if (!_fixed->Equality(&_shape)) return "repair changes the figure";
  return {};
}

}  // namespace

std::string ValidityAnswer(TGIS_Shape& _shape) {
  TGIS_Topology engine;
  // Edges that cross are the first fault found, without the whole repair.
  TGIS_Point crossing;
  if (engine.FindEdgesCrossing(&_shape, crossing))
    return "false\tedges cross at " + Number(crossing.X) + ' ' + Number(crossing.Y);
  bool changed = false;
  const std::unique_ptr<TGIS_Shape> fixed = engine.FixShapeExCopy(&_shape, changed);
  const std::string change = changed ? FirstChange(_shape, fixed.get()) : std::string();
  return change.empty() ? "true" : "false\t" + change;
}

}  // namespace geomop
