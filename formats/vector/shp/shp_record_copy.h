#pragma once

#include <functional>
#include <string>

#include "formats/vector/exported_shape.h"
#include "foundation/point.h"
#include "foundation/shared_types.h"

class TGIS_LayerVector;
class TGIS_Shape;

namespace shp {

// What a copy of records keeps to: the shape type to copy (gisShapeTypeUnknown: the first shape
// copied decides it) and, once a record is copied, the dimension of the last one.
struct CopiedRecords {
  TGIS_ShapeType Type;
  TGIS_DimensionType Dimension;
};

// Walks the shapes of `_layer` within `_extent` and `_scope`, each prepared for export into
// `_target` (cut to `_extent` when `_truncated`), and hands every undeleted prepared shape of
// `_records.Type` to `_write` with the shape it came from. The first shape met and every
// kBusyStep-th after it go to `_progress`, which answers whether to stop there. Gives false
// when stopped.
bool CopyRecords(
    TGIS_LayerVector& _layer, const TGIS_Extent& _extent, const std::string& _scope,
    const formats::ExportTarget& _target, bool _truncated, CopiedRecords& _records,
    const std::function<void(const TGIS_Shape& _exported, TGIS_Shape& _source)>& _write,
    const std::function<bool(TGIS_Shape& _source)>& _progress);

}  // namespace shp
