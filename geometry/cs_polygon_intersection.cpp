/*
 * Intersects two polygons held as plain lists of rings: each becomes a temporary shape, the
 * topology engine combines the pair, and the rings of the outcome are copied back out. The inputs
 * are only read, and the shapes and the engine last for one call.
 */
#include "geometry/cs_polygon_intersection.h"

#include <memory>

#include "geometry/topology.h"
#include "shapes/shape_polygon.h"

namespace geometry {

namespace {

// Rings become parts in their given order, with nothing here marking which are outer rings and
// which are holes.
std::unique_ptr<TGIS_ShapePolygon> ToShape(const crs::CsPolygon& _polygon) {
  auto shape = std::make_unique<TGIS_ShapePolygon>(nullptr, shapes::RecordBlocks{}, false, 0,
                                                   nullptr, gisDimensionXY);
  shape->Lock(gisLockExtent);
  for (const std::vector<TGIS_Point>& ring : _polygon.Parts) {
    // Tested before AddPart, so rings of 4, 0 and 5 points give two parts, none without points.
    if (ring.empty()) continue;
    shape->AddPart();
    for (const TGIS_Point& vertex : ring) shape->AddPoint(vertex);
  }
  shape->Unlock();
  return shape;
}

}  // namespace

std::optional<crs::CsPolygon> IntersectCsPolygons(const crs::CsPolygon& _a,
                                                  const crs::CsPolygon& _b) {
  const std::unique_ptr<TGIS_ShapePolygon> a = ToShape(_a);
  const std::unique_ptr<TGIS_ShapePolygon> b = ToShape(_b);
  TGIS_Topology engine;
  const std::unique_ptr<TGIS_Shape> common =
      engine.CombinePolygons(a.get(), b.get(), gisTopologyCombineTypeIntersection);
  // A null result and an empty shape both reach the caller as nullopt.
  if (!common || common->IsEmpty()) return std::nullopt;

  // Every ring goes back, so that an intersection in several pieces keeps all of them.
  crs::CsPolygon result;
  for (int part = 0; part < common->GetNumParts(); ++part) {
    // The reference holds for the whole pass, since Parts grows only here.
    std::vector<TGIS_Point>& ring = result.Parts.emplace_back();
    ring.reserve(static_cast<size_t>(common->GetPartSize(part)));
    for (int pos = 0; pos < common->GetPartSize(part); ++pos)
      ring.push_back(common->GetPoint(part, pos));
  }
  crs::CloseRings(result);
  return result;
}

}  // namespace geometry
