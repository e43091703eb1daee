#pragma once

#include "shapes/shape_layer.h"

class TGIS_RTree;

namespace vector {

// A layer's R-tree as its shapes keep their entries in it.
class RTreeShapeIndex : public shapes::ShapeIndex {
 public:
  explicit RTreeShapeIndex(TGIS_RTree& _tree) : tree(_tree) {}

  void Insert(const TGIS_Extent& _extent, int _uid) override;
  bool Delete(const TGIS_Extent& _extent, int _uid) override;
  bool IsReadOnly() const override;

 private:
  TGIS_RTree& tree;
};

}  // namespace vector
