#include "geometry/install_shape_operations.h"

#include "geometry/gdo_writer.h"
#include "crs/polygon_intersection.h"
#include "geometry/cs_polygon_intersection.h"
#include "geometry/geojson_writer.h"
#include "geometry/gml_writer.h"
#include "geometry/polygon_from_edges.h"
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
  hooks.BuildPolygonFromEdges = &BuildPolygonFromEdgesHook;
  shapes::SetShapeOperationHooks(hooks);
  crs::InstallPolygonIntersection(&IntersectCsPolygons);
}

}  // namespace geometry
