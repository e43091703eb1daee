// Polygons chained from loose edges: the geometry engine builds them through the operation hooks.

#include "shapes/shape_operation_hooks.h"
#include "shapes/shape_polygon.h"

void TGIS_ShapePolygon::BuildFromEdges(const std::vector<TGIS_Shape*>& _edges, double _tolerance) {
  const auto hook = shapes::InstalledShapeOperationHooks().BuildPolygonFromEdges;
  if (!hook) shapes::RaiseShapeOperationMissing("BuildFromEdges");
  const std::unique_ptr<TGIS_Shape> built = hook(_edges, _tolerance, FLayer);
  Reset();
  if (built) CopyGeometry(built.get());
}
