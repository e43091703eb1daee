/*
 * Gives the target its coordinate system, and its code page when both layers have the same dynamic
 * type, before exporting the source.
 */
#include "tools/layerdump/layer_copy.h"

#include <typeinfo>

#include "foundation/point.h"
#include "vector/layer_vector.h"

namespace layerdump {

void CopyLayer(TGIS_LayerVector& _source, TGIS_LayerVector& _target) {
  _target.SetCS(_source.CS());
  if (typeid(_source) == typeid(_target)) _target.SetCodePage(_source.CodePage());
  _source.ExportLayer(&_target, GisMakeMaxExtent(), gisShapeTypeUnknown, "", false);
}

}  // namespace layerdump
