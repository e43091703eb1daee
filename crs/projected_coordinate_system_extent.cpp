// Extents of a projected system. A rectangle in geographic coordinates is no rectangle in the
// plane and may reach beyond the projection's domain, so it is traced: by its corners when it
// has no area or a side lies on the axes through the validity origin, by rays from that origin
// when it holds it, otherwise by its densified outline clipped with the validity polygon.

#include <cmath>
#include <optional>

#include "crs/extent_tracing.h"
#include "crs/polygon_intersection.h"
#include "crs/projected_coordinate_system.h"
#include "foundation/exception.h"
#include "geodesy/projection.h"

namespace {

constexpr double kThinGeographic = 1e-10;
constexpr double kThinPlane = 1e-7;

bool sideOnOriginAxes(const TGIS_Extent& _e, const TGIS_Point& _origin) {
  return std::fabs(_e.XMin - _origin.X) < kThinGeographic ||
         std::fabs(_e.YMin - _origin.Y) < kThinGeographic ||
         std::fabs(_e.XMax - _origin.X) < kThinGeographic ||
         std::fabs(_e.YMax - _origin.Y) < kThinGeographic;
}

// The vertices to convert for the polygon method: those of the outline clipped by the validity
// polygon. While no intersection is installed, the outline's own vertices that lie inside the
// validity polygon stand in for the clipped outline.
std::vector<TGIS_Point> clippedOutline(const crs::CsPolygon& _outline,
                                       const crs::CsPolygon& _validity) {
  const auto intersection = crs::InstalledPolygonIntersection();
  if (intersection) {
    const std::optional<crs::CsPolygon> common = (*intersection)(_validity, _outline);
    if (!common) return {};
    // Every piece counts: an intersection in two pieces would otherwise lose one.
    std::vector<TGIS_Point> vertices;
    for (const std::vector<TGIS_Point>& part : common->Parts)
      vertices.insert(vertices.end(), part.begin(), part.end());
    return vertices;
  }
  std::vector<TGIS_Point> inside;
  for (const TGIS_Point& vertex : _outline.Parts.front())
    if (crs::PolygonContains(_validity, vertex)) inside.push_back(vertex);
  return inside;
}

}  // namespace

TGIS_Point TGIS_CSProjectedCoordinateSystem::stepFromGeographic(const TGIS_Point& _point,
                                                                bool _on_datum) {
  TGIS_Point3D p = GisPointTo3D(_point);
  _on_datum ? FromDatum3D_Ref(p) : FromWGS3D_Ref(p);
  return GisPoint3DTo2D(p);
}

TGIS_Point TGIS_CSProjectedCoordinateSystem::stepToGeographic(const TGIS_Point& _point,
                                                              bool _on_datum) {
  TGIS_Point3D p = GisPointTo3D(_point);
  _on_datum ? ToDatum3D_Ref(p) : ToWGS3D_Ref(p);
  return GisPoint3DTo2D(p);
}

std::optional<TGIS_Point> TGIS_CSProjectedCoordinateSystem::convertsBothWays(
    const TGIS_Point& _point, const TGIS_Extent& _clip, bool _on_datum) {
  if (!GisIsPointInsideExtent(_point, _clip)) return std::nullopt;
  const TGIS_Point plane = stepFromGeographic(_point, _on_datum);
  if (FError > GIS_CS_ERROR_NONE) return std::nullopt;
  try {
    stepToGeographic(plane, _on_datum);
  } catch (const EGIS_Exception&) {
    return std::nullopt;
  }
  if (FError > GIS_CS_ERROR_NONE) return std::nullopt;
  return plane;
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::GetValidityExtentWGS() {
  return projection().ValidityExtentWGS();
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentFromWGS(const TGIS_Extent& _extent) {
  return extentFromGeographic(_extent, false);
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentToWGS(const TGIS_Extent& _extent) {
  return extentToGeographic(_extent, false);
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentFromDatum(const TGIS_Extent& _extent) {
  return extentFromGeographic(_extent, true);
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::ExtentToDatum(const TGIS_Extent& _extent) {
  return extentToGeographic(_extent, true);
}

std::unique_ptr<crs::CsPolygon> TGIS_CSProjectedCoordinateSystem::GetValidityPolygon(bool _wgs) {
  return std::make_unique<crs::CsPolygon>(validityOutline(_wgs, false));
}

crs::CsPolygon TGIS_CSProjectedCoordinateSystem::validityOutline(bool _geographic, bool _on_datum) {
  const TGIS_CSProjAbstract& prj = projection();
  const TGIS_Extent validity = prj.ValidityExtentWGS();
  const auto probe = [&](const TGIS_Point& p) { return convertsBothWays(p, validity, _on_datum); };
  const std::vector<crs::RayEnd> ends = crs::TraceRays(prj.ValidityOriginWGS(), probe);
  crs::CsPolygon outline;
  std::vector<TGIS_Point>& ring = outline.Parts.emplace_back();
  for (const crs::RayEnd& end : ends) ring.push_back(_geographic ? end.Source : end.Converted);
  crs::CloseRings(outline);
  return outline;
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::extentFromGeographic(const TGIS_Extent& _extent,
                                                                   bool _on_datum) {
  const TGIS_CSProjAbstract& prj = projection();
  const TGIS_Extent validity = prj.ValidityExtentWGS();
  const TGIS_Point origin = prj.ValidityOriginWGS();
  crs::ExtentAccumulator result;

  if (crs::IsThinExtent(_extent, kThinGeographic) || sideOnOriginAxes(_extent, origin)) {
    for (const TGIS_Point& corner : crs::ExtentCorners(_extent)) {
      if (!GisIsPointInsideExtent(corner, validity)) continue;
      try {
        const TGIS_Point plane = stepFromGeographic(corner, _on_datum);
        if (FError <= GIS_CS_ERROR_NONE) result.Add(plane);
      } catch (const EGIS_Exception&) {
        // A corner that cannot be converted is left out like one outside the domain.
      }
    }
  } else if (GisIsPointInsideExtent(origin, _extent)) {
    const TGIS_Extent clip = GisExtentIntersection(validity, _extent);
    const auto probe = [&](const TGIS_Point& p) { return convertsBothWays(p, clip, _on_datum); };
    for (const crs::RayEnd& end : crs::TraceRays(origin, probe)) result.Add(end.Converted);
  } else {
    const std::vector<TGIS_Point> vertices =
        clippedOutline(crs::DensifiedOutline(_extent, origin), validityOutline(true, _on_datum));
    for (const TGIS_Point& vertex : vertices) {
      const TGIS_Point plane = stepFromGeographic(vertex, _on_datum);
      if (FError == GIS_CS_ERROR_NONE) result.Add(plane);
    }
  }

  FError = result.Empty() ? GIS_CS_ERROR_EXTENT : GIS_CS_ERROR_NONE;
  return result.Extent();
}

TGIS_Extent TGIS_CSProjectedCoordinateSystem::extentToGeographic(const TGIS_Extent& _extent,
                                                                 bool _on_datum) {
  FError = GIS_CS_ERROR_NONE;
  const TGIS_CSProjAbstract& prj = projection();
  const TGIS_Extent validity = prj.ValidityExtentWGS();
  const TGIS_Point origin = prj.ValidityOriginWGS();
  const TGIS_Point planeOrigin = stepFromGeographic(origin, _on_datum);
  const bool originConverts = FError == GIS_CS_ERROR_NONE;
  crs::ExtentAccumulator result;

  if (crs::IsThinExtent(_extent, kThinPlane)) {
    for (const TGIS_Point& corner : crs::ExtentCorners(_extent)) {
      try {
        const TGIS_Point geographic = stepToGeographic(corner, _on_datum);
        if (FError <= GIS_CS_ERROR_NONE && GisIsPointInsideExtent(geographic, validity))
          result.Add(geographic);
      } catch (const EGIS_Exception&) {
        // A corner that cannot be converted is left out like one outside the domain.
      }
    }
  } else if (originConverts && GisIsPointInsideExtent(planeOrigin, _extent)) {
    // The rays run in geographic radians and keep their points there.
    const auto probe = [&](const TGIS_Point& p) -> std::optional<TGIS_Point> {
      const std::optional<TGIS_Point> plane = convertsBothWays(p, validity, _on_datum);
      if (!plane || !GisIsPointInsideExtent(*plane, _extent)) return std::nullopt;
      return p;
    };
    for (const crs::RayEnd& end : crs::TraceRays(origin, probe)) result.Add(end.Converted);
  } else {
    const crs::CsPolygon outline = originConverts ? crs::DensifiedOutline(_extent, planeOrigin)
                                                  : crs::DensifiedOutline(_extent);
    const std::vector<TGIS_Point> vertices =
        clippedOutline(outline, validityOutline(false, _on_datum));
    for (const TGIS_Point& vertex : vertices) {
      const TGIS_Point geographic = stepToGeographic(vertex, _on_datum);
      if (FError == GIS_CS_ERROR_NONE) result.Add(geographic);
      FError = GIS_CS_ERROR_NONE;
    }
  }

  FError = result.Empty() ? GIS_CS_ERROR_EXTENT : GIS_CS_ERROR_NONE;
  return result.Extent();
}
