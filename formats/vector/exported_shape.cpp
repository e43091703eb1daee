#include "formats/vector/exported_shape.h"

#include "shapes/shape.h"

namespace formats {

ExportedShape::ExportedShape(TGIS_Shape& _source, TGIS_CSCoordinateSystem* _cs,
                             const TGIS_Extent& _extent, bool _truncate)
    : source(_source) {
  shape = _source.PrepareExportShape(_cs, _extent, _truncate, true, owned);
}

ExportedShape::~ExportedShape() {
  if (shape && shape == &source) source.Unlock();
}

}  // namespace formats
