#pragma once

// What the geometry benchmarks share: shapes made of one part of points, and a heap that has
// given its free pages back before each case.

#include <malloc.h>

#include <memory>
#include <vector>

#include "foundation/point.h"
#include "foundation/shared_types.h"

namespace geometry_bench {

template <typename Shape>
std::unique_ptr<Shape> ShapeOf(const std::vector<TGIS_Point>& _points) {
  auto shape = std::make_unique<Shape>();
  shape->Lock(gisLockExtent);
  shape->AddPart();
  for (const TGIS_Point& p : _points) shape->AddPoint(p);
  shape->Unlock();
  return shape;
}

// Every case starts on a heap that has given its free pages back, so that none runs on pages an
// earlier case left mapped (which would favour whichever case comes later).
inline void ReturnFreePages() { malloc_trim(0); }

}  // namespace geometry_bench
