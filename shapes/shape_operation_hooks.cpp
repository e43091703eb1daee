#include "shapes/shape_operation_hooks.h"

#include "foundation/exception.h"
#include "foundation/installed_hooks.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace shapes {

namespace {

foundation::InstalledHooks<ShapeOperationHooks>& Table() {
  static foundation::InstalledHooks<ShapeOperationHooks> table;
  return table;
}

}  // namespace

void SetShapeOperationHooks(const ShapeOperationHooks& _hooks) { Table().Set(_hooks); }

ShapeOperationHooks InstalledShapeOperationHooks() { return Table().Get(); }

void RaiseShapeOperationMissing(const char* _operation) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED), _operation, 0);
}

}  // namespace shapes
