// The extent road between coordinate systems, the validity areas of the base class and the
// extent steps of the unknown system.

#include "crs/coordinate_system.h"
#include "crs/extent_tracing.h"
#include "crs/polygon_intersection.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerDegree = 0.017453292519943295;

bool unknownOrSame(const TGIS_CSCoordinateSystem* _a, const TGIS_CSCoordinateSystem& _b) {
  return !_a || _a->EPSG() == 0 || _b.EPSG() == 0 || _a->EPSG() == _b.EPSG();
}

TGIS_Extent scaled(const TGIS_Extent& _e, double _factor) {
  return {_e.XMin * _factor, _e.YMin * _factor, _e.XMax * _factor, _e.YMax * _factor};
}

}  // namespace

TGIS_Extent TGIS_CSCoordinateSystem::ExtentFromCS(TGIS_CSCoordinateSystem* _cs,
                                                  const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  if (unknownOrSame(_cs, *this)) return _extent;
  if (GisIsMaxExtent(_extent)) return ExtentFromWGS(GIS_CS_WGS_WORLD);
  // NaN slips through every comparison below and would come out as a converted extent.
  if (crs::HasNaN(_extent)) {
    FError = GIS_CS_ERROR_EXTENT;
    return crs::ExtentAccumulator::InvertedExtent();
  }

  const bool direct = SharedDatum(*_cs, *this);
  _cs->FError = GIS_CS_ERROR_NONE;
  const TGIS_Extent w = direct ? _cs->ExtentToDatum(_extent) : _cs->ExtentToWGS(_extent);
  if (_cs->FError != GIS_CS_ERROR_NONE) {
    FError = _cs->FError;
    return crs::ExtentAccumulator::InvertedExtent();
  }
  // An extent reaching past the antimeridian (a prime meridian other than Greenwich's, a datum
  // shift) holds places across it, or a turn on; its latitudes stay.
  const TGIS_Extent world = crs::WithinWorld(w);
  return direct ? ExtentFromDatum(world) : ExtentFromWGS(world);
}

TGIS_Extent TGIS_CSCoordinateSystem::ExtentToCS(TGIS_CSCoordinateSystem* _cs,
                                                const TGIS_Extent& _extent) {
  FError = GIS_CS_ERROR_NONE;
  if (unknownOrSame(_cs, *this)) return _extent;
  _cs->FError = GIS_CS_ERROR_NONE;
  if (GisIsMaxExtent(_extent)) {
    const TGIS_Extent result = _cs->ExtentFromWGS(GIS_CS_WGS_WORLD);
    FError = _cs->FError;
    return result;
  }
  if (crs::HasNaN(_extent)) {
    FError = GIS_CS_ERROR_EXTENT;
    return crs::ExtentAccumulator::InvertedExtent();
  }

  const bool direct = SharedDatum(*this, *_cs);
  const TGIS_Extent w = direct ? ExtentToDatum(_extent) : ExtentToWGS(_extent);
  if (FError != GIS_CS_ERROR_NONE) return crs::ExtentAccumulator::InvertedExtent();
  const TGIS_Extent world = crs::WithinWorld(w);
  const TGIS_Extent result = direct ? _cs->ExtentFromDatum(world) : _cs->ExtentFromWGS(world);
  FError = _cs->FError;
  return result;
}

// No system the program makes is of this class alone; the extent passes as the points do.
TGIS_Extent TGIS_CSCoordinateSystem::ExtentFromWGS(const TGIS_Extent& _extent) { return _extent; }
TGIS_Extent TGIS_CSCoordinateSystem::ExtentToWGS(const TGIS_Extent& _extent) { return _extent; }

TGIS_Extent TGIS_CSCoordinateSystem::ExtentToDatum(const TGIS_Extent& _extent) {
  return ExtentToWGS(_extent);
}

TGIS_Extent TGIS_CSCoordinateSystem::ExtentFromDatum(const TGIS_Extent& _extent) {
  return ExtentFromWGS(_extent);
}

TGIS_Extent TGIS_CSCoordinateSystem::GetValidityExtentWGS() { return GIS_CS_WGS_WORLD; }

// The image of all the system takes: a projection's published validity extent stops short of
// the antimeridian and the poles only to stay inside one world, and its image would leave out
// what the projection converts beyond.
TGIS_Extent TGIS_CSCoordinateSystem::GetValidityExtent() { return ExtentFromWGS(GIS_CS_WGS_WORLD); }

std::unique_ptr<crs::CsPolygon> TGIS_CSCoordinateSystem::GetValidityPolygon(bool) {
  return nullptr;
}

std::unique_ptr<crs::CsPolygon> TGIS_CSCoordinateSystem::BoundingPolygon(
    TGIS_CSCoordinateSystem* _cs) {
  if (!_cs) return nullptr;
  const std::unique_ptr<crs::CsPolygon> other = _cs->GetValidityPolygon(true);
  if (!other) return nullptr;
  const std::unique_ptr<crs::CsPolygon> own = GetValidityPolygon(true);
  if (!own) return nullptr;
  const auto intersection = crs::InstalledPolygonIntersection();
  if (!intersection) return nullptr;
  const std::optional<crs::CsPolygon> common = (*intersection)(*other, *own);
  if (!common) return nullptr;

  auto result = std::make_unique<crs::CsPolygon>();
  for (const std::vector<TGIS_Point>& part : common->Parts) {
    std::vector<TGIS_Point>& ring = result->Parts.emplace_back();
    ring.reserve(part.size());
    for (const TGIS_Point& vertex : part) ring.push_back(FromWGS(vertex));
  }
  crs::CloseRings(*result);
  return result;
}

TGIS_Extent TGIS_CSUnknownCoordinateSystem::ExtentFromWGS(const TGIS_Extent& _extent) {
  return scaled(_extent, kDegreesPerRadian);
}

TGIS_Extent TGIS_CSUnknownCoordinateSystem::ExtentToWGS(const TGIS_Extent& _extent) {
  return scaled(_extent, kRadiansPerDegree);
}
