#include "styling/picture_hooks.h"

#include <mutex>

namespace styling {

namespace {

std::mutex hooksMutex;

PictureHooks& Installed() {
  static PictureHooks hooks;
  return hooks;
}

}  // namespace

void SetPictureHooks(const PictureHooks& _hooks) {
  const std::lock_guard lock(hooksMutex);
  Installed() = _hooks;
}

PictureHooks InstalledPictureHooks() {
  const std::lock_guard lock(hooksMutex);
  return Installed();
}

}  // namespace styling
