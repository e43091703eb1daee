/*
 * Walks a layer's shapes one at a time, prepares each for export and passes the fitting ones to a
 * writer callback, while the caller's record settles on one shape type and a progress callback can
 * end the walk.
 */
#include "formats/vector/shp/shp_record_copy.h"

#include <cstdint>

#include "formats/vector/exported_shape.h"
#include "formats/vector/shp/layer_shp_writing.h"
#include "shapes/shape.h"
#include "vector/layer_vector.h"

namespace shp {

bool CopyRecords(
    TGIS_LayerVector& _layer, const TGIS_Extent& _extent, const std::string& _scope,
    const formats::ExportTarget& _target, bool _truncated, CopiedRecords& _records,
    const std::function<void(const TGIS_Shape& _exported, TGIS_Shape& _source)>& _write,
    const std::function<bool(TGIS_Shape& _source)>& _progress) {
  std::int64_t met = 0;
  TGIS_LayerVectorEnumerator walk(&_layer, _extent, _scope, nullptr, "", true);
  while (walk.MoveNext()) {
    TGIS_Shape* shape = walk.Current();
    {
      const formats::ExportedShape exported(*shape, _target, _extent, _truncated);
      const TGIS_Shape* copy = exported.Shape();
      if (copy && !copy->IsDeleted() &&
          (_records.Type == gisShapeTypeUnknown || copy->ShapeType() == _records.Type)) {
        if (_records.Type == gisShapeTypeUnknown) _records.Type = copy->ShapeType();
        _records.Dimension = copy->Dimension();
        _write(*copy, *shape);
      }
    }
    // Skipped shapes count too, and the check comes after this shape's write, so a stop does not
    // undo what was already written.
    if (++met % kBusyStep == 1 && _progress(*shape)) return false;
  }
  return true;
}

}  // namespace shp
