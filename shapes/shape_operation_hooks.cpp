/*
 * Keeps one table of engine operations and answers the trivial cases before consulting it. A
 * lookup copies the table, picks one function pointer and raises an error naming the operation
 * when that pointer is null.
 */
#include "shapes/shape_operation_hooks.h"

#include <algorithm>

#include "foundation/exception.h"
#include "foundation/installed_hooks.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"
#include "shapes/shape.h"

namespace shapes {

namespace {

foundation::InstalledHooks<ShapeOperationHooks>& Table() {
  static foundation::InstalledHooks<ShapeOperationHooks> table;
  return table;
}

}  // namespace

void SetShapeOperationHooks(const ShapeOperationHooks& _hooks) { Table().Set(_hooks); }

ShapeOperationHooks InstalledShapeOperationHooks() { return Table().Get(); }

std::vector<int> PolygonOuterRings(const TGIS_Shape& _polygon) {
  // A lone ring is its own outer ring, giving {0}, or {-1} without points; two or more parts need
  // the hook.
  if (_polygon.GetNumParts() == 1) return {_polygon.GetPartSize(0) > 0 ? 0 : -1};
  if (_polygon.GetNumParts() == 0) return {};
  const auto hook = InstalledShapeOperationHooks().OuterRings;
  if (!hook) RaiseShapeOperationMissing("OuterRings");
  return hook(_polygon);
}

double EvenOddArea(const std::vector<std::vector<TGIS_Point>>& _rings) {
  // all_of also holds for an empty list, so no rings at all give 0 too.
  if (std::all_of(_rings.begin(), _rings.end(), [](const auto& _ring) { return _ring.empty(); }))
    return 0;
  const auto hook = InstalledShapeOperationHooks().EvenOddArea;
  if (!hook) RaiseShapeOperationMissing("EvenOddArea");
  return hook(_rings);
}

void RaiseShapeOperationMissing(const char* _operation) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED), _operation, 0);
}

}  // namespace shapes
