#include "geometry/shape_overlay_hooks.h"

#include "geometry/topology.h"
#include "shapes/shape.h"

namespace geometry {

std::unique_ptr<TGIS_Shape> CombineShapes(const TGIS_Shape* _shape, const TGIS_Shape* _other,
                                          TGIS_TopologyCombineType _operation) {
  TGIS_Topology engine;
  // Without repair the engine changes nothing of its operands but their lock levels, which it
  // puts back.
  return engine.Combine(const_cast<TGIS_Shape*>(_shape), const_cast<TGIS_Shape*>(_other),
                        _operation);
}

}  // namespace geometry
