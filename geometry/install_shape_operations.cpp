/*
 * Connects the geometry routines to the shape classes and the coordinate systems.
 * InstallShapeOperations fills a local table with exporters, readers, relations and polygon
 * routines, hands it over in one call and then registers the polygon intersection with crs on its
 * own.
 */
#include "geometry/install_shape_operations.h"

#include "geometry/gdo_writer.h"
#include "crs/polygon_intersection.h"
#include "geometry/cs_polygon_intersection.h"
#include "geometry/even_odd_area.h"
#include "geometry/gdo_reader.h"
#include "geometry/geojson_reader.h"
#include "geometry/geojson_writer.h"
#include "geometry/gml_reader.h"
#include "geometry/gml_writer.h"
#include "geometry/polygon_from_edges.h"
#include "geometry/shape_overlay_hooks.h"
#include "geometry/shape_relation_hooks.h"
#include "geometry/var_writer.h"
#include "geometry/wkb_reader.h"
#include "geometry/wkb_writer.h"
#include "geometry/wkt_reader.h"
#include "geometry/wkt_ring_groups.h"
#include "geometry/wkt_writer.h"
#include "shapes/shape.h"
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
  // A shape's readers make a new shape of no source, no record and uid -1 for its layer.
  hooks.CreateFromWKT = [](std::string_view _wkt, shapes::ShapeLayer* _layer) {
    // The lambda narrows the reader's six arguments to the two of the hook. The WKT hook is bound
    // to the EWKT reader, as the WKB hook below is to the EWKB one.
    return GisCreateShapeFromEWKT(_wkt, nullptr, {}, false, -1, _layer);
  };
  hooks.CreateFromWKB = [](std::span<const std::uint8_t> _wkb, shapes::ShapeLayer* _layer) {
    return GisCreateShapeFromEWKB(_wkb, nullptr, {}, false, -1, _layer);
  };
  hooks.CreateFromJSON = [](std::string_view _json, shapes::ShapeLayer* _layer) {
    return GisCreateShapeFromJSON(_json, nullptr, {}, false, -1, _layer);
  };
  hooks.CreateFromGML = [](std::string_view _gml, shapes::ShapeLayer* _layer) {
    // The braces make an empty RecordBlocks that lives only for this call.
    return GisCreateShapeFromGML(_gml, nullptr, {}, false, -1, _layer);
  };
  hooks.CreateFromGDO = [](std::span<const std::uint8_t> _gdo, shapes::ShapeLayer* _layer) {
    return GisCreateShapeFromGDO(_gdo, nullptr, {}, false, -1, _layer);
  };
  hooks.Relate = &RelateShapes;
  hooks.NamedRelation = &NamedShapeRelation;
  hooks.GetCrossings = &ShapeCrossings;
  hooks.Combine = &CombineShapes;
  hooks.BuildPolygonFromEdges = &BuildPolygonFromEdgesHook;
  hooks.OuterRings = &PolygonOuterRings;
  hooks.EvenOddArea = &EvenOddArea;
  // Comes after the last assignment, so that the table is handed over complete; a new hook has to
  // be set above this call.
  shapes::SetShapeOperationHooks(hooks);
  // The coordinate systems take their routine through this separate call, not through the shapes'
  // table.
  crs::InstallPolygonIntersection(&IntersectCsPolygons);
}

}  // namespace geometry
