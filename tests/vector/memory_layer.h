#pragma once

#include <initializer_list>
#include <memory>

#include "foundation/point.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"
#include "vector/rtree.h"

namespace vector_test {

// An in-memory vector layer set up as the viewer would, with an optional spatial index in memory.
class MemoryLayer : public TGIS_LayerVector {
 public:
  MemoryLayer() { SetUp(); }

  void UseIndexInMemory() {
    SetRTreeFile(std::make_unique<TGIS_RTree>(""));
    FUseRTree = true;
  }
};

inline TGIS_Shape* AddPoint(TGIS_LayerVector& _layer, double _x, double _y) {
  TGIS_Shape* shape = _layer.CreateShape(gisShapeTypePoint);
  shape->Lock(gisLockProjection);
  shape->AddPart();
  shape->AddPoint({_x, _y});
  shape->Unlock();
  return shape;
}

// A line (arc) or a ring (polygon) through the given points.
inline TGIS_Shape* AddPath(TGIS_LayerVector& _layer, TGIS_ShapeType _type,
                           std::initializer_list<TGIS_Point> _points) {
  TGIS_Shape* shape = _layer.CreateShape(_type);
  shape->Lock(gisLockProjection);
  shape->AddPart();
  for (const TGIS_Point& ptg : _points) shape->AddPoint(ptg);
  shape->Unlock();
  return shape;
}

}  // namespace vector_test
