#include "shapes/shape_operation_hooks.h"

#include <mutex>

#include "foundation/exception.h"
#include "foundation/resource_entries.h"
#include "foundation/resource_text.h"

namespace shapes {

namespace {

std::mutex hooksMutex;

ShapeOperationHooks& Installed() {
  static ShapeOperationHooks hooks;
  return hooks;
}

}  // namespace

void SetShapeOperationHooks(const ShapeOperationHooks& _hooks) {
  const std::lock_guard lock(hooksMutex);
  Installed() = _hooks;
}

ShapeOperationHooks InstalledShapeOperationHooks() {
  const std::lock_guard lock(hooksMutex);
  return Installed();
}

void RaiseShapeOperationMissing(const char* _operation) {
  throw EGIS_Exception(GisResourceText(GIS_RS_ERR_UNIMPLEMENTED), _operation, 0);
}

}  // namespace shapes
