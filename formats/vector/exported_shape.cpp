/*
 * Picks the coordinate system and transform for an export, then holds the prepared shape until the
 * guard goes.
 */
#include "formats/vector/exported_shape.h"

#include "shapes/shape.h"
#include "viewer/layers/layer_abstract.h"

namespace formats {

ExportTarget ExportTarget::Of(const TGIS_LayerAbstract& _written,
                              const TGIS_LayerAbstract& _source) {
  if (_written.SharesStoreWith(&_source)) return {};
  return {_written.CS(), _written.ActiveTransform()};
}

ExportedShape::ExportedShape(TGIS_Shape& _source, const ExportTarget& _target,
                             const TGIS_Extent& _extent, bool _truncate)
    : source(_source) {
  shape = _source.PrepareExportShape(_target.CS, _extent, _truncate, true, owned,
                                     _target.Rectification);
}

ExportedShape::~ExportedShape() {
  // A copy is freed by `owned`; only when preparing returned the source itself is there a lock to
  // release.
  if (shape && shape == &source) source.Unlock();
}

}  // namespace formats
