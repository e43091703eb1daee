#pragma once

#include <memory>

#include "foundation/point.h"

class TGIS_CSCoordinateSystem;
class TGIS_Shape;

namespace formats {

// A shape as a file writer exports it (TGIS_Shape::PrepareExportShape, with the shape's fields):
// a copy the guard owns, or the shape itself, which preparing locked and the guard unlocks when
// it goes.
class ExportedShape {
 public:
  ExportedShape(TGIS_Shape& _source, TGIS_CSCoordinateSystem* _cs, const TGIS_Extent& _extent,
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
