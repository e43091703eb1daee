#include "shapes/shape_drawing_hooks.h"

#include <mutex>

namespace shapes {

namespace {

std::mutex hooksMutex;

ShapeDrawingHooks& Installed() {
  static ShapeDrawingHooks hooks;
  return hooks;
}

}  // namespace

void SetShapeDrawingHooks(const ShapeDrawingHooks& _hooks) {
  const std::lock_guard lock(hooksMutex);
  Installed() = _hooks;
}

ShapeDrawingHooks InstalledShapeDrawingHooks() {
  const std::lock_guard lock(hooksMutex);
  return Installed();
}

}  // namespace shapes
