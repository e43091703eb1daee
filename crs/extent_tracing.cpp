#include "crs/extent_tracing.h"

#include <cmath>

namespace crs {

namespace {

constexpr int kRayCount = 72;
constexpr double kBearingStep = 0.08726646259971647;  // 5 degrees
constexpr double kFirstStep = 0.17453292519943295;    // 10 degrees
constexpr double kRayLimit = 6.283185307179586;       // 2 pi
constexpr double kFinestStep = 1e-5;
constexpr int kOutlineSteps = 18;

}  // namespace

void ExtentAccumulator::Add(const TGIS_Point& _point) {
  bAdded = true;
  if (_point.X < FExtent.XMin) FExtent.XMin = _point.X;
  if (_point.Y < FExtent.YMin) FExtent.YMin = _point.Y;
  if (_point.X > FExtent.XMax) FExtent.XMax = _point.X;
  if (_point.Y > FExtent.YMax) FExtent.YMax = _point.Y;
}

bool HasNaN(const TGIS_Extent& _extent) {
  return std::isnan(_extent.XMin) || std::isnan(_extent.YMin) || std::isnan(_extent.XMax) ||
         std::isnan(_extent.YMax);
}

bool IsThinExtent(const TGIS_Extent& _extent, double _tolerance) {
  return std::fabs(_extent.XMin - _extent.XMax) < _tolerance ||
         std::fabs(_extent.YMin - _extent.YMax) < _tolerance;
}

std::vector<TGIS_Point> ExtentCorners(const TGIS_Extent& _extent) {
  return {{_extent.XMin, _extent.YMin},
          {_extent.XMin, _extent.YMax},
          {_extent.XMax, _extent.YMax},
          {_extent.XMax, _extent.YMin}};
}

CsPolygon DensifiedOutline(const TGIS_Extent& _extent) {
  const double dx = (_extent.XMax - _extent.XMin) / kOutlineSteps;
  const double dy = (_extent.YMax - _extent.YMin) / kOutlineSteps;
  std::vector<TGIS_Point> ring;
  ring.reserve(4 * kOutlineSteps + 1);
  // Each side: its corner, then 17 points reached by adding the step again and again.
  const auto side = [&ring](TGIS_Point _corner, double _sx, double _sy) {
    ring.push_back(_corner);
    for (int i = 1; i < kOutlineSteps; ++i) {
      _corner.X += _sx;
      _corner.Y += _sy;
      ring.push_back(_corner);
    }
  };
  side({_extent.XMin, _extent.YMin}, 0, dy);
  side({_extent.XMin, _extent.YMax}, dx, 0);
  side({_extent.XMax, _extent.YMax}, 0, -dy);
  side({_extent.XMax, _extent.YMin}, -dx, 0);
  CsPolygon outline;
  outline.Parts.push_back(std::move(ring));
  CloseRings(outline);
  return outline;
}

std::vector<RayEnd> TraceRays(const TGIS_Point& _origin, const RayProbe& _probe) {
  std::vector<RayEnd> ends;
  for (int ray = 0; ray < kRayCount; ++ray) {
    const double bearing = ray * kBearingStep;
    const double sx = std::sin(bearing);
    const double sy = -std::cos(bearing);
    std::optional<RayEnd> last;
    double distance = kFirstStep;
    double step = kFirstStep;
    while (distance < kRayLimit) {
      const TGIS_Point trial{_origin.X + sx * distance, _origin.Y + sy * distance};
      if (std::optional<TGIS_Point> converted = _probe(trial)) {
        last = RayEnd{trial, *converted};
        distance += step;
        continue;
      }
      distance = distance - step + step / 10;
      step /= 10;
      if (step < kFinestStep) break;
    }
    if (last) ends.push_back(*last);
  }
  return ends;
}

}  // namespace crs
