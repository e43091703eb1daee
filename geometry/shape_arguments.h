#pragma once

#include <memory>

#include "foundation/shared_types.h"
#include "shapes/record_blocks.h"

class TGIS_Shape;
namespace shapes {
class ShapeLayer;
}

namespace geometry {

// The construction arguments a geometry reader gives every shape it makes.
struct ShapeArguments {
  const TGIS_Shape* Source;
  const shapes::RecordBlocks& Blocks;
  bool Mapped;
  int Uid;
  shapes::ShapeLayer* Layer;

  template <typename Shape>
  std::unique_ptr<TGIS_Shape> Make(TGIS_DimensionType _dim) const {
    return std::make_unique<Shape>(Source, Blocks, Mapped, Uid, Layer, _dim);
  }
};

}  // namespace geometry
