/*
 * Keeps one table of drawing hooks for the whole program, in a function-local static built on
 * first use; setter and getter share it.
 */
#include "shapes/shape_drawing_hooks.h"

#include "foundation/installed_hooks.h"

namespace shapes {

namespace {

foundation::InstalledHooks<ShapeDrawingHooks>& Table() {
  static foundation::InstalledHooks<ShapeDrawingHooks> table;
  return table;
}

}  // namespace

void SetShapeDrawingHooks(const ShapeDrawingHooks& _hooks) { Table().Set(_hooks); }

ShapeDrawingHooks InstalledShapeDrawingHooks() { return Table().Get(); }

}  // namespace shapes
