#pragma once

#include <memory>

#include "foundation/point.h"

class TGIS_CSCoordinateSystem;
class TGIS_LayerAbstract;
class TGIS_Shape;
class TGIS_Transform;

namespace formats {

// What a file writer turns the shapes of another layer into: the written layer's system and
// active rectification, whose inverse takes the shapes from where they are drawn into the
// coordinates the file stores. Shapes of the written layer's own store (the layer itself, its
// sub-layers, another layer object on its file) take neither: they are written as stored.
struct ExportTarget {
  TGIS_CSCoordinateSystem* CS = nullptr;
  TGIS_Transform* Rectification = nullptr;

  // For the shapes of `_source` written by `_written`.
  static ExportTarget Of(const TGIS_LayerAbstract& _written, const TGIS_LayerAbstract& _source);
};

// A shape as a file writer exports it (TGIS_Shape::PrepareExportShape into `_target`, with the
// shape's fields): a copy the guard owns, or the shape itself, which preparing locked and the
// guard unlocks when it goes.
class ExportedShape {
 public:
  ExportedShape(TGIS_Shape& _source, const ExportTarget& _target, const TGIS_Extent& _extent,
                bool _truncate);
  ExportedShape(const ExportedShape&) = delete;
  ExportedShape& operator=(const ExportedShape&) = delete;
  ~ExportedShape();

  // The shape to write; null when cutting left nothing of it.
  TGIS_Shape* Shape() const { return shape; }

 private:
  TGIS_Shape& source;
  std::unique_ptr<TGIS_Shape> owned;
  TGIS_Shape* shape = nullptr;
};

}  // namespace formats
