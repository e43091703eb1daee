#include "geometry/install_shape_operations.h"

#include "geometry/gdo_writer.h"
#include "geometry/geojson_writer.h"
#include "geometry/gml_writer.h"
#include "geometry/shape_overlay_hooks.h"
#include "geometry/shape_relation_hooks.h"
#include "geometry/var_writer.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape_operation_hooks.h"

namespace geometry {

void InstallShapeOperations() {
  shapes::ShapeOperationHooks hooks;
  hooks.ExportToWKT = &ExportShapeToWKT;
  hooks.ExportToWKB = &ExportShapeToWKB;
  hooks.ExportToJSON = &ExportShapeToJSON;
  hooks.ExportToGML = &ExportShapeToGML;
  hooks.ExportToGDO = &ExportShapeToGDO;
  hooks.ExportToVAR = &ExportShapeToVAR;
  hooks.Relate = &RelateShapes;
  hooks.NamedRelation = &NamedShapeRelation;
  hooks.GetCrossings = &ShapeCrossings;
  hooks.Combine = &CombineShapes;
  shapes::SetShapeOperationHooks(hooks);
}

}  // namespace geometry
