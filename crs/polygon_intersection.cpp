/*
 * Keeps one polygon clipping function for the whole process behind a mutex and hands out shared
 * ownership, so replacing it never destroys one a caller still holds.
 */
#include "crs/polygon_intersection.h"

#include <mutex>

namespace crs {

namespace {

std::mutex& installLock() {
  static std::mutex lock;
  return lock;
}

std::shared_ptr<const PolygonIntersection>& installed() {
  static std::shared_ptr<const PolygonIntersection> intersection;
  return intersection;
}

}  // namespace

void InstallPolygonIntersection(PolygonIntersection _intersection) {
  std::shared_ptr<const PolygonIntersection> next;
  // An empty function leaves `next` null, which removes the installed one.
  if (_intersection) next = std::make_shared<const PolygonIntersection>(std::move(_intersection));
  const std::lock_guard<std::mutex> guard(installLock());
  installed() = std::move(next);
}

std::shared_ptr<const PolygonIntersection> InstalledPolygonIntersection() {
  const std::lock_guard<std::mutex> guard(installLock());
  return installed();
}

}  // namespace crs
